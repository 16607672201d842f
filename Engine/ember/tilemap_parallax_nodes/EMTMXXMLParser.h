// Reads tile-map files (the TMX XML vocabulary, with external tileset files) into plain records: the
// map info with its tilesets, tile layers with decoded tile data, and object groups. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "EMArray.h"
#include "EMDictionary.h"
#include "EMGeometry.h"
#include "EMSAXParser.h"

NS_EM_BEGIN

enum {
    EMTMXLayerAttribNone = 1 << 0,
    EMTMXLayerAttribBase64 = 1 << 1,
    EMTMXLayerAttribGzip = 1 << 2,
    EMTMXLayerAttribZlib = 1 << 3,
};

enum {
    EMTMXPropertyNone,
    EMTMXPropertyMap,
    EMTMXPropertyLayer,
    EMTMXPropertyObjectGroup,
    EMTMXPropertyObject,
    EMTMXPropertyTile,
};

typedef int32_t EMTMXOrientation;
enum : int32_t {
    EMTMXOrientationOrtho = 0,
    EMTMXOrientationHex = 1,
    EMTMXOrientationIso = 2,
};

static const uint32_t kEMTMXTileHorizontalFlag = 0x80000000u;
static const uint32_t kEMTMXTileVerticalFlag = 0x40000000u;
static const uint32_t kEMTMXTileDiagonalFlag = 0x20000000u;
static const uint32_t kEMTMXFlipedAll = 0xE0000000u;
static const uint32_t kEMTMXFlippedMask = 0x1FFFFFFFu;

// Largest layer, in cells, whose tile data is kept: its allocation is driven by the map file.
static const uint32_t kEMTMXMaxLayerCells = 1u << 22;

class EMTMXLayerInfo : public EMObject
{
public:
    EMTMXLayerInfo();
    ~EMTMXLayerInfo() override;

    virtual EMDictionary* getProperties() { return m_properties; }
    virtual void setProperties(EMDictionary* properties);

    EMDictionary* m_properties = nullptr;
    std::string m_name;
    EMExtent m_layerSize;
    // width x height GIDs once decoded; cells beyond short data read as empty (0).
    uint32_t* m_tiles = nullptr;
    bool m_visible = true;
    unsigned char m_opacity = 255;
    bool m_ownTiles = true;
    uint32_t m_minGID = 100000;
    uint32_t m_maxGID = 0;
    EMCoord m_offset;
};

class EMTMXTilesetInfo : public EMObject
{
public:
    // The tile's rectangle in the tileset image, in pixels; zero when the image holds no whole tile.
    EMBounds tileRect(uint32_t gid);
    // Tiles in one row of the image; 0 for an image narrower than one tile plus its margins.
    uint32_t tilesPerRow() const;

    std::string m_name;
    uint32_t m_firstGid = 0;
    EMExtent m_tileSize;
    uint32_t m_spacing = 0;
    uint32_t m_margin = 0;
    std::string m_sourceImage;
    EMExtent m_imageSize;
};

class EMTMXObjectGroup;

class EMTMXMapInfo : public EMObject, public EMSAXDelegator
{
public:
    EMTMXMapInfo();
    ~EMTMXMapInfo() override;

    static EMTMXMapInfo* create(const char* tmxFile);
    bool parseFile(const char* fileName);
    // Parses map text held in memory; relative names resolve against resourcePath's folder.
    bool parseXMLString(const char* xml, unsigned int length);

    virtual EMTMXOrientation getOrientation() { return m_orientation; }
    virtual void setOrientation(EMTMXOrientation v) { m_orientation = v; }
    virtual const EMExtent& getMapSize() { return m_mapSize; }
    virtual void setMapSize(const EMExtent& v) { m_mapSize = v; }
    virtual const EMExtent& getTileSize() { return m_tileSize; }
    virtual void setTileSize(const EMExtent& v) { m_tileSize = v; }
    virtual EMArray* getLayers() { return m_layers; }
    virtual void setLayers(EMArray* v);
    virtual EMArray* getTilesets() { return m_tilesets; }
    virtual void setTilesets(EMArray* v);
    virtual EMArray* getObjectGroups() { return m_objectGroups; }
    virtual void setObjectGroups(EMArray* v);
    virtual int getParentElement() { return m_parentElement; }
    virtual void setParentElement(int v) { m_parentElement = v; }
    virtual uint32_t getParentGID() { return m_parentGID; }
    virtual void setParentGID(uint32_t v) { m_parentGID = v; }
    virtual int getLayerAttribs() { return m_layerAttribs; }
    virtual void setLayerAttribs(int v) { m_layerAttribs = v; }
    virtual bool getStoringCharacters() { return m_storingCharacters; }
    virtual void setStoringCharacters(bool v) { m_storingCharacters = v; }
    virtual EMDictionary* getProperties() { return m_properties; }
    virtual void setProperties(EMDictionary* v);

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int32_t len) override;

    EMDictionary* getTileProperties() { return m_tileProperties; }
    const std::string& getTMXFileName() const { return m_TMXFileName; }

private:
    bool initWithTMXFile(const char* tmxFile);
    void finishTileData();
    std::string folderOfMap() const;

    EMTMXOrientation m_orientation = EMTMXOrientationOrtho;
    EMExtent m_mapSize;
    EMExtent m_tileSize;
    EMArray* m_layers = nullptr;
    EMArray* m_tilesets = nullptr;
    EMArray* m_objectGroups = nullptr;
    int m_parentElement = EMTMXPropertyNone;
    uint32_t m_parentGID = 0;
    int m_layerAttribs = EMTMXLayerAttribNone;
    bool m_storingCharacters = false;
    EMDictionary* m_properties = nullptr;
    std::string m_TMXFileName;
    std::string m_resources;
    std::string m_currentString;
    EMDictionary* m_tileProperties = nullptr;
    uint32_t m_currentFirstGID = 0;
    // External tilesets nest one level: a tileset file naming another (or itself) is not followed.
    int m_externalDepth = 0;
};

NS_EM_END
