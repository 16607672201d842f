// The GUI system-font text widget; it can grow while pressed. Main thread only.
#pragma once

#include <string>

#include "EMLabelTTF.h"
#include "UIWidget.h"

NS_EM_BEGIN
namespace gui {

// The text lives in the inner text node, so most getters and the flips go straight to it and need
// initRenderer to have run.
class Label : public Widget
{
public:
    Label() {}
    ~Label() override {}

    static Label* create();
    void initRenderer() override;

    // An empty text is ignored: the label keeps its text.
    void setText(const std::string& text);
    // The pointer belongs to the text node, so copy the string if it has to outlive the next
    // change of text.
    const char* getStringValue() { return m_labelRenderer->getString(); }
    void setFontSize(int size);
    void setFontName(const std::string& name);
    void setTextAreaSize(const EMExtent& size);
    void setTextHorizontalAlignment(EMTextHAlign alignment);
    void setTextVerticalAlignment(EMTextVAlign alignment);
    void setTouchScaleChangeEnabled(bool enabled);
    bool isTouchScaleChangeEnabled() const { return m_touchScaleChangeEnabled; }

    // The scale to come back to after a press; setScaleX and setScaleY leave it.
    using Widget::setScale;
    void setScale(float scale) override;
    void setFlipX(bool flipX) override { m_labelRenderer->setFlipX(flipX); }
    void setFlipY(bool flipY) override { m_labelRenderer->setFlipY(flipY); }
    bool isFlipX() override { return m_labelRenderer->isFlipX(); }
    bool isFlipY() override { return m_labelRenderer->isFlipY(); }
    void setAnchorPoint(const EMCoord& point) override;
    // Gives the size of the text, which differs from the widget size when a fixed size is in use.
    const EMExtent& getContentSize() const override { return m_labelRenderer->getContentSize(); }
    EMNode* getVirtualRenderer() override { return m_labelRenderer; }
    std::string getDescription() const override { return "Label"; }
    void onSizeChanged() override;
    void onStateNormal() override;
    void onStatePressed() override;
    // Left empty so that disabling the label keeps the scale it has at that moment.
    void onStateDisabled() override {}
    Widget* createCloneInstance() override { return Label::create(); }
    void copyOwnProperties(Widget* model) override;

protected:
    void fitRenderer();

    bool m_touchScaleChangeEnabled = false;
    // The scale outside a press, kept per axis so that a label stretched on one axis returns to
    // its own shape.
    float m_normalScaleValueX = 1.0f;
    float m_normalScaleValueY = 1.0f;
    std::string m_fontName = "Thonburi";
    int m_fontSize = 10;
    // Added to both axes while pressed.
    float m_onSelectedScaleOffset = 0.5f;
    EMLabelTTF* m_labelRenderer = nullptr;
};

} // namespace gui
NS_EM_END
