// A game screen's benchmark world on the 960x640 headless surface: temporary file roots, the UI
// system on a scene, one generated package the case fills (tables, layouts, solid pictures), a
// screen opened from its layout in the resource folder, and frames stepped and drawn as the main
// loop runs them. A benchmark includes it once (it pulls in the image encoders' source).
// Main thread only.
#pragma once

#include "../tests/ember/images/ImageFixtures.cpp"
#include "../tests/support/EMTestPackage.h"

#include "BWNotificationCenter.h"
#include "BWRichFontFactory.h"
#include "BWUILayer.h"
#include "BWUILayerNode.h"
#include "BWUISystem.h"
#include "EAGLView.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EMScene.h"
#include "EMScheduler.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameScreenFactories.h"
#include "LanguageConfig.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

inline bool LocateDejaVu(std::string& path, long& index)
{
    path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    index = 0;
    return true;
}

inline std::string ReadResource(const std::string& path)
{
    std::ifstream in(std::string(EM_RESOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value at fraction p of the sorted frame times.
inline double Percentile(std::vector<double> ms, double p)
{
    if (ms.empty()) {
        return 0;
    }
    std::sort(ms.begin(), ms.end());
    const size_t at = std::min(ms.size() - 1, size_t(p * double(ms.size() - 1) + 0.5));
    return ms[at];
}

class ScreenWorld
{
public:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 640;

    // `prefix` names the temporary folder; the texts come from the sample set's Language.xml.
    explicit ScreenWorld(const char* prefix)
    {
        using namespace ember;
        using namespace ember::brightwork;
        std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!::mkdtemp(&tmpl[0])) {
            return;
        }
        dir = tmpl + "/";
        ::setenv("EM_CACHES_PATH", (dir + "caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (dir + "bundle").c_str(), 1);
        ::setenv("EM_DOCUMENTS_PATH", (dir + "documents").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir + "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir + "config").c_str(), 1);
        std::filesystem::create_directories(dir + "caches");
        std::filesystem::create_directories(dir + "bundle");
        std::filesystem::create_directories(EMFileUtils::sharedFileUtils()->getWritableRootPath());
        view = EAGLView::viewWithHeadlessSurface(kWidth, kHeight);
        if (!view) {
            return;
        }
        BWRichFontFactory::GetInstance()->SetSystemFontLocator(LocateDejaVu);
        director = EMDirector::sharedDirector();
        EMEGLView::sharedOpenGLView()->setFrameSize(float(kWidth), float(kHeight));
        director->setOpenGLView(EMEGLView::sharedOpenGLView());
        director->setProjection(emProjection2D);
        if (!BWUISystem::GetInstance()->Initialize(float(kWidth), float(kHeight), 1)) {
            return;
        }
        scene = EMScene::create();
        scene->retain();
        scene->addChild(BWUILayerAsNode(BWUISystem::GetInstance()->GetRootLayer()), 200000);
        director->runWithScene(scene);
        director->drawScene();
        BWUISystem::GetInstance()->GetRootLayer()->SetInputBlocked(false);

        Put("Language.xml", ReadResource("Language.xml"));
        surfaceReady = GameConfig::GetInstance()->GetConfig<LanguageConfig>()->LoadSync();
    }

    // Rewrites the package with every entry so far and registers `name` in it.
    void Put(const std::string& name, const std::string& text)
    {
        using namespace ember;
        entries[name] = text;
        std::vector<testpkg::Entry> list;
        for (const auto& e : entries) {
            testpkg::Entry entry;
            entry.name = e.first;
            entry.data = e.second;
            entry.compressed = e.second.size() > 64;
            list.push_back(entry);
        }
        const std::string path = EMFileUtils::sharedFileUtils()->getResourceRootPath() + "bench.pkg";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string bytes = testpkg::buildPackage(list);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        EMResourceInfo info;
        info.name = name;
        info.sourcePath = name;
        info.package = "bench.pkg";
        EMResourceManager::sharedResourceManager()->addResource(name.c_str(), nullptr, info);
    }

    void AddImage(const std::string& name, unsigned char r, unsigned char g, unsigned char b, int w = 4, int h = 4)
    {
        const std::vector<unsigned char> png = imgtest::encodePNG(imgtest::solid(w, h, r, g, b, 255), w, h, true);
        Put(name, std::string(png.begin(), png.end()));
    }

    // Registers the window's landed factory with "layout/<name>.xml" (a solid picture for every image
    // it names that the case has not put), opens it with `bundle` and waits, bounded, until it is open.
    template <class C>
    C* OpenScreen(const std::string& name, ember::brightwork::BWBundle* bundle = nullptr)
    {
        const std::string layout = name + ".xml";
        const std::string window = name + "Wnd";
        const std::string text = ReadResource("layout/" + layout);
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            const std::string picture = text.substr(from, at + 4 - from);
            if (!entries.count(picture)) {
                AddImage(picture, 90, 90, 90, 160, 24);
            }
        }
        Put(layout, text);
        GameControllerManager* controllers = GameControllerManager::GetInstance();
        GameScreenFactoryMaker maker = FindGameScreenFactoryMaker(window.c_str());
        if (!maker) {
            return nullptr;
        }
        auto* factory = maker(layout.c_str(), window.c_str());
        if (!controllers->RegisterControllerFactory(factory)) {
            delete factory;
        }
        C* screen = dynamic_cast<C*>(controllers->GetController(window.c_str()));
        if (!screen || !controllers->OpenController(window.c_str(), bundle)) {
            return nullptr;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!screen->GetWindow() && screen->IsOpening() && std::chrono::steady_clock::now() < deadline) {
            Frame(0);
            std::this_thread::yield();
        }
        for (int i = 0; i < 30 && !screen->IsOpened(); ++i) {
            Frame(0.01f);
        }
        return screen->IsOpened() ? screen : nullptr;
    }

    // One main-loop step without the draw: timers and actions, the controllers, the notifications.
    void Frame(float dt)
    {
        director->getScheduler()->update(dt);
        GameControllerManager::GetInstance()->Update(dt);
        ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
    }

    void Draw()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        scene->visit();
        glFinish();
    }

    std::string dir;
    std::map<std::string, std::string> entries;
    ember::EAGLView* view = nullptr;
    ember::EMDirector* director = nullptr;
    ember::EMScene* scene = nullptr;
    bool surfaceReady = false;
};

} // namespace bench
