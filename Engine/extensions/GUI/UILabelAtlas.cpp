/*
 * Draws text from a character-map texture through an inner atlas label. That label starts without
 * a texture and draws nothing until setProperty gives it a string, a map file, item sizes and a
 * first character. The widget keeps its own copy of these values so that copyOwnProperties can
 * replay them on a clone. Both setProperty and setStringValue end in fitRenderer, which brings the
 * widget size and the label into line.
 */
#include "UILabelAtlas.h"

#include "UIImageRenderer.h"

NS_EM_BEGIN
namespace gui {

UIEMLabelAtlas* UIEMLabelAtlas::create()
{
    UIEMLabelAtlas* label = new UIEMLabelAtlas();
    label->autorelease();
    return label;
}

void UIEMLabelAtlas::setProperty(const std::string& text, const std::string& charMapFile, unsigned int itemWidth,
                                 unsigned int itemHeight, const std::string& startCharMap)
{
    // The cast keeps a byte above 127 positive: 200 stays 200, where a signed char would turn into
    // a huge unsigned number. An empty map string starts at 0.
    const unsigned int start = startCharMap.empty() ? 0u : static_cast<unsigned char>(startCharMap[0]);
    initWithString(text.c_str(), charMapFile.c_str(), itemWidth, itemHeight, start);
}

void UIEMLabelAtlas::draw()
{
    if (!m_textureAtlas) {
        return;
    }
    EMLabelAtlas::draw();
}

void UIEMLabelAtlas::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // Taken as the label's own opacity; set directly, since setOpacity would pass it down again.
    m_realOpacity = parentOpacity;
    // Full opacity is passed as the parent's share because the real one is already stored;
    // counting 128 twice would show about 64.
    EMLabelAtlas::updateDisplayedOpacity(255);
    // When opacity is mixed into the colour, the colour has to be worked out again from the
    // unmodified one.
    if (m_opacityModifyRGB) {
        setColor(m_colorUnmodified);
    }
}

LabelAtlas* LabelAtlas::create()
{
    LabelAtlas* label = new LabelAtlas();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

void LabelAtlas::initRenderer()
{
    m_laberAtlasRenderer = UIEMLabelAtlas::create();
    EMNodeRGBA::addChild(m_laberAtlasRenderer, -1, -1);
}

void LabelAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap)
{
    m_stringValue = stringValue;
    m_charMapFileName = charMapFile;
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startCharMap = startCharMap;
    // Negative sizes are raised to 0 first, since -1 converted to unsigned would become a huge
    // item size.
    m_laberAtlasRenderer->setProperty(stringValue, charMapFile, unsigned(std::max(itemWidth, 0)),
                                      unsigned(std::max(itemHeight, 0)), startCharMap);
    // Hands the widget's anchor to the label again, so the two agree whatever the initialisation
    // has just set.
    setAnchorPoint(getAnchorPoint());
    fitRenderer();
}

void LabelAtlas::setStringValue(const std::string& value)
{
    m_stringValue = value;
    m_laberAtlasRenderer->setString(value.c_str());
    fitRenderer();
}

void LabelAtlas::setAnchorPoint(const EMCoord& point)
{
    Widget::setAnchorPoint(point);
    if (m_laberAtlasRenderer) {
        m_laberAtlasRenderer->setAnchorPoint(point);
    }
}

void LabelAtlas::fitRenderer()
{
    const EMExtent content = m_laberAtlasRenderer->getContentSize();
    if (m_ignoreSize) {
        m_size = content;
    }
    uiFitRenderer(m_laberAtlasRenderer, m_ignoreSize, m_size, content);
}

void LabelAtlas::onSizeChanged()
{
    Widget::onSizeChanged();
    if (m_laberAtlasRenderer) {
        fitRenderer();
    }
}

void LabelAtlas::copyOwnProperties(Widget* widget)
{
    LabelAtlas* model = dynamic_cast<LabelAtlas*>(widget);
    if (!model) {
        return;
    }
    setProperty(model->m_stringValue, model->m_charMapFileName, model->m_itemWidth, model->m_itemHeight,
                model->m_startCharMap);
}

} // namespace gui
NS_EM_END
