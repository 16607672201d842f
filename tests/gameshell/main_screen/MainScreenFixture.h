// The main screen, the NPC talk, the broadcast strip and the guide dialogue on the headless surface:
// the common dialogs' fixture with the game-server peer on a loopback port (the network layer
// pumped by hand), the leading actor made from a record the test writes, the small tables a case
// names, and recording stand-ins under the window names of the screens that have not landed (a
// one-frame layout each; the stand-in notes every opening).
#pragma once

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "../common/CommonFixture.h"
#include "BWUIControllerFactory.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "ChatData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameServerPeer.h"
#include "LeadingActor.h"
#include "LevelExpConfig.h"
#include "MainController.h"
#include "MainScreenData.h"
#include "MessageProcesserManager.h"
#include "Network.h"
#include "NewbieGuideManager.h"

namespace maintest {

inline std::vector<std::string>& Opened()
{
    static std::vector<std::string> opened;
    return opened;
}

// An unlanded screen: it opens and closes, and notes each opening by window name.
class RecordingScreen : public GameController
{
public:
    RecordingScreen(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
        : GameController(layoutFile, windowId, bundle)
    {
    }
    void OnOpened() override { Opened().push_back(GetWindowId()); }
};

struct ActorFields
{
    uint32_t level = 1;
    uint32_t exp = 0;
    uint32_t gold = 0;
    uint32_t silver = 0;
    uint32_t strength = 0;
    uint64_t flags = 0;
    uint32_t gender = 1;
    uint64_t dbId = 77;
};

inline void PutU32(uint8_t* r, size_t at, uint32_t v)
{
    std::memcpy(r + at, &v, 4);
}

class MainScreenFixture : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Opened().clear();
        MainScreenData::Reset();
        RegisterCommonScreens();
        AddImage("mn_bar.png", 250, 200, 80, 24, 8);
        Put("Toast.xml", commontest::ReadLayout("Toast.xml"));
        Put("Communicate.xml", commontest::ReadLayout("Communicate.xml"));
        Put("particle_rotate_main.plist", commontest::ReadResource("particle/particle_rotate_main.plist"));
        Put("particle_exploding_ring.plist", commontest::ReadResource("particle/particle_exploding_ring.plist"));
        ASSERT_TRUE(peer.IsListening());
        ASSERT_TRUE(Network::GetInstance()->Connect("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    }

    void TearDown() override
    {
        NewbieGuideManager::DestroyInstance();
        MainScreenData::Reset();
        CommonFixture::TearDown();
    }

    // Stand-ins under these window names.
    void StandIns(const std::vector<std::string>& windows)
    {
        for (const std::string& window : windows) {
            const std::string layout = window + ".xml";
            Put(layout, "<UI><Window ID=\"" + window + "\" AcceptEvent=\"0\"><Frame ID=\"F\" Size=\"10,10\" "
                        "AcceptEvent=\"0\"/></Window></UI>");
            GameControllerManager::GetInstance()->RegisterControllerFactory(
                new ember::brightwork::BWUIControllerFactoryOf<RecordingScreen>(layout.c_str(), window.c_str()));
        }
    }

    LeadingActor* MakeActor(const ActorFields& f)
    {
        uint8_t record[LeadingActor::kRecordSize] = {};
        std::memcpy(record, &f.dbId, 8);
        std::memcpy(record + 16, "Ayla", 4);
        PutU32(record, 116, f.gold);
        PutU32(record, 120, f.silver);
        PutU32(record, 128, f.gender);
        PutU32(record, 132, f.level);
        PutU32(record, 136, f.exp);
        PutU32(record, 144, f.strength);
        std::memcpy(record + 172, &f.flags, 8);
        return CharacterManager::GetInstance()->CreateLeadingActor(record);
    }

    void PutLevels(const std::string& rows)
    {
        Put("level_exp.xml", "<root>" + rows + "</root>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<LevelExpConfig>()->LoadSync());
    }

    // Registers "Main.xml" (or a layout the test gives) and opens the screen.
    MainController* OpenMain(const std::string& layout = std::string())
    {
        const std::string text = layout.empty() ? commontest::ReadLayout("Main.xml") : layout;
        // Every picture the layout names, so that the opening waits for none.
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            AddImage(text.substr(from, at + 4 - from), 90, 90, 90);
        }
        Put("Main.xml", text);
        GameControllerManager::GetInstance()->RegisterControllerFactory(
            FindGameScreenFactoryMaker("MainWnd")("Main.xml", "MainWnd"));
        auto* main = dynamic_cast<MainController*>(GameControllerManager::GetInstance()->GetController("MainWnd"));
        EXPECT_NE(main, nullptr);
        if (!main) {
            return nullptr;
        }
        EXPECT_TRUE(GameControllerManager::GetInstance()->OpenController("MainWnd", nullptr));
        EXPECT_TRUE(PumpOpen(main));
        return main;
    }

    template <class T>
    static T* W(const std::string& tail)
    {
        return dynamic_cast<T*>(Find(("MainWnd/MainFrame/" + tail).c_str()));
    }

    // Frames of 0.02 s (the loader threads answer in their own time, the effects need time to
    // pass) until pred holds; bounded.
    bool WaitFor(const std::function<bool()>& pred)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            Frame(0.02f);
            std::this_thread::yield();
        }
        return true;
    }

    // What is queued is written; the peer's frames of the type after a short wait.
    std::vector<GameServerPeer::Frame> Sent(uint16_t type, size_t count = 1)
    {
        Network::GetInstance()->SendQueued();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        std::vector<GameServerPeer::Frame> frames;
        while (std::chrono::steady_clock::now() < end) {
            frames = peer.GetFramesOfType(type);
            if (frames.size() >= count) {
                break;
            }
            peer.WaitForFrames(peer.GetFrames().size() + 1, 50);
        }
        return frames;
    }
    // No frame of the type within a short wait.
    bool NoneSent(uint16_t type)
    {
        Network::GetInstance()->SendQueued();
        peer.WaitForFrames(peer.GetFrames().size() + 1, 150);
        return peer.GetFramesOfType(type).empty();
    }

    // A character of count first-level heroes, config ids 40001 on.
    void AddFirstHeroes(size_t count)
    {
        CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
        for (size_t i = 0; i < count; ++i) {
            HeroRecord record{};
            record.dbId = 1000 + i;
            record.secondId = 1;
            record.cfgId = 40001 + uint32_t(i);
            record.level = 1;
            record.star = 1;
            character->UpdateHero(record, 1, 1);
        }
    }

    // The peer plays a frame; the network is pumped until it has been handled, then one frame runs.
    void Play(uint16_t type, const std::vector<uint8_t>& body)
    {
        const size_t before = Network::GetInstance()->GetReceivedCount();
        peer.SendFrame(type, body);
        Network* net = Network::GetInstance();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end && net->GetReceivedCount() == before) {
            net->RunPass();
        }
        net->DispatchMessages();
        Frame(0);
    }

    GameServerPeer peer;
};

inline std::vector<uint8_t> U32s(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out;
    for (uint32_t v : values) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(uint8_t(v >> (8 * i)));
        }
    }
    return out;
}

} // namespace maintest
