// The tile-map reader: map, layer, object and tileset records, and the tile data in every encoding.
#include "../resource/ResourceFixture.h"
#include "EMTestBase64.h"

#include <zlib.h>

#include <string>
#include <vector>

#include "EMAutoreleasePool.h"
#include "EMString.h"
#include "EMTMXObjectGroup.h"
#include "EMTMXXMLParser.h"

using namespace ember;

namespace {

using ember::test::EMTestBase64;

// Writes small map files as strings, lets the reader parse them and checks the records it builds.
// The helpers go from tile ids to little-endian bytes, optionally through zlib, and then to base64
// text inside a layer element. The fixture's parse registers the XML as a resource and returns an
// autoreleased map, which the pool frees in TearDown. Object tests depend on the map being 10
// tiles of 32 pixels high, because the reader measures y from the bottom of those 320 pixels.
std::vector<unsigned char> deflate(const std::vector<unsigned char>& in, bool gzip)
{
    z_stream z{};
    // 15 window bits ask zlib for its own wrapper; 16 more, making 31, ask for a gzip one.
    deflateInit2(&z, 9, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    // The 128 spare bytes let tiny inputs, which can grow when wrapped, finish in the single call
    // below.
    std::vector<unsigned char> out(in.size() + 128);
    z.next_in = const_cast<unsigned char*>(in.data());
    z.avail_in = unsigned(in.size());
    z.next_out = out.data();
    z.avail_out = unsigned(out.size());
    ::deflate(&z, Z_FINISH);
    // Cuts the buffer to what was really written, so no trailing zeros end up in the base64 text.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Writes four bytes per id, lowest first, by shifting, so the result does not depend on the host's
// byte order.
std::vector<unsigned char> gids(const std::vector<uint32_t>& ids)
{
    std::vector<unsigned char> out;
    for (uint32_t id : ids) {
        out.insert(out.end(), { (unsigned char)id, (unsigned char)(id >> 8), (unsigned char)(id >> 16),
                                (unsigned char)(id >> 24) });
    }
    return out;
}

std::vector<unsigned char> bytes(const std::string& s)
{
    return std::vector<unsigned char>(s.begin(), s.end());
}

// The third id has its top bit set, to show that flag bits come through unchanged, and the 0
// stands for an empty cell.
const std::vector<uint32_t> kIds = { 1, 2, 0x80000003u, 4, 0, 6 };

// The text in extra goes before the layers, the place for map properties and tilesets. Height 10
// and tile height 32 fix the 320 pixels that expected y values are computed from.
std::string map(const std::string& layers, const std::string& extra = "")
{
    return "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"isometric\" width=\"3\" height=\"10\" "
           "tilewidth=\"32\" tileheight=\"32\">" +
           extra + layers + "</map>";
}

class TMXParserTest : public restest::ResourceFixture
{
protected:
    void TearDown() override
    {
        // Pops the pool first, so autoreleased maps are gone before the base fixture takes its
        // resources down.
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        restest::ResourceFixture::TearDown();
    }

    // The map comes back autoreleased, so tests do not release it. The default name lies in maps/,
    // which matters to tests that resolve relative paths.
    EMTMXMapInfo* parse(const std::string& xml, const std::string& name = "maps/m.tmx")
    {
        addFile(name, bytes(xml));
        return EMTMXMapInfo::create(name.c_str());
    }

    static EMTMXLayerInfo* layer(EMTMXMapInfo* info, unsigned i = 0)
    {
        return static_cast<EMTMXLayerInfo*>(info->getLayers()->objectAtIndex(i));
    }
};

TEST_F(TMXParserTest, EveryEncodingGivesTheSameTileIds)
{
    // 24 bytes of ids become 32 base64 characters with no padding. The first row breaks them after
    // 8 and indents both lines, so the decoder has to skip white space.
    const std::string raw = EMTestBase64(gids(kIds));
    struct Case {
        std::string data;
        // False for CSV and for tile elements: the map still loads, but the layer has no tile
        // array.
        bool hasTiles;
    } cases[] = {
        { "<data encoding=\"base64\">\n   " + raw.substr(0, 8) + "\n   " + raw.substr(8) + "\n</data>", true },
        { "<data encoding=\"base64\" compression=\"zlib\">" + EMTestBase64(deflate(gids(kIds), false)) + "</data>", true },
        { "<data encoding=\"base64\" compression=\"gzip\">" + EMTestBase64(deflate(gids(kIds), true)) + "</data>", true },
        { "<data encoding=\"csv\">1,2,3,4,0,6</data>", false },
        { "<data><tile gid=\"1\"/></data>", false },
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a file name of its own, so it cannot be served the text of an earlier
        // one.
        EMTMXMapInfo* info =
            parse(map("<layer name=\"g\" width=\"3\" height=\"2\">" + c.data + "</layer>"), "m" + std::to_string(n++) + ".tmx");
        ASSERT_NE(info, nullptr) << c.data;
        EXPECT_EQ(info->getOrientation(), EMTMXOrientationIso);
        EMTMXLayerInfo* l = layer(info);
        if (!c.hasTiles) {
            EXPECT_EQ(l->m_tiles, nullptr) << c.data;
            continue;
        }
        ASSERT_NE(l->m_tiles, nullptr) << c.data;
        for (size_t i = 0; i < kIds.size(); ++i) {
            EXPECT_EQ(l->m_tiles[i], kIds[i]) << c.data << " cell " << i;
        }
    }
}

TEST_F(TMXParserTest, ShortTileDataReadsWhatItHolds)
{
    // Three ids fill 12 bytes, or 16 characters. The extra "AA" decodes to one more byte, too
    // little for a fourth id, so the remaining three cells read 0.
    EMTMXMapInfo* info = parse(map("<layer name=\"g\" width=\"3\" height=\"2\"><data encoding=\"base64\">" +
                                   EMTestBase64(gids({ 7, 8, 9 })) + "AA</data></layer>"));
    ASSERT_NE(info, nullptr);
    const uint32_t* tiles = layer(info)->m_tiles;
    ASSERT_NE(tiles, nullptr);
    const uint32_t expected[6] = { 7, 8, 9, 0, 0, 0 };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tiles[i], expected[i]) << i;
    }
}

// A side past the cell bound keeps no data even when the other side makes the product small; an
// opacity far outside 0..1 takes the nearer end.
TEST_F(TMXParserTest, LayerSidesAndOpacityOutOfRange)
{
    struct Case {
        const char* width;
        const char* height;
        const char* opacity;
        bool hasTiles;
        // Opacity is scaled to a byte by cutting off, not rounding: 0.5 * 255 = 127.5 becomes 127.
        unsigned char opacityByte;
    } cases[] = {
        { "1e10", "0", "1", false, 255 }, { "0", "1e10", "1", false, 255 },  { "3", "2", "1e300", true, 255 },
        { "3", "2", "-1e300", true, 0 },  { "3", "2", "0.5", true, 127 },
    };
    for (const Case& c : cases) {
        EMTMXMapInfo* info = parse(map(std::string("<layer name=\"g\" width=\"") + c.width + "\" height=\"" +
                                       c.height + "\" opacity=\"" + c.opacity + "\"><data encoding=\"base64\">" +
                                       EMTestBase64(gids(kIds)) + "</data></layer>"));
        // A layer side out of range costs the layer its tiles, not the whole map.
        ASSERT_NE(info, nullptr) << c.width << " x " << c.height;
        EXPECT_EQ(layer(info)->m_tiles != nullptr, c.hasTiles) << c.width << " x " << c.height;
        EXPECT_EQ(layer(info)->m_opacity, c.opacityByte) << c.opacity;
    }
}

TEST_F(TMXParserTest, LayersObjectsAndProperties)
{
    // Properties go to the element they sit in: layer, object, tile or map. The one named "lost"
    // follows an object directly inside the group and must not be attached to anything.
    EMTMXMapInfo* info = parse(map(
        "<layer name=\"a\" width=\"3\" height=\"2\" visible=\"0\" opacity=\"0.5\"><property name=\"k\" value=\"v\"/></layer>"
        "<layer name=\"b\" width=\"3\" height=\"2\" visible=\"false\"/>"
        "<objectgroup name=\"o\"><object name=\"door\" x=\"32\" y=\"64\" height=\"32\">"
        "<property name=\"p\" value=\"1\"/><polygon points=\"0,0 32,0 32,32\"/></object>"
        "<property name=\"lost\" value=\"x\"/></objectgroup>",
        "<property name=\"m1\" value=\"a\"/><property name=\"m2\" value=\"b\"/>"
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\"><tile id=\"3\">"
        "<property name=\"solid\" value=\"yes\"/></tile></tileset>"));
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(layer(info, 0)->m_visible);
    EXPECT_EQ(layer(info, 0)->m_opacity, 127);
    EXPECT_STREQ(static_cast<EMString*>(layer(info, 0)->getProperties()->objectForKey("k"))->getCString(), "v");
    // The word "false" does not hide a layer, whereas the "0" on the first layer does.
    EXPECT_TRUE(layer(info, 1)->m_visible);
    // A layer without an opacity attribute is fully opaque.
    EXPECT_EQ(layer(info, 1)->m_opacity, 255);
    EXPECT_EQ(info->getProperties()->count(), 2u);

    EMTMXObjectGroup* group = static_cast<EMTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
    EMDictionary* door = static_cast<EMDictionary*>(group->getObjects()->objectAtIndex(0));
    EXPECT_STREQ(door->valueForKey("x")->getCString(), "32");
    // Measured from the map's bottom edge to the object's lower side: 320 - 64 - 32 = 224.
    EXPECT_STREQ(door->valueForKey("y")->getCString(), "224");
    EXPECT_STREQ(door->valueForKey("p")->getCString(), "1");
    EMArray* points = static_cast<EMArray*>(door->objectForKey("points"));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->count(), 3u);
    // Polygon points are relative to the object and keep their sign; they are not flipped like the
    // object's own y.
    EXPECT_STREQ(static_cast<EMDictionary*>(points->objectAtIndex(2))->valueForKey("y")->getCString(), "32");
    EXPECT_EQ(group->getProperties()->count(), 0u);

    // Tile properties are keyed by global id: firstgid 1 plus local id 3 gives 4.
    EMDictionary* tile = static_cast<EMDictionary*>(info->getTileProperties()->objectForKey(intptr_t(4)));
    ASSERT_NE(tile, nullptr);
    EXPECT_STREQ(tile->valueForKey("solid")->getCString(), "yes");
}

// Object coordinates near the int limits: computed without overflow, results outside the int range
// clamped to it (map height 10 x 32 = 320 px).
TEST_F(TMXParserTest, ObjectCoordinatesNearTheIntLimitsAreClamped)
{
    // In the first row y is 320 + 2147483648 - 2147483647 = 321: the sum passes the int range on
    // the way although the result fits. In the second, the group offset 1 pushes x past the
    // maximum, so it is clamped. A group offset of nan counts as 0, leaving x at 5 and y at 320 -
    // 5 = 315.
    struct Case {
        const char* group;  // objectgroup attributes
        const char* object; // object attributes
        const char* x;
        const char* y;
    } cases[] = {
        { "", "x=\"2147483647\" y=\"-2147483648\" height=\"2147483647\"", "2147483647", "321" },
        { "x=\"1\"", "x=\"2147483647\" y=\"0\"", "2147483647", "320" },
        { "", "x=\"-2147483648\" y=\"2147483647\" height=\"2147483647\"", "-2147483648", "-2147483648" },
        { "", "x=\"99999999999999\" y=\"-99999999999999\"", "2147483647", "2147483647" },
        { "x=\"1e30\" y=\"-1e30\"", "x=\"5\" y=\"5\"", "2147483647", "2147483647" },
        { "x=\"nan\"", "x=\"5\" y=\"5\"", "5", "315" },
    };
    for (const Case& c : cases) {
        EMTMXMapInfo* info = parse(map(std::string("<objectgroup name=\"o\" ") + c.group + "><object name=\"a\" " +
                                       c.object + "><polygon points=\"2147483647,-2147483648\"/></object></objectgroup>"));
        ASSERT_NE(info, nullptr) << c.object;
        EMTMXObjectGroup* group = static_cast<EMTMXObjectGroup*>(info->getObjectGroups()->objectAtIndex(0));
        EMDictionary* object = static_cast<EMDictionary*>(group->getObjects()->objectAtIndex(0));
        EXPECT_STREQ(object->valueForKey("x")->getCString(), c.x) << c.group << " " << c.object;
        EXPECT_STREQ(object->valueForKey("y")->getCString(), c.y) << c.group << " " << c.object;
        EMArray* points = static_cast<EMArray*>(object->objectForKey("points"));
        ASSERT_NE(points, nullptr);
        EMDictionary* point = static_cast<EMDictionary*>(points->objectAtIndex(0));
        // For points at the limits the test asks just for some text, not for a particular value.
        EXPECT_NE(point->valueForKey("x")->getCString()[0], '\0');
        EXPECT_NE(point->valueForKey("y")->getCString()[0], '\0');
    }
}

TEST_F(TMXParserTest, ExternalTilesetsFollowOneLevelAndStayInTheCatalogue)
{
    // This file holds a tileset reference to itself, which must not be followed or add a second
    // record.
    addFile("maps/t.tsx", bytes("<tileset name=\"ext\" tilewidth=\"16\" tileheight=\"16\"><image source=\"t.png\"/>"
                                "<tileset source=\"t.tsx\"/></tileset>"));
    addFile("self.tsx", bytes("<tileset source=\"self.tsx\" firstgid=\"9\"/>"));
    EMTMXMapInfo* info = parse(map("", "<tileset firstgid=\"5\" source=\"t.tsx\"/><tileset firstgid=\"7\" source=\"../secret.tsx\"/>"));
    ASSERT_NE(info, nullptr);
    // One of the two references yields a record; the path that climbs out of maps/ adds none.
    ASSERT_EQ(info->getTilesets()->count(), 1u);
    EMTMXTilesetInfo* ts = static_cast<EMTMXTilesetInfo*>(info->getTilesets()->objectAtIndex(0));
    // The first id comes from the map's own tileset element, as t.tsx does not state one.
    EXPECT_EQ(ts->m_firstGid, 5u);
    EXPECT_EQ(ts->m_name, "ext");
    // The image path is resolved against the folder of the tileset file.
    EXPECT_NE(ts->m_sourceImage.find("maps/t.png"), std::string::npos);

    // A tileset file that names itself ends after one level.
    EMTMXMapInfo* selfInfo = parse(map("", "<tileset firstgid=\"9\" source=\"self.tsx\"/>"), "selfmap.tmx");
    ASSERT_NE(selfInfo, nullptr);
    // The file holds nothing but another reference, and that is not followed, so no record comes
    // of it.
    EXPECT_EQ(selfInfo->getTilesets()->count(), 0u);
}

TEST_F(TMXParserTest, TileRectsIgnoreFlagsAndEmptyTilesetsHaveNone)
{
    EMTMXTilesetInfo* ts = new EMTMXTilesetInfo();
    ts->autorelease();
    ts->m_firstGid = 1;
    ts->m_tileSize = EMExtent(32, 32);
    ts->m_spacing = 2;
    ts->m_margin = 1;
    ts->m_imageSize = EMExtent(136, 68);
    // Id 6 is tile 5 counted from 0. With 136 / (32 + 2) = 4 tiles per row it sits in column 1,
    // row 1, so both coordinates are margin 1 plus one step of 34.
    const EMBounds r = ts->tileRect(6);
    EXPECT_FLOAT_EQ(r.origin.x, 1 + 34 * 1);
    EXPECT_FLOAT_EQ(r.origin.y, 1 + 34);
    // Flip flags share the number with the id and are masked off before the position is worked
    // out; otherwise the index would be huge.
    const EMBounds flipped = ts->tileRect(6 | kEMTMXTileHorizontalFlag | kEMTMXTileDiagonalFlag);
    EXPECT_FLOAT_EQ(flipped.origin.x, r.origin.x);
    EXPECT_FLOAT_EQ(flipped.origin.y, r.origin.y);

    // No whole 32-pixel tile fits into 20 pixels. The row count is 0 and the rectangle comes back
    // empty, so nothing is divided by that 0.
    ts->m_imageSize = EMExtent(20, 20);
    EXPECT_EQ(ts->tilesPerRow(), 0u);
    EXPECT_FLOAT_EQ(ts->tileRect(2).size.width, 0);
    // With neither size nor spacing the step from tile to tile is 0, the case where the row count
    // itself would divide by zero.
    ts->m_tileSize = EMExtent(0, 0);
    ts->m_spacing = 0;
    EXPECT_EQ(ts->tilesPerRow(), 0u);
}

TEST_F(TMXParserTest, UnreadableMapGivesNull)
{
    EXPECT_EQ(EMTMXMapInfo::create("absent.tmx"), nullptr);
    // XML that ends in the middle of a tag gives null, the same answer as a file that does not
    // exist, so callers have one failure to test for.
    EXPECT_EQ(parse("<map><layer", "broken.tmx"), nullptr);
}

} // namespace
