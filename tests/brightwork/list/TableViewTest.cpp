// The table view against a data source of row sizes: row positions and cell placement in both
// directions, the rows alive for an offset, recycling and reuse, cell spacing changes that keep the
// offset, reloads of zero rows, scrolling to a row, and DequeueCell outside the rows.
#include "BWUITableView.h"
#include "ListFixture.h"

using namespace listtest;

namespace {

// Checks how a table view lays out, recycles and reloads its cells, using a source that turns one
// list of numbers into row sizes for both directions. The source passes each cell request on to
// the table's own DequeueCell and records the index and every distinct cell, so a test can tell a
// reload from none and a reused cell from a new one. The fixture places a table, attaches the
// shared source and reloads; the tests then move the container and read positions, live rows and
// pool counts. Sizes have to be in the source before the reload that should use them.
struct TableSource : BWUITableViewDataSource
{
    BWUIWidget* GetCell(BWUITableView* table, int index) override
    {
        asked.push_back(index);
        BWUITableCell* c = table->DequeueCell(index);
        if (c && !seen.count(c)) {
            seen.insert(c);
        }
        return c;
    }
    int GetCellCount(BWUITableView*) override { return int(sizes.size()); }
    float GetRowWidth(BWUITableView*, int i) override { return sizes[size_t(i)]; }
    float GetRowHeight(BWUITableView*, int i) override { return sizes[size_t(i)]; }

    std::vector<float> sizes;
    std::vector<int> asked;
    std::set<BWUITableCell*> seen;
};

struct TableViewTest : ListFixture
{
    BWUITableView* makeTable(int direction, float w, float h, std::vector<float> sizes)
    {
        BWUITableView* t = BWUITableView::create();
        place(t, 100, 100, w, h);
        t->SetDirection(direction);
        t->SetDataSource(&source);
        // The sizes can follow SetDataSource because the table gets the source's address and asks
        // for them at the reload below. Passing false there puts the view at its start, while a
        // cell space change keeps the offset.
        source.sizes = sizes;
        t->ReloadData(false);
        return t;
    }
    std::vector<int> visible(BWUITableView* t)
    {
        std::vector<int> out;
        for (int i = 0; i < t->GetRowCount(); ++i) {
            // A row without a live cell gives null here, so the result lists just the live rows,
            // in rising order.
            if (t->CellAtIndex(i)) {
                out.push_back(i);
            }
        }
        return out;
    }
    TableSource source;
};

TEST_F(TableViewTest, RowsFollowEachOtherWithTheSpacingBeforeAndAfterEach)
{
    BWUITableView* t = BWUITableView::create();
    place(t, 100, 100, 200, 100);
    t->SetDataSource(&source);
    source.sizes = { 40, 60, 50 };
    t->SetCellSpace(5);  // reloads, keeping the offset: the container stays at 0, its bottom
    EXPECT_EQ(t->GetContainer()->getPosition().y, 0.0f);
    // With the container at 0 the window covers the lowest 100 of 170, that is 70 to 170 from the
    // top. Row 1 spans 50 to 110 and row 2 spans 115 to 165, while row 0 ends at 45.
    EXPECT_EQ(visible(t), (std::vector<int>{ 1, 2 }));
    t->ReloadData(false);
    // Each start is the previous start plus that row's size plus the space: 5, 5 + 40 + 5 = 50, 50
    // + 60 + 5 = 115. The extra last entry, 170, is the whole length.
    EXPECT_EQ(t->GetRowPositions(), (std::vector<float>{ 5, 50, 115, 170 }));
    EXPECT_EQ(t->GetContainer()->getContentSize().height, 170.0f);
    EXPECT_EQ(t->GetContentHeight(), 170.0f);
    // At the start the top rows show: 0 and 1 (the window ends at 100, inside row 1).
    EXPECT_EQ(visible(t), (std::vector<int>{ 0, 1 }));
    BWUITableCell* c0 = t->CellAtIndex(0);
    // Row positions count down from the top, but y runs up from the container's bottom, so a
    // cell's y is height minus start minus its own size: 125 here.
    EXPECT_EQ(c0->getPosition().y, 170 - 5 - 40.0f);
    EXPECT_EQ(c0->getPosition().x, 0.0f);
    EXPECT_EQ(c0->getContentSize().width, 200.0f);
    EXPECT_EQ(c0->getContentSize().height, 40.0f);
    EXPECT_EQ(t->CellAtIndex(1)->getPosition().y, 170 - 50 - 60.0f);

    // A taller view: the container takes its height, the rows stay at the top.
    BWUITableView* tall = makeTable(1, 200, 400, { 40, 60, 50 });
    EXPECT_EQ(tall->GetContainer()->getContentSize().height, 400.0f);
    // The content height stays the sum of the rows, 150, although the container is stretched to
    // 400. Cells are placed from the container's height, which keeps them at the top.
    EXPECT_EQ(tall->GetContentHeight(), 150.0f);
    EXPECT_EQ(tall->CellAtIndex(2)->getPosition().y, 400 - 100 - 50.0f);
}

TEST_F(TableViewTest, HorizontalRowsRunLeftToRightAndScrollToIndexClamps)
{
    BWUITableView* t = makeTable(0, 100, 80, { 30, 30, 30, 30, 30, 30 });
    t->SetCellSpace(10);
    EXPECT_EQ(t->GetRowPositions()[3], 130.0f);
    EXPECT_EQ(t->GetContainer()->getContentSize().width, 250.0f);
    // Starts are 10, 50, 90, 130 and so on. Row 2 begins at 90 in a window 100 wide, so it has a
    // live cell with only 10 of its 30 showing.
    EXPECT_EQ(t->CellAtIndex(2)->getPosition().x, 90.0f);
    EXPECT_EQ(t->CellAtIndex(2)->getPosition().y, 0.0f);
    EXPECT_EQ(t->CellAtIndex(2)->getContentSize().height, 80.0f);
    EXPECT_EQ(t->GetContentHeight(), 80.0f);

    t->ScrollToIndex(2, false);
    EXPECT_EQ(t->GetContainer()->getPosition().x, -90.0f);
    t->ScrollToIndex(5, false);  // -210 is past the end limit of -150
    EXPECT_EQ(t->GetContainer()->getPosition().x, -150.0f);
    // A bad index leaves the offset alone. The view rests at -150, so treating -1 as row 0 would
    // show up as a move.
    for (int bad : { -1, 6, 100 }) {
        t->ScrollToIndex(bad, false);
        EXPECT_EQ(t->GetContainer()->getPosition().x, -150.0f);
    }
}

TEST_F(TableViewTest, ScrollToIndexPutsTheRowTopAtTheViewTopWithOrWithoutACell)
{
    std::vector<float> sizes(50, 40.0f);
    BWUITableView* t = makeTable(1, 200, 100, sizes);
    // Only rows near the window hold cells, so this makes sure the scroll has to work from the row
    // positions and not from a cell.
    ASSERT_EQ(t->CellAtIndex(30), nullptr);
    t->ScrollToIndex(30, false);
    // Row 30 starts 1200 from the top of a 2000-high content.
    EXPECT_EQ(t->GetContainer()->getPosition().y, 100 - 2000 + 1200.0f);
    BWUITableCell* c = t->CellAtIndex(30);
    ASSERT_NE(c, nullptr);
    // The cell's bottom is at 2000 - 1200 - 40 = 760. Adding its height of 40 and the offset of
    // -700 puts its top edge at 100, the top of the view.
    EXPECT_EQ(c->getPosition().y + 40 + t->GetContainer()->getPosition().y, 100.0f);
    t->ScrollToEnd(false);
    EXPECT_EQ(t->GetContainer()->getPosition().y, 0.0f);
    EXPECT_NE(t->CellAtIndex(49), nullptr);
}

TEST_F(TableViewTest, ScrollingReusesRecycledCellsFirstAndCreatesNoMore)
{
    std::vector<float> sizes(1000, 25.0f);
    BWUITableView* t = makeTable(1, 200, 100, sizes);
    const size_t made = source.seen.size();
    EXPECT_EQ(visible(t).front(), 0);
    BWUITableCell* zero = t->CellAtIndex(0);
    // Moving 30 from the start is just enough to push the whole of row 0, 25 high, out of the
    // window.
    t->SetContentOffset(t->GetStartLimit() + EMCoord(0, 30), false);
    // Row 0 went to the pool and came back as the cell of the row that scrolled in.
    EXPECT_EQ(t->CellAtIndex(0), nullptr);
    EXPECT_GT(zero->GetIndex(), 0);
    EXPECT_EQ(source.seen.size(), made);
    // Steps of 37 are no multiple of the row size, so the window cuts the rows at changing places.
    // The total of 14800 stays well inside the 25000 of content.
    for (int i = 0; i < 400; ++i) {
        t->MoveBy(EMCoord(0, 37));
    }
    EXPECT_LE(t->GetVisibleCellCount(), 6u);
    EXPECT_LE(source.seen.size(), made + 2);
    // Every cell ever handed out is either live or in the pool, so none is lost or duplicated on
    // the way.
    EXPECT_EQ(t->GetVisibleCellCount() + t->GetFreeCellCount(), source.seen.size());
}

TEST_F(TableViewTest, CellSpaceChangesReloadKeepingTheOffset)
{
    std::vector<float> sizes(20, 50.0f);
    BWUITableView* t = makeTable(1, 200, 100, sizes);
    t->SetContentOffset(EMCoord(0, -500), false);
    source.asked.clear();
    t->SetCellSpace(-1);  // the layout's value when the attribute is absent
    t->SetCellSpace(0);   // unchanged
    EXPECT_TRUE(source.asked.empty());
    t->SetCellSpace(4);
    EXPECT_FALSE(source.asked.empty());
    EXPECT_EQ(t->GetCellSpace(), 4.0f);
    // Each of the 20 rows now takes 50 + 4, and one more space follows the last: 1084.
    EXPECT_EQ(t->GetRowPositions().back(), 20 * 54 + 4.0f);
    // What is kept is the container's position, not the top row. The content grew by 84, so the
    // window now starts 484 from the top instead of 400.
    EXPECT_EQ(t->GetContainer()->getPosition().y, -500.0f);
}

TEST_F(TableViewTest, ZeroRowsPoolTheCellsAndLeaveTheOldContainer)
{
    BWUITableView* t = makeTable(1, 200, 100, { 80, 80, 80 });
    // At -60 the window covers 80 to 180 from the top, so row 1 is live and can be followed into
    // the pool.
    t->SetContentOffset(EMCoord(0, -60), false);
    const size_t shown = t->GetVisibleCellCount();
    ASSERT_GT(shown, 0u);
    BWUITableCell* c = t->CellAtIndex(1);
    source.sizes.clear();
    t->ReloadData(false);
    EXPECT_EQ(t->GetRowCount(), 0);
    EXPECT_EQ(t->GetVisibleCellCount(), 0u);
    EXPECT_EQ(t->GetFreeCellCount(), shown);
    EXPECT_FALSE(c->IsVisible());
    EXPECT_EQ(c->GetParentWidget(), nullptr);
    EXPECT_EQ(c->GetIndex(), -1);
    // With zero rows the container keeps its old size of 3 * 80 and its offset, even though the
    // reload was asked not to keep it.
    EXPECT_EQ(t->GetContainer()->getContentSize().height, 240.0f);
    EXPECT_EQ(t->GetContainer()->getPosition().y, -60.0f);
    // A move must not bring back cells for rows that no longer exist.
    t->MoveBy(EMCoord(0, 10));
    EXPECT_EQ(t->GetVisibleCellCount(), 0u);
}

TEST_F(TableViewTest, DequeueOutsideTheRowsGivesNothingAndKeepsThePool)
{
    BWUITableView* t = makeTable(1, 200, 100, { 80, 80, 80 });
    // Without a data source the reload pools every cell and keeps the rows.
    t->SetDataSource(nullptr);
    t->ReloadData(false);
    const size_t pooled = t->GetFreeCellCount();
    // An empty pool would make the unchanged counts below prove nothing.
    ASSERT_GT(pooled, 0u);
    ASSERT_EQ(t->GetRowCount(), 3);
    for (int bad : { -1, -7, 3, 1000 }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(t->DequeueCell(bad), nullptr);
        EXPECT_EQ(t->GetFreeCellCount(), pooled);
    }
    // A valid row still gets its pooled cell through the data source.
    t->SetDataSource(&source);
    t->ReloadData(false);
    // The sum still equals the old pool size, so the reload took its cells from the pool and made
    // no new ones.
    EXPECT_EQ(t->GetFreeCellCount() + t->GetVisibleCellCount(), pooled);
    EXPECT_EQ(t->CellAtIndex(1)->getContentSize().height, 80.0f);
}

TEST_F(TableViewTest, DirectionTwoIsRefusedAndSwitchingRebuildsTheRows)
{
    BWUITableView* t = makeTable(1, 200, 100, { 30, 30, 30, 30, 30 });
    t->SetDirection(2);
    EXPECT_EQ(t->GetDirection(), 1);
    t->SetDirection(0);
    EXPECT_EQ(t->GetDirection(), 0);
    // The five rows add up to 150, less than the view, so the container takes the view's width of
    // 200.
    EXPECT_EQ(t->GetContainer()->getContentSize().width, 200.0f);
    EXPECT_EQ(t->CellAtIndex(3)->getPosition().x, 90.0f);
    EXPECT_EQ(t->CellAtIndex(3)->getContentSize().width, 30.0f);
}

TEST_F(TableViewTest, DelayedReloadAndTemplateClones)
{
    BWUITableCell* tpl = BWUITableCell::create();
    // A set index on the template lets the last check show that a clone starts at -1 and does not
    // copy it.
    tpl->SetIndex(7);
    tpl->AddWidget(Recorder::make("Label", 0, 0, 10, 10, nullptr));
    BWUITableView* t = BWUITableView::create();
    place(t, 100, 100, 200, 100);
    t->SetTemplateCell(tpl);
    t->SetDataSource(&source);
    source.sizes = { 40, 40 };
    t->ReloadDataDelayed(false, 0.25f);
    frame(0.1f);
    // The two frames add up to 0.3, more than the delay, yet no rows appear: the first frame does
    // not count towards the 0.25.
    frame(0.2f);
    EXPECT_EQ(t->GetRowCount(), 0);
    frame(0.1f);
    ASSERT_EQ(t->GetRowCount(), 2);
    BWUITableCell* c = t->CellAtIndex(1);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->FindWidgetByName("Label"), nullptr);
    EXPECT_EQ(dynamic_cast<BWUITableCell*>(tpl->Clone())->GetIndex(), -1);
}

} // namespace
