/*
 * Builds the node tree of a tile map from its file. The map is parsed into an EMTMXMapInfo, whose
 * sizes, object groups and properties are kept, and each visible layer record becomes an
 * EMTMXLayer child drawn from one tileset. The tile arrays pass from the records to the layers on
 * the way.
 */
#include "EMTMXTiledMap.h"

#include <algorithm>

#include "EMCommon.h"
#include "EMTMXLayer.h"

NS_EM_BEGIN

EMTMXTiledMap::~EMTMXTiledMap()
{
    EM_SAFE_RELEASE(m_objectGroups);
    EM_SAFE_RELEASE(m_properties);
    EM_SAFE_RELEASE(m_tileProperties);
}

EMTMXTiledMap* EMTMXTiledMap::create(const char* tmxFile)
{
    EMTMXTiledMap* map = new EMTMXTiledMap();
    if (map->initWithMapFile(tmxFile)) {
        map->autorelease();
        return map;
    }
    map->release();
    return nullptr;
}

bool EMTMXTiledMap::initWithMapFile(const char* tmxFile)
{
    // The size starts at zero because buildWithMapInfo only ever enlarges it.
    setContentSize(EMExtent(0, 0));
    EMTMXMapInfo* mapInfo = tmxFile ? EMTMXMapInfo::create(tmxFile) : nullptr;
    if (!mapInfo) {
        EMLog("EMTMXTiledMap: cannot read map %s", tmxFile ? tmxFile : "(null)");
        return false;
    }
    buildWithMapInfo(mapInfo);
    return true;
}

void EMTMXTiledMap::setObjectGroups(EMArray* v)
{
    EM_SAFE_RETAIN(v);
    EM_SAFE_RELEASE(m_objectGroups);
    m_objectGroups = v;
}

void EMTMXTiledMap::setProperties(EMDictionary* v)
{
    EM_SAFE_RETAIN(v);
    EM_SAFE_RELEASE(m_properties);
    m_properties = v;
}

// Picks the last tileset whose first id is not above some tile of the layer, which relies on
// tilesets being listed by rising first id. With first ids 1 and 101, a layer holding tile 150
// gets the second, one with no tile above 100 the first. An empty layer gets null.
EMTMXTilesetInfo* EMTMXTiledMap::tilesetForLayer(EMTMXLayerInfo* layerInfo, EMTMXMapInfo* mapInfo)
{
    EMArray* tilesets = mapInfo->getTilesets();
    if (!tilesets || !layerInfo->m_tiles) {
        return nullptr;
    }
    const uint32_t width = uint32_t(layerInfo->m_layerSize.width);
    const uint32_t height = uint32_t(layerInfo->m_layerSize.height);
    for (uint32_t i = tilesets->count(); i-- > 0;) {
        EMTMXTilesetInfo* tileset = dynamic_cast<EMTMXTilesetInfo*>(tilesets->objectAtIndex(i));
        if (!tileset) {
            break;
        }
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t gid = layerInfo->m_tiles[x + width * y];
                // The flip flags are masked off, since they would make a flipped tile's id look
                // larger than it is.
                if (gid != 0 && (gid & kEMTMXFlippedMask) >= tileset->m_firstGid) {
                    return tileset;
                }
            }
        }
    }
    return nullptr;
}

void EMTMXTiledMap::buildWithMapInfo(EMTMXMapInfo* mapInfo)
{
    m_mapSize = mapInfo->getMapSize();
    m_tileSize = mapInfo->getTileSize();
    m_mapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    EMDictionary* tileProperties = mapInfo->getTileProperties();
    EM_SAFE_RETAIN(tileProperties);
    EM_SAFE_RELEASE(m_tileProperties);
    m_tileProperties = tileProperties;

    EMArray* layers = mapInfo->getLayers();
    if (!layers) {
        return;
    }
    int index = 0;
    for (uint32_t i = 0; i < layers->count(); ++i) {
        EMTMXLayerInfo* layerInfo = dynamic_cast<EMTMXLayerInfo*>(layers->objectAtIndex(i));
        if (!layerInfo) {
            break;
        }
        if (!layerInfo->m_visible) {
            continue;
        }
        EMTMXLayer* layer = EMTMXLayer::create(tilesetForLayer(layerInfo, mapInfo), layerInfo, mapInfo);
        if (!layer) {
            // The record still owns its tiles here and frees them itself.
            continue;
        }
        // The layer owns the tile data from here on.
        layerInfo->m_ownTiles = false;
        layer->buildTiles();
        // The index advances only for layers that were added: with the second of three hidden, the
        // others get 0 and 1.
        EMNode::addChild(layer, index, index);
        const EMExtent& mine = getContentSize();
        const EMExtent& theirs = layer->getContentSize();
        setContentSize(EMExtent(std::max(mine.width, theirs.width), std::max(mine.height, theirs.height)));
        ++index;
    }
}

NS_EM_END
