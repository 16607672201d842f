// Screen controller tests: a private resource package (layouts and PNG images), the UI system with
// its root layer in a scene, and frames stepped by hand. The loader threads are real, so a pump
// waits (bounded) for their reads; effect time only passes in the frames a test steps itself.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../../ember/images/ImageFixtures.h"
#include "../../ember/resource/ResourceFixture.h"
#include "BWNotificationCenter.h"
#include "BWUIBlockLayer.h"
#include "BWUIController.h"
#include "BWUIFrame.h"
#include "BWUILayer.h"
#include "BWUIScreen.h"
#include "BWUIScreenOperator.h"
#include "BWUISystem.h"
#include "BWUIWindow.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMScene.h"
#include "EMScheduler.h"

namespace ctltest {

// Records the hooks in order, with the window's enabled state where it tells the order of operations.
class TestController : public ember::brightwork::BWUIController
{
public:
    TestController(const char* layout, const char* id, ember::brightwork::BWBundle* bundle)
        : BWUIController(layout, id, bundle) {}
    void _OnOpenBegin() override { log.push_back("OpenBegin"); }
    void _OnCloseBegin() override { log.push_back("CloseBegin"); }
    void _OnLayoutLoaded() override { log.push_back(GetWindow()->IsEnabled() ? "LayoutLoaded(enabled)" : "LayoutLoaded"); }
    void _OnOpened() override { log.push_back("Opened"); }
    void _OnClosed() override { log.push_back("Closed"); }
    void _OnDestroy() override { log.push_back("Destroy"); }
    void OnNotification(const char* name, ember::EMObject*) override { log.push_back(std::string("Note:") + name); }
    void Update(float) override { log.push_back("Update"); }
    std::vector<std::string> log;
};

class ControllerFixture : public restest::ResourceFixture
{
protected:
    void SetUp() override
    {
        ResourceFixture::SetUp();
        ember::EMDirector::sharedDirector()->setOpenGLView(ember::EMEGLView::sharedOpenGLView());
        ASSERT_TRUE(ember::brightwork::BWUISystem::GetInstance()->Initialize(960, 640, 1));
        scene = ember::EMScene::create();
        scene->retain();
        scene->addChild(Root());
        // A running scene: actions of nodes outside one stay paused.
        scene->onEnter();
        Root()->SetInputBlocked(false);
    }
    void TearDown() override
    {
        scene->onExit();
        ember::brightwork::BWUISystem::DestroyInstance();
        ember::brightwork::BWNotificationCenter::DestroyInstance();
        scene->release();
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        if (ember::EMDirector* d = ember::EMDirector::existingDirector()) {
            d->end();
            d->mainLoop();
        }
        ResourceFixture::TearDown();
    }

    ember::brightwork::BWUILayer* Root() { return ember::brightwork::BWUISystem::GetInstance()->GetRootLayer(); }
    bool Blocked() { return Root()->GetBlockLayer()->isTouchEnabled(); }
    ember::brightwork::BWUIScreen* ContainScreen()
    {
        return ember::brightwork::BWUIScreenOperatorManager::GetInstance()->GetContainOperator()->GetScreen();
    }
    void AddLayout(const char* name, const std::string& xml) { addFile(name, std::vector<unsigned char>(xml.begin(), xml.end())); }
    void AddImage(const char* name, unsigned char shade = 100)
    {
        addFile(name, imgtest::encodePNG(imgtest::solid(4, 4, shade, shade, shade, 255), 4, 4, true));
    }
    void Frame(float dt) { ember::EMDirector::sharedDirector()->getScheduler()->update(dt); }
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
    // Frames until every request of both loaders was answered.
    bool PumpLoaders()
    {
        ember::EMResourceManager* rm = ember::EMResourceManager::sharedResourceManager();
        return PumpUntil([rm] { return rm->getTextureLoader().getPendingCount() == 0 && rm->getFileLoader().getPendingCount() == 0; });
    }
    template <class F> std::string Logged(F f)
    {
        testing::internal::CaptureStdout();
        f();
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) {
            ++n;
        }
        return n;
    }

    ember::EMScene* scene = nullptr;
};

} // namespace ctltest
