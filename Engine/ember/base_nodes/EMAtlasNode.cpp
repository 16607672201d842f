/*
 * Sets up a texture atlas, a blend function and a uniform-colour shader for a texture cut into
 * equal items, then draws the first m_quadsToDraw quads in the node's colour. Nothing here fills
 * the quads, and draw does nothing until an atlas and a program are present. m_opacityModifyRGB
 * ties the colour methods together: while it is set, the colour passed to the base class is
 * multiplied by the opacity, and m_colorUnmodified keeps the colour as the caller gave it.
 */
#include "EMAtlasNode.h"

#include "EMCommon.h"
#include "EMDirector.h"
#include "EMGLProgram.h"
#include "EMShaderCache.h"
#include "EMTexture2D.h"
#include "EMTextureAtlas.h"

NS_EM_BEGIN

EMAtlasNode::~EMAtlasNode()
{
    EM_SAFE_RELEASE(m_textureAtlas);
}

EMAtlasNode* EMAtlasNode::create(EMTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                                 unsigned int itemsToRender)
{
    EMAtlasNode* node = new EMAtlasNode();
    if (node->initWithTexture(texture, itemWidth, itemHeight, itemsToRender)) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

bool EMAtlasNode::updateItemCounts(EMTexture2D* texture)
{
    if (!texture || m_itemWidth == 0 || m_itemHeight == 0) {
        return false;
    }
    // Item sizes are measured in pixels or in points, depending on the flag. A partial item at the
    // edge is dropped: a width of 100 with items of 32 gives 3 per row.
    const EMExtent size = m_ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    m_itemsPerColumn = static_cast<int>(size.height / m_itemHeight);
    m_itemsPerRow = static_cast<int>(size.width / m_itemWidth);
    return m_itemsPerColumn > 0 && m_itemsPerRow > 0;
}

bool EMAtlasNode::initWithTexture(EMTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                                  unsigned int itemsToRender)
{
    if (!EMNodeRGBA::init()) {
        return false;
    }
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_colorUnmodified = emWHITE;
    m_opacityModifyRGB = true;
    m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };

    // Checked before the atlas is made: a zero item size or count would divide by zero later.
    if (!texture) {
        EMLog("EMAtlasNode: no texture");
        return false;
    }
    if (!updateItemCounts(texture)) {
        EMLog("EMAtlasNode: item size %ux%u gives no whole item in the texture", itemWidth, itemHeight);
        return false;
    }
    // Built in a local first, so a failed init leaves the atlas already held in place.
    EMTextureAtlas* atlas = new EMTextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    EM_SAFE_RELEASE(m_textureAtlas);
    m_textureAtlas = atlas;

    // Without premultiplied alpha the source colour still has to be weighted by its alpha while
    // blending.
    if (!texture->hasPremultipliedAlpha()) {
        m_blendFunc = { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
    }
    m_opacityModifyRGB = texture->hasPremultipliedAlpha();

    m_quadsToDraw = itemsToRender;
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTexture_uColor);
    setShaderProgram(program);
    m_uniformColor = program ? glGetUniformLocation(program->getProgram(), "u_color") : -1;
    return true;
}

void EMAtlasNode::draw()
{
    if (!m_textureAtlas || !m_shaderProgram) {
        return;
    }
    emGLEnable(m_glServerState);
    // The program is bound before its uniforms are set, since GL writes uniforms to the program in
    // use.
    m_shaderProgram->use();
    m_shaderProgram->setBuiltinUniforms();
    emGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    const float color[4] = { m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                             m_displayedOpacity / 255.0f };
    m_shaderProgram->setUniformFloat4v(m_uniformColor, color, 1);
    m_textureAtlas->drawNumberOfQuads(m_quadsToDraw, 0);
}

void EMAtlasNode::setColor(const emRgb8& color)
{
    emRgb8 tmp = color;
    m_colorUnmodified = color;
    if (m_opacityModifyRGB) {
        // A red of 200 at opacity 128 becomes 200 * 128 / 255 = 100.
        tmp.r = static_cast<unsigned char>(tmp.r * m_displayedOpacity / 255);
        tmp.g = static_cast<unsigned char>(tmp.g * m_displayedOpacity / 255);
        tmp.b = static_cast<unsigned char>(tmp.b * m_displayedOpacity / 255);
    }
    EMNodeRGBA::setColor(tmp);
}

const emRgb8& EMAtlasNode::getColor()
{
    if (m_opacityModifyRGB) {
        return m_colorUnmodified;
    }
    return EMNodeRGBA::getColor();
}

void EMAtlasNode::setOpacity(unsigned char opacity)
{
    // The opacity goes first because setColor reads m_displayedOpacity; it then starts again from
    // the unmodified colour, so repeated fades do not darken it for good.
    EMNodeRGBA::setOpacity(opacity);
    if (m_opacityModifyRGB) {
        setColor(m_colorUnmodified);
    }
}

void EMAtlasNode::setOpacityModifyRGB(bool value)
{
    // Read before the flag changes, because getColor picks its source by the flag, and copied
    // because setColor overwrites what the reference points to.
    const emRgb8 oldColor = getColor();
    m_opacityModifyRGB = value;
    setColor(oldColor);
}

void EMAtlasNode::setTextureAtlas(EMTextureAtlas* atlas)
{
    EM_SAFE_RETAIN(atlas);
    EM_SAFE_RELEASE(m_textureAtlas);
    m_textureAtlas = atlas;
}

EMTexture2D* EMAtlasNode::getTexture()
{
    return m_textureAtlas ? m_textureAtlas->getTexture() : nullptr;
}

void EMAtlasNode::setTexture(EMTexture2D* texture)
{
    if (!m_textureAtlas) {
        return;
    }
    m_textureAtlas->setTexture(texture);
    const bool premultiplied = texture && texture->hasPremultipliedAlpha();
    if (!premultiplied) {
        m_blendFunc = { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
    }
    m_opacityModifyRGB = premultiplied;
}

NS_EM_END
