// The loss tests' ground: the game fixture with a channel that only records, the common screens,
// the game-server peer on a free loopback port and the network layer connected to it by hand.
#pragma once

#include <chrono>
#include <functional>

#include "../GameFixture.h"
#include "Channel.h"
#include "GameServerPeer.h"
#include "NetworkData.h"

namespace shelltest {

// A channel whose logout and life events are only counted.
struct RecordingChannel : Channel
{
    bool ShowLogo(ember::EMNode*, const char*) override { return false; }
    void CollectLogos() override {}
    void Logout() override { ++logouts; }
    void OnEnterBackground() override { ++backgrounds; }
    void OnEnterForeground() override { ++foregrounds; }
    int logouts = 0;
    int backgrounds = 0;
    int foregrounds = 0;
};

class LinkFixture : public GameFixture
{
protected:
    using GameFixture::GameFixture;

    void SetUp() override
    {
        GameFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        channel = new RecordingChannel();
        ChannelManager::GetInstance()->SetChannel(channel);
        RegisterCommonScreens();
    }

    // The game on loopback servers only, with the network thread running (states are taken only
    // then); the thread's centre is a peer of its own, so it never takes the test's link.
    void CreateLinkedGame()
    {
        ASSERT_TRUE(centre.IsListening());
        // The loss box shows the connection-lost text when the server left no notice.
        CreateGame(centre.GetPort(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
                                     "  <s ID=\"20000126\" VALUE=\"Connection lost\"/>\n</root>\n");
        ASSERT_TRUE(GameMain::GetInstance()->StartNetwork());
    }

    // The link to the peer, up and healthy.
    void Connect()
    {
        ASSERT_TRUE(peer.IsListening());
        const int before = connections++;
        ASSERT_TRUE(Network::GetInstance()->Connect("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(peer.WaitForConnections(before + 1, 5000));
        ASSERT_TRUE(PumpNetwork([] { return Network::GetInstance()->GetStatus() >= 0; }));
    }

    // The peer closes the link; passes until the client has seen it.
    void DropLink()
    {
        peer.Drop();
        ASSERT_TRUE(PumpNetwork([] { return Network::GetInstance()->GetStatus() < 0; }));
    }

    bool PumpNetwork(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            Network::GetInstance()->RunPass();
            if (done()) {
                return true;
            }
        }
        return false;
    }

    static void SetKind(int32_t kind) { DynamicData::GetInstance()->GetData<NetworkData>()->SetCurrentKind(kind); }
    static size_t BoxCount()
    {
        GameControllerManager* m = GameControllerManager::GetInstance();
        return m->HasController("MessageBoxWnd") ? Boxes()->GetBoxes().size() : 0;
    }
    static int32_t State() { return GameMain::GetInstance()->GetNetworkProcesser().GetState(); }

    RecordingChannel* channel = nullptr;
    GameServerPeer peer;
    GameServerPeer centre;
    int connections = 0;
};

} // namespace shelltest
