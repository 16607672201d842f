// The platform view on its headless back-end: its size reaches the GL view, touches reach the touch
// dispatcher, keyboard focus starts and stops text input with its notices, and while the keyboard
// is shown a touch-down closes it and goes on to the game (a desktop's keyboard covers nothing).
#include "EAGLView.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMTouch.h"
#include "EMIMEDelegate.h"
#include "EMTextInputDispatcher.h"
#include "EMTouchDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ember;

namespace {

// Drives the headless view through a fixture and checks what comes out the far side. SetUp joins
// the view to the director, registers a Finger with the touch dispatcher and gives the IME to a
// Text; both append to one shared log, so a single comparison proves the order of touches and
// keyboard notices. TearDown must end the director and run its loop once, or the view would still
// exist when the next test makes its own.
typedef std::vector<std::string> Log;

class Finger : public EMObject, public EMTouchDelegate
{
public:
    explicit Finger(Log* log) : m_log(log) {}
    bool emTouchBegan(EMTouch* t, EMEvent*) override
    {
        m_log->push_back("began " + where(t));
        // Claims the touch; the tests expect the same finger's moves and end to be delivered here
        // too.
        return true;
    }
    void emTouchMoved(EMTouch* t, EMEvent*) override { m_log->push_back("moved " + where(t)); }
    void emTouchEnded(EMTouch* t, EMEvent*) override { m_log->push_back("ended " + where(t)); }

private:
    static std::string where(EMTouch* t)
    {
        // The casts drop the fraction, so 10.0 is logged as "10" and the expected strings need no
        // float formatting.
        return std::to_string(int(t->getLocationInView().x)) + "," + std::to_string(int(t->getLocationInView().y));
    }
    Log* m_log;
};

// A field of the engine's text input holding the IME: what the view forwards reaches it through the
// engine's dispatcher.
class Text : public EMIMEDelegate
{
public:
    explicit Text(Log* log) : m_log(log) {}
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int length) override
    {
        // The length counts bytes and is used instead of a terminator: "hé" in UTF-8 is three
        // bytes, and a length of two would cut the last letter in half.
        m_log->push_back("insert " + std::string(text, size_t(length)));
    }
    void deleteBackward() override { m_log->push_back("delete"); }
    void keyboardWillShow(EMKeyboardNotificationInfo&) override { m_log->push_back("willShow"); }
    void keyboardDidShow(EMKeyboardNotificationInfo&) override { m_log->push_back("didShow"); }
    void keyboardWillHide(EMKeyboardNotificationInfo&) override { m_log->push_back("willHide"); }
    void keyboardDidHide(EMKeyboardNotificationInfo&) override { m_log->push_back("didHide"); }

private:
    Log* m_log;
};

struct EAGLViewTest : ::testing::Test
{
    void SetUp() override
    {
        view = EAGLView::viewWithHeadlessSurface(96, 64);
        ASSERT_NE(view, nullptr);
        director = EMDirector::sharedDirector();
        director->setOpenGLView(EMEGLView::sharedOpenGLView());
        finger = new Finger(&log);
        director->getTouchDispatcher()->addTargetedDelegate(finger, 0, true);
        ASSERT_TRUE(EMTextInputDispatcher::sharedDispatcher()->attachDelegateWithIME(&text));
    }
    void TearDown() override
    {
        director->end();
        director->mainLoop();  // the purge ends the GL view, which closes the platform view
        EXPECT_EQ(EAGLView::sharedEGLView(), nullptr);
        // Gives up the reference from new only after the purge, so the delegate outlives the
        // dispatcher's use of it.
        finger->release();
    }
    // Sends one finger as arrays of length one by passing the addresses of the parameters. A phase
    // other than "down" or "move" counts as a lift.
    void tap(const char* phase, int32_t id, float x, float y)
    {
        std::string p(phase);
        if (p == "down") {
            view->touchesBegan(1, &id, &x, &y);
        } else if (p == "move") {
            view->touchesMoved(1, &id, &x, &y);
        } else {
            view->touchesEnded(1, &id, &x, &y);
        }
    }

    EAGLView* view = nullptr;
    EMDirector* director = nullptr;
    Finger* finger = nullptr;
    // Declared before text, so it is built first and destroyed last; both delegates write to it
    // through a raw pointer.
    Log log;
    Text text{ &log };
};

} // namespace

TEST_F(EAGLViewTest, SurfaceSizeBecomesFrameAndDesignSize)
{
    EXPECT_EQ(view->getWidth(), 96);
    EXPECT_EQ(view->getHeight(), 64);
    EXPECT_FALSE(view->isWindowed());
    EMEGLView* gl = EMEGLView::sharedOpenGLView();
    EXPECT_FLOAT_EQ(gl->getFrameSize().width, 96);
    EXPECT_FLOAT_EQ(gl->getDesignResolutionSize().height, 64);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 96);
    EXPECT_TRUE(gl->isOpenGLReady());
}

TEST_F(EAGLViewTest, TouchesReachTheDispatcherInSurfacePixels)
{
    tap("down", 0, 10, 20);
    tap("move", 0, 15, 25);
    tap("up", 0, 16, 26);
    // No design resolution was set, so the scale is 1 with no offset and the coordinates come back
    // as sent; y is not flipped.
    EXPECT_EQ(log, (Log{ "began 10,20", "moved 15,25", "ended 16,26" }));
}

TEST_F(EAGLViewTest, KeyboardShownTouchClosesItAndGoesOnToTheGame)
{
    EMEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    EXPECT_TRUE(view->isKeyboardShown());
    EXPECT_TRUE(view->isFirstResponder());
    tap("down", 0, 1, 1);
    EXPECT_FALSE(view->isKeyboardShown());
    tap("move", 0, 2, 2);
    tap("up", 0, 3, 3);
    tap("down", 0, 4, 4);
    tap("up", 0, 5, 5);
    // The hide notices come before "began 1,1": the keyboard closes first, then the same touch is
    // passed on. The second tap adds no notices because the keyboard is already gone.
    EXPECT_EQ(log, (Log{ "willShow", "didShow", "willHide", "didHide", "began 1,1", "moved 2,2", "ended 3,3",
                         "began 4,4", "ended 5,5" }));
    EXPECT_EQ(EMEGLViewProtocol::getUsedTouchSlotCount(), 0u);
}

TEST_F(EAGLViewTest, TextGoesToTheInputOnlyAsTheViewForwardsIt)
{
    EMEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    // Drops the two show notices, leaving only text events to compare.
    log.clear();
    view->setMarkedText("ni");
    EXPECT_TRUE(view->hasMarkedText());
    view->unmarkText();
    view->unmarkText();  // nothing composed any more
    view->setMarkedText("x");
    view->insertText("hé");  // drops the composing text
    view->deleteBackward();
    EXPECT_FALSE(view->hasMarkedText());
    // Marked text alone inserts nothing: "ni" arrives once, at the first unmarkText, and "x" never
    // arrives because insertText replaced it.
    EXPECT_EQ(log, (Log{ "insert ni", "insert hé", "delete" }));
    // Shown once: asking again raises no second notice.
    log.clear();
    EMEGLView::sharedOpenGLView()->setIMEKeyboardState(true);
    EXPECT_TRUE(log.empty());
    EMEGLView::sharedOpenGLView()->setIMEKeyboardState(false);
    EXPECT_EQ(log, (Log{ "willHide", "didHide" }));
    EXPECT_FALSE(view->canBecomeFirstResponder());
}

namespace {

class Field : public EMIMEDelegate
{
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* text, int length) override { typed += std::string(text, size_t(length)); }
    void keyboardDidShow(EMKeyboardNotificationInfo&) override { ++shows; }
    std::string typed;
    int shows = 0;
};

} // namespace

TEST_F(EAGLViewTest, ByDefaultTextReachesTheEngineTextInputDispatcher)
{
    // A view made anew forwards to the engine's holder of the day.
    delete view;
    // The fixture's pointer would dangle after the delete; TearDown works through the director and
    // does not need it.
    view = nullptr;
    EAGLView* fresh = EAGLView::viewWithHeadlessSurface(8, 8);
    ASSERT_NE(fresh, nullptr);
    Field field;
    // Takes the IME over from the fixture's Text, which SetUp attached.
    ASSERT_TRUE(EMTextInputDispatcher::sharedDispatcher()->attachDelegateWithIME(&field));
    fresh->becomeFirstResponder();
    fresh->insertText("ok");
    EXPECT_EQ(field.typed, "ok");
    EXPECT_EQ(field.shows, 1);
    // The field is a local, so it must leave the dispatcher before the test returns, or the
    // dispatcher could be left pointing at a dead object.
    EMTextInputDispatcher::sharedDispatcher()->detachDelegateWithIME(&field);
}
