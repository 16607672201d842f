// The list-view tests' common ground: a running scene with the UI system's screens, a settable
// clock, stepped frames, touches through the input manager, and widgets and delegates that write
// what they hear into one log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../BWUITestScene.h"

#include "BWUIInputManager.h"
#include "BWUIScreen.h"
#include "BWUIScrollView.h"
#include "BWUIWidget.h"
#include "EMAutoreleasePool.h"
#include "EMClock.h"
#include "EMScheduler.h"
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

using uitest::Recorder;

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

struct ListFixture : uitest::UISceneFixture
{
    ListFixture() : UISceneFixture(16, 16, 960, 640) {}
    void SetUp() override
    {
        SetTime(1000.0);
        EMClock::setTimeSource(&ClockSource);
        UISceneFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(addUISystem(960, 640));
        scene->onEnter();
        contain = containScreen();
    }
    void TearDown() override
    {
        if (t) {
            t->release();
            t = nullptr;
        }
        UISceneFixture::TearDown();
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

    BWUIScreen* contain = nullptr;
    EMTouch* t = nullptr;
    Log log;
};

} // namespace listtest
