// The GL view: the design-resolution policies, viewport and scissor in points, the view name and the
// five touch slots.
#include "EMEGLView.h"
#include "EMGL.h"
#include "EMTestGL.h"
#include "RecordingTouchDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace ember;
using ember::test::EMTestGL;
using ember::test::RecordingTouchDelegate;

namespace {

// The protocol alone, for the arithmetic that needs no surface.
class PlainView : public EMEGLViewProtocol
{
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

} // namespace

// With a 1136x640 frame and a 960x640 design the plain ratios are 1136/960 = 1.18333 across and
// 640/640 = 1 down. Each policy combines these two numbers differently.
TEST(EMEGLViewDesignResolution, PoliciesForAWideFrame)
{
    struct Case
    {
        ResolutionPolicy policy;
        // Exact fit keeps both ratios, no border uses the larger for both axes, show all the
        // smaller. Fixed height uses the vertical ratio for both axes, fixed width the horizontal
        // one.
        float scaleX, scaleY;
        // Only the fixed policies change the design size: fixed height widens it to 1136 / 1 =
        // 1136, and fixed width makes it 640 / 1.18333 = 540.845 high, rounded up to 541.
        float designW, designH;
        // The scaled design centred in the frame, in pixels. Show all gives x = (1136 - 960) / 2 =
        // 88; no border gives a height of 640 * 1.18333 = 757.333 and y = (640 - 757.333) / 2 =
        // -58.667. Fixed width is slightly off centre from its rounding: 541 * 1.18333 = 640.183,
        // so y = -0.0917.
        float vpX, vpY, vpW, vpH;
        // In design points. No border crops the height to 640 / 1.18333 = 540.845, and the origin
        // below is half of what is lost: (640 - 540.845) / 2 = 49.577.
        float visibleW, visibleH;
        float originX, originY;
    };
    const Case cases[] = {
        { kResolutionExactFit, 1.1833333f, 1.0f, 960, 640, 0, 0, 1136, 640, 960, 640, 0, 0 },
        { kResolutionNoBorder, 1.1833333f, 1.1833333f, 960, 640, 0, -58.666667f, 1136, 757.33333f, 960, 540.84507f, 0,
          49.577465f },
        { kResolutionShowAll, 1.0f, 1.0f, 960, 640, 88, 0, 960, 640, 960, 640, 0, 0 },
        { kResolutionFixedHeight, 1.0f, 1.0f, 1136, 640, 0, 0, 1136, 640, 1136, 640, 0, 0 },
        { kResolutionFixedWidth, 1.1833333f, 1.1833333f, 960, 541, 0, -0.0916667f, 1136, 640.18333f, 960, 541, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.policy));
        // A new view for each case, so no policy or design size carries over from the one before.
        PlainView view;
        view.setFrameSize(1136, 640);
        view.setDesignResolutionSize(960, 640, c.policy);
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-5);
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-5);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, c.designW);
        EXPECT_FLOAT_EQ(view.getDesignResolutionSize().height, c.designH);
        const EMBounds& vp = view.getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.vpX, 1e-3);
        EXPECT_NEAR(vp.origin.y, c.vpY, 1e-3);
        EXPECT_NEAR(vp.size.width, c.vpW, 1e-3);
        EXPECT_NEAR(vp.size.height, c.vpH, 1e-3);
        EXPECT_NEAR(view.getVisibleSize().width, c.visibleW, 1e-3);
        EXPECT_NEAR(view.getVisibleSize().height, c.visibleH, 1e-3);
        EXPECT_NEAR(view.getVisibleOrigin().x, c.originX, 1e-3);
        EXPECT_NEAR(view.getVisibleOrigin().y, c.originY, 1e-3);
        EXPECT_EQ(view.getResolutionPolicy(), c.policy);
    }
}

TEST(EMEGLViewDesignResolution, ZeroSizeChangesNothing)
{
    PlainView view;
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(0, 640, kResolutionShowAll);
    view.setDesignResolutionSize(960, 0, kResolutionShowAll);
    EXPECT_EQ(view.getResolutionPolicy(), kResolutionUnKnown);
    // A zero in either dimension rejects the whole call, so the design size is still the one
    // setFrameSize gave it.
    EXPECT_FLOAT_EQ(view.getDesignResolutionSize().width, 1136);
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.0f);
}

TEST(EMEGLViewDesignResolution, ContentScaleFactorAfterAPolicyIsFatal)
{
    EMTestGL gl(64, 32);
    ASSERT_TRUE(gl.isReady());
    EMEGLView* view = EMEGLView::sharedOpenGLView();
    EXPECT_TRUE(view->setContentScaleFactor(2.0f));
    // Until a policy is chosen, the content scale factor sets the view's scale directly.
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.0f);
    view->setDesignResolutionSize(32, 16, kResolutionShowAll);
    // The death check runs the call in a child process and matches the assertion's text, so this
    // process carries on with its view unchanged.
    EXPECT_DEATH(view->setContentScaleFactor(1.0f), "m_eResolutionPolicy == kResolutionUnKnown");
}

TEST(EMEGLViewGL, ViewportAndScissorMapDesignPointsToPixels)
{
    EMTestGL gl(200, 100);
    ASSERT_TRUE(gl.isReady());
    PlainView view;
    view.setFrameSize(200, 100);
    view.setDesignResolutionSize(100, 100, kResolutionShowAll);  // scale 1, viewport x 50
    // Points are scaled, then shifted by the viewport origin: x = 10 * 1 + 50 = 60, while y stays
    // 20 because the viewport starts at 0 there.
    view.setViewPortInPoints(10, 20, 30, 40);
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[0], 60);
    EXPECT_EQ(vp[1], 20);
    EXPECT_EQ(vp[2], 30);
    EXPECT_EQ(vp[3], 40);

    EXPECT_FALSE(view.isScissorEnabled());
    // Enabled through GL and not through the view, which shows that the view reports the live GL
    // state.
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view.isScissorEnabled());
    view.setScissorInPoints(5, 6, 7, 8);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 55);
    EXPECT_EQ(box[1], 6);
    // Reading back undoes the mapping: (55 - 50) / 1 = 5.
    EMBounds back = view.getScissorRect();
    EXPECT_FLOAT_EQ(back.origin.x, 5);
    EXPECT_FLOAT_EQ(back.origin.y, 6);
    EXPECT_FLOAT_EQ(back.size.width, 7);
    EXPECT_FLOAT_EQ(back.size.height, 8);
}

TEST(EMEGLViewName, KeepsAtMostFiftyBytesAndIgnoresEmpty)
{
    PlainView view;
    view.setViewName("first");
    view.setViewName("");
    view.setViewName(nullptr);
    EXPECT_STREQ(view.getViewName(), "first");
    std::string sixty(60, 'n');
    view.setViewName(sixty.c_str());
    // Of the 60 bytes the first 50 are kept; the longer name is cut, not refused.
    EXPECT_EQ(std::string(view.getViewName()), std::string(50, 'n'));
}

TEST(EMEGLViewTouches, SixFingersTakeFiveSlotsAndTheLowestFreeSlotIsReused)
{
    PlainView view;
    view.setFrameSize(100, 100);
    RecordingTouchDelegate rec;
    view.setTouchDelegate(&rec);

    int32_t ids[6] = { 11, 12, 13, 14, 15, 16 };
    float xs[6] = { 1, 2, 3, 4, 5, 6 };
    float ys[6] = { 10, 20, 30, 40, 50, 60 };
    view.handleTouchesBegin(6, ids, xs, ys);
    // All new fingers of one call arrive in a single dispatch, here with five touches, since
    // finger 16 found no free slot.
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].kind, "began");
    std::vector<int> slots = rec.calls[0].slots;
    // Sorted because the order of touches within the set is not part of what is tested.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<int>{ 0, 1, 2, 3, 4 }));
    EXPECT_EQ(EMEGLViewProtocol::getUsedTouchSlotCount(), 5u);

    // The sixth finger is unknown to the table: its move dispatches nothing.
    int32_t sixth[1] = { 16 };
    view.handleTouchesMove(1, sixth, xs, ys);
    EXPECT_EQ(rec.calls.size(), 1u);

    // Lifting the third finger frees slot 2; the next new finger takes it.
    int32_t third[1] = { 13 };
    float ex[1] = { 7 }, ey[1] = { 8 };
    view.handleTouchesEnd(1, third, ex, ey);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[1].kind, "ended");
    ASSERT_EQ(rec.calls[1].slots, (std::vector<int>{ 2 }));
    EXPECT_FLOAT_EQ(rec.calls[1].points[0].x, 7);
    EXPECT_FLOAT_EQ(rec.calls[1].points[0].y, 8);

    int32_t next[1] = { 21 };
    view.handleTouchesBegin(1, next, ex, ey);
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[2].slots, (std::vector<int>{ 2 }));

    // A finger already down does not begin again.
    view.handleTouchesBegin(1, next, ex, ey);
    EXPECT_EQ(rec.calls.size(), 3u);

    // The five fingers that hold slots now: 13 was lifted and replaced by 21, and 16 never got
    // one.
    int32_t all[5] = { 11, 12, 14, 15, 21 };
    float zx[5] = { 0 }, zy[5] = { 0 };
    view.handleTouchesCancel(5, all, zx, zy);
    EXPECT_EQ(rec.calls.back().kind, "cancelled");
    EXPECT_EQ(rec.calls.back().slots.size(), 5u);
    // The count is asked of the class, not of this view, so slots left in use would carry over
    // into later tests.
    EXPECT_EQ(EMEGLViewProtocol::getUsedTouchSlotCount(), 0u);
}

TEST(EMEGLViewTouches, UnknownIdentityEndsWithAnEmptySetButDoesNotMove)
{
    PlainView view;
    RecordingTouchDelegate rec;
    view.setTouchDelegate(&rec);
    int32_t ids[1] = { 99 };
    float xs[1] = { 1 }, ys[1] = { 2 };
    view.handleTouchesMove(1, ids, xs, ys);
    EXPECT_TRUE(rec.calls.empty());
    // Unlike a move, an end is dispatched even when no finger matched, so a delegate must cope
    // with an empty set.
    view.handleTouchesEnd(1, ids, xs, ys);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].kind, "ended");
    EXPECT_TRUE(rec.calls[0].slots.empty());
}

TEST(EMEGLViewTouches, PositionsConvertThroughViewportAndScale)
{
    PlainView view;
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(960, 640, kResolutionShowAll);  // scale 1, viewport x 88
    RecordingTouchDelegate rec;
    view.setTouchDelegate(&rec);
    int32_t ids[1] = { 1 };
    float xs[1] = { 100 }, ys[1] = { 50 };
    view.handleTouchesBegin(1, ids, xs, ys);
    xs[0] = 130;
    view.handleTouchesMove(1, ids, xs, ys);
    ASSERT_EQ(rec.calls.size(), 2u);
    // The viewport offset is taken off before dividing by the scale: (100 - 88) / 1 = 12, and
    // after the move (130 - 88) / 1 = 42.
    EXPECT_FLOAT_EQ(rec.calls[0].points[0].x, 12);
    EXPECT_FLOAT_EQ(rec.calls[1].points[0].x, 42);
    EXPECT_FLOAT_EQ(rec.calls[1].points[0].y, 50);
    // Lifts the finger so that its slot is free for the tests that follow.
    view.handleTouchesEnd(1, ids, xs, ys);
}
