// The main thread posting, dispatching and polling while a network thread runs the passes: every
// message goes out once in posting order and every reply is dispatched once.
#include "GameServerPeer.h"
#include "Network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Needs no atomic: CountReply raises it from DispatchMessages, which this test calls on the main
// thread, before and after the join.
int g_replies = 0; // main thread only

void CountReply(const CNetMsg& msg)
{
    if (msg.GetType() == 1101) {
        ++g_replies;
    }
}

struct Listener : INetworkStatusListener
{
    int lost = 0;
    void OnConnectionLost() override { ++lost; }
    void OnConnectionAlive() override {}
};

} // namespace

TEST(NetworkThreads, PostDispatchAndPollBesideTheNetworkThread)
{
    GameServerPeer peer;
    ASSERT_TRUE(peer.IsListening());
    // One 1101 per 1100 received makes the reply count comparable with kMessages.
    peer.ReplyTo(1100, GameServerPeer::MakeFrame(1101, std::vector<uint8_t>(16, 1)));
    Network* net = Network::GetInstance();
    ASSERT_TRUE(net->Connect("127.0.0.1", peer.GetPort()));
    Network::SetDispatchObserver(&CountReply);
    Listener listener;
    Network::SetStatusListener(&listener);

    std::atomic<bool> quit{ false };
    std::thread network([&] {
        while (!quit) {
            net->RunPass();
        }
    });

    const int kMessages = 300;
    // The deadline turns a lost reply into a failed count below instead of an endless loop.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int posted = 0;
    while (g_replies < kMessages && std::chrono::steady_clock::now() < end) {
        // Posting is spread over rounds so that it overlaps the passes: 42 rounds of 7 make 294,
        // the 43rd posts the last 6, and later rounds only poll and dispatch.
        for (int i = 0; i < 7 && posted < kMessages; ++i, ++posted) {
            // The first word is the posting index, which the order check reads back.
            uint32_t body[2] = { static_cast<uint32_t>(posted), 0xABCD };
            ASSERT_TRUE(SendMessageEx(1100, body, sizeof(body)));
        }
        net->CheckStatus();
        net->DispatchMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    quit = true;
    network.join();
    // With the thread joined nothing more can arrive, so this takes what is still queued, and a
    // surplus reply would push the count past 300.
    net->DispatchMessages();

    EXPECT_EQ(g_replies, kMessages);
    EXPECT_EQ(listener.lost, 0);
    const std::vector<GameServerPeer::Frame> sent = peer.GetFramesOfType(1100);
    ASSERT_EQ(sent.size(), static_cast<size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i) {
        uint32_t n;
        std::memcpy(&n, sent[i].body.data(), 4);
        ASSERT_EQ(n, static_cast<uint32_t>(i));
    }
    // The listener is a local, so its pointer must be withdrawn before the test returns.
    Network::SetDispatchObserver(nullptr);
    Network::SetStatusListener(nullptr);
    Network::DestroyInstance();
}
