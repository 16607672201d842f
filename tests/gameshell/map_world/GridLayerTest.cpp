// The grid layer: mask sets from the map's values, clamped cell lookups, and the debug drawing of
// masks and cell lines read back from the headless surface.
#include <gtest/gtest.h>

#include "MapGridLayer.h"
#include "WorldFixture.h"

using mapworld::WorldFixture;

namespace {

struct GridLayerTest : WorldFixture
{
    MapGridLayer* Make()
    {
        MapGridLayer* grid = MapGridLayer::create();
        EXPECT_NE(nullptr, grid);
        return grid;
    }

    // The layer drawn alone at (10, 10) on a cleared surface.
    void Draw(MapGridLayer* grid)
    {
        grid->setPosition(ember::EMCoord(10, 10));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        grid->visit();
        glFinish();
    }

    static bool Green(const std::array<uint8_t, 4>& p) { return p[0] < 30 && p[1] > 200 && p[2] < 30; }
};

} // namespace

TEST_F(GridLayerTest, MaskValuesFillTheThreeSets)
{
    MapGridLayer* grid = Make();
    ASSERT_NE(nullptr, grid);
    grid->SetMasks(10, 10, 5, 1, { 0, 3, 1, 2, 0 });
    EXPECT_EQ((std::vector<uint32_t>{ 0, 4 }), grid->GetMaskSet(0));
    EXPECT_EQ((std::vector<uint32_t>{ 2 }), grid->GetMaskSet(1));
    EXPECT_EQ((std::vector<uint32_t>{ 3 }), grid->GetMaskSet(2));
    for (int set = 0; set < 3; ++set) {
        EXPECT_FALSE(grid->IsCellMasked(MapCell(1, 0), set)) << set;
    }
    // A second call keeps only its own sets.
    grid->SetMasks(10, 10, 5, 1, { 9, 9, 9, 9, 1 });
    EXPECT_TRUE(grid->GetMaskSet(0).empty());
    EXPECT_TRUE(grid->GetMaskSet(2).empty());
    EXPECT_EQ((std::vector<uint32_t>{ 4 }), grid->GetMaskSet(1));
}

TEST_F(GridLayerTest, LookupsClampTheCellIntoTheGrid)
{
    MapGridLayer* grid = Make();
    ASSERT_NE(nullptr, grid);
    // 10 x 10: cell (0, 9) is index 90 in set 0; index 5 is in every set's list below.
    std::vector<int32_t> masks(100, 7);
    masks[90] = 0;
    masks[99] = 1;
    grid->SetMasks(8, 8, 10, 10, masks);
    struct Case { int x, y, set; bool masked; };
    const Case cases[] = {
        { -3, 99, 0, true }, { 0, 9, 0, true }, { 0, 8, 0, false }, { 50, 50, 1, true }, { 50, 50, 0, false },
        { 0, 9, 3, false }, { 0, 9, -1, false },
    };
    for (const Case& c : cases) {
        MapCell cell;
        cell.x = c.x;
        cell.y = c.y;
        EXPECT_EQ(c.masked, grid->IsCellMasked(cell, c.set)) << c.x << "," << c.y << " set " << c.set;
    }
    // Set 3 answers false even for a cell listed in every set.
    grid->SetMasks(8, 8, 1, 1, { 0 });
    EXPECT_TRUE(grid->IsCellMasked(MapCell(0, 0), 0));
    EXPECT_FALSE(grid->IsCellMasked(MapCell(0, 0), 3));
    // An empty grid tests cell (0, 0) of nothing.
    grid->SetMasks(0, 0, 0, 0, {});
    EXPECT_FALSE(grid->IsCellMasked(MapCell(4, 4), 0));
}

TEST_F(GridLayerTest, TheDebugOptionsAreOffWithoutADebugFile)
{
    MapGridLayer* grid = Make();
    ASSERT_NE(nullptr, grid);
    EXPECT_FALSE(grid->IsShowGrid());
    EXPECT_FALSE(grid->IsShowMasks());
}

TEST_F(GridLayerTest, MasksAndLinesAreDrawnOverTheLayer)
{
    MapGridLayer* grid = Make();
    ASSERT_NE(nullptr, grid);
    grid->retain();
    // 4 x 4 cells of 8 points; the content (the map) is 32 x 32.
    grid->setContentSize(ember::EMExtent(32, 32));
    std::vector<int32_t> masks(16, 9);
    masks[0] = 0;  // (0, 0) red
    masks[5] = 1;  // (1, 1) blue
    masks[10] = 2; // (2, 2) yellowish
    grid->SetMasks(8, 8, 4, 4, masks);

    // Nothing with both flags off, when hidden, or before the masks.
    Draw(grid);
    EXPECT_EQ(0, gl.pixel(14, 14)[0]);
    grid->SetDebugFlags(true, true);
    grid->setVisible(false);
    Draw(grid);
    EXPECT_EQ(0, gl.pixel(14, 14)[0]);
    grid->setVisible(true);

    grid->SetDebugFlags(false, true);
    Draw(grid);
    struct Case { int x, y; uint8_t r, g, b; };
    const Case cells[] = {
        { 14, 14, 102, 0, 0 }, { 22, 22, 0, 0, 102 }, { 30, 30, 80, 80, 8 }, { 22, 14, 0, 0, 0 },
    };
    for (const Case& c : cells) {
        const auto p = gl.pixel(c.x, c.y);
        EXPECT_NEAR(c.r, p[0], 2) << c.x << "," << c.y;
        EXPECT_NEAR(c.g, p[1], 2) << c.x << "," << c.y;
        EXPECT_NEAR(c.b, p[2], 2) << c.x << "," << c.y;
    }

    // Lines only: C + 1 = 5 vertical ones across a row, R = 4 horizontal ones (none at the top) up
    // a column.
    grid->SetDebugFlags(true, false);
    Draw(grid);
    int vertical = 0;
    for (int x = 0; x < 60; ++x) {
        vertical += Green(gl.pixel(x, 14)) ? 1 : 0;
    }
    int horizontal = 0;
    for (int y = 0; y < 60; ++y) {
        horizontal += Green(gl.pixel(14, y)) ? 1 : 0;
    }
    EXPECT_EQ(5, vertical);
    EXPECT_EQ(4, horizontal);
    EXPECT_EQ(0, gl.pixel(14, 14)[0]) << "no mask fill without its flag";

    // The drawn grid follows the content size, not the stored column count.
    grid->setContentSize(ember::EMExtent(48, 32));
    Draw(grid);
    vertical = 0;
    for (int x = 0; x < 80; ++x) {
        vertical += Green(gl.pixel(x, 14)) ? 1 : 0;
    }
    EXPECT_EQ(7, vertical);
    grid->release();
}

TEST_F(GridLayerTest, NothingIsDrawnBeforeTheMasks)
{
    MapGridLayer* grid = Make();
    ASSERT_NE(nullptr, grid);
    grid->setContentSize(ember::EMExtent(32, 32));
    grid->SetDebugFlags(true, true);
    Draw(grid);
    for (int x = 0; x < 50; ++x) {
        EXPECT_FALSE(Green(gl.pixel(x, 14))) << x;
    }
}
