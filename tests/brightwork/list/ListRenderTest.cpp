// List views drawn into the headless surface and read back: the scroll view's scissor keeps its
// content inside its rectangle, and a grid scrolled by a line shows the recycled cells at their new
// places with the colours the data source gave them.
#include <gtest/gtest.h>

#include "../BWUITestScene.h"

#include "BWUIGridView.h"
#include "BWUIScrollView.h"
#include "EMScene.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

const int kSize = 64;

struct ListRenderTest : uitest::UISceneFixture
{
    ListRenderTest() : UISceneFixture(kSize, kSize) {}
    bool is(int x, int y, int r, int g, int b) { return test::EMTestNear(gl.pixel(x, y), r, g, b); }
    // A 32 x 32 view at (16, 16).
    template <class V>
    V* placed(V* v)
    {
        v->setAnchorPoint(EMCoord(0, 0));
        v->setPosition(16, 16);
        v->SetSize(32, 32);
        scene->addChild(v);
        return v;
    }
};

TEST_F(ListRenderTest, ContentIsClippedToTheScrollView)
{
    BWUIScrollView* v = placed(BWUIScrollView::create());
    v->SetContentSize(EMExtent(32, 96));
    BWUIWidget* content = BWUIWidget::create();
    content->SetSize(32, 96);
    content->SetColor(HexToColor4B("FFFF0000"));
    content->SetRenderType(kBWRenderColor);
    v->AddWidget(content);
    drawFrame();
    EXPECT_TRUE(is(30, 30, 255, 0, 0));
    EXPECT_TRUE(is(30, 56, 0, 0, 255));  // the content runs on above the view
    EXPECT_TRUE(is(8, 30, 0, 0, 255));
    v->MoveBy(EMCoord(0, -40));
    drawFrame();
    EXPECT_TRUE(is(30, 20, 255, 0, 0));
    EXPECT_TRUE(is(30, 10, 0, 0, 255));  // and below it now
}

// Lines alternate red and green; cells are 16 x 16 in lines of 2.
struct StripeSource : BWUIGridViewDataSource
{
    BWUIWidget* GetCell(BWUIGridView* g, int row, int column, int section, int index, int inSection, bool title) override
    {
        BWUIGridCell* c = g->DequeueCell(row, column, section, index, inSection, title);
        if (c) {
            c->SetColor(HexToColor4B(row % 2 ? "FF00FF00" : "FFFF0000"));
            c->SetRenderType(kBWRenderColor);
        }
        return c;
    }
    int GetCellCount(BWUIGridView*, int) override { return 20; }
};

TEST_F(ListRenderTest, GridScrolledByALineShowsRecycledCellsInTheirNewPlaces)
{
    StripeSource source;
    BWUIGridView* g = placed(BWUIGridView::create());
    g->SetColumns(2);
    g->SetVerticalGridSize(EMExtent(16, 16));
    g->SetDataSource(&source);
    g->ReloadData(false);
    drawFrame();
    // Line 0 at the top, line 1 below it.
    EXPECT_TRUE(is(20, 44, 255, 0, 0));
    EXPECT_TRUE(is(44, 44, 255, 0, 0));
    EXPECT_TRUE(is(20, 20, 0, 255, 0));
    EXPECT_TRUE(is(44, 60, 0, 0, 255));

    g->ScrollToIndex(2, false);
    drawFrame();
    EXPECT_TRUE(is(20, 44, 0, 255, 0));
    EXPECT_TRUE(is(44, 20, 255, 0, 0));
    EXPECT_EQ(g->CellAtIndex(0), nullptr);
}

} // namespace
