// Window, frame and panel: the window's fixed placement and size, its single frame, the modal flag
// on the accept bit, and the toggle-group registry with its repulsion walk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BWUIFrame.h"
#include "BWUISystem.h"
#include "BWUIWindow.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMTestGL.h"
#include "EMTestScene.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

struct WindowTest : ::testing::Test
{
    // The GL member already exists when this runs, and the director gets its view before the UI
    // system is initialised at 960 x 640, the size the window tests expect. A failed assertion
    // here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        EMDirector::sharedDirector()->setOpenGLView(EMEGLView::sharedOpenGLView());
        ASSERT_TRUE(BWUISystem::GetInstance()->Initialize(960, 640, 1));
    }
    void TearDown() override
    {
        // The UI system goes first, while the director it was set up with is still there.
        BWUISystem::DestroyInstance();
        test::EMTestEndDirector();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it spans both.
    test::EMTestGL gl{ 16, 16 };
};

// A group member that records its flips and repels like a toggle after each change.
struct Toggle : BWUIWidget, BWUIGroupObject
{
    // The toggle is autoreleased, so tests never delete it. The log is borrowed and must outlive
    // any press change, because OnPressedChanged uses it without a null check.
    static Toggle* make(const char* name, std::vector<std::string>* log)
    {
        Toggle* t = new Toggle();
        t->init();
        t->autorelease();
        t->SetName(name);
        t->log = log;
        t->SetGroupKind(0);
        return t;
    }
    void OnPressedChanged() override
    {
        // Each flip leaves the name and the new state, so pressing B adds "B+" and releasing it
        // adds "B-".
        log->push_back(GetName() + (m_pressed ? "+" : "-"));
        if (onChange) {
            // The handler is copied and cleared before the call, so it runs once even if it flips
            // this toggle again.
            auto f = onChange;
            onChange = nullptr;
            f();
        }
    }
    std::vector<std::string>* log = nullptr;
    std::function<void()> onChange;
};

TEST_F(WindowTest, FixedPlacementSizeAndOneFrame)
{
    BWUIWindow* w = BWUIWindow::create();
    EXPECT_FALSE(w->IsModal());
    EXPECT_FALSE(w->IsAcceptEvent());
    EXPECT_EQ(w->GetRenderType(), kBWRenderNone);
    // Neither call takes effect: x stays 0 and the width stays 960.
    w->setPosition(100, 100);
    w->SetSize(10, 10);
    EXPECT_FLOAT_EQ(w->getPositionX(), 0);
    EXPECT_FLOAT_EQ(w->getContentSize().width, 960);
    w->SetClip(true);
    EXPECT_FALSE(w->IsClip());
    w->SetRenderType(kBWRenderGradient);
    EXPECT_EQ(w->GetRenderType(), kBWRenderNone);

    // A bare panel is refused, and so is a second frame, which leaves the count at 1.
    w->AddWidget(BWUIPanel::create());
    EXPECT_EQ(w->GetWidgetCount(), 0u);
    BWUIFrame* f = BWUIFrame::create();
    w->AddWidget(f);
    w->AddWidget(BWUIFrame::create());
    EXPECT_EQ(w->GetWidgetCount(), 1u);

    // Width is cut from 2000 to the window's 960, while 100 fits and is kept.
    f->SetSize(2000, 100);
    EXPECT_FLOAT_EQ(f->getContentSize().width, 960);
    EXPECT_FLOAT_EQ(f->getContentSize().height, 100);
    f->SetFloating(true);
    EXPECT_TRUE(f->IsFloating());
    // Filling the whole window ends floating, and a frame of that size cannot be made to float
    // again.
    f->SetSize(960, 640);
    EXPECT_FALSE(f->IsFloating());
    f->SetFloating(true);
    EXPECT_FALSE(f->IsFloating());

    w->SetModal(true);
    BWUIWindow* copy = static_cast<BWUIWindow*>(w->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsModal());
    EXPECT_EQ(copy->GetColorState().GetColor(0).a, 128);
    EXPECT_EQ(copy->GetWidgetCount(), 1u);
}

TEST_F(WindowTest, RegistryKeepsTheFirstOfAName)
{
    std::vector<std::string> log;
    BWUIWindow* w = BWUIWindow::create();
    Toggle* a = Toggle::make("A", &log);
    Toggle* a2 = Toggle::make("A", &log);
    w->RegisterGroupObject(0, 1, a);
    w->RegisterGroupObject(0, 1, a2);
    w->RegisterGroupObject(1, 1, a2);  // other kinds are not kept
    w->RegisterGroupObject(0, 0, a2);
    EXPECT_EQ(w->GetGroupMemberCount(1), 1u);
    EXPECT_EQ(w->GetGroupMember(1, "A"), a);
    // An empty name matches no member, so A stays registered.
    w->UnregisterGroupObject(0, 1, "");
    EXPECT_EQ(w->GetGroupMemberCount(1), 1u);
    // The stored member is a, not a2, yet this removes it because both are named A.
    w->UnregisterGroupMember(0, 1, a2);
    EXPECT_EQ(w->GetGroupMemberCount(1), 0u);
}

TEST_F(WindowTest, RepulsionModes)
{
    std::vector<std::string> log;
    BWUIWindow* w = BWUIWindow::create();
    Toggle* t[3] = { Toggle::make("A", &log), Toggle::make("B", &log), Toggle::make("C", &log) };
    for (Toggle* x : t) {
        x->SetGroupId(1);
        x->SetRepulsion(2);
        w->RegisterGroupObject(0, 1, x);
    }
    t[1]->SetPressed(true, false);
    // In mode 2 the others take the source's state, so A and C become pressed after B.
    w->ApplyRepulsion(0, t[1]);
    EXPECT_EQ(log, (std::vector<std::string>{ "B+", "A+", "C+" }));
    EXPECT_TRUE(t[0]->IsPressed() && t[2]->IsPressed());

    // Other: the pressed ones are released; a disabled member is left alone.
    log.clear();
    for (Toggle* x : t) {
        x->SetRepulsion(1);
    }
    t[2]->SetEnabled(false, false, false);
    // All three start pressed. Mode 1 releases A, skips the source B, and passes over the disabled
    // C.
    w->ApplyRepulsion(0, t[1]);
    EXPECT_EQ(log, (std::vector<std::string>{ "A-" }));
    EXPECT_TRUE(t[2]->IsPressed());
}

TEST_F(WindowTest, RepulsionSurvivesAMemberLeavingDuringTheWalk)
{
    std::vector<std::string> log;
    BWUIWindow* w = BWUIWindow::create();
    Toggle* t[3] = { Toggle::make("A", &log), Toggle::make("B", &log), Toggle::make("C", &log) };
    for (Toggle* x : t) {
        x->SetGroupId(1);
        x->SetRepulsion(2);
        w->RegisterGroupObject(0, 1, x);
    }
    // A's toggle handler takes C out of the group.
    t[0]->onChange = [&] { w->UnregisterGroupObject(0, 1, "C"); };
    t[1]->SetPressed(true, false);
    // A's flip removes C in mid-walk, so C must be neither pressed nor logged.
    w->ApplyRepulsion(0, t[1]);
    EXPECT_EQ(log, (std::vector<std::string>{ "B+", "A+" }));
    EXPECT_FALSE(t[2]->IsPressed());
}

} // namespace
