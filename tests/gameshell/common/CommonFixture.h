// The common dialogs on a headless surface: the shell's fixture (private package, language texts,
// singletons dropped after each case) with the UI system's root layer in a running scene, the
// common screens' factories, their layouts read from the resource folder, touches through the
// engine's dispatcher, an injected wall clock, and frames stepped by hand. The loader threads are
// real, so a pump waits (bounded) for their answers; effect and clock time pass only in the frames
// a test steps.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../ShellFixture.h"
#include "../../ember/images/ImageFixtures.h"
#include "BWRichFontFactory.h"
#include "BWUIController.h"
#include "BWUILayer.h"
#include "BWUILayerNode.h"
#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "EMClock.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMScene.h"
#include "EMScheduler.h"
#include "EMSet.h"
#include "EAGLView.h"
#include "EMTestScene.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "GameControllerManager.h"
#include "GameScreenFactories.h"

namespace commontest {

// The injected wall clock, in whole seconds.
inline long& FakeSeconds()
{
    static long seconds = 1000000;
    return seconds;
}

inline void FakeClock(ember::emTimeval* tp)
{
    tp->tv_sec = FakeSeconds();
    tp->tv_usec = 0;
}

inline bool LocateDejaVu(std::string& path, long& index)
{
    path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    index = 0;
    return true;
}

// A file of the resource folder, by its path there.
inline std::string ReadResource(const std::string& path)
{
    std::ifstream in(std::string(EM_RESOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string ReadLayout(const std::string& name)
{
    return ReadResource("layout/" + name);
}

class CommonFixture : public shelltest::ShellFixture
{
protected:
    CommonFixture(int width = 960, int height = 640) : m_width(width), m_height(height) {}

    void SetUp() override
    {
        ShellFixture::SetUp();
        // The platform view on a headless surface: the input box's platform field lies over it.
        view = ember::EAGLView::viewWithHeadlessSurface(m_width, m_height);
        ASSERT_NE(view, nullptr);
        ember::EMClock::setTimeSource(&FakeClock);
        ember::brightwork::BWRichFontFactory::GetInstance()->SetSystemFontLocator(LocateDejaVu);
        director = ember::EMDirector::sharedDirector();
        ember::EMEGLView::sharedOpenGLView()->setFrameSize(float(m_width), float(m_height));
        director->setOpenGLView(ember::EMEGLView::sharedOpenGLView());
        director->setProjection(ember::emProjection2D);
        ASSERT_TRUE(ember::brightwork::BWUISystem::GetInstance()->Initialize(float(m_width), float(m_height), 1));
        scene = ember::EMScene::create();
        scene->retain();
        scene->addChild(ember::brightwork::BWUILayerAsNode(Root()), 200000);
        director->runWithScene(scene);
        director->drawScene();
        Root()->SetInputBlocked(false);
    }

    void TearDown() override
    {
        GameControllerManager::DestroyInstance();
        if (scene) {
            if (scene->isRunning()) {
                scene->onExit();
            }
            scene->release();
            scene = nullptr;
        }
        ember::brightwork::BWUISystem::DestroyInstance();
        ShellFixture::TearDown();
        ember::brightwork::BWRichFontFactory::DestroyInstance();
        ember::EMClock::setTimeSource(nullptr);
    }

    ember::brightwork::BWUILayer* Root() { return ember::brightwork::BWUISystem::GetInstance()->GetRootLayer(); }

    // The window's factory, with its layout from the resource folder in the package.
    void Register(const char* name)
    {
        const std::string window = std::string(name) + "Wnd";
        const std::string layout = std::string(name) + ".xml";
        Put(layout, ReadLayout(layout));
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            FindGameScreenFactoryMaker(window.c_str())(layout.c_str(), window.c_str()));
    }

    void AddImage(const std::string& name, unsigned char r, unsigned char g, unsigned char b, int w = 4, int h = 4)
    {
        const std::vector<unsigned char> png = imgtest::encodePNG(imgtest::solid(w, h, r, g, b, 255), w, h, true);
        Put(name, std::string(png.begin(), png.end()));
    }

    // One frame of dt seconds: actions and timers, the controllers' updates, the notifications.
    void Frame(float dt)
    {
        director->getScheduler()->update(dt);
        GameControllerManager::GetInstance()->Update(dt);
        ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
    }
    // Zero-length frames until pred holds (the loader threads answer in their own time).
    bool PumpUntil(const std::function<bool()>& pred)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            Frame(0);
            std::this_thread::yield();
        }
        return true;
    }
    // The layout's load and its pictures' (empty frames: no game time passes while the loader
    // threads work, so no wait or timer runs out meanwhile), then frames of 0.01 s until the open
    // effect has ended: even an open without effect takes one timed step.
    bool PumpOpen(ember::brightwork::BWUIController* c)
    {
        auto loaded = [c] {
            return c->GetWindow() != nullptr &&
                   c->GetLoadedTextureCount() + c->GetFailedImages().size() >= c->GetImageList().size();
        };
        if (!PumpUntil([c, loaded] { return loaded() || !c->IsOpening(); })) {
            return false;
        }
        for (int i = 0; i < 30 && !c->IsOpened(); ++i) {
            Frame(0.01f);
        }
        return c->IsOpened();
    }
    // Frames of 0.1 s until the effects have run out (an open or close takes 0.2 s).
    void Settle(int frames = 5)
    {
        for (int i = 0; i < frames; ++i) {
            Frame(0.1f);
        }
    }

    // Clears to black and draws the scene; time does not pass.
    void Draw()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        scene->visit();
        glFinish();
    }
    // GL coordinates, origin bottom left.
    std::array<uint8_t, 4> Pixel(float x, float y)
    {
        std::array<uint8_t, 4> p{};
        glReadPixels(int(x), int(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    // A tap through the platform view (GL coordinates), where the overlay's fields take it first.
    void ViewTap(float x, float y)
    {
        int32_t id = 7;
        float vx = x;
        float vy = float(m_height) - y;
        view->touchesBegan(1, &id, &vx, &vy);
        view->touchesEnded(1, &id, &vx, &vy);
    }

    // GL coordinates; the view's y runs downwards.
    void Touch(int phase, float x, float y)
    {
        if (!touch) {
            touch = new ember::EMTouch();
            touch->autorelease();
            touch->retain();
        }
        touch->setTouchInfo(0, x, float(m_height) - y);
        ember::EMSet set;
        set.addObject(touch);
        ember::EMTouchDispatcher* d = director->getTouchDispatcher();
        if (phase == 0) {
            d->touchesBegan(&set, nullptr);
        } else {
            d->touchesEnded(&set, nullptr);
            touch->release();
            touch = nullptr;
        }
    }
    void Tap(float x, float y)
    {
        Touch(0, x, y);
        Touch(2, x, y);
    }
    // A tap on the middle of a widget.
    void TapWidget(ember::brightwork::BWUIWidget* w)
    {
        ASSERT_NE(w, nullptr);
        const ember::EMCoord c = Centre(w);
        Tap(c.x, c.y);
    }
    static ember::EMCoord Centre(ember::brightwork::BWUIWidget* w)
    {
        const ember::EMExtent& s = w->GetSize();
        return w->convertToWorldSpace(ember::EMCoord(s.width / 2, s.height / 2));
    }
    static ember::brightwork::BWUIWidget* Find(const char* path)
    {
        return ember::brightwork::BWUISystem::GetInstance()->FindWidget(path);
    }

    int m_width;
    int m_height;
    ember::EAGLView* view = nullptr;
    ember::EMDirector* director = nullptr;
    ember::EMScene* scene = nullptr;
    ember::EMTouch* touch = nullptr;
};

} // namespace commontest
