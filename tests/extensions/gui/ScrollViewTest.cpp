// The scroll view driven by touches through the dispatcher and stepped time: clamping at the edges
// with bounce off and on, the bounce back, inertia after a flick, and taking over a child's drag.
#include "GUIFixture.h"

#include <algorithm>

namespace guitest {
namespace {

// A vertical view of 40 x 60 at (10, 2) whose inner container is 300 high.
class ScrollViewTest : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        view = ScrollView::create();
        view->setName("v");
        view->setSize(EMExtent(40, 60));
        view->setPosition(EMCoord(10, 2));
        view->setInnerContainerSize(EMExtent(40, 300));
        view->addScrollViewEventListener(recorder, scrollvieweventselector(Recorder::onScroll));
        group->addWidget(view);
    }
    // Both edges are in the view's coordinates: a top of 60 is flush with the view's top and a
    // bottom of 0 with its bottom.
    float innerTop() { return view->getInnerContainer()->getTopInParent(); }
    float innerBottom() { return view->getInnerContainer()->getBottomInParent(); }
    // Press at (30, y0), `moves` moves of dy each, the scheduler stepped `dt` after each one.
    void drag(float y0, float dy, int moves, float dt)
    {
        send(0, 30, y0);
        for (int i = 1; i <= moves; ++i) {
            // Time passes before the move, so a release right after the drag follows the last move
            // without delay.
            step(dt);
            send(1, 30, y0 + dy * i);
        }
    }

    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, StartsWithTheTopFlushAndKeepsAtLeastTheViewSize)
{
    EXPECT_FLOAT_EQ(innerTop(), 60);
    // A size smaller than the view is raised to it on both axes, here from 10 x 10 to 40 x 60.
    view->setInnerContainerSize(EMExtent(10, 10));
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().width, 40);
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, 60);
    EXPECT_FLOAT_EQ(innerTop(), 60);
    EXPECT_EQ(view->getDescription(), "ScrollView");
}

TEST_F(ScrollViewTest, WithoutBounceADragPastTheTopStopsFlush)
{
    recorder->log.clear();
    // Each of the three moves is clamped in full and still reports a scroll and then the top edge;
    // the release adds nothing.
    drag(30, -10, 3, 0.05f);
    send(2, 30, 0);
    EXPECT_FLOAT_EQ(innerTop(), 60);
    EXPECT_EQ(recorder->log, (Log{ "v:s4", "v:s0", "v:s4", "v:s0", "v:s4", "v:s0" }));
    // Upward it scrolls freely until the bottom is flush.
    recorder->log.clear();
    // The bottom starts at 60 - 300 = -240. Moves of 100 bring it to -140 and -40, and the third
    // is cut to 40, so only that one reports the bottom edge.
    drag(5, 100, 3, 0.001f);
    EXPECT_FLOAT_EQ(innerBottom(), 0);
    EXPECT_EQ(recorder->log, (Log{ "v:s4", "v:s4", "v:s4", "v:s1" }));
    send(2, 30, 305);
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollViewTest, WithBounceTheTopGoesAThirdDownAndComesBackInAFifthOfASecond)
{
    view->setBounceEnabled(true);
    // The finger goes down 40, but the top may leave its edge by no more than a third of the
    // view's height, 20.
    drag(10, -10, 4, 0.05f);
    EXPECT_FLOAT_EQ(innerTop(), 40);  // 60 - 60/3
    recorder->log.clear();
    send(2, 30, -30);
    EXPECT_TRUE(view->isBouncing());
    EXPECT_EQ(recorder->log, (Log{ "v:s0" }));
    // After 0.15 s the bounce is still under way; two more steps pass the 0.2 s mark, and the end
    // is reported once.
    step(0.05f, 3);
    EXPECT_LT(innerTop(), 60);
    EXPECT_TRUE(view->isBouncing());
    step(0.05f, 2);
    EXPECT_FLOAT_EQ(innerTop(), 60);
    EXPECT_FALSE(view->isBouncing());
    EXPECT_EQ(recorder->log.back(), "v:s5");
    EXPECT_EQ(std::count(recorder->log.begin(), recorder->log.end(), "v:s5"), 1);
}

TEST_F(ScrollViewTest, InertiaNeedsALongerPressThanOneFrame)
{
    // Exactly 0.016 s does not count as longer than a frame. In the last case 10 points in 0.032 s
    // give about 312 points per second.
    struct Case {
        float pressTime;
        bool inertia;
    } cases[] = { { 0.016f, false }, { 0.008f, false }, { 0.032f, true } };
    for (const Case& c : cases) {
        view->setInnerContainerSize(EMExtent(40, 300));
        send(0, 30, 10);
        step(c.pressTime);
        send(1, 30, 20);
        send(2, 30, 20);
        EXPECT_EQ(view->isAutoScrolling(), c.inertia) << c.pressTime;
        // Long enough for the inertia to die out, so the next case starts at rest.
        step(5.0f);
        EXPECT_FALSE(view->isAutoScrolling());
    }
}

TEST_F(ScrollViewTest, AFlickStartsAtTheSpeedCapAndSlowsAtAThousandPointsPerSecondSquared)
{
    // The tall container leaves 2940 points of travel, so no edge cuts short the 1092 this test
    // uses.
    view->setInnerContainerSize(EMExtent(40, 3000));
    const float start = innerBottom();
    send(0, 30, 10);
    step(0.1f, 2);
    send(1, 30, 610);
    send(2, 30, 610);
    ASSERT_TRUE(view->isAutoScrolling());
    EXPECT_NEAR(innerBottom() - start, 600, 0.01);
    // 600 points in 0.2 s is capped to 1000 points per second: v(t) = 1000 - 1000 t, so the first
    // eighth of a second covers 117.1875 points and the second 101.5625.
    const float dt = 0.125f;
    step(dt);
    EXPECT_FLOAT_EQ(innerBottom() - start, 600 + 117.1875f);
    step(dt);
    EXPECT_FLOAT_EQ(innerBottom() - start, 600 + 218.75f);
    // Seven steps make 0.875 s: 875 - 382.8125 = 492.1875 points, with a speed of 125 left.
    step(dt, 5);
    EXPECT_FLOAT_EQ(innerBottom() - start, 600 + 492.1875f);
    EXPECT_TRUE(view->isAutoScrolling());
    // At 1 s the speed reaches 0: the inertia ends without another step.
    step(dt);
    EXPECT_FALSE(view->isAutoScrolling());
    // The whole way to a stop would be 500 points; the last 7.8125 are not moved.
    EXPECT_FLOAT_EQ(innerBottom() - start, 600 + 492.1875f);
}

TEST_F(ScrollViewTest, FreeDirectionChecksTheEdgesTheOffsetsMoveTowards)
{
    // A 100 x 100 inner container with its left and top flush with the view (40 x 60).
    view->setDirection(ScrollViewDirectionBoth);
    view->setInnerContainerSize(EMExtent(100, 100));
    // From its start the container can go 60 left and 40 up, but not right or down. The call
    // returns true when neither offset was cut, and a cut axis reports its edge after the scroll
    // event: 2 left, 3 right, 0 top, 1 bottom. Offsets of 0, 0 report no edge although two are
    // flush.
    struct Case {
        float dx, dy;
        bool unclamped;
        EMCoord moved;
        Log events;
    } cases[] = {
        { 5, 5, false, EMCoord(0, 5), { "v:s4", "v:s2" } },
        { -5, -5, false, EMCoord(-5, 0), { "v:s4", "v:s0" } },
        { -5, 5, true, EMCoord(-5, 5), { "v:s4" } },
        { 5, -5, false, EMCoord(0, 0), { "v:s4", "v:s2", "v:s0" } },
        { 0, 50, false, EMCoord(0, 40), { "v:s4", "v:s1" } },
        { -70, 0, false, EMCoord(-60, 0), { "v:s4", "v:s3" } },
        { 0, 0, true, EMCoord(0, 0), { "v:s4" } },
    };
    for (const Case& c : cases) {
        view->getInnerContainer()->setPosition(EMCoord(0, -40));
        recorder->log.clear();
        EXPECT_EQ(view->scrollChildren(c.dx, c.dy), c.unclamped) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionX(), c.moved.x) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), -40 + c.moved.y) << c.dx << "," << c.dy;
        EXPECT_EQ(recorder->log, c.events) << c.dx << "," << c.dy;
    }
}

TEST_F(ScrollViewTest, AChildDraggedMoreThanFivePointsLosesItsPressAndCancels)
{
    struct Case {
        float distance;
        Log events;
        bool moved;
    } cases[] = { { 5, { "b:t0", "b:t1", "b:t2" }, false }, { 6, { "b:t0", "b:t1", "b:t3" }, true } };
    for (const Case& c : cases) {
        view->removeAllChildren();
        view->setInnerContainerSize(EMExtent(40, 300));
        // The button's centre is at 280 - 240 + 2 = 42 in the world, so it spans y 27 to 57. The
        // press at 40 and the move to 46 are both inside it: the highlight is lost to the scroll
        // view, not to the finger leaving.
        LookWidget* button = LookWidget::create("b", 20, 280, 30, 30);
        recorder->listen(button);
        view->addChild(button);
        recorder->log.clear();
        const float top = innerTop();
        send(0, 30, 40);
        EXPECT_EQ(button->getBrightStyle(), BrightStyleHighlight);
        send(1, 30, 40 + c.distance);
        EXPECT_EQ(button->getBrightStyle(), c.moved ? BrightStyleNormal : BrightStyleHighlight) << c.distance;
        EXPECT_EQ(innerTop() != top, c.moved) << c.distance;
        send(2, 30, 40 + c.distance);
        Log touches;
        // The log also holds the view's own scroll events, which are left out here.
        for (const std::string& e : recorder->log) {
            if (e.compare(0, 3, "b:t") == 0) {
                touches.push_back(e);
            }
        }
        EXPECT_EQ(touches, c.events) << c.distance;
    }
}

} // namespace
} // namespace guitest
