// The scroll view under real touches through the input manager, with the clock set by the test and
// frames stepped by hand: taps and their event order, drag thresholds per direction, the rubber
// band, flick inertia, page snapping (far from the origin too), spring back, animated offsets, the
// drag capture, and a pressed child that leaves the container mid-touch.
#include <algorithm>

#include "BWUIEventWedge.h"
#include "BWUIScrollView.h"
#include "ListFixture.h"

using namespace listtest;

namespace {

struct Pager : BWUIScrollView
{
    static Pager* make()
    {
        Pager* p = new Pager();
        // The caller gets an autoreleased view and must put it in the tree before the pool is
        // drained, or it is destroyed.
        p->init();
        p->autorelease();
        p->m_paging = true;
        return p;
    }
};

struct ScrollViewTest : ListFixture
{
    // A 200 x 200 view at (100, 100) whose content is one recording child covering it all.
    BWUIScrollView* makeView(int direction, EMExtent content, BWUIScrollView* v = nullptr)
    {
        if (!v) {
            v = BWUIScrollView::create();
        }
        place(v, 100, 100, 200, 200);
        v->SetDirection(direction);
        v->SetContentSize(content);
        v->SetDelegate(&delegate);
        // The fixture's child pointer holds no reference of its own and is replaced by each call,
        // so it stands for the latest view's child only.
        child = Recorder::make("C", 0, 0, content.width, content.height, &log);
        v->AddWidget(child);
        return v;
    }
    // The delegate's entries only.
    Log heard() const
    {
        Log out;
        for (const std::string& e : log) {
            // The child's entries start with its name, C, and none of the delegate's do, so the
            // first letter is enough to tell them apart.
            if (e[0] != 'C') {
                out.push_back(e);
            }
        }
        return out;
    }
    float y(BWUIScrollView* v) { return v->GetContainer()->getPosition().y; }
    float x(BWUIScrollView* v) { return v->GetContainer()->getPosition().x; }

    DelegateLog delegate{ &log };
    Recorder* child = nullptr;
};

TEST_F(ScrollViewTest, TapsPassPressAndClickToTheChildAndEndByDirectionAndTime)
{
    struct Case {
        int direction;
        double lift;
        Log atEnd;
        Log afterFrames;
    };
    // The clock alone separates the first two cases: a lift after 0.5 seconds adds ScrollEnd, one
    // after 0.1 does not. Direction 2 starts a deceleration even for a motionless tap, and it
    // finishes in the frames that follow. DragEnd comes without a DragBegin in all four.
    const Case cases[] = {
        { 1, 0.1, { "C1", "C3", "DragEnd", "C2", "C5", "C7" }, {} },
        { 1, 0.5, { "C1", "C3", "DragEnd", "ScrollEnd", "C2", "C5", "C7" }, {} },
        { 0, 0.1, { "C1", "C3", "DragEnd", "C2", "C5", "C7" }, {} },
        { 2, 0.1, { "C1", "C3", "DragEnd", "DecelerateBegin", "C2", "C5", "C7" }, { "DecelerateEnd", "ScrollEnd" } },
    };
    for (const Case& c : cases) {
        // The trace number joins direction and tenths of a second: direction 1 with 0.5 gives 15.
        SCOPED_TRACE(c.direction * 10 + int(c.lift * 10));
        BWUIScrollView* v = makeView(c.direction, EMExtent(400, 400));
        log.clear();
        SetTime(2000.0);
        down(150, 150);
        SetTime(2000.0 + c.lift);
        up(150, 150);
        EXPECT_EQ(log, c.atEnd);
        log.clear();
        if (c.direction == 2) {
            EXPECT_EQ(v->GetVelocity().x, 0.0f);
            EXPECT_EQ(v->GetVelocity().y, 0.0f);
        }
        for (int i = 0; i < 3; ++i) {
            frame();
        }
        EXPECT_EQ(log, c.afterFrames);
        EXPECT_FALSE(v->IsDecelerating());
        // The next case puts its view in the same place, so this one must not stay there to take
        // the touch.
        v->removeFromParentAndCleanup(true);
    }
}

TEST_F(ScrollViewTest, BothWaysViewDragsOnlyOnVerticalMovementPastTheThreshold)
{
    BWUIScrollView* v = makeView(2, EMExtent(1000, 1000));
    log.clear();
    down(150, 150);
    move(200, 150);
    move(250, 150);
    EXPECT_FALSE(v->IsDragging());
    // Not dragging: every move re-sends Press and the move to the pressed child.
    EXPECT_EQ(log, (Log{ "C1", "C3", "C1", "C4", "C1", "C4" }));
    EXPECT_EQ(x(v), 0.0f);
    up(250, 150);

    struct Case {
        float dy;
        bool drags;
    };
    // The threshold lies between 5 and 6 units and holds for both signs, whereas the 100 units
    // sideways above started nothing.
    for (const Case& c : { Case{ 5.0f, false }, Case{ 6.0f, true }, Case{ -6.0f, true } }) {
        SCOPED_TRACE(c.dy);
        log.clear();
        down(150, 150);
        move(150, 150 + c.dy);
        EXPECT_EQ(v->IsDragging(), c.drags);
        if (c.drags) {
            // The pressed child is cancelled, then the widget under the finger hears the same pair.
            EXPECT_EQ(log, (Log{ "C1", "C3", "DragBegin", "C2", "C6", "C2", "C6" }));
            EXPECT_EQ(contain->GetCapturedWidget(), v);
        } else {
            EXPECT_EQ(log, (Log{ "C1", "C3", "C1", "C4" }));
        }
        up(150, 150 + c.dy);
        EXPECT_EQ(contain->GetCapturedWidget(), nullptr);
        // Ends any motion the release began, so that the next case starts from rest.
        v->StopScroll();
    }
}

TEST_F(ScrollViewTest, RubberBandStopsAThirdOfTheViewPastTheTopAndPushesBackBeyond)
{
    BWUIScrollView* v = makeView(1, EMExtent(200, 600));
    // The start limit shows the top of the content: 200 - 600 = -400. Dragging down from there
    // pulls y below the limit.
    v->SetContentOffset(v->GetStartLimit(), false);
    ASSERT_EQ(y(v), -400.0f);
    down(200, 250);
    float fy = 250;
    // The finger travels 600 units and ends far below the view, yet the content must stay above
    // -400 - 66.7 = -466.7.
    for (int i = 0; i < 300; ++i) {
        fy -= 2;
        move(200, fy);
    }
    EXPECT_GT(y(v), -400.0f - 200.0f / 3.0f);
    EXPECT_LT(y(v), -460.0f);
    up(200, fy);
    framesUntil([&] { return !v->IsAnimating(); });
    EXPECT_NEAR(y(v), -400.0f, 1e-3f);

    // One long move overshoots; the next downward move then pulls the content back up.
    down(200, 250);
    // Six units get the drag going; the next step of 200 then crosses the band's edge in a single
    // move.
    move(200, 244);
    move(200, 44);
    const float beyond = y(v);
    EXPECT_LT(beyond, -400.0f - 200.0f / 3.0f);
    move(200, 34);
    EXPECT_GT(y(v), beyond);
    up(200, 34);
}

TEST_F(ScrollViewTest, FlickOf300UnitsIn100MsGlidesForAbout900Ms)
{
    BWUIScrollView* v = makeView(1, EMExtent(200, 5000));
    // From -4800 there is far more room than the 300 units of drag and about 1350 of glide, so the
    // glide ends by losing speed and not at a limit.
    v->SetContentOffset(v->GetStartLimit(), false);
    log.clear();
    SetTime(3000.0);
    down(200, 150);
    // These 10 units start the drag and do not count towards the speed: 300 units in 0.1 seconds
    // give 3000, where 310 would give 3100.
    move(200, 160);
    for (int i = 1; i <= 3; ++i) {
        SetTime(3000.0 + 0.025 * i);
        move(200, 160 + 100.0f * i);
    }
    SetTime(3000.1);
    up(200, 460);
    EXPECT_NEAR(v->GetVelocity().y, 3000.0f, 0.5f);
    // The speed has to run out in 0.9 seconds: 3000 / 0.9 = 3333.33, against the direction of
    // movement.
    EXPECT_NEAR(v->GetDeceleration().y, -3333.33f, 0.5f);
    ASSERT_TRUE(v->IsDecelerating());
    const float before = y(v);
    const int frames = framesUntil([&] { return !v->IsDecelerating(); });
    // One frame starts the timer; the glide ends when the velocity has run out.
    EXPECT_NEAR((frames - 1) / 60.0, 0.9, 0.05);
    // Under constant deceleration the distance is half of speed times time, 1350 units; the margin
    // allows for whole frames.
    EXPECT_NEAR(y(v) - before, 0.5f * 3000.0f * 0.9f, 60.0f);
    EXPECT_EQ(heard(), (Log{ "DragBegin", "DragEnd", "DecelerateBegin", "DecelerateEnd", "ScrollEnd" }));
}

TEST_F(ScrollViewTest, PagerSnapsToTheNearerPageOrTheFlickedOne)
{
    struct Case {
        float startX;
        float move1;
        float move2;
        double lift;
        float endX;
        bool turned;
    };
    // The first three cases all let go at -500, between the pages at -320 and -640, so only the
    // lift time and the direction of the move decide. Lifting after 0.05 seconds is a flick, after
    // 0.5 a slow release.
    const Case cases[] = {
        { -490, -6, -4, 0.5, -640, false },   // remainder 180: the slow release settles left
        { -510, 6, 4, 0.05, -320, true },     // a flick right takes the page to the right
        { -490, -6, -4, 0.05, -640, true },   // a flick left the one to the left
        { -630, -6, -4, 0.5, -640, false },   // already on a page boundary: stays
        { -49990, -6, -4, 0.5, -49920, false }, // far out: the remainder (80) must not wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startX);
        Pager* p = Pager::make();
        p->SetDirection(0);
        place(p, 100, 100, 320, 100);
        // The lowest offset is 320 - 60000 = -59680, so even the far case is not clamped.
        p->SetContentSize(EMExtent(60000, 100));
        p->SetDelegate(&delegate);
        p->SetContentOffset(EMCoord(c.startX, 0), false);
        log.clear();
        SetTime(4000.0);
        down(300, 150);
        move(300 + c.move1, 150);
        move(300 + c.move1 + c.move2, 150);
        // Both moves must count in full, including the one that passes the threshold, or the
        // remainders in the table would be wrong.
        ASSERT_NEAR(x(p), c.startX + c.move1 + c.move2, 1e-3f);
        SetTime(4000.0 + c.lift);
        up(300 + c.move1 + c.move2, 150);
        framesUntil([&] { return !p->IsAnimating(); });
        EXPECT_NEAR(x(p), c.endX, 0.02f);
        // Only the fourth case is left exactly on its end position, -630 - 10 = -640; it gets no
        // animation and no ScrollEnd either.
        const bool animated = c.endX != c.startX + c.move1 + c.move2;
        Log expected{ "DragBegin", "DragEnd" };
        if (animated) {
            expected.insert(expected.end(), { "AnimationBegin", "AnimationEnd", "ScrollEnd" });
        }
        if (c.turned) {
            // PageTurned follows ScrollEnd and is sent for flicks only: the slow release that
            // settles on -640 does not report it.
            expected.push_back("PageTurned");
        }
        EXPECT_EQ(heard(), expected);
        p->removeFromParentAndCleanup(true);
    }
}

TEST_F(ScrollViewTest, ReleaseOutOfBoundsSpringsBackExactlyToTheLimit)
{
    BWUIScrollView* v = makeView(2, EMExtent(700, 900));
    v->SetContentOffset(v->GetStartLimit(), false);
    log.clear();
    down(200, 250);
    move(200, 230);
    move(200, 190);
    ASSERT_LT(y(v), v->GetStartLimit().y);
    // The press was at 1000.0, the time set in SetUp, so this is a slow release with no flick in
    // it.
    SetTime(1001.0);
    up(200, 190);
    EXPECT_TRUE(v->IsBouncing());
    const int frames = framesUntil([&] { return !v->IsAnimating(); });
    // Twelve frames are 0.2 seconds, counting the one that starts the timer.
    EXPECT_LE(frames, 12);
    EXPECT_NEAR(y(v), v->GetStartLimit().y, 1e-3f);
    EXPECT_FALSE(v->IsBouncing());
    EXPECT_EQ(heard(), (Log{ "DragBegin", "DragEnd", "AnimationBegin", "AnimationEnd", "ScrollEnd" }));
}

TEST_F(ScrollViewTest, AnimatedOffsetsMoveInWholePercentsAndEndOnTheDistance)
{
    BWUIScrollView* v = makeView(1, EMExtent(200, 1000));
    v->SetContentOffset(EMCoord(0, -500), false);
    log.clear();

    // To where it already is: still an end and a scroll end, never a begin.
    v->SetContentOffset(EMCoord(0, -500), true);
    framesUntil([&] { return !v->IsAnimating(); });
    EXPECT_EQ(log, (Log{ "AnimationEnd", "ScrollEnd" }));

    log.clear();
    v->SetContentOffset(EMCoord(0, -410), true);
    // Had this been taken up, the view would not come to rest at -410 below.
    v->ScrollByAnimated(EMCoord(0, 300));  // ignored while one runs
    frame();  // starts the timer
    frame();
    // ceiling(11.1) = 12 per cent of 90.
    EXPECT_NEAR(y(v), -500.0f + 10.8f, 1e-3f);
    framesUntil([&] { return !v->IsAnimating(); });
    EXPECT_NEAR(y(v), -410.0f, 1e-3f);
    EXPECT_NEAR(v->GetScrollOffset().y, -410.0f, 1e-3f);
    EXPECT_EQ(log, (Log{ "AnimationEnd", "ScrollEnd" }));

    // Clamped to the limits.
    v->SetContentOffset(EMCoord(50, 100), false);
    EXPECT_EQ(y(v), 0.0f);
    EXPECT_EQ(x(v), 0.0f);
}

TEST_F(ScrollViewTest, SmallContentFillsTheViewAndBothLimitsAreZero)
{
    BWUIScrollView* v = makeView(2, EMExtent(50, 80));
    // Content smaller than the view is enlarged to the view's 200 x 200, which makes both limits
    // 200 - 200 = 0 instead of positive.
    EXPECT_EQ(v->GetContainer()->getContentSize().width, 200.0f);
    EXPECT_EQ(v->GetContainer()->getContentSize().height, 200.0f);
    for (const EMCoord& c : { v->GetStartLimit(), v->GetEndLimit() }) {
        EXPECT_EQ(c.x, 0.0f);
        EXPECT_EQ(c.y, 0.0f);
    }
    v->SetContentSize(EMExtent(300, 500));
    // The start is the top left corner, y = 200 - 500 = -300; the end is the bottom right, x = 200
    // - 300 = -100.
    EXPECT_EQ(v->GetStartLimit().y, -300.0f);
    EXPECT_EQ(v->GetEndLimit().x, -100.0f);
    EXPECT_EQ(v->GetEndLimit().y, 0.0f);
}

TEST_F(ScrollViewTest, ADragNeedsTheCaptureThatAnotherWidgetHolds)
{
    BWUIScrollView* v = makeView(1, EMExtent(200, 1000));
    // Drops the pool's references, so that taking the view out of the tree further down really
    // destroys it. The view must already be placed here, since the tree then keeps it alive.
    drain();
    BWUIWidget* other = BWUIWidget::create();
    place(other, 500, 100, 50, 50);
    ASSERT_TRUE(contain->SetCapturedWidget(other));
    BWUIEventDispatcher* d = BWUIEventDispatcher::GetInstance();
    log.clear();
    // Sent straight to the view and not through the input manager, so the 50-unit move reaches it
    // whoever holds the capture.
    d->DispatchEvent(v, 3, EMCoord(150, 150));
    d->DispatchEvent(v, 4, EMCoord(150, 200));
    EXPECT_FALSE(v->IsDragging());
    EXPECT_EQ(y(v), 0.0f);
    EXPECT_EQ(std::count(log.begin(), log.end(), "DragBegin"), 0);
    // The second half needs the capture free for the view's own drag.
    contain->ReleaseCapturedWidget();

    // A view destroyed mid-drag leaves no capture behind.
    down(150, 150);
    move(150, 170);
    ASSERT_EQ(contain->GetCapturedWidget(), v);
    v->removeFromParentAndCleanup(true);
    EXPECT_EQ(contain->GetCapturedWidget(), nullptr);
    // The finger still lifts after its view is gone; this also releases the fixture's touch.
    up(150, 170);
}

TEST_F(ScrollViewTest, PressedChildOutlivesAContainerRefilledDuringTheTouch)
{
    BWUIScrollView* v = makeView(1, EMExtent(200, 1000));
    // While the pool still held the child, removing it from the container could not show that the
    // view keeps it alive.
    drain();
    log.clear();
    down(150, 150);
    ASSERT_EQ(v->GetPressedChild(), child);
    // The container held the child's last reference but the view's.
    v->GetContainer()->removeAllChildrenWithCleanup(true);
    v->AddWidget(Recorder::make("N", 0, 0, 200, 1000, &log));
    up(150, 150);
    // The old child gets its closing pair although it has left the tree, and the new one under the
    // finger hears only the last event. Afterwards the view lets go of the old child, so the child
    // pointer must not be used again.
    EXPECT_EQ(log, (Log{ "C1", "C3", "DragEnd", "ScrollEnd", "C2", "C6", "N6" }));
    EXPECT_EQ(v->GetPressedChild(), nullptr);
}

struct WedgeOwner
{
    void OnMoved(BWUIEvent*) { ++moves; }
    int moves = 0;
};

TEST_F(ScrollViewTest, WithoutScrollingTouchesStillReachChildrenAndTheViewsWedges)
{
    BWUIScrollView* v = makeView(1, EMExtent(200, 1000));
    v->SetAllowScroll(false);
    // Declared before the wedge that points to it, so it is destroyed after it.
    WedgeOwner owner;
    BWUIEventWedge<WedgeOwner> wedge(&owner);
    wedge.AddEventHandler(v, BWUIEventType::TouchMovedInside, &WedgeOwner::OnMoved);
    log.clear();
    down(150, 150);
    move(150, 200);
    move(150, 250);
    EXPECT_FALSE(v->IsDragging());
    EXPECT_EQ(y(v), 0.0f);
    // The view's own handler hears both moves, although the child is sent them too.
    EXPECT_EQ(owner.moves, 2);
    up(150, 250);
    EXPECT_EQ(log, (Log{ "C1", "C3", "C1", "C4", "C1", "C4", "DragEnd", "ScrollEnd", "C2", "C5", "C7" }));
    // The view stays in the scene until TearDown, while the owner and the wedge end with this
    // function, so the handlers have to go first.
    wedge.RemoveAllEventHandlers();
}

TEST_F(ScrollViewTest, CloneCopiesDirectionScrollingAndOffsetButNoContent)
{
    BWUIScrollView* v = makeView(0, EMExtent(900, 200));
    v->SetAllowScroll(false);
    // Setting the offset from code works with scrolling switched off; -300 lies within the range
    // from 200 - 900 = -700 to 0.
    v->SetContentOffset(EMCoord(-300, 0), false);
    BWUIScrollView* c = dynamic_cast<BWUIScrollView*>(v->Clone());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetDirection(), 0);
    EXPECT_FALSE(c->IsAllowScroll());
    EXPECT_EQ(c->GetContainer()->getContentSize().width, 900.0f);
    EXPECT_EQ(x(c), -300.0f);
    EXPECT_EQ(c->GetContainer()->GetWidgetCount(), 0u);
    EXPECT_EQ(c->GetDelegate(), nullptr);
    // The one widget is the clone's own container, which is empty although the source view holds a
    // child.
    EXPECT_EQ(c->GetWidgetCount(), 1u);
}

} // namespace
