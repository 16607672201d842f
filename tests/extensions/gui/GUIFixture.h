// Fixture of the GUI widget tests: a 64 x 64 headless surface (one point is one pixel, origin bottom
// left) with a running scene that holds a touch group, touches sent through the engine's dispatcher,
// time stepped by hand on the director's scheduler, and a recorder of the widgets' events.
#pragma once

#include <gtest/gtest.h>
#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "EMScheduler.h"
#include "EMSet.h"
#include "EMTestScene.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "UILayout.h"
#include "UIListView.h"
#include "UIPageView.h"
#include "UIScrollView.h"
#include "UITouchGroup.h"
#include "UIWidget.h"

namespace guitest {

using namespace ember;
using namespace ember::gui;

typedef std::vector<std::string> Log;

// Records every event it is given as "<widget name>:<kind><number>".
class Recorder : public EMObject
{
public:
    void onTouch(EMObject* sender, TouchEventType type) { note(sender, "t", int(type)); }
    void onScroll(EMObject* sender, ScrollViewEventType type) { note(sender, "s", int(type)); }
    void onList(EMObject* sender, ListViewEventType type)
    {
        note(sender, "l", int(type));
        selected.push_back(static_cast<ListView*>(sender)->getCurSelectedIndex());
    }
    void onPage(EMObject* sender, PageViewEventType type) { note(sender, "p", int(type)); }
    void listen(Widget* w) { w->addTouchEventListener(this, toucheventselector(Recorder::onTouch)); }

    Log log;
    std::vector<int> selected;

private:
    void note(EMObject* sender, const char* kind, int n)
    {
        log.push_back(static_cast<Widget*>(sender)->getName() + ":" + kind + std::to_string(n));
    }
};

// A widget that keeps its looks in a log: "normal", "pressed", "disabled".
class LookWidget : public Widget
{
public:
    static LookWidget* create(const char* name, float x, float y, float w, float h)
    {
        LookWidget* widget = new LookWidget();
        widget->init();
        widget->autorelease();
        widget->setName(name);
        widget->setIgnoreSize(false);
        widget->setSize(EMExtent(w, h));
        widget->setPosition(EMCoord(x, y));
        widget->setTouchEnabled(true);
        widget->looks.clear();
        return widget;
    }
    void onStateNormal() override { looks.push_back("normal"); }
    void onStatePressed() override { looks.push_back("pressed"); }
    void onStateDisabled() override { looks.push_back("disabled"); }
    bool onTouchBegan(EMTouch* touch) override
    {
        ++asked;
        return Widget::onTouchBegan(touch);
    }

    Log looks;
    int asked = 0;
};

// A layout filled with one colour, at (x, y) with the size (w, h).
inline Layout* solidLayout(float x, float y, float w, float h, emRgb8 colour)
{
    Layout* layout = Layout::create();
    layout->setSize(EMExtent(w, h));
    layout->setPosition(EMCoord(x, y));
    layout->setBackGroundColorType(LayoutBackGroundColorSolid);
    layout->setBackGroundColor(colour);
    return layout;
}

inline Widget* sizedWidget(const char* name, float w, float h)
{
    Widget* widget = Widget::create();
    widget->setName(name);
    widget->setIgnoreSize(false);
    widget->setSize(EMExtent(w, h));
    return widget;
}

class GUIFixture : public ember::test::EMSceneFixture
{
protected:
    GUIFixture() : EMSceneFixture(64, 64) {}

    void SetUp() override
    {
        EMSceneFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        group = TouchGroup::create();
        ASSERT_NE(group, nullptr);
        scene->addChild(group);
        drawFrame();
        recorder = new Recorder();
    }
    void TearDown() override
    {
        if (touch) {
            touch->release();
            touch = nullptr;
        }
        if (recorder) {
            recorder->release();
            recorder = nullptr;
        }
        EMSceneFixture::TearDown();
    }

    // Phase 0 began, 1 moved, 2 ended, 3 cancelled; (x, y) in GL points.
    void send(int phase, float x, float y)
    {
        if (!touch) {
            touch = new EMTouch();
        }
        touch->setTouchInfo(0, x, 64 - y);
        EMSet set;
        set.addObject(touch);
        EMTouchDispatcher* d = director->getTouchDispatcher();
        switch (phase) {
        case 0: d->touchesBegan(&set, nullptr); break;
        case 1: d->touchesMoved(&set, nullptr); break;
        case 2: d->touchesEnded(&set, nullptr); break;
        default: d->touchesCancelled(&set, nullptr); break;
        }
        if (phase >= 2) {
            touch->release();
            touch = nullptr;
        }
    }
    // Frames of the scheduler with a fixed step.
    void step(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            director->getScheduler()->update(dt);
        }
    }
    // The scene drawn over black, without a scheduler step.
    void draw()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        scene->visit();
        glFinish();
    }
    int red(int x, int y) const { return gl.pixel(x, y)[0]; }

    TouchGroup* group = nullptr;
    Recorder* recorder = nullptr;
    EMTouch* touch = nullptr;
};

} // namespace guitest
