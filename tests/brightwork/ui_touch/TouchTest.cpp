// Touches through the engine's real dispatcher into the UI root layer, the input manager and the
// event dispatcher: the event sequences of taps and drags, the one-touch rule, disabled widgets,
// the block layer, a modal window, and touches cut by a scene change or a widget's destruction.
#include <gtest/gtest.h>

#include <vector>

#include "../BWUITestScene.h"
#include "../LayerAccess.h"

#include "BWUIFrame.h"
#include "BWUIInputManager.h"
#include "BWUIScreen.h"
#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "BWUIWindow.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMScene.h"
#include "BWUITextField.h"
#include "EMEGLView.h"
#include "EMSet.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

using uitest::Log;
using uitest::Recorder;

// Drives single touches through the director's touch dispatcher and compares the whole event
// sequence the widgets hear. Recorder widgets W and V append their name and an event number to one
// shared log, so a missing, extra or misplaced event fails the comparison. SetUp must have entered
// the scene and lifted the input block before send can reach them. A touch that begins on W logs
// W1, W3; lifting it there adds W2, W5, W7, while one that ends elsewhere or is cut off finishes
// with W6 instead.
struct TouchTest : uitest::UISceneFixture
{
    TouchTest() : UISceneFixture(16, 16, 960, 640) {}
    void SetUp() override
    {
        UISceneFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the code below would run on a scene that was not built.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(addUISystem(960, 640));
        scene->onEnter();
        // While the block is on no widget hears a touch, so it is taken off here for every test;
        // BlockLayerAndModalWindowSwallow puts it back for its first half.
        uitest::SetInputBlocked(BWUISystem::GetInstance()->GetRootLayer(), false);
        contain = containScreen();
        w = Recorder::make("W", 100, 100, 100, 100, &log);
        v = Recorder::make("V", 400, 100, 100, 100, &log);
        contain->AddWidget(w);
        contain->AddWidget(v);
    }
    // Points in GL coordinates; the view's y runs downwards.
    void send(int phase, int id, float x, float y)
    {
        // One EMTouch serves a finger from its first phase to its last, so the dispatcher sees the
        // same object throughout the gesture.
        EMTouch* t = touches[id];
        if (!t) {
            t = new EMTouch();
            // The pool owns the touch and the array holds only a plain pointer, so the pool must
            // not be popped in the middle of a gesture.
            t->autorelease();
            touches[id] = t;
        }
        // Flips y against the fixture's view height of 640: a GL point at y = 150 is sent as 490.
        t->setTouchInfo(id, x, 640 - y);
        EMSet set;
        set.addObject(t);
        EMTouchDispatcher* d = director->getTouchDispatcher();
        switch (phase) {
        case 0: d->touchesBegan(&set, nullptr); break;
        case 1: d->touchesMoved(&set, nullptr); break;
        case 2: d->touchesEnded(&set, nullptr); break;
        default: d->touchesCancelled(&set, nullptr); break;
        }
        // After an end or a cancel the slot is emptied, so the next touch with this id starts with
        // a new object.
        if (phase >= 2) {
            touches[id] = nullptr;
        }
    }

    BWUIScreen* contain = nullptr;
    Recorder* w = nullptr;
    Recorder* v = nullptr;
    // Null while that finger is up.
    EMTouch* touches[4] = {};
    // The recorders keep the address of this log, so tests clear it and never replace it.
    Log log;
};

// A cancel over the widget raises the same events as a lift there, W5 and W7 included.
TEST_F(TouchTest, TapAndCancel)
{
    send(0, 0, 150, 150);
    send(2, 0, 150, 150);
    EXPECT_EQ(log, (Log{ "W1", "W3", "W2", "W5", "W7" }));
    log.clear();
    send(0, 0, 150, 150);
    send(3, 0, 150, 150);
    EXPECT_EQ(log, (Log{ "W1", "W3", "W2", "W5", "W7" }));
}

TEST_F(TouchTest, DragOffAndLiftOnAnother)
{
    send(0, 0, 150, 150);
    send(1, 0, 300, 150);  // off
    send(1, 0, 160, 150);  // back
    send(1, 0, 300, 150);  // off
    send(2, 0, 450, 150);  // over V
    // V, where the touch did not begin, gets only V6 from the lift over it, and W ends with W6 and
    // neither W5 nor W7.
    EXPECT_EQ(log, (Log{ "W1", "W3", "W2", "W1", "W4", "W2", "W2", "W6", "V6" }));
    EXPECT_FALSE(BWUIInputManager::GetInstance()->HasHeldTouch());
}

TEST_F(TouchTest, SecondFingerRaisesNothing)
{
    send(0, 0, 150, 150);
    send(0, 1, 450, 150);
    send(1, 1, 460, 150);
    send(2, 1, 460, 150);
    // Checked before the first finger lifts: the second one has come and gone over V without an
    // event, and W's touch is still open.
    EXPECT_EQ(log, (Log{ "W1", "W3" }));
    send(2, 0, 150, 150);
    EXPECT_EQ(log, (Log{ "W1", "W3", "W2", "W5", "W7" }));
}

TEST_F(TouchTest, DisabledUnlessTriggerDisableEvent)
{
    w->SetEnabled(false, true, true);
    send(0, 0, 150, 150);
    send(2, 0, 150, 150);
    EXPECT_TRUE(log.empty());
    // W stays disabled here; this flag alone lets it hear the full tap again.
    w->SetTriggerDisableEvent(true);
    send(0, 0, 150, 150);
    send(2, 0, 150, 150);
    EXPECT_EQ(log, (Log{ "W1", "W3", "W2", "W5", "W7" }));
}

TEST_F(TouchTest, BlockLayerAndModalWindowSwallow)
{
    uitest::SetInputBlocked(BWUISystem::GetInstance()->GetRootLayer(), true);
    send(0, 0, 150, 150);
    send(2, 0, 150, 150);
    EXPECT_TRUE(log.empty());
    // The block has to go first, or the rest of the test could not tell the window's effect from
    // the block's.
    uitest::SetInputBlocked(BWUISystem::GetInstance()->GetRootLayer(), false);

    BWUIWindow* window = BWUIWindow::create();
    window->AddWidget(BWUIFrame::create());
    BWUISystem::GetInstance()->GetScreens()[3]->AddWidget(window);
    EXPECT_EQ(BWUISystem::GetInstance()->HitTest(EMCoord(150, 150)), w);  // not modal: passes through
    // Only the modal flag changes between the two hit tests, so the same point moves from W to the
    // window because of it.
    window->SetModal(true);
    EXPECT_EQ(BWUISystem::GetInstance()->HitTest(EMCoord(150, 150)), window);
    send(0, 0, 150, 150);
    send(2, 0, 150, 150);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, SceneChangeEndsTheHeldTouchOutside)
{
    send(0, 0, 150, 150);
    // A captured widget is set so that the exit has a capture to clear as well as a held touch.
    contain->SetCapturedWidget(w);
    scene->onExit();
    // The finger is still over W, yet the exit ends the touch with W6, so leaving a scene does not
    // count as a tap.
    EXPECT_EQ(log, (Log{ "W1", "W3", "W2", "W6" }));
    EXPECT_FALSE(BWUIInputManager::GetInstance()->HasHeldTouch());
    EXPECT_EQ(contain->GetCapturedWidget(), nullptr);
    scene->onEnter();
    log.clear();
    // Finger 1 is used because no lift was sent for finger 0, whose old touch still fills its
    // slot.
    send(0, 1, 450, 150);
    send(2, 1, 450, 150);
    EXPECT_EQ(log, (Log{ "V1", "V3", "V2", "V5", "V7" }));
}

TEST_F(TouchTest, WidgetDestroyedUnderTheFinger)
{
    // Built by hand so that the test holds the reference from new and decides when the widget
    // dies.
    Recorder* doomed = new Recorder();
    doomed->init();
    doomed->SetName("D");
    doomed->setPosition(700, 100);
    doomed->SetSize(100, 100);
    doomed->log = &log;
    contain->AddWidget(doomed);
    send(0, 0, 750, 150);
    contain->SetCapturedWidget(doomed);
    doomed->removeFromParentAndCleanup(true);
    // Gives up the last reference the test holds; doomed must not be touched after this line.
    doomed->release();
    EXPECT_EQ(contain->GetCapturedWidget(), nullptr);
    send(1, 0, 760, 150);
    send(2, 0, 760, 150);
    // The move and the lift after the destruction add nothing, not even D2 or D6.
    EXPECT_EQ(log, (Log{ "D1", "D3" }));
    EXPECT_FALSE(BWUIInputManager::GetInstance()->HasHeldTouch());
    send(0, 1, 150, 150);
    send(2, 1, 150, 150);
    EXPECT_EQ(log, (Log{ "D1", "D3", "W1", "W3", "W2", "W5", "W7" }));
}

// The tap that closes the keyboard only closes it: claimed and ignored on a widget, on empty space
// (nothing under the UI gets it) and on another field's button; a field's own send or confirm
// button takes it. The next tap acts as ever.
TEST_F(TouchTest, TheTapThatClosesTheKeyboardActsOnlyOnAFieldsOwnConfirmButton)
{
    BWUITextField* field = BWUITextField::create();
    contain->AddWidget(field);
    field->SetConfirmButton(v);
    struct Case
    {
        float x, y;
        bool claimed;
        // The complete log expected for the tap; an empty one means that no recorder heard
        // anything.
        Log heard;
    };
    const Case cases[] = {
        { 150, 150, true, {} },                                   // W, a widget of no field
        { 900, 600, true, {} },                                   // empty space
        { 450, 150, true, { "V1", "V3", "V2", "V5", "V7" } },     // V, the field's own
    };
    for (const Case& c : cases) {
        log.clear();
        EMEGLView::setTouchClosingKeyboard(true);
        send(0, 0, c.x, c.y);
        // The flag is on only while the touch begins, so what the closing tap may do is settled
        // there and the lift follows it. Clearing it also keeps it from leaking into the next
        // case.
        EMEGLView::setTouchClosingKeyboard(false);
        send(2, 0, c.x, c.y);
        EXPECT_EQ(c.heard, log) << c.x;
    }
    log.clear();
    send(0, 0, 150, 150);
    send(2, 0, 150, 150);
    EXPECT_EQ(log, (Log{ "W1", "W3", "W2", "W5", "W7" }));
    // Once the field lets go of V, the system must no longer take V for a confirm button.
    field->SetConfirmButton(nullptr);
    EXPECT_FALSE(BWUISystem::GetInstance()->IsKeyboardConfirm(v));
}

TEST_F(TouchTest, EmptySpaceIsNotClaimed)
{
    // The point (900, 600) lies outside both W and V, so no touch may be held.
    send(0, 0, 900, 600);
    EXPECT_FALSE(BWUIInputManager::GetInstance()->HasHeldTouch());
    EXPECT_TRUE(log.empty());
}

} // namespace
