/*
 * Shows text in a bitmap font through an inner label node. Text and font file can arrive in either
 * order: setText stores the text and passes it on only after a font has loaded, and setFntFile
 * sends the stored text once loading has worked. The flag m_fntFileHasInit decides which of the
 * two happens.
 */
#include "UILabelBMFont.h"

#include "UIImageRenderer.h"

NS_EM_BEGIN
namespace gui {

LabelBMFont* LabelBMFont::create()
{
    LabelBMFont* label = new LabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

void LabelBMFont::initRenderer()
{
    m_labelBMFontRenderer = EMLabelBMFont::create();
    EMNodeRGBA::addChild(m_labelBMFontRenderer, -1, -1);
}

void LabelBMFont::setFntFile(const char* fileName)
{
    if (!fileName || !*fileName) {
        return;
    }
    m_fntFileName = fileName;
    if (!m_labelBMFontRenderer->initWithString("", fileName, -1.0f, kEMTextAlignmentLeft, EMCoord(0.0f, 0.0f))) {
        // The renderer logged why; the label keeps what it had.
        return;
    }
    // The node was just initialised with an anchor of its own choosing, so the widget's anchor is
    // applied again.
    setAnchorPoint(getAnchorPoint());
    fitRenderer();
    // Must be set before the setText call below, which would return early without it.
    m_fntFileHasInit = true;
    // A copy, because setText assigns m_stringValue from its argument, which would otherwise point
    // into that same string.
    const std::string text = m_stringValue;
    setText(text.c_str());
}

void LabelBMFont::setText(const char* value)
{
    if (!value) {
        return;
    }
    m_stringValue = value;
    if (!m_fntFileHasInit) {
        return;
    }
    m_labelBMFontRenderer->setString(value);
    fitRenderer();
}

void LabelBMFont::setAnchorPoint(const EMCoord& point)
{
    Widget::setAnchorPoint(point);
    if (m_labelBMFontRenderer) {
        m_labelBMFontRenderer->setAnchorPoint(point);
    }
}

void LabelBMFont::fitRenderer()
{
    const EMExtent content = m_labelBMFontRenderer->getContentSize();
    if (m_ignoreSize) {
        m_size = content;
    }
    uiFitRenderer(m_labelBMFontRenderer, m_ignoreSize, m_size, content);
}

void LabelBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    if (m_labelBMFontRenderer) {
        fitRenderer();
    }
}

void LabelBMFont::copyOwnProperties(Widget* widget)
{
    LabelBMFont* model = dynamic_cast<LabelBMFont*>(widget);
    if (!model) {
        return;
    }
    setFntFile(model->m_fntFileName.c_str());
    setText(model->m_stringValue.c_str());
}

} // namespace gui
NS_EM_END
