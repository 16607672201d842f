// List views (items in a line with a margin, directions, the selected-item events of a tap) and page
// views (settling back or turning on release, the edges, the one turning event, the pages accepted).
#include "GUIFixture.h"

namespace guitest {
namespace {

// Drives list and page views as a running screen would: widgets go into the fixture's group,
// touches are sent by phase (0 press, 1 move, 2 release) and time is stepped by hand. Events land
// in the recorder's log, which is compared with the expected entries. The list tests get their
// list from one helper and, where it has to be drawn or touched, attach it themselves. The page
// tests share three pages made in SetUp and let earlier movement finish before they measure.
class ListViewTest : public GUIFixture
{
};

ListView* threeItemList(Recorder* recorder, float height)
{
    ListView* list = ListView::create();
    list->setName("list");
    list->setSize(EMExtent(40, height));
    list->setItemsMargin(10);
    for (int i = 0; i < 3; ++i) {
        Layout* item = Layout::create();
        item->setSize(EMExtent(40, 50));
        item->setName(("item" + std::to_string(i)).c_str());
        list->pushBackCustomItem(item);
    }
    list->addListViewEventListener(recorder, listvieweventselector(Recorder::onList));
    return list;
}

TEST_F(ListViewTest, ItemsStandInALineWithTheMarginBetweenThem)
{
    // Three items of 50 and two margins of 10 need 170. That is more than a 60-high view, so the
    // inner container is 170 high; a 200-high view stretches it to 200.
    struct Case {
        float viewHeight;
        float innerHeight;
    } cases[] = { { 60, 170 }, { 200, 200 } };
    for (const Case& c : cases) {
        group->clear();
        ListView* list = threeItemList(recorder, c.viewHeight);
        group->addWidget(list);
        draw();
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, c.innerHeight) << c.viewHeight;
        EMArray* items = list->getItems();
        ASSERT_EQ(items->count(), 3u);
        Widget* first = static_cast<Widget*>(items->objectAtIndex(0));
        Widget* second = static_cast<Widget*>(items->objectAtIndex(1));
        Widget* third = static_cast<Widget*>(items->objectAtIndex(2));
        auto margin = [](Widget* w) {
            return static_cast<LinearLayoutParameter*>(w->getLayoutParameter(LayoutParameterLinear))->getMargin();
        };
        // The first item carries no top margin, so the gaps lie between the items and not above
        // them.
        EXPECT_FLOAT_EQ(margin(first).top, 0);
        EXPECT_FLOAT_EQ(margin(second).top, 10);
        // Heights count upwards: the first item touches the inner top and each next one is 50 + 10
        // lower, so 170, 110, 50 in the first case and 200, 140, 80 in the second.
        EXPECT_FLOAT_EQ(first->getTopInParent(), c.innerHeight);
        EXPECT_FLOAT_EQ(second->getTopInParent(), c.innerHeight - 60);
        EXPECT_FLOAT_EQ(third->getTopInParent(), c.innerHeight - 120);
        EXPECT_EQ(static_cast<LinearLayoutParameter*>(first->getLayoutParameter(LayoutParameterLinear))->getGravity(),
                  LinearGravityCenterHorizontal);
    }
}

TEST_F(ListViewTest, OnlyVerticalAndHorizontalDirectionsAreTaken)
{
    ListView* list = ListView::create();
    EXPECT_EQ(list->getDirection(), ScrollViewDirectionVertical);
    EXPECT_EQ(list->getLayoutType(), LayoutTypeLinearVertical);
    // A refused direction must leave the layout type alone too, since the two have to agree.
    for (ScrollViewDirection d : { ScrollViewDirectionBoth, ScrollViewDirectionNone }) {
        list->setDirection(d);
        EXPECT_EQ(list->getDirection(), ScrollViewDirectionVertical) << d;
        EXPECT_EQ(list->getLayoutType(), LayoutTypeLinearVertical) << d;
    }
    list->setDirection(ScrollViewDirectionHorizontal);
    EXPECT_EQ(list->getDirection(), ScrollViewDirectionHorizontal);
    EXPECT_EQ(list->getLayoutType(), LayoutTypeLinearHorizontal);
    EXPECT_EQ(list->getDescription(), "ListView");
}

TEST_F(ListViewTest, ATapOnAnItemReportsItsIndexAtPressAndRelease)
{
    ListView* list = threeItemList(recorder, 200);
    // Moves the list down by 100 so that its second item comes under the touch at y 20.
    list->setPosition(EMCoord(10, -100));
    Widget* second = static_cast<Widget*>(list->getItems()->objectAtIndex(1));
    second->setTouchEnabled(true);
    recorder->listen(second);
    group->addWidget(list);
    draw();
    // The inner container fills the 200-high view; the second item spans 90..140 of it, so
    // (10, -10) to (50, 40) in the world.
    send(0, 30, 20);
    send(2, 30, 20);
    // The list reports before the item's own listener does, at the press and again at the release.
    EXPECT_EQ(recorder->log, (Log{ "list:l0", "item1:t0", "list:l0", "item1:t2" }));
    EXPECT_EQ(recorder->selected, (std::vector<int>{ 1, 1 }));
}

TEST_F(ListViewTest, CloneCopiesTheItems)
{
    ListView* list = threeItemList(recorder, 60);
    ListView* copy = dynamic_cast<ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getItems()->count(), 3u);
    // The items are counted apart from the widget children, so a copy has to fill both.
    EXPECT_EQ(copy->getChildrenCount(), 3u);
    EXPECT_FLOAT_EQ(copy->getItemsMargin(), 10);
    EXPECT_EQ(copy->getLayoutType(), LayoutTypeLinearVertical);
}

class PageViewTest : public GUIFixture
{
protected:
    // Three 40 x 40 pages in a view at (10, 10).
    void SetUp() override
    {
        GUIFixture::SetUp();
        // A failed assertion in the base SetUp only leaves that function, so this one has to stop
        // by itself.
        if (HasFatalFailure()) {
            return;
        }
        pages = PageView::create();
        pages->setName("pages");
        pages->setSize(EMExtent(40, 40));
        pages->setPosition(EMCoord(10, 10));
        for (int i = 0; i < 3; ++i) {
            pages->addPage(Layout::create());
        }
        pages->addPageViewEventListener(recorder, pagevieweventselector(Recorder::onPage));
        group->addWidget(pages);
    }
    // Measured in the view, so the page on show stands at 0.
    float pageX(int i) { return static_cast<Layout*>(pages->getPages()->objectAtIndex(uint32_t(i)))->getPositionX(); }
    // The press at x 45 is inside the view, which spans 10 to 50. The release repeats the place of
    // the last move, so the moves alone cover the distance: for 20 the x values are 45, 35, 25,
    // 25.
    void dragLeft(float distance)
    {
        send(0, 45, 30);
        send(1, 45 - distance / 2, 30);
        send(1, 45 - distance, 30);
        send(2, 45 - distance, 30);
    }

    PageView* pages = nullptr;
};

TEST_F(PageViewTest, PagesTakeTheViewSizeAndStandSideBySide)
{
    EXPECT_EQ(pages->getDescription(), "PageView");
    for (int i = 0; i < 3; ++i) {
        Layout* page = static_cast<Layout*>(pages->getPages()->objectAtIndex(uint32_t(i)));
        EXPECT_FLOAT_EQ(page->getSize().width, 40);
        EXPECT_FLOAT_EQ(pageX(i), 40.0f * i);
    }
}

TEST_F(PageViewTest, ReleaseSettlesBackOrTurnsInAFifthOfASecondWithOneEvent)
{
    struct Case {
        float distance;
        int page;
    } cases[] = { { 16, 0 }, { 20, 1 } };  // 40 % and 50 % of the width
    for (const Case& c : cases) {
        // Brings the first page back and lets that movement finish; its events are then cleared,
        // or they would count in this case.
        pages->scrollToPage(0);
        step(1.0f);
        recorder->log.clear();
        dragLeft(c.distance);
        EXPECT_FLOAT_EQ(pageX(0), -c.distance);
        // The index is already the new one at the release, before the page has finished moving.
        EXPECT_EQ(pages->getCurPageIndex(), c.page) << c.distance;
        // Four frames of 0.05 s make the 0.2 s; a fifth allows for rounding of the speed.
        step(0.05f, 3);
        EXPECT_TRUE(recorder->log.empty()) << c.distance;
        step(0.05f, 2);
        EXPECT_EQ(recorder->log, (Log{ "pages:p0" })) << c.distance;
        EXPECT_NEAR(pageX(c.page), 0, 1e-4) << c.distance;
        step(0.05f, 4);
        EXPECT_EQ(recorder->log.size(), 1u);
    }
}

TEST_F(PageViewTest, TheLastPageDoesNotMoveLeftNorTheFirstRight)
{
    send(0, 30, 30);
    send(1, 40, 30);
    EXPECT_FLOAT_EQ(pageX(0), 0);
    send(2, 40, 30);
    pages->scrollToPage(2);
    step(1.0f);
    ASSERT_FLOAT_EQ(pageX(2), 0);
    // The finger goes 25 to the left, past the half width that turns a page elsewhere, but no page
    // follows, so the index stays 2.
    send(0, 45, 30);
    send(1, 35, 30);
    send(1, 20, 30);
    EXPECT_FLOAT_EQ(pageX(2), 0);
    EXPECT_FLOAT_EQ(static_cast<Layout*>(pages->getPages()->objectAtIndex(2))->getRightInParent(), 40);
    send(2, 20, 30);
    EXPECT_EQ(pages->getCurPageIndex(), 2);
}

TEST_F(PageViewTest, OnlyNewContainersBecomePages)
{
    Layout* page = static_cast<Layout*>(pages->getPages()->objectAtIndex(0));
    // A page already held, a widget that is not a layout and a null pointer are each ignored, so
    // the count stays 3.
    pages->addPage(page);
    pages->addPage(Widget::create());
    pages->addPage(nullptr);
    EXPECT_EQ(pages->getPages()->count(), 3u);
    // Removing the last page while it is shown keeps the edges and the index on pages that exist.
    pages->scrollToPage(2);
    step(1.0f);
    pages->removeChild(static_cast<Layout*>(pages->getPages()->objectAtIndex(2)), true);
    EXPECT_EQ(pages->getPages()->count(), 2u);
    EXPECT_EQ(pages->getCurPageIndex(), 1);
    // A drag of 5 is far below half the width, so page 1, now the last, has to come back to 0.
    send(0, 30, 30);
    send(1, 25, 30);
    send(2, 25, 30);
    step(1.0f);
    EXPECT_NEAR(pageX(1), 0, 1e-4);
    pages->removeAllChildren();
    EXPECT_EQ(pages->getPages()->count(), 0u);
    EXPECT_FALSE(pages->scrollPages(-5));
}

} // namespace
} // namespace guitest
