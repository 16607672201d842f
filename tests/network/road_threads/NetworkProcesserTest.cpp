// The network thread and its connection state machine against loopback peers: retries every 3 s
// on the network layer's clock, the way back to the previous server after a failed connect, the
// re-login entry, both queues emptied before the first request (which an Update right after the
// connect still sends), and state 0 and destruction cutting the wait and a hanging connect.
#include <gtest/gtest.h>

#include "RoadThreadsFixture.h"

using namespace roadtest;
using namespace roadthreads;
using shelltest::TextAt;
using shelltest::U32At;

TEST_F(NetworkProcesserTest, WithoutACentreAddressItRetriesEveryThreeSeconds)
{
    UseTestClock();
    RegisterCommonScreens();
    GameControllerManager::GetInstance()->RegisterControllerFactory(
        FindGameScreenFactoryMaker("NetworkConnectionWnd")("NetworkConnection.xml", "NetworkConnectionWnd"));
    NetworkProcesser processer;
    EXPECT_FALSE(processer.SetState(1)); // not started: nothing is stored
    EXPECT_EQ(processer.GetState(), 0);
    ASSERT_TRUE(processer.Start());
    ASSERT_TRUE(processer.SetState(1));
    EXPECT_FALSE(processer.SetState(1));

    for (uint32_t retry = 1; retry <= 3; ++retry) {
        ASSERT_TRUE(FramesUntil(processer, [&] { return posted.retries.size() == retry; })) << retry;
        EXPECT_EQ(posted.retries.back(), retry);
        ASSERT_NE(Notice(), nullptr);
        EXPECT_TRUE(Notice()->IsNoticeShown());
        // The clock has not moved: no further attempt.
        FramesUntil(processer, [] { return false; }, 100);
        EXPECT_EQ(posted.retries.size(), retry);
        EXPECT_EQ(processer.GetPendingRecordCount(), 0u);
        g_now += 2999;
        FramesUntil(processer, [] { return false; }, 50);
        EXPECT_EQ(posted.retries.size(), retry);
        g_now += 1;
    }
    EXPECT_EQ(processer.GetRetryCount(), 3u);
    EXPECT_EQ(Notice()->GetShowCount(), 1);

    // State 0 cuts the wait although the clock stands still, and resets the count.
    EXPECT_TRUE(processer.SetState(0));
    EXPECT_EQ(processer.GetRetryCount(), 0u);
    processer.Update();
    EXPECT_FALSE(Notice()->IsNoticeShown());
    EXPECT_FALSE(processer.SetState(0));
}

TEST_F(NetworkProcesserTest, ASuccessEmptiesBothQueuesBeforeTheFirstRequest)
{
    UseTestClock();
    PutServerFile(peer.GetPort());
    StartLumoChannel();
    // Left from an earlier server: dropped by the connect.
    ASSERT_TRUE(SendMessageEx(999, nullptr, -1));
    Handshake handshake;
    handshake.network = Network::GetInstance();
    g_handshake = &handshake;
    NetworkProcesser::SetConnectedHook(&HoldAfterRecord);

    NetworkProcesser processer;
    ASSERT_TRUE(processer.Start());
    ASSERT_TRUE(processer.SetState(1));
    EXPECT_FALSE(processer.SetState(1));
    {
        std::unique_lock<std::mutex> lock(handshake.mutex);
        ASSERT_TRUE(handshake.changed.wait_for(lock, std::chrono::seconds(5), [&] { return handshake.entered; }));
    }
    // The main thread answers the record while the thread still stands right behind it.
    processer.Update();
    {
        std::lock_guard<std::mutex> lock(handshake.mutex);
        handshake.released = true;
        handshake.changed.notify_all();
    }
    EXPECT_EQ(handshake.queuedAtRecord, 0u);
    EXPECT_EQ(handshake.receivedAtRecord, 0u);
    EXPECT_TRUE(Waiting()->IsWaiting(kCommunicateConnect));
    ASSERT_TRUE(peer.WaitForFrames(1, 5000));
    EXPECT_EQ(TypesOf(peer), (std::vector<uint16_t>{ 100 }));
    EXPECT_EQ(peer.GetConnectionCount(), 1);
    EXPECT_EQ(processer.GetRetryCount(), 0u);
    EXPECT_EQ(Addresses()->GetCurrentKind(), kConnectionCenter);
    ASSERT_TRUE(FramesUntil(processer, [&] { return processer.GetState() == 5; }));

    // The next failure (no login address) counts from 1 again.
    NetworkProcesser::SetConnectedHook(nullptr);
    ASSERT_TRUE(processer.SetState(2));
    ASSERT_TRUE(FramesUntil(processer, [&] { return posted.retries.size() == 1; }));
    EXPECT_EQ(posted.retries.back(), 1u);
    EXPECT_EQ(peer.GetConnectionCount(), 1);
    EXPECT_TRUE(processer.SetState(0));
}

TEST_F(NetworkProcesserTest, AFailedConnectGoesBackToThePreviousServerAndKeepsItsState)
{
    UseTestClock();
    uint16_t closedPort = 0;
    {
        GameServerPeer gone;
        closedPort = gone.GetPort();
    }
    ASSERT_TRUE(peer.IsListening());
    ASSERT_TRUE(Addresses()->SetAddress(kConnectionLogin, "127.0.0.1", peer.GetPort()));
    ASSERT_TRUE(Addresses()->SetAddress(kConnectionCharacter, "127.0.0.1", closedPort));
    NetworkProcesser processer;
    ASSERT_TRUE(processer.Start());
    ASSERT_TRUE(processer.SetState(2));
    ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    ASSERT_TRUE(FramesUntil(processer, [&] { return processer.GetState() == 5; }));

    ASSERT_TRUE(processer.SetState(3));
    for (uint32_t retry = 1; retry <= 2; ++retry) {
        ASSERT_TRUE(FramesUntil(processer, [&] { return posted.retries.size() == retry; })) << retry;
        // Back on the login server, still trying the character server.
        EXPECT_TRUE(peer.WaitForConnections(int(retry) + 1, 5000)) << retry;
        EXPECT_EQ(processer.GetState(), 3);
        EXPECT_EQ(Addresses()->GetCurrentKind(), kConnectionLogin);
        g_now += NetworkProcesser::kRetryWaitMs;
    }
    EXPECT_TRUE(processer.SetState(0));
}

TEST_F(NetworkProcesserTest, ReLoginReplacesTheServerListAndIsConsumed)
{
    auto* recording = new RecordingChannel();
    ChannelManager::GetInstance()->SetChannel(recording);
    ASSERT_TRUE(Addresses()->SetAddress(kConnectionLogin, "127.0.0.1", peer.GetPort()));
    NetworkProcesser processer;
    ASSERT_TRUE(processer.Start());
    processer.SetReLogin(true);
    ASSERT_TRUE(processer.SetState(2));
    ASSERT_TRUE(FramesUntil(processer, [&] { return recording->reLogins == 1; }));
    EXPECT_FALSE(processer.IsReLogin());
    Network::GetInstance()->SendQueued();
    peer.WaitForFrames(1, 200);
    EXPECT_TRUE(peer.GetFramesOfType(302).empty());

    // Without the flag the same connect asks for the list.
    ASSERT_TRUE(processer.SetState(0));
    ASSERT_TRUE(processer.SetState(2));
    ASSERT_TRUE(peer.WaitForConnections(2, 5000));
    ASSERT_TRUE(FramesUntil(processer, [&] { return !peer.GetFramesOfType(302).empty(); }));
    EXPECT_EQ(recording->reLogins, 1);
    EXPECT_TRUE(processer.SetState(0));
}

TEST_F(NetworkProcesserTest, StateZeroAndDestructionCutAHangingConnect)
{
    StuckListener stuck;
    ASSERT_TRUE(stuck.ok);
    ASSERT_TRUE(Addresses()->SetAddress(kConnectionGame, "127.0.0.1", stuck.port));
    {
        NetworkProcesser processer;
        ASSERT_TRUE(processer.Start());
        ASSERT_TRUE(processer.SetState(4));
        // Nothing comes back from a connect that hangs.
        FramesUntil(processer, [] { return false; }, 200);
        EXPECT_TRUE(posted.retries.empty());
        EXPECT_TRUE(processer.SetState(0));
        EXPECT_TRUE(posted.retries.empty());
        EXPECT_EQ(processer.GetPendingRecordCount(), 0u);
        // Again, and this time the processer goes while the connect hangs.
        ASSERT_TRUE(processer.SetState(4));
        FramesUntil(processer, [] { return false; }, 100);
    }
    EXPECT_TRUE(posted.retries.empty());
}
