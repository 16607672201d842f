// A UI system on a 960 x 640 frame over a 64 x 64 surface (points map to pixels near the origin),
// its root layer in a running scene, touches sent through the engine's dispatcher, and a
// controller that records the events bound on its widgets as "name:type".
#pragma once

#include <string>
#include <vector>

#include "../LayerAccess.h"

#include "BWUIEventWedge.h"
#include "BWUIScreen.h"
#include "ControlTestSupport.h"
#include "EMSet.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"

namespace controltest {

typedef std::vector<std::string> Log;

struct Recorder
{
    Recorder() : wedge(this) {}
    ~Recorder() { wedge.RemoveAllEventHandlers(); }
    void Bind(ember::brightwork::BWUIWidget* w, std::initializer_list<int> types)
    {
        for (int t : types) {
            wedge.AddEventHandler(w, t, &Recorder::On);
        }
    }
    void On(ember::brightwork::BWUIEvent* e) { log.push_back(e->GetSender()->GetName() + ":" + std::to_string(e->GetType())); }
    ember::brightwork::BWUIEventWedge<Recorder> wedge;
    Log log;
};

struct TouchFixture : SceneFixture
{
    TouchFixture() : SceneFixture(64, 64, 960, 640) {}
    void SetUp() override
    {
        SceneFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(addUISystem(960, 640));
        drawFrame();
        uitest::SetInputBlocked(ember::brightwork::BWUISystem::GetInstance()->GetRootLayer(), false);
        contain = containScreen();
    }
    // Points in GL coordinates; the view's y runs downwards.
    void send(int phase, float x, float y)
    {
        if (!touch) {
            touch = new ember::EMTouch();
            touch->autorelease();
            touch->retain();
        }
        touch->setTouchInfo(0, x, 640 - y);
        ember::EMSet set;
        set.addObject(touch);
        ember::EMTouchDispatcher* d = director->getTouchDispatcher();
        switch (phase) {
        case 0: d->touchesBegan(&set, nullptr); break;
        case 1: d->touchesMoved(&set, nullptr); break;
        default: d->touchesEnded(&set, nullptr); break;
        }
        if (phase >= 2) {
            touch->release();
            touch = nullptr;
        }
    }
    void tap(float x, float y)
    {
        send(0, x, y);
        send(2, x, y);
    }
    void TearDown() override
    {
        if (touch) {
            touch->release();
            touch = nullptr;
        }
        SceneFixture::TearDown();
    }

    ember::brightwork::BWUIScreen* contain = nullptr;
    ember::EMTouch* touch = nullptr;
};

} // namespace controltest
