/*
 * Draws text and images as overlay views. A label turns its font, size and line limit into pixel
 * sizes, asks its cached bitmap for a texture and places that inside its rectangle under a clip.
 * An image view holds a reference to its image and stretches the texture over its rectangle. Both
 * let UIView draw first, so their content lies over whatever the base paints.
 */
#include "UILabel.h"

#include "EMTexture2D.h"
#include "UIKitToolkit.h"

#include <cmath>

NS_EM_BEGIN

UILabel* UILabel::create(const EMBounds& frame)
{
    UILabel* l = new UILabel();
    l->initWithFrame(frame);
    l->autorelease();
    return l;
}

UILabel::UILabel()
{
    uikitInstallToolkit();
    setUserInteractionEnabled(false);
    setOpaque(false);
}

EMExtent UILabel::sizeThatFits(const EMExtent& size)
{
    if (m_text.empty()) {
        return EMExtent(0, 0);
    }
    if (m_lines == 1) {
        // A single line is not fitted to the offered width, so the answer can be wider than size.
        return EMExtent(UITextMeasure::singleLineWidth(m_text, m_font), std::ceil(UITextMeasure::lineHeight(m_font)));
    }
    float width = size.width > 0 ? size.width : 0;
    return UITextMeasure::wrappedSize(m_text, m_font, width, m_lines);
}

void UILabel::drawRect(UIOverlayPainter& painter, const EMBounds& r)
{
    UIView::drawRect(painter, r);
    if (m_text.empty() || r.size.width <= 0 || r.size.height <= 0) {
        m_bitmap.clear();
        return;
    }
    const float scale = painter.scale();
    // Font size in device pixels, at least 1: 17 points at scale 2 give 34.
    const int px = std::max(1, int(std::lround(m_font.pointSize() * scale)));
    const int width = int(std::ceil(r.size.width * scale));
    // Whole lines only: as many as the lines allowed and the height hold.
    float lineHeight = UITextMeasure::fixedAdvance() ? 1.2f * m_font.pointSize() : UITextMeasure::lineHeight(m_font);
    // The small addend keeps rounding errors from losing a line: 60 / 20 may come out just under 3
    // and must still give 3. One line is kept even when the height is too small for it.
    int fit = lineHeight > 0 ? std::max(1, int(std::floor(r.size.height / lineHeight + 1e-3f))) : 1;
    int lines = m_lines > 0 ? std::min(m_lines, fit) : fit;
    int height = int(std::ceil(float(lines) * lineHeight * scale));
    // A single line passes 0 for the width because it is aligned below from the texture's own
    // width.
    EMTexture2D* t = m_bitmap.texture(m_text, m_font.filePath(), px, m_textColor, shadowOpacity(),
                                      m_lines == 1 ? 0 : width, height, m_alignment);
    if (!t) {
        return;
    }
    const float w = t->getContentSize().width / scale;
    const float h = t->getContentSize().height / scale;
    float x = r.getMinX();
    if (m_lines == 1 && w < r.size.width) {
        if (m_alignment == kNSTextAlignmentCenter) {
            x += (r.size.width - w) / 2;
        } else if (m_alignment == kNSTextAlignmentRight) {
            x += r.size.width - w;
        }
    }
    // The text's block is centred vertically.
    float y = r.getMinY() + (r.size.height - h) / 2;
    painter.pushClip(r);
    // The text colour already went into the bitmap request, so the tint is white and carries only
    // the alpha.
    painter.drawTexture(t, EMBounds(x, y, w, h), emRgbaF{ 1, 1, 1, m_textColor.rgba().a });
    painter.popClip();
}

UIImageView* UIImageView::create(const EMBounds& frame)
{
    UIImageView* v = new UIImageView();
    v->initWithFrame(frame);
    v->autorelease();
    return v;
}

UIImageView::UIImageView()
{
    uikitInstallToolkit();
    setUserInteractionEnabled(false);
}

UIImageView::~UIImageView()
{
    EM_SAFE_RELEASE_NULL(m_image);
}

bool UIImageView::initWithImage(UIImage* image)
{
    EMExtent s = image ? image->size() : EMExtent(0, 0);
    // A null image gives an empty frame at the origin, and the call still returns true.
    initWithFrame(EMBounds(0, 0, s.width, s.height));
    setImage(image);
    return true;
}

void UIImageView::setImage(UIImage* image)
{
    if (image == m_image) {
        return;
    }
    // The new image is retained before the old one is released, in case the old one holds the last
    // reference to it.
    EM_SAFE_RETAIN(image);
    EM_SAFE_RELEASE(m_image);
    m_image = image;
}

EMExtent UIImageView::sizeThatFits(const EMExtent& size)
{
    return m_image ? m_image->size() : EMExtent(0, 0);
}

void UIImageView::drawRect(UIOverlayPainter& painter, const EMBounds& r)
{
    UIView::drawRect(painter, r);
    if (m_image && m_image->texture()) {
        painter.drawTexture(m_image->texture(), r, emRgbaF{ 1, 1, 1, 1 });
    }
}

NS_EM_END
