// Touchable armatures driven through the director's touch dispatcher: hit tests in the parent's
// space against the bone named like the armature (or a set rectangle), press against drag, the
// order of the callbacks, registration and the click by hand.
#include "CharacterFixture.h"

#include "EMArray.h"
#include "EMSet.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "TargetedTouchArmature.h"

using chartest::CharacterFixture;
using ember::EMCoord;

namespace {

// Writes all four kinds of callback into one log, so that their order against each other can be
// checked and not just their number.
struct Target : ITargetedArmatureTouchSelector
{
    void OnEvent(int kind, ember::EMTouch*, const EMCoord* p, TargetedTouchArmature*)
    {
        log.push_back("event" + std::to_string(kind));
        last = *p;
    }
    void OnClick(TargetedTouchArmature*, ember::EMTouch* t, const EMCoord* p)
    {
        // A click made by PerformClick arrives with a null touch and gets its own entry. Click
        // handlers must not use the touch without checking it.
        log.push_back(t ? "click" : "click without touch");
        last = *p;
    }
    void OnPress(TargetedTouchArmature*, ember::EMTouch*) { log.push_back("press"); }
    void OnRelease(TargetedTouchArmature*, ember::EMTouch*) { log.push_back("release"); }
    std::vector<std::string> log;
    EMCoord last;
};

class TouchArmatureTest : public CharacterFixture
{
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
        // here. After an early return parent and touch stay null, which is why TearDown tests
        // them.
        if (HasFatalFailure()) {
            return;
        }
        parent = ember::EMNode::create();
        parent->retain();
        parent->setAnchorPoint(EMCoord(0.5f, 0.0f));
        // Moves the parent away from the origin, so that points in its space differ from screen
        // points and a mix-up of the two is noticed.
        parent->setPosition(EMCoord(32, 20));
        touch = new ember::EMTouch();
    }
    void TearDown() override
    {
        if (parent) {
            // The armatures leave the parent before it is released, and both steps come before the
            // base fixture takes down what they rely on.
            parent->removeAllChildrenWithCleanup(true);
            parent->release();
        }
        if (touch) {
            touch->release();
        }
        CharacterFixture::TearDown();
    }

    // A touchable armature in the parent, with every callback pointed at the target.
    TargetedTouchArmature* Make(const char* name)
    {
        TargetedTouchArmature* armature = TargetedTouchArmature::create(name);
        // An unknown name gives null, which is passed on for the caller to assert on.
        if (!armature) {
            return nullptr;
        }
        parent->addChild(armature);
        TouchSelector selector;
        selector.target = &target;
        selector.touchEvent = armature_touch_event_selector(Target::OnEvent);
        selector.click = armature_click_selector(Target::OnClick);
        selector.press = armature_press_selector(Target::OnPress);
        selector.release = armature_press_selector(Target::OnRelease);
        armature->SetTouchSelector(selector);
        armature->SetTouchEnabled(true, -2, true);
        return armature;
    }

    // One touch phase at a GL point (the view's y axis runs downwards).
    void Send(int phase, float x, float y)
    {
        // Turns the GL point into view coordinates in a view 64 points high: y 30 becomes 34.
        touch->setTouchInfo(0, x, 64.0f - y);
        ember::EMSet set;
        set.addObject(touch);
        ember::EMTouchDispatcher* d = director->getTouchDispatcher();
        switch (phase) {
        case 0: d->touchesBegan(&set, nullptr); break;
        case 1: d->touchesMoved(&set, nullptr); break;
        default: d->touchesEnded(&set, nullptr); break;
        }
    }

    ember::EMNode* parent = nullptr;
    ember::EMTouch* touch = nullptr;
    Target target;
};

} // namespace

TEST_F(TouchArmatureTest, PressesAgainstDrags)
{
    // The bone's 16 x 24 image stands centred on the parent's point: x -8..8, y 0..24 around (32, 20).
    DefineArmature("toucher", "toucher", "toucher_f.png");
    struct Case
    {
        const char* name;
        EMCoord began;
        std::vector<EMCoord> moves;
        EMCoord ended;
        std::vector<std::string> log;
    };
    // The order of a full click: press comes before the begin event, the end event before the
    // click, and release is last. A touch that turns into a drag or ends off the armature loses
    // event2 and click but still gets its release.
    const std::vector<std::string> click = { "press", "event0", "event2", "click", "release" };
    // On the screen the image covers x 24 to 40 and y 20 to 44. Ending at (38, 30) with no move in
    // between is still inside and clicks. The moves to (42, 30) and (60, 30) are long and also
    // pass the right edge. The point (24, 20) is the lower left corner itself, so those edges
    // count as inside.
    const Case cases[] = {
        { "ended 8 points away", EMCoord(30, 30), {}, EMCoord(38, 30), click },
        { "moved 5, ended there", EMCoord(30, 30), { EMCoord(35, 30) }, EMCoord(35, 30), click },
        { "moved 12, ended", EMCoord(30, 30), { EMCoord(42, 30) }, EMCoord(42, 30), { "press", "event0", "release" } },
        { "moved off", EMCoord(30, 30), { EMCoord(60, 30) }, EMCoord(60, 30), { "press", "event0", "release" } },
        { "ended off", EMCoord(30, 30), {}, EMCoord(30, 60), { "press", "event0", "release" } },
        // Not claimed: a drag that then crosses the armature is not seen.
        { "began elsewhere", EMCoord(5, 5), { EMCoord(32, 30) }, EMCoord(32, 30), {} },
        { "left edge", EMCoord(24, 20), {}, EMCoord(24, 20), click },
    };
    for (const Case& c : cases) {
        TargetedTouchArmature* armature = Make("toucher");
        ASSERT_NE(nullptr, armature);
        target.log.clear();
        Send(0, c.began.x, c.began.y);
        for (const EMCoord& m : c.moves) {
            Send(1, m.x, m.y);
        }
        Send(2, c.ended.x, c.ended.y);
        EXPECT_EQ(c.log, target.log) << c.name;
        EXPECT_FALSE(armature->IsPressed()) << c.name;
        // Switches the touches off before the armature is removed, so that the next row's armature
        // is the only one the dispatcher can reach.
        armature->SetTouchEnabled(false, 0, true);
        armature->removeFromParentAndCleanup(true);
    }
}

TEST_F(TouchArmatureTest, PointsAreReportedInTheParentsSpace)
{
    DefineArmature("toucher", "toucher", "toucher_f.png");
    ASSERT_NE(nullptr, Make("toucher"));
    // With the parent at (32, 20), the screen point (30, 30) is reported as (-2, 10), and the end
    // at (36, 26) as (4, 6).
    Send(0, 30, 30);
    EXPECT_NEAR(-2.0f, target.last.x, 0.01f);
    EXPECT_NEAR(10.0f, target.last.y, 0.01f);
    Send(2, 36, 26);
    EXPECT_NEAR(4.0f, target.last.x, 0.01f);
    EXPECT_NEAR(6.0f, target.last.y, 0.01f);
}

TEST_F(TouchArmatureTest, ARectangleReplacesTheImageAndABoneShowingAnArmatureHasNone)
{
    DefineArmature("toucher", "toucher", "toucher_f.png");
    // The bone of this armature shows the toucher armature instead of an image, so it offers no
    // image bounds to hit.
    DefineArmature("holder", "holder", "@toucher");
    struct Case
    {
        const char* name;
        const char* armature;
        ember::EMBounds rect;
        EMCoord at;
        bool claimed;
    };
    // Rectangles are in the parent's space. (-10, 0, 20, 30) covers x 22 to 42 and y 20 to 50 on
    // the screen, which takes in (32, 30). (20, 20, 10, 10) covers x 52 to 62 and y 40 to 50: it
    // misses (32, 30), although the image is there, and takes (57, 45), where there is no image.
    const Case cases[] = {
        { "armature display, no rectangle", "holder", ember::EMBoundsZero, EMCoord(32, 30), false },
        { "armature display, rectangle", "holder", ember::EMBounds(-10, 0, 20, 30), EMCoord(32, 30), true },
        { "sprite, rectangle away from it", "toucher", ember::EMBounds(20, 20, 10, 10), EMCoord(32, 30), false },
        { "sprite, inside the rectangle", "toucher", ember::EMBounds(20, 20, 10, 10), EMCoord(57, 45), true },
    };
    for (const Case& c : cases) {
        TargetedTouchArmature* armature = Make(c.armature);
        ASSERT_NE(nullptr, armature) << c.name;
        // A zero rectangle counts as none set, and the hit test then goes by the bone's image.
        armature->SetTouchRect(c.rect);
        target.log.clear();
        Send(0, c.at.x, c.at.y);
        Send(2, c.at.x, c.at.y);
        // A claimed touch leaves at least the press in the log, and an unclaimed one leaves
        // nothing, so an empty log is enough to tell them apart.
        EXPECT_EQ(c.claimed, !target.log.empty()) << c.name;
        armature->SetTouchEnabled(false, 0, true);
        armature->removeFromParentAndCleanup(true);
    }
    TargetedTouchArmature* holder = TargetedTouchArmature::create("holder");
    ASSERT_NE(nullptr, holder);
    // For a bone showing an armature the display node is null and the bounds are zero, so callers
    // must check before using either.
    EXPECT_EQ(nullptr, holder->GetBoneDisplayNode("holder"));
    EXPECT_TRUE(holder->GetBoneTextureRect("holder").equals(ember::EMBoundsZero));
    EXPECT_EQ(nullptr, TargetedTouchArmature::create("nothing by this name"));
}

TEST_F(TouchArmatureTest, AnInvisibleArmatureClaimsNothing)
{
    DefineArmature("toucher", "toucher", "toucher_f.png");
    TargetedTouchArmature* armature = Make("toucher");
    armature->setVisible(false);
    // (32, 30) lies on the image and would be claimed if the armature were visible.
    Send(0, 32, 30);
    Send(2, 32, 30);
    EXPECT_TRUE(target.log.empty());
}

TEST_F(TouchArmatureTest, RegistrationFollowsTheFlagAndEndsWithTheScene)
{
    DefineArmature("toucher", "toucher", "toucher_f.png");
    TargetedTouchArmature* armature = Make("toucher");
    ember::EMArray* handlers = director->getTouchDispatcher()->getTargetedHandlers();
    // Make has switched the touches on already. Doing so again must not add a second handler, or
    // each touch would be delivered twice.
    armature->SetTouchEnabled(true, -2, true);
    EXPECT_EQ(1u, handlers->count());
    // Enter and exit are called by hand to play the armature's time in a scene. The exit removes
    // the handler but leaves the flag set, so the flag alone does not tell whether touches arrive.
    armature->onEnter();
    armature->onExit();
    EXPECT_EQ(0u, handlers->count());
    EXPECT_TRUE(armature->IsTouchEnabled());
    // The flag still reads on: turning it on again registers nothing.
    armature->SetTouchEnabled(true, -2, true);
    EXPECT_EQ(0u, handlers->count());
    // Switching off first clears the flag left over from the exit. Only then does switching on
    // register a handler again.
    armature->SetTouchEnabled(false, 0, true);
    armature->SetTouchEnabled(true, -2, true);
    EXPECT_EQ(1u, handlers->count());
    armature->SetTouchEnabled(false, 0, true);
    EXPECT_EQ(0u, handlers->count());
}

TEST_F(TouchArmatureTest, PerformClickCallsTheClickWithoutATouch)
{
    DefineArmature("toucher", "toucher", "toucher_f.png");
    TargetedTouchArmature* armature = Make("toucher");
    // Starts from a point other than zero, so the (0, 0) found afterwards must have come from the
    // click.
    target.last = EMCoord(5, 5);
    armature->PerformClick();
    EXPECT_EQ((std::vector<std::string>{ "click without touch" }), target.log);
    EXPECT_TRUE(target.last.equals(ember::EMCoordZero));
    // Without a click callback nothing runs.
    TouchSelector none;
    none.target = &target;
    armature->SetTouchSelector(none);
    armature->PerformClick();
    // Still the one entry from the first click: a selector with a target but no click callback is
    // passed over, not called through null.
    EXPECT_EQ(1u, target.log.size());
}
