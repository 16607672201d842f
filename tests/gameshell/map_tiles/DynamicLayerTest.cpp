// The picture-tile layer on a 960 x 640 headless surface with the real texture loader thread: the
// window of tiles it asks for and draws where they belong (read back), the tiles it drops when the
// layer scrolls, no pass while the window stands, the layer data's limits, names and tags, a
// missing picture, and pictures of older data that arrive after new data.
#include <set>
#include <string>

#include "../common/CommonFixture.h"
#include "DynamicLayer.h"
#include "EMImage.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

using namespace ember;

namespace {

constexpr int kTile = 256;

LayerTileData Data(const std::string& key = "b", int firstColumn = 0)
{
    LayerTileData d;
    d.rows = 3;
    d.columns = 6;
    d.tileWidth = kTile;
    d.tileHeight = kTile;
    d.firstRow = 0;
    d.firstColumn = firstColumn;
    d.lastRow = 2;
    d.lastColumn = 5;
    d.prefix = "m1";
    d.format = "png";
    d.key = key;
    return d;
}

// A colour per tile, told apart by the read-back.
unsigned char Red(int row, int column) { return static_cast<unsigned char>(40 + column * 35); }
unsigned char Green(int row, int column) { return static_cast<unsigned char>(60 + row * 60); }

class DynamicLayerTest : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        layer = MapDynamicLayer::create();
        ASSERT_NE(layer, nullptr);
        layer->ResetLayer();
        layer->setIgnoreAnchorPointForPosition(true);
        layer->setAnchorPoint(EMCoord(0, 0));
        layer->setPosition(EMCoord(0, 0));
        scene->addChild(layer, 10);
    }
    void AddTiles(const std::string& key, int columns = 6, int rows = 3)
    {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                AddImage("m1_" + key + "_" + std::to_string(row) + "_" + std::to_string(column) + ".png",
                         Red(row, column), Green(row, column), 200, kTile, kTile);
            }
        }
    }
    void Start(const LayerTileData& data)
    {
        layer->SetLayerData(data, EMExtent(6 * kTile, 3 * kTile), EMBounds(0, 0, 960, 640));
        layer->UpdateLayer(0);
    }
    bool Loaded(size_t count)
    {
        return PumpUntil([this, count] { return layer->GetLoadedTiles().size() >= count; });
    }
    std::set<std::string> LoadedNames() const
    {
        std::set<std::string> names;
        for (const auto& entry : layer->GetLoadedTiles()) {
            names.insert(entry.first);
        }
        return names;
    }
    static bool Cached(const std::string& name)
    {
        return EMTextureCache::sharedTextureCache()->textureForPath(name.c_str()) != nullptr;
    }

    MapDynamicLayer* layer = nullptr;
};

TEST_F(DynamicLayerTest, NamesTagsAndMargins)
{
    LayerTileData d = Data("b");
    d.prefix = "m1";
    d.format = "jpg";
    EXPECT_EQ(DynamicLayer::TileName(d, 3, 12), "m1_b_3_12.jpg");
    EXPECT_EQ(DynamicLayer::TileTag(12, 3), 120003u);
    // The parallax reset gives 100 on every side; negative margins count as 0, the scale cuts.
    EXPECT_EQ(layer->GetMargins()[0], 100);
    layer->SetMargins(-5, 10, 33, 7, 1.5f);
    EXPECT_EQ(layer->GetMargins()[0], 0);
    EXPECT_EQ(layer->GetMargins()[1], 49);
    EXPECT_EQ(layer->GetMargins()[2], 15);
    EXPECT_EQ(layer->GetMargins()[3], 10);
}

TEST_F(DynamicLayerTest, ViewWindowRequestsColumnsZeroToFourAndDrawsEachTileInPlace)
{
    AddTiles("b");
    Start(Data());
    const DynamicLayer::TileWindow& w = layer->GetWindow();
    EXPECT_EQ(w.firstColumn, 0);
    EXPECT_EQ(w.lastColumn, 4);
    EXPECT_EQ(w.firstRow, 0);
    EXPECT_EQ(w.lastRow, 2);
    for (int column = 0; column <= 5; ++column) {
        for (int row = 0; row <= 2; ++row) {
            EXPECT_EQ(layer->IsRequested(DynamicLayer::TileName(Data(), row, column)), column <= 4) << column << row;
        }
    }
    ASSERT_TRUE(Loaded(15));
    Draw();
    for (int column = 0; column <= 3; ++column) {
        for (int row = 0; row <= 2; ++row) {
            const auto p = Pixel(column * kTile + 100.0f, row * kTile + 100.0f);
            EXPECT_EQ(p[0], Red(row, column)) << column << "," << row;
            EXPECT_EQ(p[1], Green(row, column)) << column << "," << row;
        }
    }
    const TileRecord& tile = layer->GetLoadedTiles().at("m1_b_2_3.png");
    EXPECT_EQ(tile.tag, 30002u);
    EXPECT_TRUE(tile.spriteAdded);
    EXPECT_NE(layer->getChildByTag(30002), nullptr);
}

TEST_F(DynamicLayerTest, ScrollingDropsColumnZeroAndRequestsColumnFiveAndAStandingWindowMakesNoPass)
{
    AddTiles("b");
    Start(Data());
    ASSERT_TRUE(Loaded(15));
    const int passes = layer->GetPassCount();
    layer->UpdateLayer(0);
    layer->UpdateLayer(0);
    EXPECT_EQ(layer->GetPassCount(), passes);

    layer->setPositionX(-400);
    layer->UpdateLayer(0);
    EXPECT_EQ(layer->GetPassCount(), passes + 1);
    EXPECT_EQ(layer->GetWindow().firstColumn, 1);
    EXPECT_EQ(layer->GetWindow().lastColumn, 5);
    for (int row = 0; row <= 2; ++row) {
        const std::string gone = DynamicLayer::TileName(Data(), row, 0);
        EXPECT_EQ(layer->GetLoadedTiles().count(gone), 0u);
        EXPECT_EQ(layer->getChildByTag(static_cast<int>(DynamicLayer::TileTag(0, row))), nullptr);
        EXPECT_FALSE(Cached(gone)) << gone;
        EXPECT_TRUE(layer->IsRequested(DynamicLayer::TileName(Data(), row, 5)));
    }
    ASSERT_TRUE(PumpUntil([this] { return layer->GetLoadedTiles().count("m1_b_2_5.png") != 0; }));
    Draw();
    // Column 5 starts at 1280 - 400 on screen.
    const auto p = Pixel(880 + 50.0f, 50.0f);
    EXPECT_EQ(p[0], Red(0, 5));
}

TEST_F(DynamicLayerTest, FirstColumnTwoNeverRequestsColumnsZeroAndOne)
{
    AddTiles("b");
    Start(Data("b", 2));
    EXPECT_EQ(layer->GetWindow().firstColumn, 2);
    for (int row = 0; row <= 2; ++row) {
        EXPECT_FALSE(layer->IsRequested(DynamicLayer::TileName(Data(), row, 0)));
        EXPECT_FALSE(layer->IsRequested(DynamicLayer::TileName(Data(), row, 1)));
        EXPECT_TRUE(layer->IsRequested(DynamicLayer::TileName(Data(), row, 2)));
    }
}

TEST_F(DynamicLayerTest, LayerDataLimitsCompareUnsigned)
{
    struct Case { int lastColumn; int firstColumn; uint32_t columns; int expectLast; };
    // A negative last column is the largest unsigned one: the column count limits.
    const Case cases[] = { { -1, 0, 6, 4 }, { 2, 0, 6, 2 }, { 5, 0, 3, 2 }, { 5, 1, 2, 2 } };
    for (const Case& c : cases) {
        LayerTileData d = Data();
        d.lastColumn = c.lastColumn;
        d.firstColumn = c.firstColumn;
        d.columns = c.columns;
        Start(d);
        EXPECT_EQ(layer->GetWindow().lastColumn, c.expectLast) << c.lastColumn << "/" << c.columns;
    }
}

TEST_F(DynamicLayerTest, SameDataKeepsTilesOtherDataClearsThemAndInvalidDataKeepsNone)
{
    AddTiles("b");
    AddTiles("c");
    Start(Data("b"));
    ASSERT_TRUE(Loaded(15));
    Start(Data("b"));
    EXPECT_EQ(layer->GetLoadedTiles().size(), 15u);
    Start(Data("c"));
    EXPECT_TRUE(layer->GetLoadedTiles().empty());
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_FALSE(Cached("m1_b_0_0.png"));
    ASSERT_TRUE(Loaded(15));
    EXPECT_EQ(LoadedNames().count("m1_c_0_0.png"), 1u);

    LayerTileData invalid = Data("c");
    invalid.format.clear();
    Start(invalid);
    EXPECT_TRUE(layer->GetLoadedTiles().empty());
    EXPECT_EQ(layer->GetPassCount(), 2);
}

TEST_F(DynamicLayerTest, AMissingPictureStaysRecordedWithoutASprite)
{
    // Requested, but the resource manager has no such picture: the loader answers null (nothing is
    // recorded, it may be asked for again), and a texture that names it finds no image to take.
    Start(Data("x"));
    for (int i = 0; i < 20; ++i) {
        Frame(0);
    }
    EXPECT_TRUE(layer->GetLoadedTiles().empty());
    EMTexture2D* texture = new EMTexture2D();
    texture->setResourceName("m1_x_1_2.png");
    layer->OnTileTextureLoaded(texture);
    texture->release();
    ASSERT_EQ(layer->GetLoadedTiles().count("m1_x_1_2.png"), 1u);
    const TileRecord& tile = layer->GetLoadedTiles().at("m1_x_1_2.png");
    EXPECT_EQ(tile.state, DynamicLayer::kStateMissing);
    EXPECT_TRUE(tile.stale);
    EXPECT_FALSE(tile.spriteAdded);
    EXPECT_EQ(tile.column, 2u);
    EXPECT_EQ(tile.row, 1u);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    // Kept while it stays in the window: a pass does not ask for it again.
    layer->setPositionX(-10);
    layer->UpdateLayer(0);
    EXPECT_EQ(layer->GetLoadedTiles().count("m1_x_1_2.png"), 1u);
}

TEST_F(DynamicLayerTest, PicturesOfOlderDataArrivingAfterNewDataAddNothingAndLeaveNoCacheEntry)
{
    AddTiles("b");
    AddTiles("c");
    // Both passes before any answer: the old data's pictures arrive under the new data.
    Start(Data("b"));
    Start(Data("c"));
    ASSERT_TRUE(Loaded(15));
    // The loader answers in order: every "b" answer came before the last "c" one.
    for (int i = 0; i < 5; ++i) {
        Frame(0);
    }
    for (const std::string& name : LoadedNames()) {
        EXPECT_EQ(name.compare(0, 5, "m1_c_"), 0) << name;
    }
    EXPECT_EQ(layer->GetLoadedTiles().size(), 15u);
    EXPECT_EQ(layer->getChildrenCount(), 15u);
    for (int column = 0; column <= 4; ++column) {
        EXPECT_FALSE(Cached(DynamicLayer::TileName(Data("b"), 0, column)));
    }
}

TEST_F(DynamicLayerTest, LateArrivalOfTheCurrentDataIsStillAddedAndDroppedByTheNextPass)
{
    AddTiles("b");
    Start(Data("b"));
    // Scrolled before any answer: column 0 left the window while its pictures were on their way.
    layer->setPositionX(-400);
    layer->UpdateLayer(0);
    ASSERT_TRUE(Loaded(18));
    EXPECT_EQ(layer->GetLoadedTiles().count("m1_b_0_0.png"), 1u);
    // The next pass that finds it stale drops it: columns 2 to 5 stay.
    layer->setPositionX(-700);
    layer->UpdateLayer(0);
    EXPECT_EQ(layer->GetLoadedTiles().count("m1_b_0_0.png"), 0u);
    EXPECT_EQ(layer->GetLoadedTiles().size(), 12u);
    EXPECT_FALSE(Cached("m1_b_0_0.png"));
}

} // namespace

// Opaque tiles at full opacity cover the window; a window reaching past the loaded tiles, a tile
// faded or drawn with another blend, a picture with any alpha below 255 or a hidden layer do not.
// A covered layer draws nothing.
TEST_F(DynamicLayerTest, OpaqueTilesCoverTheWindowAndACoveredLayerDrawsNothing)
{
    AddTiles("b");
    Start(Data());
    ASSERT_TRUE(Loaded(15));
    const EMBounds window(0, 0, 960, 640);
    EXPECT_TRUE(layer->CoversOpaquely(window));
    EXPECT_TRUE(layer->CoversOpaquely(EMBounds(300, 200, 10, 10)));
    EXPECT_FALSE(layer->CoversOpaquely(EMBounds(0, 0, 5 * kTile + 10, 640))) << "column 5 is not loaded";
    layer->setPosition(EMCoord(0.5f, 0));
    EXPECT_FALSE(layer->CoversOpaquely(window)) << "half a pixel of the window's left edge is bare";
    layer->setPosition(EMCoord(0, 0));

    EMSprite* tile = dynamic_cast<EMSprite*>(layer->getChildByTag(DynamicLayer::TileTag(2, 1)));
    ASSERT_NE(tile, nullptr);
    tile->setOpacity(254);
    EXPECT_FALSE(layer->CoversOpaquely(window));
    tile->setOpacity(255);
    tile->setBlendFunc({ GL_ONE, GL_ONE });
    EXPECT_FALSE(layer->CoversOpaquely(window));
    tile->setBlendFunc({ GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA });
    layer->setVisible(false);
    EXPECT_FALSE(layer->CoversOpaquely(window));
    layer->setVisible(true);

    // A picture with one pixel below full alpha is not opaque.
    std::vector<unsigned char> rgba = imgtest::solid(4, 4, 10, 20, 30, 255);
    rgba[3] = 254;
    EMImage* image = new EMImage();
    const std::vector<unsigned char> png = imgtest::encodePNG(rgba, 4, 4, true);
    ASSERT_TRUE(image->initWithImageData(png.data(), int(png.size())));
    EMTexture2D* seeThrough = new EMTexture2D();
    ASSERT_TRUE(seeThrough->initWithImage(image));
    EXPECT_FALSE(seeThrough->isOpaque());
    tile->setTexture(seeThrough);
    EXPECT_FALSE(layer->CoversOpaquely(window));
    seeThrough->release();
    image->release();

    Draw();
    const auto shown = Pixel(100.0f, 100.0f);
    layer->SetCoveredAbove(true);
    Draw();
    EXPECT_NE(Pixel(100.0f, 100.0f), shown) << "a covered layer leaves the clear colour";
}
