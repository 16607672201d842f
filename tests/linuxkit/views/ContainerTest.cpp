// Tables (rows, reuse, selection, accessory taps, deletion, a drag that selects nothing), the
// one-button alert over every window, and view controllers (lazy view, layout calls, children,
// modal presentation).
#include "KitFixture.h"

#include "UIAlertView.h"
#include "UITableView.h"
#include "UIWindow.h"

using namespace ember;
using kit::KitTest;

namespace {

// Both the data source and the delegate of the test table. A test changes rows to alter the
// table's length, made tells new cells from reused ones, and calls keeps selections and accessory
// taps in one list so their order can be checked.
struct Rows : UITableViewDataSource, UITableViewDelegate
{
    int rows = 20;
    int made = 0;
    std::vector<std::string> calls;
    int tableViewNumberOfRowsInSection(UITableView*, int) override { return rows; }
    UITableViewCell* tableViewCellForRowAtIndexPath(UITableView* t, NSIndexPath* p) override
    {
        // A cell is built only when the table has none to hand back, so made ends up as the number
        // of distinct cells.
        UITableViewCell* c = t->dequeueReusableCellWithIdentifier("row");
        if (!c) {
            c = UITableViewCell::create(kUITableViewCellStyleDefault, "row");
            ++made;
        }
        // A reused cell still carries the text of its former row, so the text is set on every
        // call.
        c->textLabel()->setText("row " + std::to_string(p->row()));
        if (p->row() == 1) {
            UIView* a = new UIView();
            a->initWithFrame(EMBounds(0, 0, 30, 30));
            c->setAccessoryView(a);
            a->release();
        } else {
            // The cell may have served row 1 before, and without this it would bring that row's
            // accessory along.
            c->setAccessoryView(nullptr);
        }
        return c;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath* p) override
    {
        calls.push_back("select " + std::to_string(p->row()));
    }
    void tableViewAccessoryButtonTappedForRowWithIndexPath(UITableView*, NSIndexPath* p) override
    {
        calls.push_back("accessory " + std::to_string(p->row()));
    }
};

// Keeps each index, so that no click at all can be told from a click on button 0.
struct AlertLog : UIAlertViewDelegate
{
    std::vector<int> clicked;
    void alertViewClickedButtonAtIndex(UIAlertView*, int index) override { clicked.push_back(index); }
};

// Counts the callbacks, so a test can tell the single load from the repeated layouts.
class Screen : public UIViewController
{
public:
    int loads = 0;
    int layouts = 0;
    void viewDidLoad() override { ++loads; }
    void viewDidLayoutSubviews() override { ++layouts; }
};

}  // namespace

// Puts a 300 by 200 table in the top left corner of a key window, so screen points equal table
// points until it scrolls. The closing frame() lays out the first cells, and each test starts with
// rows 0 to 4 made.
struct TableTest : KitTest
{
    void SetUp() override
    {
        KitTest::SetUp();
        window = UIWindow::create(EMBounds(0, 0, kWidth, kHeight));
        window->makeKeyAndVisible();
        table = UITableView::create(EMBounds(0, 0, 300, 200));
        table->setDataSource(&rows);
        table->setTableDelegate(&rows);
        window->addSubview(table);
        frame();
    }
    Rows rows;
    UIWindow* window = nullptr;
    UITableView* table = nullptr;
};

TEST_F(TableTest, RowsInSightAreMadeAndReused)
{
    EXPECT_EQ(table->numberOfRows(), 20);
    // No row height is set, so this also fixes the default of 44: 20 rows make 880.
    EXPECT_FLOAT_EQ(table->contentSize().height, 20 * 44);
    EXPECT_EQ(rows.made, 5);  // 200 / 44 → rows 0 to 4
    ASSERT_NE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(4, 0)), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(5, 0)), nullptr);
    // 440 is ten rows down. The table then shows 440 to 640, which is rows 10 to 14, so none of
    // the first five is still in sight.
    table->setContentOffset(EMCoord(0, 440));
    frame();
    EXPECT_LE(rows.made, 6);  // the cells gone by are used again
    UITableViewCell* c = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(12, 0));
    ASSERT_NE(c, nullptr);
    // Row 12 never had a cell before the scroll, so the right text shows that a reused cell was
    // filled again.
    EXPECT_EQ(c->textLabel()->text(), "row 12");
    struct Case { float y; int row; };
    // The points are in content coordinates: the table is scrolled by 440, yet y 0 still means row
    // 0. A row owns its top edge but not its bottom one, so 43.9 is row 0 and 44 is row 1. Past
    // the last row at 880, or above 0, the path is null, which the loop turns into -1.
    const Case cases[] = { { 0, 0 }, { 43.9f, 0 }, { 44, 1 }, { 879, 19 }, { 880, -1 }, { -1, -1 } };
    for (const Case& k : cases) {
        NSIndexPath* p = table->indexPathForRowAtPoint(EMCoord(10, k.y));
        EXPECT_EQ(p ? p->row() : -1, k.row) << k.y;
    }
}

TEST_F(TableTest, TapsSelectOrAskTheAccessoryAndADragSelectsNothing)
{
    // y 20 lies in row 0 (0 to 44) and y 66 is the middle of row 1 (44 to 88). x 280 hits the
    // accessory, 30 wide, at the right of the row. That tap is reported as an accessory tap only,
    // with no selection beside it.
    tap(100, 20);
    tap(280, 66);  // row 1's accessory
    tap(100, 66);
    EXPECT_EQ(rows.calls, (std::vector<std::string>{ "select 0", "accessory 1", "select 1" }));
    EXPECT_EQ(table->indexPathForSelectedRow()->row(), 1);
    EXPECT_TRUE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0))->isSelected());
    // Selection is single: choosing row 1 has cleared row 0.
    EXPECT_FALSE(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))->isSelected());
    frame();
    EXPECT_TRUE(near(100, 50, 217, 217, 217, 2));  // the selected look
    // The finger goes up from 150 to 90, so the content moves by 60. The release is over a row
    // too, but the list of calls stays at three.
    down(100, 150);
    move(100, 120);
    move(100, 90);
    up(100, 90);
    EXPECT_EQ(rows.calls.size(), 3u);
    EXPECT_FLOAT_EQ(table->contentOffset().y, 60);
    table->selectRowAtIndexPath(NSIndexPath::indexPathForRow(3, 0), false, kUITableViewScrollPositionNone);
    EXPECT_EQ(table->indexPathForSelectedRow()->row(), 3);
    EXPECT_EQ(rows.calls.size(), 3u);  // selection by code tells nobody
}

TEST_F(TableTest, DeletedRowsLeaveTheRestInOrder)
{
    table->selectRowAtIndexPath(NSIndexPath::indexPathForRow(3, 0), false, 0);
    // The data source has to shrink before the delete call, because the table checks its own
    // result against it. Here 20 - 2 = 18 agrees, so the remaining cells are kept and moved.
    rows.rows = 18;
    table->deleteRowsAtIndexPaths({ NSIndexPath::indexPathForRow(0, 0), NSIndexPath::indexPathForRow(2, 0) },
                                  kUITableViewRowAnimationFade);
    frame();
    EXPECT_EQ(table->numberOfRows(), 18);
    EXPECT_FLOAT_EQ(table->contentSize().height, 18 * 44);
    EXPECT_EQ(table->indexPathForSelectedRow()->row(), 1);  // row 3 moved up by two
    // Asked again, the data source would name this row "row 0". The old text is the proof that the
    // cell was moved and not refilled.
    UITableViewCell* first = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->textLabel()->text(), "row 1");  // the old row 1, not asked again
    EXPECT_FLOAT_EQ(first->frame().origin.y, 0);
    // A data source that disagrees gets a full reload.
    rows.rows = 3;
    // The table would expect 18 - 1 = 17 rows but the source says 3, and the source's count wins.
    table->deleteRowsAtIndexPaths({ NSIndexPath::indexPathForRow(0, 0) }, kUITableViewRowAnimationFade);
    EXPECT_EQ(table->numberOfRows(), 3);
    table->reloadData();
    EXPECT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0))->textLabel()->text(), "row 0");
}

TEST_F(KitTest, AlertLiesOverEveryWindowAndItsButtonCloses)
{
    UIWindow* w = UIWindow::create(EMBounds(0, 0, kWidth, kHeight));
    // A raised level, so the alert has to go above more than ordinary windows.
    w->setWindowLevel(1000);
    w->setBackgroundColor(UIColor::redColor());
    w->makeKeyAndVisible();
    AlertLog log;
    UIAlertView* alert = UIAlertView::create("提示", "网络连接失败", &log, "确定");
    alert->show();
    EXPECT_TRUE(alert->isVisible());
    frame();
    // Converting to a null view gives coordinates that the pixel checks and taps can use. The box
    // is kept because the same spot is looked at again after the alert has closed.
    EMBounds box = alert->convertRectToView(alert->bounds(), nullptr);
    EXPECT_NEAR(box.origin.x + box.size.width / 2, kWidth / 2, 1);
    EXPECT_TRUE(near(int(box.origin.x + 20), int(box.origin.y + 5), 255, 255, 255));
    tap(5, 5);  // outside the box: nothing
    EXPECT_TRUE(log.clicked.empty());
    // The button's place comes from the alert's own layout, so the tap is aimed at its converted
    // centre and not at fixed numbers.
    EMBounds b = alert->button()->convertRectToView(alert->button()->bounds(), nullptr);
    tap(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
    EXPECT_EQ(log.clicked, (std::vector<int>{ 0 }));
    EXPECT_FALSE(alert->isVisible());
    frame();
    // The pixel that was white is red again: the alert is gone and the window below is drawn
    // there.
    EXPECT_TRUE(near(int(box.origin.x + 20), int(box.origin.y + 5), 255, 0, 0));
}

TEST_F(KitTest, ControllersMakeTheirViewOnceAndPresentModally)
{
    Screen* root = new Screen();
    EXPECT_FALSE(root->isViewLoaded());
    UIWindow* w = UIWindow::create(EMBounds(0, 0, kWidth, kHeight));
    // Setting the root controller asks for its view, which triggers the one load. The view() call
    // after it gets the existing view and loads nothing.
    w->setRootViewController(root);
    EXPECT_EQ(root->loads, 1);
    root->view();
    EXPECT_EQ(root->loads, 1);
    w->makeKeyAndVisible();
    frame();
    EXPECT_EQ(root->layouts, 1);
    EXPECT_FLOAT_EQ(root->view()->frame().size.width, kWidth);
    UIApplication::sharedApplication()->setStatusBarOrientation(kUIInterfaceOrientationLandscapeLeft);
    frame();
    EXPECT_EQ(root->layouts, 2);  // a new orientation lays windows out again

    Screen* child = new Screen();
    root->addChildViewController(child);
    EXPECT_EQ(child->parentViewController(), root);
    EXPECT_EQ(root->childViewControllers().size(), 1u);
    // The test still holds the reference from new, so child can go on to be presented after its
    // parent has let it go.
    child->removeFromParentViewController();
    EXPECT_TRUE(root->childViewControllers().empty());

    bool presented = false;
    // Although animated is true, the completion has already run when the call returns; no frame()
    // is needed in between.
    root->presentViewController(child, true, [&] { presented = true; });
    EXPECT_TRUE(presented);
    EXPECT_EQ(root->presentedViewController(), child);
    // The presented view goes directly into the window, not into the root controller's view.
    EXPECT_EQ(child->view()->superview(), w);
    // Dismissing is asked of the presented controller itself, and it must also clear the pointer
    // held by the one that presented it.
    child->dismissViewControllerAnimated(true, nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(child->view()->superview(), nullptr);
    child->release();
    root->release();

    UIDevice* d = UIDevice::currentDevice();
    EXPECT_EQ(d->model(), "Linux");
    // Only the first digit is compared, so the rest of the version string may change without
    // breaking this.
    EXPECT_EQ(d->systemVersion().substr(0, 1), "9");
    UIScreen::mainScreen()->setBounds(EMBounds(0, 0, 1024, 768));
    // The scale follows from the two sizes, pixels over points: 2048 / 1024 = 2.
    UIScreen::mainScreen()->setCurrentModeSize(EMExtent(2048, 1536));
    EXPECT_FLOAT_EQ(UIScreen::mainScreen()->scale(), 2);
    // A file URL is turned down, and the caller learns that from the false result.
    EXPECT_FALSE(UIApplication::sharedApplication()->openURL("file:///etc/passwd"));
}
