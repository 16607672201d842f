// The grid view against a recording data source: the line layout with titled sections, the cell
// positions of both directions, which cells exist for a scroll offset, recycling into a first-in
// first-out pool, reloads that stop early, delayed reloads, direction changes and templates.
#include <tuple>

#include "BWUIGridView.h"
#include "ListFixture.h"

using namespace listtest;

namespace {

// (row, column, section, index, index in section, title)
typedef std::tuple<int, int, int, int, int, bool> Ask;

// Answers the grid's questions from plain vectors and writes down what it was asked. GetCell logs
// the request, takes a cell from the grid's own DequeueCell and hands it back, so each test can
// compare the order of requests, the recycled indexes and the number of distinct cells. counts has
// one entry per section and is read without a range check, so the grid may ask only for sections
// below GetSectionCount. A test sets counts and titled before it reloads.
struct GridSource : BWUIGridViewDataSource
{
    BWUIWidget* GetCell(BWUIGridView* grid, int row, int column, int section, int index, int inSection, bool title) override
    {
        asked.emplace_back(row, column, section, index, inSection, title);
        BWUIGridCell* c = grid->DequeueCell(row, column, section, index, inSection, title);
        // Null comes back when the template yields no usable cell. A pointer not met before is a
        // new cell, so made stays put while the grid reuses its pool.
        if (c && !seen.count(c)) {
            seen.insert(c);
            ++made;
        }
        return c;
    }
    int GetSectionCount(BWUIGridView*) override { return int(counts.size()); }
    int GetCellCount(BWUIGridView*, int s) override { return counts[size_t(s)]; }
    bool HasSectionTitle(BWUIGridView*, int s) override { return titled.count(s) != 0; }
    void OnCellRecycled(BWUIGridView*, BWUIGridCell* c) override { recycled.push_back(c->GetIndex()); }

    std::vector<int> counts;
    std::set<int> titled;
    std::vector<Ask> asked;
    std::vector<int> recycled;
    std::set<BWUIGridCell*> seen;
    int made = 0;
};

struct GridDelegate : BWUIGridViewDelegate
{
    void OnGridScrolled(BWUIGridView*) override { ++scrolled; }
    void OnGridScrollEnd(BWUIGridView*) override { ++ended; }
    int scrolled = 0;
    int ended = 0;
};

// All grids of a test share the one source, so its log, its made count and its section counts
// carry over from one grid to the next unless a test resets them.
struct GridViewTest : ListFixture
{
    BWUIGridView* makeGrid(float w, float h)
    {
        BWUIGridView* g = BWUIGridView::create();
        place(g, 100, 100, w, h);
        g->SetDataSource(&source);
        return g;
    }
    // A vertical grid of `cells` 100 x 100 cells in lines of 3 shown through a 300 x 200 view.
    BWUIGridView* tallGrid(int cells)
    {
        BWUIGridView* g = makeGrid(300, 200);
        g->SetColumns(3);
        g->SetVerticalGridSize(EMExtent(100, 100));
        // One untitled section. A cell's index is then its place in the grid, its line is index /
        // 3, and its top lies at 100 times the line.
        source.counts = { cells };
        g->ReloadData(false);
        return g;
    }
    // Lists the indexes below upTo that have a cell at this moment. CellAtIndex gives null for a
    // cell that is scrolled out.
    static std::vector<int> visible(BWUIGridView* g, int upTo)
    {
        std::vector<int> out;
        for (int i = 0; i < upTo; ++i) {
            if (g->CellAtIndex(i)) {
                out.push_back(i);
            }
        }
        return out;
    }
    GridSource source;
};

TEST_F(GridViewTest, TitledSectionsTakeAnIndexAndReserveWholeLines)
{
    BWUIGridView* g = makeGrid(320, 200);
    g->SetColumns(3);
    g->SetVerticalGridSize(EMExtent(100, 50));
    g->SetVerticalTitleHeight(30);
    g->SetRowSpace(10);
    g->SetColSpace(5);
    // Five cells in lines of three reserve two whole lines, so section 0 takes 1 + 6 = 7 indexes,
    // and section 1 with four cells takes 6 more: 13 in all. The last line ends at 230 + 50 = 280,
    // and the closing row space makes 290.
    source.counts = { 5, 4 };
    source.titled = { 0 };
    g->ReloadData(false);

    // Lines: title at 10, cells 1-3 at 50, 4-5 at 110; section 1 starts at index 7: 170 and 230.
    EXPECT_EQ(g->GetLineCount(), 5u);
    EXPECT_EQ(g->GetIndexCount(), 13);
    EXPECT_EQ(g->GetContainer()->getContentSize().height, 290.0f);
    // The view shows 0 to 200 from the top, so the line at 230 is not asked for and the requests
    // stop at index 9. A title has -1 as its index in the section.
    const std::vector<Ask> expected = {
        Ask{ 0, 0, 0, 0, -1, true }, Ask{ 1, 0, 0, 1, 0, false }, Ask{ 1, 1, 0, 2, 1, false },
        Ask{ 1, 2, 0, 3, 2, false }, Ask{ 2, 0, 0, 4, 3, false }, Ask{ 2, 1, 0, 5, 4, false },
        Ask{ 3, 0, 1, 7, 0, false }, Ask{ 3, 1, 1, 8, 1, false }, Ask{ 3, 2, 1, 9, 2, false },
    };
    EXPECT_EQ(source.asked, expected);

    struct Case {
        int index;
        float x, y, w, h;
    };
    // y counts upwards from the container's bottom: height less the line's top less the cell's
    // height. Columns step by 100 + 5, and the title is 3 * 100 + 2 * 5 = 310 wide.
    const Case cases[] = {
        { 0, 5, 290 - 10 - 30, 310, 30 },  // the title spans the line
        { 5, 5 + 105, 290 - 110 - 50, 100, 50 },
        { 9, 5 + 210, 290 - 170 - 50, 100, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        BWUIGridCell* cell = g->CellAtIndex(c.index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getPosition().x, c.x);
        EXPECT_EQ(cell->getPosition().y, c.y);
        EXPECT_EQ(cell->getContentSize().width, c.w);
        EXPECT_EQ(cell->getContentSize().height, c.h);
        EXPECT_EQ(cell->GetParentWidget(), g->GetContainer());
    }
    EXPECT_EQ(g->CellAtIndex(0)->GetIndexInSection(), -1);
    EXPECT_EQ(g->CellAtIndex(8)->GetSection(), 1);
    EXPECT_EQ(g->CellAtIndex(8)->GetIndexInSection(), 1);
    EXPECT_EQ(g->CellAtIndex(6), nullptr);  // the reserved place after cell 5
}

TEST_F(GridViewTest, ContainerHeightIsSpacingPlusLinesOrTheViewHeight)
{
    struct Case {
        float viewHeight;
        float expected;
    };
    // Nine cells make three lines: 3 * 100 + 4 * 10 = 340. In the lower view the container starts
    // at 200 - 340 = -140, which brings its top edge to the view's top; in the higher one it grows
    // to 400 and sits at 0.
    for (const Case& c : { Case{ 200, 340 }, Case{ 400, 400 } }) {
        BWUIGridView* g = makeGrid(300, c.viewHeight);
        g->SetColumns(3);
        g->SetRowSpace(10);
        g->SetVerticalGridSize(EMExtent(90, 100));
        source.counts = { 9 };
        g->ReloadData(false);
        EXPECT_EQ(g->GetContainer()->getContentSize().height, c.expected);
        EXPECT_EQ(g->GetContainer()->getPosition().y, c.viewHeight - c.expected);
        g->removeFromParentAndCleanup(true);
    }
}

TEST_F(GridViewTest, HorizontalGridFillsColumnsLeftToRight)
{
    BWUIGridView* g = makeGrid(300, 200);
    g->SetDirection(0);
    g->SetRows(2);
    g->SetHorizontalGridSize(EMExtent(80, 50));
    g->SetHorizontalTitleWidth(40);
    g->SetRowSpace(10);
    g->SetColSpace(5);
    source.counts = { 3 };
    source.titled = { 0 };
    g->ReloadData(false);
    EXPECT_EQ(g->GetLineCount(), 3u);
    // A line is a column here: the title takes column 0 alone, two cells fill column 1 from the
    // top, and the third opens column 2.
    const std::vector<Ask> expected = {
        Ask{ 0, 0, 0, 0, -1, true }, Ask{ 0, 1, 0, 1, 0, false }, Ask{ 1, 1, 0, 2, 1, false }, Ask{ 0, 2, 0, 3, 2, false },
    };
    EXPECT_EQ(source.asked, expected);
    BWUIGridCell* title = g->CellAtIndex(0);
    EXPECT_EQ(title->getPosition().x, 5.0f);
    EXPECT_EQ(title->getPosition().y, 10.0f);
    EXPECT_EQ(title->getContentSize().width, 40.0f);
    EXPECT_EQ(title->getContentSize().height, 110.0f);
    BWUIGridCell* c2 = g->CellAtIndex(2);
    // The title's column takes 5 + 40 and a space of 5, so the first cells stand at x 50 and the
    // next column at 50 + 80 + 5 = 135.
    EXPECT_EQ(c2->getPosition().x, 50.0f);
    EXPECT_EQ(c2->getPosition().y, 200 - (10 + 60) - 50.0f);
    EXPECT_EQ(g->CellAtIndex(3)->getPosition().x, 135.0f);
}

TEST_F(GridViewTest, ScrolledOutLinesAreRecycledAndTheirCellsComeBackFirst)
{
    BWUIGridView* g = tallGrid(30);
    EXPECT_EQ(visible(g, 30), (std::vector<int>{ 0, 1, 2, 3, 4, 5 }));
    BWUIGridCell* first[3] = { g->CellAtIndex(0), g->CellAtIndex(1), g->CellAtIndex(2) };
    source.asked.clear();

    g->SetContentOffset(g->GetStartLimit() + EMCoord(0, 150), false);
    EXPECT_EQ(source.recycled, (std::vector<int>{ 0, 1, 2 }));
    EXPECT_EQ(visible(g, 30), (std::vector<int>{ 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
    // First in, first out: the cell of index 0 went first and comes back first.
    EXPECT_EQ(g->CellAtIndex(6), first[0]);
    EXPECT_EQ(g->CellAtIndex(7), first[1]);
    EXPECT_EQ(g->CellAtIndex(8), first[2]);
    EXPECT_EQ(source.asked.size(), 6u);
    EXPECT_EQ(source.made, 9);

    source.recycled.clear();
    g->ScrollToStart(false);
    EXPECT_EQ(source.recycled, (std::vector<int>{ 11, 10, 9, 8, 7, 6 }));
    EXPECT_EQ(visible(g, 30), (std::vector<int>{ 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(source.made, 9);
    EXPECT_EQ(g->GetVisibleCellCount() + g->GetFreeCellCount(), 9u);
    EXPECT_EQ(g->GetContainer()->GetWidgetCount(), 6u);
}

TEST_F(GridViewTest, DraggingThroughTheGridKeepsOnlyTheVisibleLines)
{
    BWUIGridView* g = tallGrid(300);
    down(200, 150);
    for (int i = 1; i <= 40; ++i) {
        move(200, 150 + 10.0f * i);
    }
    const float y = g->GetContainer()->getPosition().y;
    EXPECT_NEAR(y, g->GetStartLimit().y + 400, 1e-3f);
    // The hundred lines are 10000 high, so the start is 200 - 10000 = -9800 and the drag ends near
    // -9400. The first line in view is then (10000 - 9400 - 200) / 100 = 4, worked out from the
    // real position because that may be off by a rounding error.
    const int top = int((g->GetContainer()->getContentSize().height + y - 200) / 100);
    BWUIGridCell* c = g->CellAtIndex(top * 3);
    ASSERT_NE(c, nullptr);
    // Three lines cross the window, four when both edges sit on line boundaries.
    EXPECT_LE(g->GetVisibleCellCount(), 12u);
    EXPECT_LE(source.made, 12);
    up(200, 550);
}

TEST_F(GridViewTest, ReloadsThatStopEarlyEmptyTheGridButKeepItsSizeAndOffset)
{
    struct Case {
        const char* name;
        int columns;
        bool source;
        std::vector<int> counts;
    };
    const Case cases[] = {
        { "no columns", 0, true, { 30 } },
        { "no data source", 3, false, { 30 } },
        { "no sections", 3, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // tallGrid sets the counts back to 30 cells and reloads, so each case starts from a filled
        // grid whatever the case before it left in the source.
        BWUIGridView* g = tallGrid(30);
        g->SetContentOffset(EMCoord(0, -300), false);
        const EMExtent size = g->GetContainer()->getContentSize();
        const size_t cells = g->GetVisibleCellCount();
        g->SetColumns(c.columns);
        g->SetDataSource(c.source ? &source : nullptr);
        source.counts = c.counts;
        g->ReloadData(false);
        EXPECT_EQ(g->GetVisibleCellCount(), 0u);
        // The visible cells all go to the pool instead of being destroyed, so a later reload can
        // use them again.
        EXPECT_EQ(g->GetFreeCellCount(), cells);
        EXPECT_EQ(g->GetLineCount(), 0u);
        EXPECT_EQ(g->GetContainer()->getContentSize().height, size.height);
        EXPECT_EQ(g->GetContainer()->getPosition().y, -300.0f);
        // Scrolling an emptied grid places nothing.
        g->SetContentOffset(EMCoord(0, -500), false);
        EXPECT_EQ(g->GetVisibleCellCount(), 0u);
        g->removeFromParentAndCleanup(true);
    }
}

TEST_F(GridViewTest, KeepOffsetReloadStaysWhereTheViewWas)
{
    BWUIGridView* g = tallGrid(30);
    g->SetContentOffset(EMCoord(0, -300), false);
    const int made = source.made;
    g->ReloadData(true);
    EXPECT_EQ(g->GetContainer()->getPosition().y, -300.0f);
    g->ReloadData(false);
    // Without the flag the reload returns to the start, 200 - 1000 = -800. Neither reload needs a
    // new cell, since the old ones are pooled and handed out again.
    EXPECT_EQ(g->GetContainer()->getPosition().y, -800.0f);
    EXPECT_EQ(source.made, made);
}

TEST_F(GridViewTest, DelayedReloadWaitsForItsTimeAndANewCallRestartsIt)
{
    BWUIGridView* g = tallGrid(0);
    source.counts = { 9 };
    g->ReloadDataDelayed(false, 0.5f);
    frame(0.1f);  // starts the timer
    frame(0.3f);
    // 0.3 s of the first delay have run. If this call did not start the count afresh, the 0.3 s
    // frame below would complete the first delay and fill the grid too early.
    g->ReloadDataDelayed(false, 0.5f);
    frame(0.1f);
    frame(0.3f);
    EXPECT_EQ(g->GetVisibleCellCount(), 0u);
    // Brings the second delay to 0.3 + 0.3 = 0.6 s, past its 0.5. The 200 high view then shows two
    // lines of three cells.
    frame(0.3f);
    EXPECT_EQ(g->GetVisibleCellCount(), 6u);
    frame(1.0f);
    EXPECT_EQ(source.asked.size(), 6u);  // once only

    // With no delay the reload runs inside the call, with no frame in between, and asks for the
    // same six cells again.
    g->ReloadDataDelayed(false, 0.0f);
    EXPECT_EQ(source.asked.size(), 12u);
}

TEST_F(GridViewTest, DirectionTwoIsRefusedAndSwitchingReloadsAtOnce)
{
    BWUIGridView* g = tallGrid(9);
    g->SetDirection(2);
    EXPECT_EQ(g->GetDirection(), 1);
    // Rows and the horizontal cell size have to be set before the switch, because SetDirection
    // lays the grid out within the call.
    g->SetRows(3);
    g->SetHorizontalGridSize(EMExtent(100, 60));
    source.asked.clear();
    g->SetDirection(0);
    EXPECT_EQ(g->GetDirection(), 0);
    ASSERT_FALSE(source.asked.empty());
    EXPECT_EQ(std::get<1>(source.asked.back()), 2);  // lines are columns now
    // With three rows, index 4 falls into column 4 / 3 = 1. Nine cells fill three columns of 100,
    // as wide as the view.
    EXPECT_EQ(g->CellAtIndex(4)->getPosition().x, 100.0f);
    EXPECT_EQ(g->GetContainer()->getContentSize().width, 300.0f);
}

TEST_F(GridViewTest, ScrollToIndexPutsItsLineAtTheTopAndTheDelegateHears)
{
    BWUIGridView* g = tallGrid(30);
    GridDelegate d;
    g->SetGridDelegate(&d);
    g->ScrollToIndex(20, false);
    EXPECT_EQ(g->GetContainer()->getPosition().y, 600 + 200 - 1000.0f);
    EXPECT_NE(g->CellAtIndex(18), nullptr);
    EXPECT_EQ(g->CellAtIndex(14), nullptr);
    EXPECT_GE(d.scrolled, 1);
    EXPECT_EQ(d.ended, 1);
    g->ScrollToIndex(-1, false);
    g->ScrollToIndex(99, false);
    // Indexes outside the grid are ignored without a scroll, so the delegate hears of no further
    // end.
    EXPECT_EQ(d.ended, 1);
}

// A template whose clone is a plain panel rather than a grid cell, for the case in which cloning
// gives the wrong type.
struct OddCell : BWUIGridCell
{
    BWUIWidget* CreateInstance() override { return BWUIPanel::create(); }
};

TEST_F(GridViewTest, CellsAreClonesOfTheTemplateOrNothingWhenItClonesWrong)
{
    BWUIGridCell* tpl = BWUIGridCell::create();
    tpl->AddWidget(Recorder::make("Icon", 4, 4, 20, 20, nullptr));
    BWUIGridView* g = makeGrid(300, 200);
    g->SetTemplateCell(tpl);
    g->SetColumns(3);
    g->SetVerticalGridSize(EMExtent(100, 100));
    source.counts = { 3 };
    g->ReloadData(false);
    ASSERT_NE(g->CellAtIndex(2), nullptr);
    EXPECT_NE(g->CellAtIndex(2), tpl);
    EXPECT_NE(g->CellAtIndex(2)->FindWidgetByName("Icon"), nullptr);

    OddCell* odd = new OddCell();
    odd->init();
    odd->autorelease();
    BWUIGridView* h = makeGrid(300, 200);
    h->SetTemplateCell(odd);
    h->SetColumns(3);
    h->SetVerticalGridSize(EMExtent(100, 100));
    // The source still holds its three cells and does get asked, but each dequeue gives null. The
    // grid has to accept that answer and place nothing.
    h->ReloadData(false);
    EXPECT_EQ(h->GetVisibleCellCount(), 0u);
    EXPECT_EQ(h->DequeueCell(0, 0, 0, 0, 0, false), nullptr);
}

} // namespace
