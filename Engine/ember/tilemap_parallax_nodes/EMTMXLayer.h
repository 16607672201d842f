// One tile layer of a tile map: a sprite batch over one tileset image whose atlas holds one quad per
// non-empty cell, computed by a single reused sprite (cells are never nodes). Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "EMSpriteBatchNode.h"
#include "EMTMXXMLParser.h"
#include "emArrayStorage.h"

NS_EM_BEGIN

class EMSprite;

class EMTMXLayer : public EMSpriteBatchNode
{
public:
    EMTMXLayer() {}
    ~EMTMXLayer() override;

    // Null when the batch cannot be initialised.
    static EMTMXLayer* create(EMTMXTilesetInfo* tileset, EMTMXLayerInfo* layerInfo, EMTMXMapInfo* mapInfo);
    bool initWithTilesetInfo(EMTMXTilesetInfo* tileset, EMTMXLayerInfo* layerInfo, EMTMXMapInfo* mapInfo);
    // Fills the atlas from the tile data; called once, right after creation.
    void buildTiles();

    virtual const EMExtent& getLayerSize() { return m_layerSize; }
    virtual void setLayerSize(const EMExtent& v) { m_layerSize = v; }
    virtual const EMExtent& getMapTileSize() { return m_mapTileSize; }
    virtual void setMapTileSize(const EMExtent& v) { m_mapTileSize = v; }
    virtual uint32_t* getTiles() { return m_tiles; }
    virtual void setTiles(uint32_t* v) { m_tiles = v; }
    virtual EMTMXTilesetInfo* getTileSet() { return m_tileSet; }
    virtual void setTileSet(EMTMXTilesetInfo* v);
    virtual EMTMXOrientation getLayerOrientation() { return m_layerOrientation; }
    virtual void setLayerOrientation(EMTMXOrientation v) { m_layerOrientation = v; }
    virtual EMDictionary* getProperties() { return m_properties; }
    virtual void setProperties(EMDictionary* v);

    // A layer takes no children.
    void addChild(EMNode* child, int zOrder, int tag) override;
    using EMSpriteBatchNode::addChild;
    void removeChild(EMNode* child, bool cleanup) override;
    using EMSpriteBatchNode::removeChild;

    // The property's text, or null.
    EMString* getProperty(const char* name) const;
    const std::string& getLayerName() const { return m_layerName; }
    uint32_t getMinGID() const { return m_minGID; }
    uint32_t getMaxGID() const { return m_maxGID; }
    int32_t getVertexZValue() const { return m_vertexZvalue; }
    bool useAutomaticVertexZ() const { return m_useAutomaticVertexZ; }
    // Cell index (x + y x width) of the quad at each atlas index.
    const emCArray* getAtlasIndexArray() const { return m_atlasIndexArray; }
    // The cell's position in points, by the layer's orientation.
    EMCoord positionAt(uint32_t x, uint32_t y) const;

private:
    void appendTileForGID(uint32_t gid, uint32_t x, uint32_t y);
    float vertexZForPos(uint32_t x, uint32_t y) const;
    EMCoord calculateLayerOffset(const EMCoord& offset) const;

    EMExtent m_layerSize;
    EMExtent m_mapTileSize;
    uint32_t* m_tiles = nullptr;
    EMTMXTilesetInfo* m_tileSet = nullptr;
    EMTMXOrientation m_layerOrientation = EMTMXOrientationOrtho;
    EMDictionary* m_properties = nullptr;
    std::string m_layerName;
    unsigned char m_opacity = 255;
    uint32_t m_minGID = 100000;
    uint32_t m_maxGID = 0;
    int32_t m_vertexZvalue = 0;
    bool m_useAutomaticVertexZ = false;
    EMSprite* m_reusedTile = nullptr;
    emCArray* m_atlasIndexArray = nullptr;
    float m_contentScaleFactor = 1.0f;
    // Cells held in m_tiles: short tile data never reaches here (the reader pads it), but a layer
    // without data has none.
    uint32_t m_cellCount = 0;
};

NS_EM_END
