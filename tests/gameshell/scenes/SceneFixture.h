// The scene tests' ground: the game fixture with the game made and initialised, a channel that
// records its logos, the common screens, PNG pictures and layouts in the private package, and a
// recorder of the loading steps.
#pragma once

#include <string>
#include <vector>

#include "../GameFixture.h"
#include "../../ember/images/ImageFixtures.h"
#include "BWUIControllerFactory.h"
#include "Channel.h"
#include "MapConfig.h"

namespace shelltest {

// A channel with the test's logos; each ShowLogo is noted with the engine clock's second.
struct LogoChannel : Channel
{
    bool ShowLogo(ember::EMNode* node, const char* file) override
    {
        shown.push_back(file);
        shownAt.push_back(double(g_now.tv_sec - 1000) + g_now.tv_usec / 1e6);
        return true;
    }
    void CollectLogos() override {}
    std::vector<std::string> shown;
    std::vector<double> shownAt;
};

// Hears every loading step.
struct StepRecorder : ember::brightwork::BWObserver
{
    void OnNotification(const char* name, ember::EMObject* data) override
    {
        if (auto* bundle = dynamic_cast<ember::brightwork::BWBundle*>(data)) {
            steps.push_back(bundle->GetInt32("loading_step"));
        }
    }
    void Listen()
    {
        ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(this, "on_loading_percentage_changed");
    }
    ~StepRecorder() override
    {
        if (ember::brightwork::BWNotificationCenter::HasInstance()) {
            ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(this);
        }
    }
    std::vector<int> steps;
};

class SceneFixture : public GameFixture
{
protected:
    using GameFixture::GameFixture;

    void SetUp() override
    {
        GameFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        CreateGame();
        channel = new LogoChannel();
        ChannelManager::GetInstance()->SetChannel(channel);
        RegisterCommonScreens();
    }

    void PutPicture(const std::string& name, int w, int h, unsigned char shade)
    {
        const std::vector<unsigned char> png = imgtest::encodePNG(imgtest::solid(w, h, shade, shade, shade, 255), w, h, true);
        Put(name, std::string(png.begin(), png.end()));
    }

    // The map table with these rows ("<m .../>" each), loaded.
    void PutMaps(const std::string& rows)
    {
        Put("map.xml", "<r>" + rows + "</r>");
        Put("map_npc.xml", "<r/>");
        Put("map_portal.xml", "<r/>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<MapConfig>()->LoadSync());
    }

    // A screen of the window that only opens and closes.
    template <class C>
    void RegisterScreen(const char* window, const char* layout)
    {
        Put(layout, std::string("<UI><Window ID=\"") + window + "\"><Frame ID=\"F\"/></Window></UI>");
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            new ember::brightwork::BWUIControllerFactoryOf<C>(layout, window));
    }

    // Zero-length frames (the clock stands) until done holds; the loader threads answer in their
    // own time, bounded.
    bool PumpUntil(const std::function<bool()>& done) { return PumpUntil(0, done); }
    // The same with frames of dt seconds (screens open over time).
    bool PumpUntil(float dt, const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            Frame(dt);
            std::this_thread::yield();
        }
        return true;
    }

    static ember::brightwork::BWBundle* MapBundle(int id, int type)
    {
        ember::brightwork::BWBundle* bundle = ember::brightwork::BWBundle::CreateRetained();
        bundle->PutInt32("bundle_key_map_id", id);
        bundle->PutInt32("bundle_key_map_type", type);
        return bundle;
    }

    LogoChannel* channel = nullptr;
};

} // namespace shelltest
