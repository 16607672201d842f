// Labels and image views. A label draws its text in its font and colour, aligned, in at most
// numberOfLines lines (0: as many as fit) wrapped at its width, cut at its height and centred
// vertically; its bitmap is made again only when text, font, colour, size or lines change. Both
// start with userInteractionEnabled false. Main thread only.
#pragma once

#include "UIImage.h"
#include "UIKitBase.h"
#include "UIView.h"

#include <string>

NS_EM_BEGIN

enum NSTextAlignment { kNSTextAlignmentLeft = 0, kNSTextAlignmentCenter = 1, kNSTextAlignmentRight = 2 };

class UILabel : public UIView
{
public:
    static UILabel* create(const EMBounds& frame);
    UILabel();

    const std::string& text() const { return m_text; }
    void setText(const std::string& text) { m_text = text; }
    const UIFont& font() const { return m_font; }
    void setFont(const UIFont& font) { m_font = font; }
    const UIColor& textColor() const { return m_textColor; }
    void setTextColor(const UIColor& c) { m_textColor = c; }
    int textAlignment() const { return m_alignment; }
    void setTextAlignment(int a) { m_alignment = a; }
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int n) { m_lines = std::max(0, n); }

    EMExtent sizeThatFits(const EMExtent& size) override;
    void drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot) override;
    using UIView::drawRect;

private:
    std::string m_text;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    int m_alignment = kNSTextAlignmentLeft;
    int m_lines = 1;
    UIOverlayText m_bitmap;
};

class UIImageView : public UIView
{
public:
    static UIImageView* create(const EMBounds& frame);
    UIImageView();
    ~UIImageView() override;
    // The frame becomes (0, 0, image size).
    bool initWithImage(UIImage* image);

    UIImage* image() const { return m_image; }
    void setImage(UIImage* image);
    EMExtent sizeThatFits(const EMExtent& size) override;
    // The image stretched over the bounds.
    void drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot) override;
    using UIView::drawRect;

private:
    UIImage* m_image = nullptr;
};

NS_EM_END
