/*
 * Turns a byte string into textured quads, one fixed-size cell of a grid image per byte, laid out
 * in a single row from the left. Both create calls end in the texture form of initWithString,
 * which prepares the atlas and then goes through setString. setString makes room, stores the text
 * and has updateAtlasValues write the quads from m_string, so the text has to be stored before
 * that call. Colour and opacity are baked into the vertices at the same time.
 */
#include "EMLabelAtlas.h"

#include <cstring>

#include "EMDirector.h"
#include "EMResourceManager.h"
#include "EMTexture2D.h"
#include "EMTextureAtlas.h"

NS_EM_BEGIN

EMLabelAtlas* EMLabelAtlas::create(const char* text, const char* charMapFile, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap)
{
    EMLabelAtlas* label = new EMLabelAtlas();
    if (label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

EMLabelAtlas* EMLabelAtlas::create(const char* text, EMTexture2D* texture, unsigned int itemWidth,
                                   unsigned int itemHeight, unsigned int startCharMap)
{
    EMLabelAtlas* label = new EMLabelAtlas();
    if (label->initWithString(text, texture, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

bool EMLabelAtlas::initWithString(const char* text, const char* charMapFile, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    // A null file name is passed on as a null texture, so the texture form alone decides whether
    // the init succeeds.
    EMTexture2D* texture = charMapFile ? EMResourceManager::sharedResourceManager()->getTexture(charMapFile) : nullptr;
    return initWithString(text, texture, itemWidth, itemHeight, startCharMap);
}

bool EMLabelAtlas::initWithString(const char* text, EMTexture2D* texture, unsigned int itemWidth,
                                  unsigned int itemHeight, unsigned int startCharMap)
{
    const char* s = text ? text : "";
    if (!EMAtlasNode::initWithTexture(texture, itemWidth, itemHeight, static_cast<unsigned int>(strlen(s)))) {
        return false;
    }
    // Must be set before setString, because updateAtlasValues subtracts it from each byte to find
    // the cell.
    m_mapStartChar = startCharMap;
    setString(s);
    return true;
}

void EMLabelAtlas::setString(const char* label)
{
    const char* s = label ? label : "";
    const uint32_t n = static_cast<uint32_t>(strlen(s));
    // Room is made before the text is stored, because updateAtlasValues writes nothing when the
    // text is longer than the atlas capacity.
    if (n > m_textureAtlas->getTotalQuads()) {
        m_textureAtlas->resizeCapacity(n);
    }
    m_string = s;
    updateAtlasValues();
    setContentSize(EMExtent(float(n * m_itemWidth), float(m_itemHeight)));
    // A shorter text leaves its surplus quads in the atlas; this count is what keeps them from
    // being drawn.
    m_quadsToDraw = n;
}

void EMLabelAtlas::updateAtlasValues()
{
    const uint32_t n = static_cast<uint32_t>(m_string.size());
    EMTexture2D* texture = m_textureAtlas->getTexture();
    if (!texture || m_itemsPerRow <= 0 || n > m_textureAtlas->getCapacity()) {
        return;
    }
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    float itemWidthInPixels = static_cast<float>(m_itemWidth);
    float itemHeightInPixels = static_cast<float>(m_itemHeight);
    // The texture size is in pixels, so item sizes given in points are scaled to match; with the
    // ignore flag they already are pixels.
    if (!m_ignoreContentScaleFactor) {
        const float scale = EMDirector::sharedDirector()->getContentScaleFactor();
        itemWidthInPixels *= scale;
        itemHeightInPixels *= scale;
    }

    emVertexPCT_Quad* quads = m_textureAtlas->getQuads();
    const emRgba8 color = { m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity };
    const unsigned char start = static_cast<unsigned char>(m_mapStartChar);
    for (uint32_t i = 0; i < n; ++i) {
        // The cell index is the distance from the start character, wrapped to a byte. With start
        // 48 and four items per row, '7' (55) gives 7, so row 1 and column 3; a byte below the
        // start, such as a space (32), wraps to 240.
        const unsigned char a = static_cast<unsigned char>(static_cast<unsigned char>(m_string[i]) - start);
        const float row = static_cast<float>(a / m_itemsPerRow);
        const float col = static_cast<float>(a % m_itemsPerRow);

        const float left = col * itemWidthInPixels / textureWide;
        const float right = left + itemWidthInPixels / textureWide;
        const float top = row * itemHeightInPixels / textureHigh;
        const float bottom = top + itemHeightInPixels / textureHigh;

        emVertexPCT_Quad& q = quads[i];
        q.tl.texCoords = { left, top };
        q.tr.texCoords = { right, top };
        q.bl.texCoords = { left, bottom };
        q.br.texCoords = { right, bottom };

        // Positions use the unscaled item size, unlike the texture coordinates above, and y grows
        // upwards, so the top vertices get the height.
        const float x0 = static_cast<float>(i * m_itemWidth);
        const float x1 = static_cast<float>((i + 1) * m_itemWidth);
        const float h = static_cast<float>(m_itemHeight);
        q.bl.vertices = { x0, 0.0f, 0.0f };
        q.br.vertices = { x1, 0.0f, 0.0f };
        q.tl.vertices = { x0, h, 0.0f };
        q.tr.vertices = { x1, h, 0.0f };
        q.tl.colors = color;
        q.tr.colors = color;
        q.bl.colors = color;
        q.br.colors = color;
    }
    if (n > 0) {
        m_textureAtlas->setDirty(true);
        // The quad total is only ever raised here, by the missing number: going from 3 to 5
        // characters adds 2.
        const uint32_t total = m_textureAtlas->getTotalQuads();
        if (n > total) {
            m_textureAtlas->addTotalQuads(n - total);
        }
    }
}

NS_EM_END
