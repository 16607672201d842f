// The node that shows a tile map file: one EMTMXLayer child per visible tile layer (z order and tag
// equal to its index among the visible layers), and the map's object groups and properties for its
// users. Main thread only.
#pragma once

#include "EMNode.h"
#include "EMTMXXMLParser.h"

NS_EM_BEGIN

class EMTMXLayer;

class EMTMXTiledMap : public EMNode
{
public:
    EMTMXTiledMap() {}
    ~EMTMXTiledMap() override;

    // Null when the map file cannot be read.
    static EMTMXTiledMap* create(const char* tmxFile);
    bool initWithMapFile(const char* tmxFile);

    virtual const EMExtent& getMapSize() { return m_mapSize; }
    virtual void setMapSize(const EMExtent& v) { m_mapSize = v; }
    virtual const EMExtent& getTileSize() { return m_tileSize; }
    virtual void setTileSize(const EMExtent& v) { m_tileSize = v; }
    virtual EMTMXOrientation getMapOrientation() { return m_mapOrientation; }
    virtual void setMapOrientation(EMTMXOrientation v) { m_mapOrientation = v; }
    virtual EMArray* getObjectGroups() { return m_objectGroups; }
    virtual void setObjectGroups(EMArray* v);
    virtual EMDictionary* getProperties() { return m_properties; }
    virtual void setProperties(EMDictionary* v);

    EMDictionary* getTileProperties() { return m_tileProperties; }

private:
    void buildWithMapInfo(EMTMXMapInfo* mapInfo);
    EMTMXTilesetInfo* tilesetForLayer(EMTMXLayerInfo* layerInfo, EMTMXMapInfo* mapInfo);

    EMExtent m_mapSize;
    EMExtent m_tileSize;
    EMTMXOrientation m_mapOrientation = EMTMXOrientationOrtho;
    EMArray* m_objectGroups = nullptr;
    EMDictionary* m_properties = nullptr;
    EMDictionary* m_tileProperties = nullptr;
};

NS_EM_END
