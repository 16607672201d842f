/*
 * Shows system-font text through an inner text node and lets the widget follow that node's size. A
 * change of text, font, area or alignment goes to the node first and then through fitRenderer,
 * since the new value can change the size of the text. Presses are handled apart from this: the
 * state callbacks change only the widget's scale and come back to the normal scale kept in two
 * fields. The text node must exist before a text or font setter is called.
 */
#include "UILabel.h"

#include "UIImageRenderer.h"

NS_EM_BEGIN
namespace gui {

Label* Label::create()
{
    Label* label = new Label();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

void Label::initRenderer()
{
    m_labelRenderer = EMLabelTTF::create();
    m_labelRenderer->setFontName(m_fontName.c_str());
    m_labelRenderer->setFontSize(float(m_fontSize));
    // Naming EMNodeRGBA skips overrides of addChild in the widget classes, so the text node is
    // added as a plain node.
    EMNodeRGBA::addChild(m_labelRenderer, -1, -1);
}

void Label::setText(const std::string& text)
{
    if (text.empty()) {
        return;
    }
    m_labelRenderer->setString(text.c_str());
    fitRenderer();
}

void Label::setFontSize(int size)
{
    m_fontSize = size;
    m_labelRenderer->setFontSize(float(size));
    fitRenderer();
}

void Label::setFontName(const std::string& name)
{
    m_fontName = name;
    m_labelRenderer->setFontName(name.c_str());
    fitRenderer();
}

void Label::setTextAreaSize(const EMExtent& size)
{
    m_labelRenderer->setDimensions(size);
    fitRenderer();
}

void Label::setTextHorizontalAlignment(EMTextHAlign alignment)
{
    m_labelRenderer->setHorizontalAlignment(alignment);
    fitRenderer();
}

void Label::setTextVerticalAlignment(EMTextVAlign alignment)
{
    m_labelRenderer->setVerticalAlignment(alignment);
    fitRenderer();
}

void Label::setTouchScaleChangeEnabled(bool enabled)
{
    m_touchScaleChangeEnabled = enabled;
    m_normalScaleValueX = getScaleX();
    m_normalScaleValueY = getScaleY();
}

void Label::setScale(float scale)
{
    Widget::setScale(scale);
    m_normalScaleValueX = m_normalScaleValueY = scale;
}

// The scale is read again at the press because setScaleX and setScaleY do not update the normal
// values. The offset is added, not multiplied: with 0.5, a scale of 1 becomes 1.5 and a scale of 2
// becomes 2.5.
void Label::onStatePressed()
{
    if (!m_touchScaleChangeEnabled) {
        return;
    }
    m_normalScaleValueX = getScaleX();
    m_normalScaleValueY = getScaleY();
    setScaleX(m_normalScaleValueX + m_onSelectedScaleOffset);
    setScaleY(m_normalScaleValueY + m_onSelectedScaleOffset);
}

void Label::onStateNormal()
{
    if (!m_touchScaleChangeEnabled) {
        return;
    }
    setScaleX(m_normalScaleValueX);
    setScaleY(m_normalScaleValueY);
}

void Label::setAnchorPoint(const EMCoord& point)
{
    Widget::setAnchorPoint(point);
    // The widget's anchor can be set before initRenderer has made the text node.
    if (m_labelRenderer) {
        m_labelRenderer->setAnchorPoint(point);
    }
}

void Label::fitRenderer()
{
    const EMExtent content = m_labelRenderer->getContentSize();
    if (m_ignoreSize) {
        m_size = content;
    }
    uiFitRenderer(m_labelRenderer, m_ignoreSize, m_size, content);
}

void Label::onSizeChanged()
{
    Widget::onSizeChanged();
    if (m_labelRenderer) {
        fitRenderer();
    }
}

// A model of another class changes nothing. Text, size and alignments are read from the model's
// text node, the font name from its field.
void Label::copyOwnProperties(Widget* widget)
{
    Label* model = dynamic_cast<Label*>(widget);
    if (!model) {
        return;
    }
    setFontName(model->m_fontName);
    setFontSize(int(model->m_labelRenderer->getFontSize()));
    setText(model->m_labelRenderer->getString());
    setTouchScaleChangeEnabled(model->m_touchScaleChangeEnabled);
    setTextHorizontalAlignment(model->m_labelRenderer->getHorizontalAlignment());
    setTextVerticalAlignment(model->m_labelRenderer->getVerticalAlignment());
    setTextAreaSize(model->m_labelRenderer->getDimensions());
}

} // namespace gui
NS_EM_END
