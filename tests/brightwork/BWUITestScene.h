// The ground of the UI tests: the scene fixture (the UI system goes between the scene's release and
// the director's end, and a test may put the system's root layer into the scene) and a widget that
// logs the touch events it gets. Included by path from the areas' folders. Main thread of the test
// only.
#pragma once

#include <string>
#include <vector>

#include "BWUIEvent.h"
#include "BWUILayerNode.h"
#include "BWUIScreen.h"
#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "EMTestScene.h"

namespace uitest {

typedef std::vector<std::string> Log;

// A widget that writes each touch event it gets into its log, when it has one, as its name and the
// event type.
struct Recorder : ember::brightwork::BWUIWidget
{
    // Autoreleased, its bottom-left corner at (x, y).
    static Recorder* make(const char* name, float x, float y, float w, float h, Log* log)
    {
        Recorder* r = new Recorder();
        r->init();
        r->autorelease();
        r->SetName(name);
        r->setAnchorPoint(ember::EMCoord(0, 0));
        r->setPosition(x, y);
        r->SetSize(w, h);
        r->log = log;
        return r;
    }
    void rec(ember::brightwork::BWUIEvent* e)
    {
        if (log) {
            log->push_back(GetName() + std::to_string(e->GetType()));
        }
    }
    void OnPress(ember::brightwork::BWUIEvent* e) override { rec(e); }
    void OnRelease(ember::brightwork::BWUIEvent* e) override { rec(e); }
    void OnTouchBegan(ember::brightwork::BWUIEvent* e) override { rec(e); }
    void OnTouchMovedInside(ember::brightwork::BWUIEvent* e) override { rec(e); }
    void OnTouchEndedInside(ember::brightwork::BWUIEvent* e) override { rec(e); }
    void OnTouchEndedOutside(ember::brightwork::BWUIEvent* e) override { rec(e); }
    void OnClick(ember::brightwork::BWUIEvent* e) override { rec(e); }
    Log* log = nullptr;
};

class UISceneFixture : public ember::test::EMSceneFixture
{
protected:
    using EMSceneFixture::EMSceneFixture;

    void TearDown() override
    {
        releaseScene();
        ember::brightwork::BWUISystem::DestroyInstance();
        ember::test::EMTestEndDirector();
    }

    // The UI system on a `width` x `height` design, its root layer in the scene above what the test adds.
    bool addUISystem(int width, int height)
    {
        ember::brightwork::BWUISystem* ui = ember::brightwork::BWUISystem::GetInstance();
        if (!ui->Initialize(width, height, 1)) {
            return false;
        }
        scene->addChild(ember::brightwork::BWUILayerAsNode(ui->GetRootLayer()), 200000);
        return true;
    }
    static ember::brightwork::BWUIScreen* containScreen()
    {
        return ember::brightwork::BWUISystem::GetInstance()->GetScreens()[0];
    }
};

} // namespace uitest
