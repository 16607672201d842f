/*
 * Turns one layer record of a parsed tile map into the quads of a sprite batch. create() sets up
 * the batch and takes over the tile array; buildTiles() then walks that array and hands each
 * non-empty cell to appendTileForGID, which poses one shared sprite and inserts its quad.
 * Rectangles and positions are worked out in pixels and divided by the content scale factor.
 * m_atlasIndexArray runs parallel to the atlas: entry i names the cell that quad i draws, and
 * removeChild relies on it to find the cell to empty.
 */
#include "EMTMXLayer.h"

#include <cmath>
#include <cstdlib>

#include "EMCommon.h"
#include "EMDirector.h"
#include "EMGLProgram.h"
#include "EMResourceManager.h"
#include "EMShaderCache.h"
#include "EMSprite.h"
#include "EMString.h"
#include "EMTexture2D.h"
#include "EMTextureAtlas.h"

NS_EM_BEGIN

EMTMXLayer::~EMTMXLayer()
{
    EM_SAFE_RELEASE(m_tileSet);
    EM_SAFE_RELEASE(m_properties);
    EM_SAFE_RELEASE(m_reusedTile);
    if (m_atlasIndexArray) {
        emCArrayFree(m_atlasIndexArray);
        m_atlasIndexArray = nullptr;
    }
    EM_SAFE_FREE(m_tiles);
}

EMTMXLayer* EMTMXLayer::create(EMTMXTilesetInfo* tileset, EMTMXLayerInfo* layerInfo, EMTMXMapInfo* mapInfo)
{
    EMTMXLayer* layer = new EMTMXLayer();
    if (layer->initWithTilesetInfo(tileset, layerInfo, mapInfo)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool EMTMXLayer::initWithTilesetInfo(EMTMXTilesetInfo* tileset, EMTMXLayerInfo* layerInfo, EMTMXMapInfo* mapInfo)
{
    if (!layerInfo || !mapInfo) {
        EMLog("EMTMXLayer: no layer or map record");
        return false;
    }
    // The reader keeps tile data only for layers within its cell bound, so the cell count (and every
    // allocation below sized by it) is bounded; a layer without data has no cells at all.
    const uint32_t cells =
        layerInfo->m_tiles ? uint32_t(layerInfo->m_layerSize.width) * uint32_t(layerInfo->m_layerSize.height) : 0;
    // Room for about a third of the cells to begin with: 100 cells give 36 quads. The added 1
    // keeps the capacity above zero for a layer without cells.
    const unsigned int capacity = (unsigned int)(float(cells) * 0.35f + 1.0f);

    EMTexture2D* texture = nullptr;
    if (tileset) {
        texture = EMResourceManager::sharedResourceManager()->getTexture(tileset->m_sourceImage.c_str());
    }
    if (!initWithTexture(texture, capacity)) {
        return false;
    }

    m_layerName = layerInfo->m_name;
    m_layerSize = layerInfo->m_layerSize;
    // No step after this one can fail, so the tile array is taken over only by a layer that
    // initialises; on the earlier returns it stays with the record. The caller must then clear the
    // record's m_ownTiles, or both destructors would free the array.
    m_tiles = layerInfo->m_tiles;
    m_cellCount = cells;
    m_minGID = layerInfo->m_minGID;
    m_maxGID = layerInfo->m_maxGID;
    m_opacity = layerInfo->m_opacity;
    setProperties(EMDictionary::createWithDictionary(layerInfo->getProperties()));
    m_contentScaleFactor = EMDirector::sharedDirector()->getContentScaleFactor();
    setTileSet(tileset);
    m_mapTileSize = mapInfo->getTileSize();
    m_layerOrientation = mapInfo->getOrientation();

    const EMCoord offset = calculateLayerOffset(layerInfo->m_offset);
    setPosition(EMCoord(offset.x / m_contentScaleFactor, offset.y / m_contentScaleFactor));

    m_atlasIndexArray = emCArrayNew(cells ? cells : 1);

    setContentSize(EMExtent(m_layerSize.width * m_mapTileSize.width / m_contentScaleFactor,
                            m_layerSize.height * m_mapTileSize.height / m_contentScaleFactor));
    m_useAutomaticVertexZ = false;
    m_vertexZvalue = 0;
    return true;
}

void EMTMXLayer::setTileSet(EMTMXTilesetInfo* v)
{
    // Retaining before releasing keeps the object alive when the one already held is set again.
    EM_SAFE_RETAIN(v);
    EM_SAFE_RELEASE(m_tileSet);
    m_tileSet = v;
}

void EMTMXLayer::setProperties(EMDictionary* v)
{
    EM_SAFE_RETAIN(v);
    EM_SAFE_RELEASE(m_properties);
    m_properties = v;
}

EMString* EMTMXLayer::getProperty(const char* name) const
{
    return m_properties && name ? m_properties->valueForKey(name) : nullptr;
}

// Converts an offset counted in tiles to pixels with y pointing up. With 64 x 32 tiles, (2, 1)
// becomes (128, -32) in an orthogonal map and (32, -48) in an isometric one; a hexagonal layer is
// not shifted.
EMCoord EMTMXLayer::calculateLayerOffset(const EMCoord& pos) const
{
    switch (m_layerOrientation) {
    case EMTMXOrientationOrtho:
        return EMCoord(pos.x * m_mapTileSize.width, -(m_mapTileSize.height * pos.y));
    case EMTMXOrientationIso:
        return EMCoord(m_mapTileSize.width * 0.5f * (pos.x - pos.y), m_mapTileSize.height * 0.5f * (-pos.x - pos.y));
    default:
        return EMCoord(0, 0);
    }
}

void EMTMXLayer::buildTiles()
{
    EMTexture2D* texture = getTexture();
    if (m_tileSet && texture) {
        // The map reader does not fill in the image size, so it is taken from the loaded texture.
        // This has to come before the tilesPerRow() test below and before any tileRect() call,
        // since both derive the column count from it.
        m_tileSet->m_imageSize = EMExtent(float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
        texture->setAliasTexParameters();
    }

    // The property holds either the word "automatic", which gives each cell a depth by its place,
    // or one integer used for the whole layer.
    if (EMString* vertexz = getProperty("em_vertexz")) {
        if (std::string(vertexz->getCString()) == "automatic") {
            m_useAutomaticVertexZ = true;
            EMGLProgram* program =
                EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColorAlphaTest);
            if (program) {
                EMString* alphaFunc = getProperty("em_alpha_func");
                const float alpha = alphaFunc ? alphaFunc->floatValue() : 0.0f;
                setShaderProgram(program);
                // A GL uniform is set on the program in use, so the program is made current before
                // the alpha threshold is written.
                program->use();
                program->setUniformFloat(glGetUniformLocation(program->getProgram(), kEMUniformAlphaTestValue), alpha);
            }
        } else {
            m_vertexZvalue = vertexz->intValue();
        }
    }

    if (!m_tiles || m_cellCount == 0) {
        return;
    }
    // A tileset image holding no whole tile has no rectangle for any cell: the layer stays empty.
    if (!m_tileSet || m_tileSet->tilesPerRow() == 0) {
        EMLog("EMTMXLayer: layer %s has no usable tileset, no tiles built", m_layerName.c_str());
        return;
    }
    // The tile data holds whole cells only (3 x 2 of a 3.7 x 2.2 layer): a fractional row or column
    // has no data and is not read.
    const uint32_t width = uint32_t(m_layerSize.width);
    const uint32_t height = uint32_t(m_layerSize.height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t gid = m_tiles[x + width * y];
            if (gid != 0) {
                appendTileForGID(gid, x, y);
                m_minGID = std::min(gid, m_minGID);
                m_maxGID = std::max(gid, m_maxGID);
            }
        }
    }
}

// Row 0 of the tile data is the top row, while y grows upwards here, so rows count down from the
// layer height. In an orthogonal layer 10 rows high with 32 pixel tiles, row 0 lies at 288 and row
// 9 at 0. Hexagonal columns are three quarters of a tile apart, and odd ones sit half a tile
// lower.
EMCoord EMTMXLayer::positionAt(uint32_t x, uint32_t y) const
{
    const float W = m_layerSize.width, H = m_layerSize.height;
    const float w = m_mapTileSize.width, h = m_mapTileSize.height;
    const float fx = float(x), fy = float(y);
    EMCoord p;
    switch (m_layerOrientation) {
    case EMTMXOrientationOrtho:
        p = EMCoord(fx * w, (H - fy - 1) * h);
        break;
    case EMTMXOrientationIso:
        p = EMCoord(w * 0.5f * (W + fx - fy - 1), h * 0.5f * (2 * H - fx - fy - 2));
        break;
    case EMTMXOrientationHex:
        p = EMCoord(fx * w * 3 * 0.25f, h * (H - fy - 1) + ((x % 2) == 1 ? -0.5f * h : 0.0f));
        break;
    default:
        p = EMCoord(0, 0);
        break;
    }
    return EMCoord(p.x / m_contentScaleFactor, p.y / m_contentScaleFactor);
}

// Automatic depth rises towards the viewer's end of the map and stays negative for cells inside
// it. With 10 rows, orthogonal row 0 gets -10 and row 9 gets -1; in a 10 x 10 isometric layer cell
// (0, 0) gets -20 and (9, 9) gets -2.
float EMTMXLayer::vertexZForPos(uint32_t x, uint32_t y) const
{
    if (!m_useAutomaticVertexZ) {
        return float(m_vertexZvalue);
    }
    float z = 0;
    switch (m_layerOrientation) {
    case EMTMXOrientationOrtho:
        z = -(m_layerSize.height - float(y));
        break;
    case EMTMXOrientationIso: {
        const uint32_t maxVal = uint32_t(m_layerSize.width + m_layerSize.height);
        z = -(float(maxVal) - float(x + y));
        break;
    }
    default:
        break;
    }
    return float(int32_t(z));
}

void EMTMXLayer::appendTileForGID(uint32_t gid, uint32_t x, uint32_t y)
{
    EMBounds rect = m_tileSet->tileRect(gid);
    rect = EMBounds(rect.origin.x / m_contentScaleFactor, rect.origin.y / m_contentScaleFactor,
                    rect.size.width / m_contentScaleFactor, rect.size.height / m_contentScaleFactor);
    // The cell's index in m_tiles, not a depth; it is what m_atlasIndexArray stores for this quad.
    const uint32_t z = x + y * uint32_t(m_layerSize.width);

    if (m_reusedTile) {
        // The sprite is taken off the batch while its rectangle changes and is attached again once
        // both branches are done.
        m_reusedTile->setBatchNode(nullptr);
        m_reusedTile->setTextureRect(rect, false, rect.size);
    } else {
        m_reusedTile = new EMSprite();
        if (!m_reusedTile->initWithTexture(getTexture(), rect, false)) {
            EM_SAFE_RELEASE(m_reusedTile);
            return;
        }
    }
    m_reusedTile->setBatchNode(this);

    const EMCoord pos = positionAt(x, y);
    m_reusedTile->setPosition(pos);
    m_reusedTile->setVertexZ(vertexZForPos(x, y));
    m_reusedTile->setOpacity(m_opacity);
    // The sprite still carries the pose of the previous cell, so flips, rotation and anchor are
    // all reset before this cell's flags are applied.
    m_reusedTile->setFlipX(false);
    m_reusedTile->setFlipY(false);
    m_reusedTile->setRotation(0.0f);
    m_reusedTile->setAnchorPoint(EMCoord(0, 0));

    // A diagonal flip is made of a quarter turn plus, in two of the four cases, a horizontal flip.
    // The turn is about the centre, and because it swaps the sides, the centre lies half the
    // height across and half the width up: a 64 x 32 tile is placed at pos + (16, 32).
    if (gid & kEMTMXTileDiagonalFlag) {
        const EMExtent size = m_reusedTile->getContentSize();
        m_reusedTile->setAnchorPoint(EMCoord(0.5f, 0.5f));
        m_reusedTile->setPosition(EMCoord(pos.x + size.height * 0.5f, pos.y + size.width * 0.5f));
        const uint32_t flags = gid & (kEMTMXTileHorizontalFlag | kEMTMXTileVerticalFlag);
        if (flags == kEMTMXTileVerticalFlag) {
            m_reusedTile->setRotation(270.0f);
        } else if (flags == kEMTMXTileHorizontalFlag) {
            m_reusedTile->setRotation(90.0f);
        } else if (flags == (kEMTMXTileHorizontalFlag | kEMTMXTileVerticalFlag)) {
            m_reusedTile->setRotation(90.0f);
            m_reusedTile->setFlipX(true);
        } else {
            m_reusedTile->setRotation(270.0f);
            m_reusedTile->setFlipX(true);
        }
    } else {
        if (gid & kEMTMXTileHorizontalFlag) {
            m_reusedTile->setFlipX(true);
        }
        if (gid & kEMTMXTileVerticalFlag) {
            m_reusedTile->setFlipY(true);
        }
    }

    // Each quad goes to the end, so the atlas keeps the row by row order in which buildTiles
    // visits the cells.
    const uint32_t index = m_atlasIndexArray->count;
    const uint32_t before = getTextureAtlas()->getTotalQuads();
    insertQuadFromSprite(m_reusedTile, index);
    // The atlas could not grow: keep the index array in step with the quads.
    if (getTextureAtlas()->getTotalQuads() == before) {
        return;
    }
    emCArrayInsertValueAtIndex(m_atlasIndexArray, reinterpret_cast<void*>(uintptr_t(z)), index);
}

void EMTMXLayer::addChild(EMNode*, int, int)
{
    EMLog("EMTMXLayer: a tile layer takes no children");
}

void EMTMXLayer::removeChild(EMNode* child, bool cleanup)
{
    EMSprite* sprite = dynamic_cast<EMSprite*>(child);
    if (!sprite || !m_children || !m_children->containsObject(sprite)) {
        return;
    }
    // The atlas index is read, and the cell looked up through it, before the base class removes
    // the sprite.
    const uint32_t atlasIndex = sprite->getAtlasIndex();
    if (m_atlasIndexArray && atlasIndex < m_atlasIndexArray->count) {
        const uint32_t z = uint32_t(reinterpret_cast<uintptr_t>(m_atlasIndexArray->items[atlasIndex]));
        if (m_tiles && z < m_cellCount) {
            m_tiles[z] = 0;
        }
        // Dropping the entry moves the later ones down by one, so that they keep matching the
        // quads once the removed quad is gone.
        emCArrayRemoveValueAtIndex(m_atlasIndexArray, atlasIndex);
    }
    EMSpriteBatchNode::removeChild(sprite, cleanup);
}

NS_EM_END
