// The page grid view: cell numbering and placement in horizontal and vertical pages, the line
// positions with the spacing at every page start, the current page from the scroll offset, page
// snapping after a slow drag with the page reported when the snap ends, and page scrolling.
#include <tuple>

#include "BWUIPageGridView.h"
#include "ListFixture.h"

using namespace listtest;

namespace {

// (page, row, column, index)
typedef std::tuple<int, int, int, int> Ask;

// This source keeps a record that can be checked afterwards: the order in which cells were asked
// for, the index of each recycled cell, and the distinct cell objects used. Tests clear asked
// between steps so that one comparison covers one step.
struct PageSource : BWUIPageGridViewDataSource
{
    BWUIWidget* GetCell(BWUIPageGridView* g, int page, int row, int column, int index) override
    {
        asked.emplace_back(page, row, column, index);
        BWUIPageGridCell* c = g->DequeueCell(-5, -5, -5, -5);  // the arguments are not read
        if (c) {
            // A set of pointers counts a reused cell once, so its size is the number of cell
            // objects dequeued, however often they are shown.
            seen.insert(c);
        }
        return c;
    }
    int GetCellCount(BWUIPageGridView*) override { return count; }
    void OnCellRecycled(BWUIPageGridView*, BWUIPageGridCell* c) override { recycled.push_back(c->GetIndex()); }

    // Eleven cells in pages of six places make two pages and leave the last place of the second
    // one empty.
    int count = 11;
    std::vector<Ask> asked;
    std::vector<int> recycled;
    std::set<BWUIPageGridCell*> seen;
};

struct PageLog : BWUIPageGridViewDelegate
{
    void OnPageChanged(BWUIPageGridView*, int page) override { pages.push_back(page); }
    // A test that checks the whole list clears it after makePager, so that nothing reported during
    // set-up is counted.
    std::vector<int> pages;
};

struct PageGridViewTest : ListFixture
{
    // Cells 100 x 50 with spacing 10 in pages of 2 rows and 3 columns: a page is 340 x 130, and
    // the view has the page's size.
    BWUIPageGridView* makePager(int direction)
    {
        BWUIPageGridView* g = BWUIPageGridView::create();
        // The spacing also stands before the first cell and after the last: 3 * 100 + 4 * 10 = 340
        // and 2 * 50 + 3 * 10 = 130.
        place(g, 100, 100, 340, 130);
        g->SetDirection(direction);
        g->SetRows(2);
        g->SetColumns(3);
        g->SetRowSpace(10);
        g->SetColSpace(10);
        g->SetHorizontalGridSize(EMExtent(100, 50));
        g->SetVerticalGridSize(EMExtent(100, 50));
        g->SetDataSource(&source);
        g->SetPageGridDelegate(&pages);
        g->ReloadData(false);
        return g;
    }
    PageSource source;
    PageLog pages;
};

TEST_F(PageGridViewTest, HorizontalPagesNumberRowByRowAndLinesRestartTheirSpacing)
{
    BWUIPageGridView* g = makePager(0);
    EXPECT_TRUE(g->IsPaging());
    EXPECT_EQ(g->GetPageCount(), 2);
    EXPECT_EQ(g->GetPageSize().width, 340.0f);
    // Six columns, then the end of the content. Inside a page the step is 100 + 10, but page 1
    // starts at 340, so its first column is at 340 + 10 = 350 and not at 230 + 110 = 340.
    EXPECT_EQ(g->GetLinePositions(), (std::vector<float>{ 10, 120, 230, 350, 460, 570, 680 }));
    EXPECT_EQ(g->GetContainer()->getContentSize().width, 680.0f);
    EXPECT_EQ(g->GetCurrentPage(), 0);

    // Page 0 shows lines 0-2: the top row 0, 1, 2 over 3, 4, 5.
    EXPECT_EQ(source.asked, (std::vector<Ask>{ Ask{ 0, 0, 0, 0 }, Ask{ 0, 1, 0, 3 }, Ask{ 0, 0, 1, 1 }, Ask{ 0, 1, 1, 4 },
                                                Ask{ 0, 0, 2, 2 }, Ask{ 0, 1, 2, 5 } }));
    source.asked.clear();
    g->ScrollToPage(1, false);
    EXPECT_EQ(g->GetContainer()->getPosition().x, -340.0f);  // clamped to the end
    EXPECT_EQ(g->GetCurrentPage(), 1);
    EXPECT_EQ(pages.pages.back(), 1);
    // Page 1: top row 6, 7, 8, bottom row 9, 10 and an empty place.
    EXPECT_EQ(source.asked, (std::vector<Ask>{ Ask{ 1, 0, 3, 6 }, Ask{ 1, 1, 3, 9 }, Ask{ 1, 0, 4, 7 }, Ask{ 1, 1, 4, 10 },
                                                Ask{ 1, 0, 5, 8 } }));
    struct Case {
        int index;
        float x, y;
    };
    // The x values are the line positions. Rows are placed down from the page's top: 130 - 10 - 50
    // = 70 for the upper row and 130 - 70 - 50 = 10 for the lower.
    for (const Case& c : { Case{ 6, 350, 70 }, Case{ 8, 570, 70 }, Case{ 9, 350, 10 }, Case{ 10, 460, 10 } }) {
        SCOPED_TRACE(c.index);
        BWUIPageGridCell* cell = g->CellAtIndex(c.index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getPosition().x, c.x);
        EXPECT_EQ(cell->getPosition().y, c.y);
        EXPECT_EQ(cell->getContentSize().width, 100.0f);
        EXPECT_EQ(cell->GetPage(), 1);
    }
    // In horizontal pages the row starts again at 0 on each page while the column counts on, so
    // the first column of page 1 is column 3.
    EXPECT_EQ(g->CellAtIndex(9)->GetRow(), 1);
    EXPECT_EQ(g->CellAtIndex(9)->GetColumn(), 3);
    EXPECT_EQ(g->CellAtIndex(0), nullptr);
    // Scrolled-out cells were the first ones handed out again: no more than a page and a line.
    EXPECT_EQ(source.recycled.size(), 4u);
    EXPECT_LE(source.seen.size(), 8u);

    // The last page has no next one; neither is -1 a page.
    g->ScrollToPage(g->GetCurrentPage() + 1, false);
    g->ScrollToPage(-1, false);
    EXPECT_EQ(g->GetContainer()->getPosition().x, -340.0f);
}

TEST_F(PageGridViewTest, VerticalPagesRunTopToBottom)
{
    BWUIPageGridView* g = makePager(1);
    // Two rows to a page: 10 and 70, then 130 + 10 = 140 and 200, with 260 as the end of the
    // content.
    EXPECT_EQ(g->GetLinePositions(), (std::vector<float>{ 10, 70, 140, 200, 260 }));
    EXPECT_EQ(g->GetContainer()->getContentSize().height, 260.0f);
    BWUIPageGridCell* c4 = g->CellAtIndex(4);
    ASSERT_NE(c4, nullptr);
    // Line positions run from the top but y runs from the bottom, so the line and the cell height
    // are both taken off the content height: 260 - 70 - 50 = 140.
    EXPECT_EQ(c4->getPosition().y, 260 - 70 - 50.0f);
    EXPECT_EQ(c4->getPosition().x, 120.0f);
    EXPECT_EQ(g->GetCurrentPage(), 0);
    g->ScrollToPage(1, false);
    // The last page lies at the bottom of the container, so showing it means offset 0.
    EXPECT_EQ(g->GetContainer()->getPosition().y, 0.0f);
    EXPECT_EQ(g->GetCurrentPage(), 1);
    ASSERT_NE(g->CellAtIndex(6), nullptr);
    EXPECT_EQ(g->CellAtIndex(6)->GetRow(), 2);
    EXPECT_EQ(g->CellAtIndex(6)->getPosition().y, 260 - 140 - 50.0f);
    EXPECT_EQ(g->CellAtIndex(11), nullptr);
}

TEST_F(PageGridViewTest, SlowDragsSnapToTheNearerPageAndReportItWhenTheSnapEnds)
{
    struct Case {
        float drag;
        float endX;
        int page;
    };
    for (const Case& c : { Case{ -200, -340, 1 }, Case{ -100, 0, 0 } }) {
        SCOPED_TRACE(c.drag);
        BWUIPageGridView* g = makePager(0);
        pages.pages.clear();
        SetTime(5000.0);
        down(300, 150);
        move(290, 150);
        // The offset becomes -200 or -100. From -200 page 1 is 140 away and page 0 is 200 away, so
        // it wins; from -100 page 0 is nearer.
        move(300 + c.drag, 150);
        // A full second between press and lift makes the release slow, so distance alone picks the
        // page.
        SetTime(5001.0);
        up(300 + c.drag, 150);
        EXPECT_TRUE(pages.pages.empty());
        framesUntil([&] { return !g->IsAnimating(); });
        EXPECT_NEAR(g->GetContainer()->getPosition().x, c.endX, 1e-3f);
        // One report for each snap, even when the view settles back on page 0.
        EXPECT_EQ(pages.pages, (std::vector<int>{ c.page }));
        EXPECT_EQ(g->GetCurrentPage(), c.page);
        g->removeFromParentAndCleanup(true);
    }
}

TEST_F(PageGridViewTest, ReloadsWithoutCellsOrSizesLeaveThePageGridEmpty)
{
    struct Case {
        const char* name;
        int count;
        EMExtent size;
        int rows;
    };
    const Case cases[] = {
        { "zero cell size", 11, EMExtent(0, 0), 2 },
        { "no cells", 0, EMExtent(100, 50), 2 },
        { "no rows", 11, EMExtent(100, 50), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BWUIPageGridView* g = makePager(0);
        // Without cells at the start, the empty grid after the reload would prove nothing.
        ASSERT_GT(g->GetVisibleCellCount(), 0u);
        source.count = c.count;
        g->SetHorizontalGridSize(c.size);
        g->SetRows(c.rows);
        g->ReloadData(false);
        EXPECT_EQ(g->GetVisibleCellCount(), 0u);
        EXPECT_TRUE(g->GetLinePositions().empty());
        EXPECT_EQ(g->GetCurrentPage(), 0);
        g->MoveBy(EMCoord(-50, 0));
        EXPECT_EQ(g->GetVisibleCellCount(), 0u);
        g->ScrollToPage(0, false);
        // The source is shared by all cases, and the next makePager needs its eleven cells again.
        source.count = 11;
        g->removeFromParentAndCleanup(true);
    }
}

TEST_F(PageGridViewTest, DirectionTwoIsRefusedAndSwitchingReloads)
{
    BWUIPageGridView* g = makePager(1);
    g->SetDirection(2);
    EXPECT_EQ(g->GetDirection(), 1);
    source.asked.clear();
    g->SetDirection(0);
    // No ReloadData call here: the change of direction alone must ask for the cells again.
    EXPECT_FALSE(source.asked.empty());
    EXPECT_EQ(g->GetContainer()->getContentSize().width, 680.0f);
}

} // namespace
