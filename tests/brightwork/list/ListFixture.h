// The list-view tests' common ground: a running scene with the UI system's screens, a settable
// clock, stepped frames, touches through the input manager, and widgets and delegates that write
// what they hear into one log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BWUIInputManager.h"
#include "BWUILayerNode.h"
#include "BWUIScreen.h"
#include "BWUIScrollView.h"
#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "EMAutoreleasePool.h"
#include "EMClock.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMScene.h"
#include "EMScheduler.h"
#include "EMTestGL.h"
#include "EMTouch.h"

namespace listtest {

using namespace ember;
using namespace ember::brightwork;

typedef std::vector<std::string> Log;

inline emTimeval& Clock()
{
    static emTimeval now;
    return now;
}

inline void ClockSource(emTimeval* tp)
{
    *tp = Clock();
}

// Sets the clock to a time in seconds (kept exact in microseconds).
inline void SetTime(double seconds)
{
    const long long us = (long long)(seconds * 1000000.0 + 0.5);
    Clock().tv_sec = long(us / 1000000);
    Clock().tv_usec = long(us % 1000000);
}

struct Recorder : BWUIWidget
{
    static Recorder* make(const char* name, float x, float y, float w, float h, Log* log)
    {
        Recorder* r = new Recorder();
        r->init();
        r->autorelease();
        r->SetName(name);
        r->setAnchorPoint(EMCoord(0, 0));
        r->setPosition(x, y);
        r->SetSize(w, h);
        r->log = log;
        return r;
    }
    void rec(BWUIEvent* e)
    {
        if (log) {
            log->push_back(GetName() + std::to_string(e->GetType()));
        }
    }
    void OnPress(BWUIEvent* e) override { rec(e); }
    void OnRelease(BWUIEvent* e) override { rec(e); }
    void OnTouchBegan(BWUIEvent* e) override { rec(e); }
    void OnTouchMovedInside(BWUIEvent* e) override { rec(e); }
    void OnTouchEndedInside(BWUIEvent* e) override { rec(e); }
    void OnTouchEndedOutside(BWUIEvent* e) override { rec(e); }
    void OnClick(BWUIEvent* e) override { rec(e); }
    Log* log = nullptr;
};

struct DelegateLog : BWUIScrollViewDelegate
{
    explicit DelegateLog(Log* l) : log(l) {}
    void OnScrolled(BWUIScrollView*, const EMCoord& d) override { moved = moved + d; ++scrolls; }
    void OnDragBegin(BWUIScrollView*) override { log->push_back("DragBegin"); }
    void OnDragEnd(BWUIScrollView*) override { log->push_back("DragEnd"); }
    void OnDecelerateBegin(BWUIScrollView*) override { log->push_back("DecelerateBegin"); }
    void OnDecelerateEnd(BWUIScrollView*) override { log->push_back("DecelerateEnd"); }
    void OnAnimationBegin(BWUIScrollView*) override { log->push_back("AnimationBegin"); }
    void OnAnimationEnd(BWUIScrollView*) override { log->push_back("AnimationEnd"); }
    void OnScrollEnd(BWUIScrollView*) override { log->push_back("ScrollEnd"); }
    void OnPageTurned(BWUIScrollView*) override { log->push_back("PageTurned"); }
    Log* log;
    EMCoord moved;
    int scrolls = 0;
};

struct ListFixture : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        SetTime(1000.0);
        EMClock::setTimeSource(&ClockSource);
        EMEGLView::sharedOpenGLView()->setFrameSize(960, 640);
        director = EMDirector::sharedDirector();
        director->setOpenGLView(EMEGLView::sharedOpenGLView());
        director->setProjection(emProjection2D);
        ASSERT_TRUE(BWUISystem::GetInstance()->Initialize(960, 640, 1));
        scene = EMScene::create();
        scene->retain();
        scene->addChild(BWUILayerAsNode(BWUISystem::GetInstance()->GetRootLayer()), 200000);
        scene->onEnter();
        contain = BWUISystem::GetInstance()->GetScreens()[0];
    }
    void TearDown() override
    {
        if (t) {
            t->release();
            t = nullptr;
        }
        if (scene->isRunning()) {
            scene->onExit();
        }
        scene->release();
        BWUISystem::DestroyInstance();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        director->end();
        director->mainLoop();
        EMClock::setTimeSource(nullptr);
    }

    // Puts a view on the contain screen at (x, y) with its bottom-left corner as anchor.
    void place(BWUIWidget* view, float x, float y, float w, float h)
    {
        view->setAnchorPoint(EMCoord(0, 0));
        view->setPosition(x, y);
        view->SetSize(w, h);
        contain->AddWidget(view);
    }

    // Leaves only the references the tree and the views hold.
    void drain() { EMAutoreleasePoolStack::sharedPoolManager()->pop(); }
    void frame(float dt = 1.0f / 60.0f) { director->getScheduler()->update(dt); }
    // Frames (first one included) until the predicate holds, at most `limit`; the count run.
    template <class F>
    int framesUntil(F done, int limit = 1000, float dt = 1.0f / 60.0f)
    {
        int n = 0;
        while (!done() && n < limit) {
            frame(dt);
            ++n;
        }
        return n;
    }

    // Points in GL coordinates.
    void touch(int phase, float x, float y)
    {
        if (!t) {
            t = new EMTouch();
        }
        t->setTouchInfo(1, x, 640 - y);
        BWUIInputManager* im = BWUIInputManager::GetInstance();
        switch (phase) {
        case 0: im->OnTouchBegan(t); break;
        case 1: im->OnTouchMoved(t); break;
        default:
            im->OnTouchEnded(t);
            t->release();
            t = nullptr;
            break;
        }
    }
    void down(float x, float y) { touch(0, x, y); }
    void move(float x, float y) { touch(1, x, y); }
    void up(float x, float y) { touch(2, x, y); }

    test::EMTestGL gl{ 16, 16 };
    EMDirector* director = nullptr;
    EMScene* scene = nullptr;
    BWUIScreen* contain = nullptr;
    EMTouch* t = nullptr;
    Log log;
};

} // namespace listtest
