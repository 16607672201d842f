/*
 * Shows a text as one sprite whose texture is rendered anew when the text or its font settings
 * change. The init stores all settings before it calls setString, because updateTexture builds the
 * font definition from the fields. The setters compare first and render only on a real change.
 * While the text is empty the settings are just stored, and the next non-empty text picks them up.
 */
#include "EMLabelTTF.h"

#include "EMDirector.h"
#include "EMShaderCache.h"
#include "EMTexture2D.h"

NS_EM_BEGIN

EMLabelTTF* EMLabelTTF::create()
{
    EMLabelTTF* label = new EMLabelTTF();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

// Text made this way is centred, while init and initWithStringFontSize align it left.
EMLabelTTF* EMLabelTTF::create(const char* text, const char* fontName, float fontSize)
{
    return create(text, fontName, fontSize, EMExtentZero, kEMTextAlignmentCenter, kEMVerticalTextAlignmentTop);
}

EMLabelTTF* EMLabelTTF::create(const char* text, const char* fontName, float fontSize, const EMExtent& dimensions,
                               EMTextHAlign hAlignment, EMTextVAlign vAlignment)
{
    EMLabelTTF* label = new EMLabelTTF();
    if (label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

// Gives an empty label that has a usable font, so setting a text is enough to show something.
bool EMLabelTTF::init()
{
    return initWithString("", "Helvetica", 12, EMExtentZero, kEMTextAlignmentLeft, kEMVerticalTextAlignmentTop);
}

bool EMLabelTTF::initWithStringFontSize(const char* text, const char* fontName, float fontSize)
{
    return initWithString(text, fontName, fontSize, EMExtentZero, kEMTextAlignmentLeft, kEMVerticalTextAlignmentTop);
}

bool EMLabelTTF::initWithString(const char* text, const char* fontName, float fontSize, const EMExtent& dimensions,
                                EMTextHAlign hAlignment, EMTextVAlign vAlignment)
{
    if (!EMSprite::init()) {
        return false;
    }
    setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor));
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_fontName = fontName ? fontName : "";
    m_fontSize = fontSize;
    // Virtual: a text field shows its placeholder or masked text from here on.
    setString(text);
    return true;
}

// Null counts as empty. A fresh label given an empty text returns at the comparison and renders
// nothing, whereas clearing a shown text does render, so the old picture goes away.
void EMLabelTTF::setString(const char* text)
{
    std::string value = text ? text : "";
    if (value == m_string) {
        return;
    }
    m_string = value;
    updateTexture();
}

// The other setters below follow the same pattern: keep the new value, and render only when there
// is a text to show.
void EMLabelTTF::setFontName(const char* fontName)
{
    std::string value = fontName ? fontName : "";
    if (value != m_fontName) {
        m_fontName = value;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void EMLabelTTF::setFontSize(float fontSize)
{
    if (fontSize != m_fontSize) {
        m_fontSize = fontSize;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void EMLabelTTF::setHorizontalAlignment(EMTextHAlign alignment)
{
    if (alignment != m_hAlignment) {
        m_hAlignment = alignment;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void EMLabelTTF::setVerticalAlignment(EMTextVAlign alignment)
{
    if (alignment != m_vAlignment) {
        m_vAlignment = alignment;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

void EMLabelTTF::setDimensions(const EMExtent& dimensions)
{
    // Both sides are compared, so a change of height alone also renders the text again.
    if (dimensions.width != m_dimensions.width || dimensions.height != m_dimensions.height) {
        m_dimensions = dimensions;
        if (!m_string.empty()) {
            updateTexture();
        }
    }
}

// Collects the label's settings for the text renderer, in pixels when scaled and in points
// otherwise. updateTexture asks for pixels, so that the text is rendered at the screen's
// resolution.
_emFontDefinition EMLabelTTF::makeFontDefinition(bool scaled)
{
    float s = scaled ? EMDirector::sharedDirector()->getContentScaleFactor() : 1.0f;
    _emFontDefinition def;
    // The scaled size is cut to a whole number: 12.5 gives 25 at factor 2, but 12 at factor 1.
    def.m_fontSize = int32_t(m_fontSize * s);
    def.m_fontName = m_fontName;
    def.m_alignment = m_hAlignment;
    def.m_vertAlignment = m_vAlignment;
    def.m_dimensions = EMExtent(m_dimensions.width * s, m_dimensions.height * s);
    // A disabled stroke or shadow is only flagged off in the definition; the label's own values
    // stay stored for when it is enabled again.
    if (m_strokeEnabled) {
        def.m_strokeEnabled = true;
        def.m_strokeColor = m_strokeColor;
        def.m_strokeSize = m_strokeSize * s;
    } else {
        def.m_strokeEnabled = false;
    }
    if (m_shadowEnabled) {
        def.m_shadowEnabled = true;
        def.m_shadowBlur = m_shadowBlur;
        def.m_shadowOpacity = m_shadowOpacity;
        def.m_shadowOffset = EMExtent(m_shadowOffset.width * s, m_shadowOffset.height * s);
    } else {
        def.m_shadowEnabled = false;
    }
    def.m_fontFillColor = m_textFillColor;
    return def;
}

// Renders into a new texture instead of changing the current one, then swaps it in.
void EMLabelTTF::updateTexture()
{
    EMTexture2D* texture = new EMTexture2D();
    // A text the renderer refuses still replaces the texture: the label then shows nothing.
    texture->initWithString(m_string.c_str(), makeFontDefinition(true));
    setTexture(texture);
    // Drops the reference from new once the sprite has taken the texture, leaving the sprite to
    // keep it alive.
    texture->release();
    EMBounds rect;
    // The rectangle has to follow the new texture's size, or the sprite would go on showing an
    // area cut for the previous text.
    rect.size = texture->getContentSize();
    setTextureRect(rect);
}

NS_EM_END
