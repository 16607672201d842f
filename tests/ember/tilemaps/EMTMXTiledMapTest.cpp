// Tile layers and the tiled map: cell positions by orientation, flip flags, tileset choice, and a
// layer drawn on the headless surface and read back.
#include "../images/ImageFixtures.cpp"
#include "EMTestBase64.h"
#include "../resource/ResourceFixture.h"

#include <string>
#include <vector>

#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMTestScene.h"
#include "EMTMXLayer.h"
#include "EMTMXTiledMap.h"
#include "EMTextureAtlas.h"

using namespace ember;

namespace {

// Builds small TMX maps as XML text and checks what the loaded map makes of them. The text helpers
// nest: tile ids become base64 data, the data goes into a layer tag, and layers go into a map tag
// with one tileset. The fixture stores that text as a file, loads it by name and finds layers by
// tag. The tests then read positions, sizes and atlas quads, or draw the map and read pixels.
// Unless a test names another image, the tiles come from the 8x4 one the fixture adds.
std::string base64(const std::vector<uint32_t>& ids)
{
    std::vector<unsigned char> in;
    for (uint32_t id : ids) {
        // Lowest byte first, as TMX tile data requires: id 0x01020304 goes in as 04 03 02 01.
        in.insert(in.end(), { (unsigned char)id, (unsigned char)(id >> 8), (unsigned char)(id >> 16),
                              (unsigned char)(id >> 24) });
    }
    return ember::test::EMTestBase64(in);
}

// The sizes go into the tag only and are not checked against the ids, so the caller passes w * h
// ids, row by row from the top. attrs lands in the tag unescaped and must be complete name="value"
// pairs.
std::string layerXML(int w, int h, const std::vector<uint32_t>& ids, const std::string& attrs = "")
{
    return "<layer name=\"l\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" " + attrs +
           "><data encoding=\"base64\">" + base64(ids) + "</data></layer>";
}

// tw and th set the map's cell size, while the tileset's own tiles stay 4x4. With firstgid 1 and
// an 8 pixel wide image, gids 1 and 2 are the usable tiles. The map tag says 2x2 whatever size the
// layers have. A different image needs its own imageWidth, since that number is written out and
// not measured.
std::string mapXML(const std::string& orientation, int tw, int th, const std::string& body,
                   const std::string& image = "tiles.png", int imageWidth = 8)
{
    return "<?xml version=\"1.0\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"2\" height=\"2\" tilewidth=\"" + std::to_string(tw) + "\" tileheight=\"" + std::to_string(th) +
           "\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"4\" tileheight=\"4\"><image source=\"" + image +
           "\" width=\"" + std::to_string(imageWidth) + "\" height=\"4\"/></tileset>" + body + "</map>";
}

class TiledMapTest : public restest::ResourceFixture
{
protected:
    // The base goes first because addFile comes from it.
    void SetUp() override
    {
        restest::ResourceFixture::SetUp();
        test::EMTestDirector(8, 8);
        // Tile 1 red, tile 2 green, side by side in an 8x4 image.
        std::vector<unsigned char> px;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Four bytes a pixel: x = 3 gives 255, 0, 0, 255 and x = 4 gives 0, 255, 0, 255,
                // so the colour changes exactly at the tile border.
                px.insert(px.end(), { (unsigned char)(x < 4 ? 255 : 0), (unsigned char)(x < 4 ? 0 : 255), 0, 255 });
            }
        }
        addFile("tiles.png", imgtest::encodePNG(px, 8, 4, true));
    }

    // The pool is popped before the base tears down, so maps left in it by the tests go while the
    // base's resources still stand.
    void TearDown() override
    {
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        restest::ResourceFixture::TearDown();
    }

    // The counter gives each map a new name (m0.tmx, m1.tmx), so a test can load several without
    // one load finding an earlier map's file. Callers never release the result, and they check it
    // for null where a failed load would crash the test.
    EMTMXTiledMap* load(const std::string& xml)
    {
        const std::string name = "m" + std::to_string(m_n++) + ".tmx";
        addFile(name, std::vector<unsigned char>(xml.begin(), xml.end()));
        return EMTMXTiledMap::create(name.c_str());
    }

    // Tags count the visible layers from 0. The cast is unchecked, so the tag must belong to a
    // layer; a missing child comes back as null.
    static EMTMXLayer* layerAt(EMTMXTiledMap* map, int tag) { return static_cast<EMTMXLayer*>(map->getChildByTag(tag)); }

    int m_n = 0;
};

TEST_F(TiledMapTest, CellPositionsByOrientation)
{
    // x and y name a cell with row 0 at the top; px and py are the expected point in the layer,
    // with y growing upwards. For the 3x2 layer, orthogonal cell (2, 1) sits at 2 * 32 = 64 and (2
    // - 1 - 1) * 32 = 0. Isometric (0, 0) sits at 32 * (3 - 1) = 64, which needs the layer's width
    // and not the map's 2. An odd hexagonal column moves 3/4 of a tile across and half a tile
    // down: 24 and 32 - 16 = 16.
    struct Case {
        const char* orientation;
        int tw, th;
        uint32_t x, y;
        float px, py;
    } cases[] = {
        { "orthogonal", 32, 32, 0, 0, 0, 32 },  { "orthogonal", 32, 32, 2, 1, 64, 0 },
        { "isometric", 64, 32, 0, 0, 64, 32 }, { "isometric", 64, 32, 1, 0, 96, 16 },
        { "hexagonal", 32, 32, 0, 0, 0, 32 },  { "hexagonal", 32, 32, 1, 0, 24, 16 },
    };
    for (const Case& c : cases) {
        EMTMXTiledMap* map = load(mapXML(c.orientation, c.tw, c.th, layerXML(3, 2, { 1, 1, 1, 1, 1, 1 })));
        ASSERT_NE(map, nullptr) << c.orientation;
        EMTMXLayer* layer = layerAt(map, 0);
        ASSERT_NE(layer, nullptr);
        const EMCoord p = layer->positionAt(c.x, c.y);
        EXPECT_FLOAT_EQ(p.x, c.px) << c.orientation << " " << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.py) << c.orientation << " " << c.x << "," << c.y;
    }
    EMTMXTiledMap* ortho = load(mapXML("orthogonal", 32, 32, layerXML(3, 2, { 1, 1, 1, 1, 1, 1 })));
    EXPECT_FLOAT_EQ(layerAt(ortho, 0)->getContentSize().width, 96);
    EXPECT_FLOAT_EQ(layerAt(ortho, 0)->getContentSize().height, 64);
    // The map grows to its layer: 3 * 32 = 96, though its own tag says two cells, which would be
    // 64.
    EXPECT_FLOAT_EQ(ortho->getContentSize().width, 96);
    EXPECT_EQ(layerAt(ortho, 0)->getTextureAtlas()->getTotalQuads(), 6u);

    // One tile along x in an isometric map is half a tile right and half a tile down: 64 / 2 = 32
    // and -32 / 2 = -16.
    EMTMXTiledMap* iso = load(mapXML("isometric", 64, 32, layerXML(1, 1, { 1 }, "x=\"1\"")));
    ASSERT_NE(iso, nullptr);
    // The reader keeps the offset in tiles; the layer turns it into points.
    EXPECT_FLOAT_EQ(layerAt(iso, 0)->getPosition().x, 32);
    EXPECT_FLOAT_EQ(layerAt(iso, 0)->getPosition().y, -16);
}

TEST_F(TiledMapTest, FlipFlagsTurnAndMirrorTheQuad)
{
    // One 4x4 cell per case; texture coordinates tell the mirror and the turn apart.
    struct Case {
        uint32_t gid;
        bool uSwapped; // top-left's u is the right edge
        bool vSwapped; // top-left's v is the bottom edge
    } cases[] = {
        { 1, false, false },
        { 1 | kEMTMXTileHorizontalFlag, true, false },
        { 1 | kEMTMXTileVerticalFlag, false, true },
    };
    for (const Case& c : cases) {
        EMTMXTiledMap* map = load(mapXML("orthogonal", 4, 4, layerXML(1, 1, { c.gid })));
        ASSERT_NE(map, nullptr);
        EMTextureAtlas* atlas = layerAt(map, 0)->getTextureAtlas();
        ASSERT_EQ(atlas->getTotalQuads(), 1u);
        const emVertexPCT_Quad& q = atlas->getQuads()[0];
        // Corners are compared with each other and not with fixed numbers, so the exact texture
        // coordinates may change without breaking the test.
        EXPECT_EQ(q.tl.texCoords.u > q.tr.texCoords.u, c.uSwapped) << std::hex << c.gid;
        EXPECT_EQ(q.tl.texCoords.v > q.bl.texCoords.v, c.vSwapped) << std::hex << c.gid;
    }
    // Diagonal alone: turned 270 degrees about the cell's centre and mirrored; the quad still covers the cell.
    EMTMXTiledMap* map = load(mapXML("orthogonal", 4, 4, layerXML(1, 1, { 1 | kEMTMXTileDiagonalFlag })));
    ASSERT_NE(map, nullptr);
    const emVertexPCT_Quad& q = layerAt(map, 0)->getTextureAtlas()->getQuads()[0];
    // The bounds start far outside the cell, so the first corner replaces them all.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const emVertexPCT* v : { &q.tl, &q.bl, &q.tr, &q.br }) {
        minX = std::min(minX, v->vertices.x);
        maxX = std::max(maxX, v->vertices.x);
        minY = std::min(minY, v->vertices.y);
        maxY = std::max(maxY, v->vertices.y);
    }
    // The tolerance leaves room for rounding in the turned corners.
    EXPECT_NEAR(minX, 0, 1e-3);
    EXPECT_NEAR(maxX, 4, 1e-3);
    EXPECT_NEAR(minY, 0, 1e-3);
    EXPECT_NEAR(maxY, 4, 1e-3);
    // A turned quad's top-left corner no longer sits at the top-left of the cell.
    EXPECT_FALSE(std::abs(q.tl.vertices.x - 0) < 1e-3 && std::abs(q.tl.vertices.y - 4) < 1e-3);
}

TEST_F(TiledMapTest, LayerDrawsItsCellsOnTheSurface)
{
    // Four 4x4 cells fill the 8x8 surface: red and green on top, green and red below.
    EMTMXTiledMap* map = load(mapXML("orthogonal", 4, 4, layerXML(2, 2, { 1, 2, 2, 1 })));
    ASSERT_NE(map, nullptr);
    // Clearing to zero alpha makes the later check for alpha 255 prove that a tile covered the
    // pixel.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    map->visit();
    glFinish();
    // GL counts y from the bottom, so y = 6 falls in the layer's top row: (1, 6) hits the first
    // id, red, and (1, 1) the third, green.
    struct Probe {
        int x, y;
        unsigned char r, g;
    } probes[] = { { 1, 6, 255, 0 }, { 5, 6, 0, 255 }, { 1, 1, 0, 255 }, { 6, 1, 255, 0 } };
    for (const Probe& p : probes) {
        const auto px = m_gl.pixel(p.x, p.y);
        EXPECT_EQ(px[0], p.r) << p.x << "," << p.y;
        EXPECT_EQ(px[1], p.g) << p.x << "," << p.y;
        EXPECT_EQ(px[3], 255);
    }
}

// A fractional layer size keeps data for its whole cells only (3 x 2 of 3.7 x 2.2): the build reads
// those cells and nothing past them.
TEST_F(TiledMapTest, FractionalLayerSizeBuildsOnlyTheWholeCells)
{
    // Written out by hand because layerXML takes whole sizes only. There are just six ids:
    // rounding up to 4 x 3 would ask for 12, and cutting the product 3.7 * 2.2 = 8.14 would ask
    // for 8.
    EMTMXTiledMap* map = load(mapXML("orthogonal", 4, 4,
                                     "<layer name=\"l\" width=\"3.7\" height=\"2.2\"><data encoding=\"base64\">" +
                                         base64({ 1, 2, 1, 2, 1, 2 }) + "</data></layer>"));
    ASSERT_NE(map, nullptr);
    EMTMXLayer* layer = layerAt(map, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), 6u);
    EXPECT_EQ(layer->getMinGID(), 1u);
    EXPECT_EQ(layer->getMaxGID(), 2u);
}

TEST_F(TiledMapTest, UnusableTilesetsGiveEmptyLayers)
{
    // A "../" image name is refused by the catalogue: no texture; an image narrower than one tile
    // holds no tile: no quads.
    EMTMXTiledMap* outside = load(mapXML("orthogonal", 4, 4, layerXML(1, 1, { 1 }), "../tiles.png"));
    // The map still loads; the bad tileset costs only the layer its texture and quads.
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(layerAt(outside, 0)->getTexture(), nullptr);
    EXPECT_EQ(layerAt(outside, 0)->getTextureAtlas()->getTotalQuads(), 0u);

    addFile("narrow.png", imgtest::encodePNG(imgtest::solid(2, 4, 1, 2, 3, 255), 2, 4, true));
    // The declared width matches the real 2 pixels, and 2 / 4 gives no whole tile.
    EMTMXTiledMap* narrow = load(mapXML("orthogonal", 4, 4, layerXML(1, 1, { 1 }), "narrow.png", 2));
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(layerAt(narrow, 0)->getTextureAtlas()->getTotalQuads(), 0u);
}

TEST_F(TiledMapTest, InvisibleLayersTakeNoIndexAndEmptyLayersNoQuads)
{
    // The first layer is invisible and gets no child, so the empty layer takes tag 0 and the last
    // one tag 1.
    EMTMXTiledMap* map = load(mapXML("orthogonal", 4, 4,
                                     layerXML(1, 1, { 1 }, "visible=\"0\"") + layerXML(2, 1, { 0, 0 }) +
                                         layerXML(1, 1, { 2 })));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getChildrenCount(), 2u);
    ASSERT_NE(layerAt(map, 0), nullptr);
    EXPECT_EQ(layerAt(map, 0)->getTextureAtlas()->getTotalQuads(), 0u);
    // Gid 0 marks an empty cell, so a layer of zeros offers nothing to choose a tileset by.
    EXPECT_EQ(layerAt(map, 0)->getTileSet(), nullptr);
    ASSERT_NE(layerAt(map, 1), nullptr);
    EXPECT_EQ(layerAt(map, 1)->getTextureAtlas()->getTotalQuads(), 1u);
    EXPECT_EQ(EMTMXTiledMap::create("missing.tmx"), nullptr);
}

} // namespace

namespace {

TEST_F(TiledMapTest, VertexZFromTheLayerProperty)
{
    const std::vector<uint32_t> column(10, 1);
    // layerXML has no place for a properties element, so the layer is spelled out here.
    EMTMXTiledMap* fixed = load(mapXML(
        "orthogonal", 4, 4,
        "<layer name=\"l\" width=\"1\" height=\"10\"><properties><property name=\"em_vertexz\" value=\"5\"/></properties>"
        "<data encoding=\"base64\">" + base64(column) + "</data></layer>"));
    ASSERT_NE(fixed, nullptr);
    EMTextureAtlas* atlas = layerAt(fixed, 0)->getTextureAtlas();
    ASSERT_EQ(atlas->getTotalQuads(), 10u);
    EXPECT_FLOAT_EQ(atlas->getQuads()[0].tl.vertices.z, 5);
    // The last row carries the same z as the first: a number applies to the whole layer.
    EXPECT_FLOAT_EQ(atlas->getQuads()[9].br.vertices.z, 5);

    EMTMXTiledMap* automatic = load(mapXML(
        "orthogonal", 4, 4,
        "<layer name=\"l\" width=\"1\" height=\"10\"><properties><property name=\"em_vertexz\" value=\"automatic\"/>"
        "</properties><data encoding=\"base64\">" + base64(column) + "</data></layer>"));
    ASSERT_NE(automatic, nullptr);
    EMTMXLayer* layer = layerAt(automatic, 0);
    EXPECT_TRUE(layer->useAutomaticVertexZ());
    ASSERT_EQ(layer->getTextureAtlas()->getTotalQuads(), 10u);
    // Row 0 first in the atlas.
    EXPECT_FLOAT_EQ(layer->getTextureAtlas()->getQuads()[0].tl.vertices.z, -10);
    // Automatic z rises by one a row: with 10 rows, row 0 gets -(10 - 0) = -10 and row 9 gets -(10
    // - 9) = -1.
    EXPECT_FLOAT_EQ(layer->getTextureAtlas()->getQuads()[9].tl.vertices.z, -1);
}

} // namespace
