// Touches through the engine's real dispatcher into the UI root layer, the input manager and the
// event dispatcher: the event sequences of taps and drags, the one-touch rule, disabled widgets,
// the block layer, a modal window, and touches cut by a scene change or a widget's destruction.
#include <gtest/gtest.h>

#include <vector>

#include "BWUIFrame.h"
#include "BWUIInputManager.h"
#include "BWUILayerNode.h"
#include "BWUIScreen.h"
#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "BWUIWindow.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMScene.h"
#include "EMSet.h"
#include "EMTestGL.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "LayerAccess.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

struct Recorder : BWUIWidget
{
    static Recorder* make(const char* name, float x, float y, float w, float h, std::vector<std::string>* log)
    {
        Recorder* r = new Recorder();
        r->init();
        r->autorelease();
        r->SetName(name);
        r->setPosition(x, y);
        r->SetSize(w, h);
        r->log = log;
        return r;
    }
    void rec(BWUIEvent* e) { log->push_back(GetName() + std::to_string(e->GetType())); }
    void OnPress(BWUIEvent* e) override { rec(e); }
    void OnRelease(BWUIEvent* e) override { rec(e); }
    void OnTouchBegan(BWUIEvent* e) override { rec(e); }
    void OnTouchMovedInside(BWUIEvent* e) override { rec(e); }
    void OnTouchEndedInside(BWUIEvent* e) override { rec(e); }
    void OnTouchEndedOutside(BWUIEvent* e) override { rec(e); }
    void OnClick(BWUIEvent* e) override { rec(e); }
    std::vector<std::string>* log = nullptr;
};

typedef std::vector<std::string> Log;

struct TouchTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        EMEGLView::sharedOpenGLView()->setFrameSize(960, 640);
        director = EMDirector::sharedDirector();
        director->setOpenGLView(EMEGLView::sharedOpenGLView());
        director->setProjection(emProjection2D);
        ASSERT_TRUE(BWUISystem::GetInstance()->Initialize(960, 640, 1));
        scene = EMScene::create();
        scene->retain();
        scene->addChild(BWUILayerAsNode(BWUISystem::GetInstance()->GetRootLayer()), 200000);
        scene->onEnter();
        uitest::SetInputBlocked(BWUISystem::GetInstance()->GetRootLayer(), false);
        contain = BWUISystem::GetInstance()->GetScreens()[0];
        w = Recorder::make("W", 100, 100, 100, 100, &log);
        v = Recorder::make("V", 400, 100, 100, 100, &log);
        contain->AddWidget(w);
        contain->AddWidget(v);
    }
    void TearDown() override
    {
        if (scene->isRunning()) {
            scene->onExit();
        }
        scene->release();
        BWUISystem::DestroyInstance();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        director->end();
        director->mainLoop();
    }
    // Points in GL coordinates; the view's y runs downwards.
    void send(int phase, int id, float x, float y)
    {
        EMTouch* t = touches[id];
        if (!t) {
            t = new EMTouch();
            t->autorelease();
            touches[id] = t;
        }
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
        if (phase >= 2) {
            touches[id] = nullptr;
        }
    }

    test::EMTestGL gl{ 16, 16 };
    EMDirector* director = nullptr;
    EMScene* scene = nullptr;
    BWUIScreen* contain = nullptr;
    Recorder* w = nullptr;
    Recorder* v = nullptr;
    EMTouch* touches[4] = {};
    Log log;
};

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
    EXPECT_EQ(log, (Log{ "W1", "W3", "W2", "W1", "W4", "W2", "W2", "W6", "V6" }));
    EXPECT_FALSE(BWUIInputManager::GetInstance()->HasHeldTouch());
}

TEST_F(TouchTest, SecondFingerRaisesNothing)
{
    send(0, 0, 150, 150);
    send(0, 1, 450, 150);
    send(1, 1, 460, 150);
    send(2, 1, 460, 150);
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
    uitest::SetInputBlocked(BWUISystem::GetInstance()->GetRootLayer(), false);

    BWUIWindow* window = BWUIWindow::create();
    window->AddWidget(BWUIFrame::create());
    BWUISystem::GetInstance()->GetScreens()[3]->AddWidget(window);
    EXPECT_EQ(BWUISystem::GetInstance()->HitTest(EMCoord(150, 150)), w);  // not modal: passes through
    window->SetModal(true);
    EXPECT_EQ(BWUISystem::GetInstance()->HitTest(EMCoord(150, 150)), window);
    send(0, 0, 150, 150);
    send(2, 0, 150, 150);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, SceneChangeEndsTheHeldTouchOutside)
{
    send(0, 0, 150, 150);
    contain->SetCapturedWidget(w);
    scene->onExit();
    EXPECT_EQ(log, (Log{ "W1", "W3", "W2", "W6" }));
    EXPECT_FALSE(BWUIInputManager::GetInstance()->HasHeldTouch());
    EXPECT_EQ(contain->GetCapturedWidget(), nullptr);
    scene->onEnter();
    log.clear();
    send(0, 1, 450, 150);
    send(2, 1, 450, 150);
    EXPECT_EQ(log, (Log{ "V1", "V3", "V2", "V5", "V7" }));
}

TEST_F(TouchTest, WidgetDestroyedUnderTheFinger)
{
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
    doomed->release();
    EXPECT_EQ(contain->GetCapturedWidget(), nullptr);
    send(1, 0, 760, 150);
    send(2, 0, 760, 150);
    EXPECT_EQ(log, (Log{ "D1", "D3" }));
    EXPECT_FALSE(BWUIInputManager::GetInstance()->HasHeldTouch());
    send(0, 1, 150, 150);
    send(2, 1, 150, 150);
    EXPECT_EQ(log, (Log{ "D1", "D3", "W1", "W3", "W2", "W5", "W7" }));
}

TEST_F(TouchTest, EmptySpaceIsNotClaimed)
{
    send(0, 0, 900, 600);
    EXPECT_FALSE(BWUIInputManager::GetInstance()->HasHeldTouch());
    EXPECT_TRUE(log.empty());
}

} // namespace
