/*
 * Reads a tile map's XML into layer, tileset and object group records. The SAX parser calls back
 * into EMTMXMapInfo: startElement creates a record and appends it to its array, so that nested
 * elements find their owner as the last entry, and m_parentElement tells where a property belongs.
 * Text inside a data element is gathered by textHandler and decoded into tile ids by
 * finishTileData when the element closes. An external tileset is parsed by a second parser with
 * the same delegate, so its records land in the same arrays.
 */
#include "EMTMXXMLParser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "EMBase64.h"
#include "EMCommon.h"
#include "EMFileUtils.h"
#include "EMInflate.h"
#include "EMString.h"
#include "EMTMXObjectGroup.h"

NS_EM_BEGIN

namespace {

using Attributes = std::map<std::string, std::string>;

// A missing attribute reads as the empty text; the first of two equal names counts.
Attributes attributesOf(const char** atts)
{
    Attributes out;
    for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) {
        out.emplace(atts[i], atts[i + 1]);
    }
    return out;
}

// The reference points into the map or to a static empty text, so it stays valid as long as the
// map does. startElement depends on this when it keeps references and C strings for the rest of
// the call.
const std::string& valueOf(const Attributes& a, const char* key)
{
    static const std::string empty;
    auto it = a.find(key);
    return it == a.end() ? empty : it->second;
}

EMString* textOf(const std::string& s)
{
    return EMString::create(s);
}

// Object coordinates come from the file: the sums are taken in 64 bits from parts bounded to the int
// range, and a result outside it is clamped (and logged), so no signed sum or float conversion overflows.
int64_t boundedToInt(double v)
{
    // Only NaN differs from itself; it would pass through the clamp below with no usable integer
    // value.
    if (!(v == v)) {
        return 0;
    }
    // The fraction is cut towards zero, so 2.9 gives 2 and -2.9 gives -2, and 1e12 ends at
    // INT_MAX.
    return int64_t(std::max(double(INT_MIN), std::min(double(INT_MAX), std::trunc(v))));
}

// Reads the leading decimal integer: "12.7" gives 12, while empty or non-numeric text gives 0.
// Values too long for 64 bits are held at the limit by strtoll and then clamped to the int range.
int64_t integerOf(const std::string& text)
{
    return boundedToInt(double(strtoll(text.c_str(), nullptr, 10)));
}

int coordinateOf(int64_t v, const char* objectName, const char* key)
{
    if (v < INT_MIN || v > INT_MAX) {
        EMLog("EMTMXMapInfo: object %s has %s out of range, clamped", objectName, key);
        return v < INT_MIN ? INT_MIN : INT_MAX;
    }
    return int(v);
}

} // namespace

// ---- EMTMXLayerInfo

EMTMXLayerInfo::EMTMXLayerInfo()
{
    // Retained to balance the release in the destructor and in setProperties.
    m_properties = EMDictionary::create();
    m_properties->retain();
}

EMTMXLayerInfo::~EMTMXLayerInfo()
{
    EM_SAFE_RELEASE(m_properties);
    // The tiles are freed here only while the record owns them; once a tile layer has taken the
    // array over, the flag is false and the layer frees it.
    if (m_ownTiles) {
        EM_SAFE_FREE(m_tiles);
    }
}

void EMTMXLayerInfo::setProperties(EMDictionary* properties)
{
    EM_SAFE_RETAIN(properties);
    EM_SAFE_RELEASE(m_properties);
    m_properties = properties;
}

// ---- EMTMXTilesetInfo

uint32_t EMTMXTilesetInfo::tilesPerRow() const
{
    const float strideX = m_tileSize.width + float(m_spacing);
    if (!(strideX > 0.0f)) {
        return 0;
    }
    const float perRow = (m_imageSize.width - 2.0f * float(m_margin) + float(m_spacing)) / strideX;
    // The upper bound is there because converting a float beyond the uint32_t range is undefined.
    return perRow >= 1.0f && perRow < 4294967296.0f ? uint32_t(perRow) : 0;
}

// Gives the tile's rectangle in image pixels. With 7 tiles per row, margin 2, spacing 2, 32 pixel
// tiles and first id 1, gid 10 is local id 9: column 2, row 1, so the origin is (70, 36). The id
// without its flags must not be below m_firstGid, as the subtraction is unsigned.
EMBounds EMTMXTilesetInfo::tileRect(uint32_t gid)
{
    const uint32_t perRow = tilesPerRow();
    // The image holds no whole tile: the column would divide by zero.
    if (perRow == 0) {
        EMLog("EMTMXTilesetInfo: tileset %s holds no whole tile", m_name.c_str());
        return EMBounds();
    }
    const uint32_t id = (gid & kEMTMXFlippedMask) - m_firstGid;
    const float strideX = m_tileSize.width + float(m_spacing);
    const uint32_t column = id % perRow;
    const uint32_t row = id / perRow;
    return EMBounds(float(m_margin) + strideX * float(column),
                    float(m_margin) + float(row) * (m_tileSize.height + float(m_spacing)), m_tileSize.width,
                    m_tileSize.height);
}

// ---- EMTMXMapInfo

EMTMXMapInfo::EMTMXMapInfo() {}

EMTMXMapInfo::~EMTMXMapInfo()
{
    EM_SAFE_RELEASE(m_layers);
    EM_SAFE_RELEASE(m_tilesets);
    EM_SAFE_RELEASE(m_objectGroups);
    EM_SAFE_RELEASE(m_properties);
    EM_SAFE_RELEASE(m_tileProperties);
}

EMTMXMapInfo* EMTMXMapInfo::create(const char* tmxFile)
{
    EMTMXMapInfo* info = new EMTMXMapInfo();
    if (info->initWithTMXFile(tmxFile)) {
        info->autorelease();
        return info;
    }
    info->release();
    return nullptr;
}

bool EMTMXMapInfo::initWithTMXFile(const char* tmxFile)
{
    if (!tmxFile || !*tmxFile) {
        return false;
    }
    setLayers(EMArray::create());
    setTilesets(EMArray::create());
    // The full path is stored before parsing because external tilesets and images are located
    // relative to it.
    m_TMXFileName = EMFileUtils::sharedFileUtils()->fullPathForFilename(tmxFile);
    setObjectGroups(EMArray::createWithCapacity(4));
    setProperties(EMDictionary::create());
    m_tileProperties = EMDictionary::create();
    m_tileProperties->retain();
    m_currentString.clear();
    m_storingCharacters = false;
    m_layerAttribs = EMTMXLayerAttribNone;
    m_parentElement = EMTMXPropertyNone;
    m_currentFirstGID = 0;
    return parseFile(m_TMXFileName.c_str());
}

// Also called from inside a running parse for an external tileset, which is why each call has a
// parser of its own while the state in this object is shared.
bool EMTMXMapInfo::parseFile(const char* fileName)
{
    EMSAXParser parser;
    if (!parser.init("UTF-8")) {
        return false;
    }
    parser.setDelegator(this);
    return parser.parse(EMFileUtils::sharedFileUtils()->fullPathForFilename(fileName).c_str());
}

bool EMTMXMapInfo::parseXMLString(const char* xml, unsigned int length)
{
    // Containers are made only when absent, so a further call adds its records to those already
    // read.
    if (!m_layers) {
        setLayers(EMArray::create());
        setTilesets(EMArray::create());
        setObjectGroups(EMArray::createWithCapacity(4));
        setProperties(EMDictionary::create());
        m_tileProperties = EMDictionary::create();
        m_tileProperties->retain();
    }
    EMSAXParser parser;
    if (!xml || !parser.init("UTF-8")) {
        return false;
    }
    parser.setDelegator(this);
    return parser.parse(xml, length);
}

void EMTMXMapInfo::setLayers(EMArray* v)
{
    EM_SAFE_RETAIN(v);
    EM_SAFE_RELEASE(m_layers);
    m_layers = v;
}

void EMTMXMapInfo::setTilesets(EMArray* v)
{
    EM_SAFE_RETAIN(v);
    EM_SAFE_RELEASE(m_tilesets);
    m_tilesets = v;
}

void EMTMXMapInfo::setObjectGroups(EMArray* v)
{
    EM_SAFE_RETAIN(v);
    EM_SAFE_RELEASE(m_objectGroups);
    m_objectGroups = v;
}

void EMTMXMapInfo::setProperties(EMDictionary* v)
{
    EM_SAFE_RETAIN(v);
    EM_SAFE_RELEASE(m_properties);
    m_properties = v;
}

// The result ends in a slash or is empty: "maps/a/level.tmx" gives "maps/a/". Without a folder in
// the file name, the resource path is used.
std::string EMTMXMapInfo::folderOfMap() const
{
    const size_t slash = m_TMXFileName.rfind('/');
    if (slash != std::string::npos) {
        return m_TMXFileName.substr(0, slash + 1);
    }
    return m_resources.empty() ? std::string() : m_resources + "/";
}

void EMTMXMapInfo::startElement(void*, const char* name, const char** atts)
{
    const Attributes a = attributesOf(atts);
    // Looked up before the element is handled, so these are the records opened by earlier
    // elements.
    EMTMXTilesetInfo* lastTileset =
        m_tilesets && m_tilesets->count() ? static_cast<EMTMXTilesetInfo*>(m_tilesets->lastObject()) : nullptr;
    EMTMXObjectGroup* lastGroup = m_objectGroups && m_objectGroups->count()
                                      ? static_cast<EMTMXObjectGroup*>(m_objectGroups->lastObject())
                                      : nullptr;

    if (strcmp(name, "map") == 0) {
        const std::string& orientation = valueOf(a, "orientation");
        if (orientation == "orthogonal") {
            m_orientation = EMTMXOrientationOrtho;
        } else if (orientation == "hexagonal") {
            m_orientation = EMTMXOrientationHex;
        } else if (orientation == "isometric") {
            m_orientation = EMTMXOrientationIso;
        }
        m_mapSize = EMExtent(float(atof(valueOf(a, "width").c_str())), float(atof(valueOf(a, "height").c_str())));
        m_tileSize =
            EMExtent(float(atof(valueOf(a, "tilewidth").c_str())), float(atof(valueOf(a, "tileheight").c_str())));
        m_parentElement = EMTMXPropertyMap;
    } else if (strcmp(name, "tileset") == 0) {
        const std::string& source = valueOf(a, "source");
        if (!source.empty()) {
            // Only one level is followed, which also stops a tileset file that names itself from
            // recursing without end.
            if (m_externalDepth > 0) {
                EMLog("EMTMXMapInfo: nested external tileset %s is not followed", source.c_str());
                return;
            }
            std::string path;
            const size_t slash = m_TMXFileName.rfind('/');
            path = slash != std::string::npos ? m_TMXFileName.substr(0, slash + 1) + source : m_resources + "/" + source;
            path = EMFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
            // The first id stands in the map's element, not in the external file, so it is carried
            // over to the tileset element met during the nested parse.
            m_currentFirstGID = uint32_t(atoi(valueOf(a, "firstgid").c_str()));
            ++m_externalDepth;
            parseFile(path.c_str());
            --m_externalDepth;
        } else {
            EMTMXTilesetInfo* tileset = new EMTMXTilesetInfo();
            tileset->m_name = valueOf(a, "name");
            // Zero means that no id was carried over. A carried id is used once and cleared, so
            // that the next inline tileset reads its own.
            if (m_currentFirstGID == 0) {
                tileset->m_firstGid = uint32_t(atoi(valueOf(a, "firstgid").c_str()));
            } else {
                tileset->m_firstGid = m_currentFirstGID;
                m_currentFirstGID = 0;
            }
            tileset->m_spacing = uint32_t(atoi(valueOf(a, "spacing").c_str()));
            tileset->m_margin = uint32_t(atoi(valueOf(a, "margin").c_str()));
            tileset->m_tileSize =
                EMExtent(float(atof(valueOf(a, "tilewidth").c_str())), float(atof(valueOf(a, "tileheight").c_str())));
            m_tilesets->addObject(tileset);
            tileset->release();
        }
    } else if (strcmp(name, "tile") == 0) {
        if (!lastTileset) {
            return;
        }
        // Tile ids in the file count from 0 within their tileset: id 4 in a tileset starting at
        // 101 becomes 105. The properties are stored under this map-wide id.
        m_parentGID = lastTileset->m_firstGid + uint32_t(atoi(valueOf(a, "id").c_str()));
        m_tileProperties->setObject(EMDictionary::create(), intptr_t(m_parentGID));
        m_parentElement = EMTMXPropertyTile;
    } else if (strcmp(name, "layer") == 0) {
        EMTMXLayerInfo* layer = new EMTMXLayerInfo();
        layer->m_name = valueOf(a, "name");
        layer->m_layerSize =
            EMExtent(float(atof(valueOf(a, "width").c_str())), float(atof(valueOf(a, "height").c_str())));
        // Only an explicit "0" hides the layer; a missing attribute leaves it visible.
        layer->m_visible = valueOf(a, "visible") != "0";
        const std::string& opacity = valueOf(a, "opacity");
        const double opacityValue = 255.0 * atof(opacity.c_str());
        // The missing attribute is tested on the text, because atof would turn it into 0 and make
        // the layer transparent. A given value is a fraction: 0.5 becomes 127.
        if (opacity.empty()) {
            layer->m_opacity = 255;
        } else if (opacityValue >= double(INT_MIN) && opacityValue <= double(INT_MAX)) {
            layer->m_opacity = (unsigned char)(int(opacityValue));
        } else {
            // Past the int range (or not a number) the integer part has no value: take the nearer end.
            EMLog("EMTMXMapInfo: layer %s has opacity %s out of range", layer->m_name.c_str(), opacity.c_str());
            layer->m_opacity = opacityValue > 0 ? 255 : 0;
        }
        // Kept in tiles; the layer node converts it once it knows the orientation.
        layer->m_offset = EMCoord(float(atof(valueOf(a, "x").c_str())), float(atof(valueOf(a, "y").c_str())));
        m_layers->addObject(layer);
        // The array now holds the record, so the creator's reference is dropped.
        layer->release();
        m_parentElement = EMTMXPropertyLayer;
    } else if (strcmp(name, "objectgroup") == 0) {
        EMTMXObjectGroup* group = new EMTMXObjectGroup();
        group->setGroupName(valueOf(a, "name"));
        // Converted to pixels here, which needs the tile size from the map element that encloses
        // the group.
        group->setPositionOffset(EMCoord(float(atof(valueOf(a, "x").c_str())) * m_tileSize.width,
                                         float(atof(valueOf(a, "y").c_str())) * m_tileSize.height));
        m_objectGroups->addObject(group);
        group->release();
        m_parentElement = EMTMXPropertyObjectGroup;
    } else if (strcmp(name, "image") == 0) {
        if (lastTileset) {
            // The path is built from the map's folder even while an external tileset file is being
            // parsed.
            lastTileset->m_sourceImage = folderOfMap() + valueOf(a, "source");
        }
    } else if (strcmp(name, "data") == 0) {
        const std::string& encoding = valueOf(a, "encoding");
        const std::string& compression = valueOf(a, "compression");
        if (encoding == "base64") {
            // Only base64 text is gathered; the compression flag decides whether finishTileData
            // inflates the decoded bytes.
            m_layerAttribs |= EMTMXLayerAttribBase64;
            m_storingCharacters = true;
            if (compression == "gzip") {
                m_layerAttribs |= EMTMXLayerAttribGzip;
            } else if (compression == "zlib") {
                m_layerAttribs |= EMTMXLayerAttribZlib;
            }
        }
    } else if (strcmp(name, "object") == 0) {
        if (!lastGroup) {
            return;
        }
        EMDictionary* object = EMDictionary::create();
        // All five keys are stored for every object, with an empty text for an attribute the file
        // leaves out.
        for (const char* key : { "name", "type", "width", "height", "gid" }) {
            object->setObject(textOf(valueOf(a, key)), key);
        }
        // The stored y is that of the object's lower edge: in a map 10 tiles of 32 pixels high, an
        // object at y 64 with height 32 and no group offset gets 320 - 64 - 32 = 224.
        const EMCoord offset = lastGroup->getPositionOffset();
        const char* objectName = valueOf(a, "name").c_str();
        const int x = coordinateOf(integerOf(valueOf(a, "x")) + boundedToInt(offset.x), objectName, "x");
        // The map's y axis points down; the engine's points up.
        const int y = coordinateOf(boundedToInt(double(m_mapSize.height) * double(m_tileSize.height)) -
                                       (integerOf(valueOf(a, "y")) + boundedToInt(offset.y)) -
                                       integerOf(valueOf(a, "height")),
                                   objectName, "y");
        object->setObject(EMString::createWithFormat("%d", x), "x");
        object->setObject(EMString::createWithFormat("%d", y), "y");
        lastGroup->getObjects()->addObject(object);
        // Properties that follow go into this same dictionary, next to keys such as "name" and
        // "x".
        m_parentElement = EMTMXPropertyObject;
    } else if (strcmp(name, "property") == 0) {
        EMDictionary* target = nullptr;
        // The owner is the element opened last among those that take properties; when there is
        // none, the property is dropped.
        switch (m_parentElement) {
        case EMTMXPropertyMap:
            target = m_properties;
            break;
        case EMTMXPropertyLayer:
            if (m_layers->count()) {
                target = static_cast<EMTMXLayerInfo*>(m_layers->lastObject())->getProperties();
            }
            break;
        case EMTMXPropertyObjectGroup:
            target = lastGroup ? lastGroup->getProperties() : nullptr;
            break;
        case EMTMXPropertyObject:
            if (lastGroup && lastGroup->getObjects()->count()) {
                target = static_cast<EMDictionary*>(lastGroup->getObjects()->lastObject());
            }
            break;
        case EMTMXPropertyTile:
            target = static_cast<EMDictionary*>(m_tileProperties->objectForKey(intptr_t(m_parentGID)));
            break;
        default:
            break;
        }
        if (target) {
            const std::string& key = valueOf(a, "name");
            target->setObject(textOf(valueOf(a, "value")), key);
        }
    } else if (strcmp(name, "polygon") == 0) {
        if (!lastGroup || !lastGroup->getObjects()->count()) {
            return;
        }
        EMDictionary* object = static_cast<EMDictionary*>(lastGroup->getObjects()->lastObject());
        const EMCoord offset = lastGroup->getPositionOffset();
        EMString* nameText = dynamic_cast<EMString*>(object->objectForKey("name"));
        const char* objectName = nameText ? nameText->getCString() : "";
        EMArray* points = EMArray::create();
        const std::string& text = valueOf(a, "points");
        size_t start = 0;
        // Splits the text at single spaces: "0,0 32,16" gives two points. The comparison includes
        // the end, so an empty text still adds one empty point, and start passes the size after
        // the last pair.
        while (start <= text.size()) {
            size_t space = text.find(' ', start);
            if (space == std::string::npos) {
                space = text.size();
            }
            const std::string pair = text.substr(start, space - start);
            EMDictionary* point = EMDictionary::create();
            if (!pair.empty()) {
                const size_t comma = pair.find(',');
                // Without a comma, substr takes the whole pair as x and the point gets no y.
                const int x = coordinateOf(integerOf(pair.substr(0, comma)) + boundedToInt(offset.x), objectName,
                                           "a point x");
                point->setObject(EMString::createWithFormat("%d", x), "x");
                if (comma != std::string::npos) {
                    const int y = coordinateOf(integerOf(pair.substr(comma + 1)) + boundedToInt(offset.y), objectName,
                                               "a point y");
                    point->setObject(EMString::createWithFormat("%d", y), "y");
                }
            }
            points->addObject(point);
            start = space + 1;
        }
        object->setObject(points, "points");
    }
}

void EMTMXMapInfo::endElement(void*, const char* name)
{
    if (strcmp(name, "data") == 0) {
        if (m_layerAttribs & EMTMXLayerAttribBase64) {
            finishTileData();
        }
    } else if (strcmp(name, "map") == 0 || strcmp(name, "layer") == 0 || strcmp(name, "objectgroup") == 0 ||
               strcmp(name, "object") == 0) {
        // Closing a nested element clears the parent instead of restoring the outer one, so a
        // group's or map's own properties are recognised only ahead of its nested elements.
        m_parentElement = EMTMXPropertyNone;
    }
}

// Turns the gathered text into the last layer's tile ids: base64 decoding, the size check,
// inflating if flagged, then four bytes per cell. A layer refused on the way gets no new tile
// array.
void EMTMXMapInfo::finishTileData()
{
    m_storingCharacters = false;
    if (!m_layers || m_layers->count() == 0) {
        return;
    }
    EMTMXLayerInfo* layer = static_cast<EMTMXLayerInfo*>(m_layers->lastObject());
    // The two buffers are released differently: the decoded one with delete[], the inflated one
    // with free.
    unsigned char* decoded = nullptr;
    const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(m_currentString.data()),
                                           unsigned(m_currentString.size()), &decoded);
    if (!decoded) {
        return;
    }
    // The cell count drives the allocation and comes from the file: bound it, and each side too (a huge
    // width times a zero height is no cell, but the width would not fit the cell arithmetic).
    const float cellsF = layer->m_layerSize.width * layer->m_layerSize.height;
    const float maxCells = float(kEMTMXMaxLayerCells);
    // Written as a negated condition so that a NaN size fails it too.
    if (!(layer->m_layerSize.width >= 0 && layer->m_layerSize.height >= 0 && layer->m_layerSize.width <= maxCells &&
          layer->m_layerSize.height <= maxCells && cellsF <= maxCells)) {
        EMLog("EMTMXMapInfo: layer %s of %g x %g tiles is too large", layer->m_name.c_str(),
              layer->m_layerSize.width, layer->m_layerSize.height);
        delete[] decoded;
        m_currentString.clear();
        return;
    }
    const uint32_t cells = uint32_t(layer->m_layerSize.width) * uint32_t(layer->m_layerSize.height);
    const unsigned char* bytes = decoded;
    unsigned int length = unsigned(decodedLength > 0 ? decodedLength : 0);
    unsigned char* inflated = nullptr;
    if (m_layerAttribs & (EMTMXLayerAttribGzip | EMTMXLayerAttribZlib)) {
        // Four bytes per cell, so a 100 x 50 layer gives a hint of 20000 bytes.
        const unsigned int hint = unsigned(int(layer->m_layerSize.width * layer->m_layerSize.height * 4));
        length = emInflateMemoryWithHint(decoded, length, &inflated, hint);
        delete[] decoded;
        decoded = nullptr;
        if (!inflated) {
            return;
        }
        bytes = inflated;
    }
    // Short data fills what it holds; the remaining cells stay empty, nothing is read beyond it.
    uint32_t* tiles = static_cast<uint32_t*>(calloc(cells ? cells : 1, sizeof(uint32_t)));
    if (tiles) {
        // Counts whole ids only and no more than there are cells: 10 bytes give 2 ids, and surplus
        // data is ignored.
        const size_t ids = std::min<size_t>(length / 4, cells);
        for (size_t i = 0; i < ids; ++i) {
            const unsigned char* p = bytes + i * 4;
            // Ids are stored low byte first, so bytes 1, 1, 0, 0 make 257. Building them bytewise
            // works for any host byte order and any alignment of the buffer.
            tiles[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        }
        // A second data element in the same layer replaces the first one's tiles, which are freed
        // only if the record still owns them.
        if (layer->m_ownTiles) {
            free(layer->m_tiles);
        }
        layer->m_tiles = tiles;
        layer->m_ownTiles = true;
    }
    // After inflating, the decoded buffer is already gone and its pointer null; without
    // compression the inflated one is null. Releasing null does nothing.
    delete[] decoded;
    free(inflated);
    // Emptied so that the next layer's text does not get appended to this one's.
    m_currentString.clear();
}

// A SAX parser may deliver one text in several pieces, so they are appended; the piece is measured
// by len rather than by a terminating zero.
void EMTMXMapInfo::textHandler(void*, const char* s, int32_t len)
{
    if (m_storingCharacters && s && len > 0) {
        m_currentString.append(s, size_t(len));
    }
}

NS_EM_END
