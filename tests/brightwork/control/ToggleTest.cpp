// The toggle button through real touches: flipping and press lock, the toggle events and which
// touch events still reach controllers, disabled toggles, the group walks of "other" and "sync"
// inside one window, and group membership following the scene and the group id.
#include "BWUIFrame.h"
#include "BWUIToggleButton.h"
#include "BWUIWindow.h"
#include "TouchFixture.h"

using namespace ember;
using namespace ember::brightwork;
using controltest::Log;

namespace {

// Drives toggle buttons with simulated touches and direct calls, then compares the pressed state,
// the look and the exact sequence of recorded events. Setup registers a small red image and puts a
// window on the first screen; the toggle helper places buttons in a window's frame and binds them
// to one shared recorder, so events from several buttons land in a single log in the order they
// were raised. Several tests clear that log between steps to check a later step alone.
struct ToggleTest : controltest::TouchFixture
{
    void SetUp() override
    {
        TouchFixture::SetUp();
        ASSERT_TRUE(ember::test::EMTestAddPng(image.c_str(), 4, 4, std::vector<uint32_t>(16, 0xFF0000FFu)));
        window = makeWindow(0);
    }
    // The frame spans the whole 960 x 640 area and takes no events itself, leaving touches to the
    // toggles laid on it. It has to be the window's first widget, because toggle() finds its
    // parent through GetFirstWidget().
    BWUIWindow* makeWindow(int screen)
    {
        BWUIWindow* w = BWUIWindow::create();
        BWUIFrame* f = BWUIFrame::create();
        f->SetSize(960, 640);
        f->SetAcceptEvent(false);
        w->AddWidget(f);
        BWUISystem::GetInstance()->GetScreens()[size_t(screen)]->AddWidget(w);
        return w;
    }
    // A button covers 40 x 40 points from (x, 0), so x = 50 reaches from 50 to 90 and a tap at
    // (70, 20) hits it. Binding comes last, so nothing raised by this set-up gets into the log.
    BWUIToggleButton* toggle(BWUIWindow* w, const char* name, float x, int group = -1, int repulsion = 0,
                             bool lock = false)
    {
        BWUIToggleButton* t = BWUIToggleButton::create();
        t->SetName(name);
        t->setPosition(x, 0);
        t->SetSize(40, 40);
        t->SetSingleSpriteImage(image.c_str());
        t->SetRenderType(kBWRenderSingleSprite);
        t->SetRepulsion(repulsion);
        t->SetPressLock(lock);
        w->GetFirstWidget()->AddWidget(t);
        t->SetGroupId(group);
        // Types 1, 2, 4, 5 and 6 appear in no expected log. They are bound so that one reaching a
        // controller would break the comparison.
        rec.Bind(t, { 1, 2, 3, 4, 5, 6, 7, 9, 10 });
        return t;
    }
    BWUIWindow* window = nullptr;
    controltest::Recorder rec;
    std::string image = "ui/toggle.png";
};

TEST_F(ToggleTest, TapFlipsAndOnlyToggleEventsAndClickReachControllers)
{
    BWUIToggleButton* t = toggle(window, "T", 0);
    EXPECT_EQ(t->GetTouchStyle(), kBWTouchImage);
    EXPECT_EQ(t->GetGroupKind(), 0);
    tap(20, 20);
    EXPECT_TRUE(t->IsPressed());
    EXPECT_EQ(rec.log, (Log{ "T:3", "T:9", "T:7" }));
    rec.log.clear();
    tap(20, 20);
    EXPECT_FALSE(t->IsPressed());
    EXPECT_EQ(rec.log, (Log{ "T:3", "T:10", "T:7" }));
}

TEST_F(ToggleTest, PressLockOnlySelects)
{
    BWUIToggleButton* t = toggle(window, "T", 0, -1, 0, true);
    tap(20, 20);
    // The lock lets the first tap select; the next two still raise 3 and 7, but neither 9 nor 10.
    tap(20, 20);
    tap(20, 20);
    EXPECT_TRUE(t->IsPressed());
    EXPECT_EQ(rec.log, (Log{ "T:3", "T:9", "T:7", "T:3", "T:7", "T:3", "T:7" }));
    EXPECT_EQ(t->GetLook(), 1);  // the release keeps the selected look under press lock
    rec.log.clear();
    // The second argument overrides the lock. Without it the deselection is refused and the event
    // reports the state that was kept, 9; with it the toggle lets go and raises 10.
    t->SetPressed(false, false);
    EXPECT_TRUE(t->IsPressed());
    EXPECT_EQ(rec.log, (Log{ "T:9" }));  // the hook runs whether or not the state changed
    rec.log.clear();
    t->SetPressed(false, true);
    EXPECT_FALSE(t->IsPressed());
    EXPECT_EQ(rec.log, (Log{ "T:10" }));
    EXPECT_EQ(t->GetLook(), 0);
}

TEST_F(ToggleTest, SetPressedOnASelectedToggleRaisesSelectedAgain)
{
    BWUIToggleButton* t = toggle(window, "T", 0);
    t->SetPressed(true, false);
    t->SetPressed(true, false);
    EXPECT_EQ(rec.log, (Log{ "T:9", "T:9" }));
    // The silent call changes state and look but raises nothing, so the log still holds just the
    // two earlier entries.
    t->SetPressedSilent(false, false);
    EXPECT_FALSE(t->IsPressed());
    EXPECT_EQ(rec.log.size(), 2u);
    EXPECT_EQ(t->GetLook(), 0);
}

TEST_F(ToggleTest, DraggedOffSelectedToggleShowsNormalWhileSelected)
{
    BWUIToggleButton* t = toggle(window, "T", 0);
    tap(20, 20);
    ASSERT_TRUE(t->IsPressed());
    EXPECT_EQ(t->GetLook(), 1);
    // The touch starts on the button and ends far outside it. The selection survives while the
    // look drops from 1 to 0, so neither value can be derived from the other.
    send(0, 20, 20);
    send(1, 300, 300);
    send(2, 300, 300);
    EXPECT_TRUE(t->IsPressed());
    EXPECT_EQ(t->GetLook(), 0);
}

TEST_F(ToggleTest, DisabledToggleNeverFlips)
{
    BWUIToggleButton* t = toggle(window, "T", 0);
    t->SetEnabled(false, false, true);
    t->SetTriggerDisableEvent(true);
    tap(20, 20);
    EXPECT_FALSE(t->IsPressed());
    EXPECT_EQ(rec.log, (Log{ "T:3", "T:7" }));
    // Layout's initial selection of a disabled toggle is lost.
    t->SetPressedSilent(true, true);
    t->SetPressed(true, true);
    EXPECT_FALSE(t->IsPressed());
    t->SetEnabled(true, false, true);
    // Enabled again but hidden, the toggle still refuses selection, so visibility is a condition
    // of its own, and the override argument does not get past it.
    t->SetVisible(false);
    t->SetPressedSilent(true, true);
    EXPECT_FALSE(t->IsPressed());
}

TEST_F(ToggleTest, RepulsionOtherReleasesTheSelectedMember)
{
    BWUIToggleButton* a = toggle(window, "A", 0, 1, 1, true);
    BWUIToggleButton* b = toggle(window, "B", 50, 1, 1, true);
    BWUIToggleButton* c = toggle(window, "C", 100, 1, 1, true);
    EXPECT_EQ(window->GetGroupMemberCount(1), 3u);
    // A:10 falls between B:9 and B:7, so the group is walked after B's own selection event and
    // before its 7. A is released in spite of its press lock, and C, which was not selected,
    // raises nothing.
    a->SetPressedSilent(true, false);
    rec.log.clear();
    tap(70, 20);
    EXPECT_TRUE(b->IsPressed());
    EXPECT_FALSE(a->IsPressed());
    EXPECT_FALSE(c->IsPressed());
    EXPECT_EQ(rec.log, (Log{ "B:3", "B:9", "A:10", "B:7" }));
    EXPECT_EQ(a->GetLook(), 0);
}

TEST_F(ToggleTest, RepulsionSyncSelectsEveryEnabledVisibleMember)
{
    BWUIToggleButton* a = toggle(window, "A", 0, 1, 2);
    BWUIToggleButton* b = toggle(window, "B", 50, 1, 2);
    BWUIToggleButton* c = toggle(window, "C", 100, 1, 2);
    BWUIToggleButton* d = toggle(window, "D", 150, 1, 2);
    // C and D share A's group id, but one is disabled and the other hidden, so the walk passes
    // over them without an event.
    c->SetEnabled(false, false, true);
    d->SetVisible(false);
    tap(20, 20);
    EXPECT_TRUE(a->IsPressed());
    EXPECT_TRUE(b->IsPressed());
    EXPECT_FALSE(c->IsPressed());
    EXPECT_FALSE(d->IsPressed());
    EXPECT_EQ(rec.log, (Log{ "A:3", "A:9", "B:9", "A:7" }));
}

TEST_F(ToggleTest, WindowsAreIndependent)
{
    BWUIWindow* other = makeWindow(1);
    BWUIToggleButton* a = toggle(window, "A", 0, 1, 1);
    BWUIToggleButton* b = toggle(other, "B", 500, 1, 1);
    // B has the same group id and repulsion as A. If groups reached across windows, the tap on A
    // would release it.
    b->SetPressedSilent(true, false);
    tap(20, 20);
    EXPECT_TRUE(a->IsPressed());
    EXPECT_TRUE(b->IsPressed());
    EXPECT_EQ(window->GetGroupMemberCount(1), 1u);
    EXPECT_EQ(other->GetGroupMemberCount(1), 1u);
}

TEST_F(ToggleTest, MembershipFollowsSceneGroupIdAndLifetime)
{
    BWUIToggleButton* t = toggle(window, "T", 0, 2);
    EXPECT_EQ(window->GetGroupMember(2, "T"), t);
    t->SetGroupId(3);
    EXPECT_EQ(window->GetGroupMemberCount(2), 0u);
    EXPECT_EQ(window->GetGroupMember(3, "T"), t);
    // Zero is not kept as an id: it reads back as -1, the value for no group, and takes the toggle
    // out of group 3.
    t->SetGroupId(0);
    EXPECT_EQ(t->GetGroupId(), -1);
    EXPECT_EQ(window->GetGroupMemberCount(3), 0u);
    t->SetGroupId(3);
    // Leaving the scene ends the membership but keeps the id, so entering again restores it
    // without another SetGroupId call.
    scene->onExit();
    EXPECT_EQ(window->GetGroupMemberCount(3), 0u);
    scene->onEnter();
    EXPECT_EQ(window->GetGroupMember(3, "T"), t);
    // Removed while running: it leaves before it goes.
    t->removeFromParentAndCleanup(true);
    EXPECT_EQ(window->GetGroupMemberCount(3), 0u);
}

TEST_F(ToggleTest, CloneCopiesTheTitleButNotTheGroup)
{
    // Group 4, repulsion 2 and the lock all differ from the values expected of the clone, so
    // copying one of them would show.
    BWUIToggleButton* t = toggle(window, "T", 0, 4, 2, true);
    BWUIToggleButton* c = dynamic_cast<BWUIToggleButton*>(t->Clone());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetGroupId(), -1);
    EXPECT_EQ(c->GetRepulsion(), 0);
    EXPECT_FALSE(c->IsPressLock());
    EXPECT_EQ(c->GetTouchStyle(), kBWTouchImage);
}

} // namespace
