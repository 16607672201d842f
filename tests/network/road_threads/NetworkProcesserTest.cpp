// The network thread and its connection state machine against loopback peers: retries every 3 s
// on the network layer's clock, the way back to the previous server after a failed connect, the
// re-login entry, both queues emptied before the first request (which an Update right after the
// connect still sends), and state 0 and destruction cutting the wait and a hanging connect. Every
// count is read where the game shows it: the retry notification and the frames the peers receive.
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
        g_now += 2999;
        FramesUntil(processer, [] { return false; }, 50);
        EXPECT_EQ(posted.retries.size(), retry);
        g_now += 1;
    }
    // The fourth, which the last step of the clock let through; the thread waits again.
    ASSERT_TRUE(FramesUntil(processer, [&] { return posted.retries.size() == 4; }));
    EXPECT_EQ(posted.retries.back(), 4u);
    EXPECT_EQ(Notice()->GetShowCount(), 1);

    // State 0 cuts the wait although the clock stands still, and resets the count: the next attempt
    // comes at once and is the first again.
    EXPECT_TRUE(processer.SetState(0));
    processer.Update();
    EXPECT_FALSE(Notice()->IsNoticeShown());
    EXPECT_FALSE(processer.SetState(0));
    ASSERT_TRUE(processer.SetState(1));
    ASSERT_TRUE(FramesUntil(processer, [&] { return posted.retries.size() == 5; }));
    EXPECT_EQ(posted.retries.back(), 1u);
    EXPECT_TRUE(processer.SetState(0));
}

// A state set while the new thread is still on its way to its first park keeps its address: the
// park once dropped the handover that had just come with it, and that connect went nowhere.
TEST_F(NetworkProcesserTest, AStateSetRightAfterTheStartConnects)
{
    UseTestClock();
    PutServerFile(peer.GetPort());
    for (int round = 1; round <= 40; ++round) {
        NetworkProcesser processer;
        ASSERT_TRUE(processer.Start());
        ASSERT_TRUE(processer.SetState(1));
        ASSERT_TRUE(FramesUntil(processer, [&] { return processer.GetState() == 5; })) << round;
        EXPECT_TRUE(posted.retries.empty()) << round;
        EXPECT_TRUE(processer.SetState(0));
    }
    EXPECT_EQ(peer.GetConnectionCount(), 40);
}

TEST_F(NetworkProcesserTest, ASuccessEmptiesBothQueuesBeforeTheFirstRequest)
{
    UseTestClock();
    PutServerFile(peer.GetPort());
    StartLumoChannel();
    GameServerPeer login;
    ASSERT_TRUE(Addresses()->SetAddress(kConnectionLogin, "127.0.0.1", login.GetPort()));
    // The centre's answer is left undispatched when the login server is connected: dispatched after
    // that connect it would connect the login server again.
    peer.ReplyTo(100, GameServerPeer::MakeFrame(101, Body().Address("127.0.0.1", login.GetPort()).bytes));
    // Left from an earlier server: dropped by the connect.
    ASSERT_TRUE(SendMessageEx(999, nullptr, -1));
    GameMain* gameMain = GameMain::GetInstance();
    NetworkProcesser& processer = gameMain->GetNetworkProcesser();
    ASSERT_TRUE(gameMain->StartNetwork());
    Network* network = Network::GetInstance();

    // The record is answered the moment it lands: the first request outlives the connect's clear.
    // (A repeated state is refused in the retry test: here the connect may already have ended.)
    ASSERT_TRUE(gameMain->ConnectCenterServer());
    ASSERT_TRUE(UpdatesUntil(processer, [&] { return network->GetReceivedCount() == 1; }));
    EXPECT_TRUE(Waiting()->IsWaiting(kCommunicateConnect));
    EXPECT_EQ(TypesOf(peer), (std::vector<uint16_t>{ 100 }));
    EXPECT_EQ(peer.GetConnectionCount(), 1);
    EXPECT_EQ(Addresses()->GetCurrentKind(), kConnectionCenter);
    ASSERT_TRUE(UpdatesUntil(processer, [&] { return processer.GetState() == 5; }));

    // Queued while the centre is connected: the network thread may send it there before the login
    // server's connect clears the queue (both are right), never to the login server.
    ASSERT_TRUE(SendMessageEx(998, nullptr, -1));
    ASSERT_TRUE(gameMain->ConnectLoginServer());
    ASSERT_TRUE(UpdatesUntil(processer, [&] { return !login.GetFramesOfType(302).empty(); }));
    // Nothing of the centre's is left to dispatch, nor was anything of it sent to the login server.
    EXPECT_EQ(network->GetReceivedCount(), 0u);
    FramesUntil(processer, [] { return false; }, 200);
    EXPECT_EQ(TypesOf(login), (std::vector<uint16_t>{ 302 }));
    EXPECT_EQ(login.GetConnectionCount(), 1);
    const std::vector<uint16_t> centre = TypesOf(peer);
    EXPECT_TRUE(centre == (std::vector<uint16_t>{ 100 }) || centre == (std::vector<uint16_t>{ 100, 998 }))
        << ::testing::PrintToString(centre);
    EXPECT_EQ(Addresses()->GetCurrentKind(), kConnectionLogin);
    EXPECT_EQ(processer.GetState(), 5);
    EXPECT_TRUE(posted.retries.empty());

    // The next failure (no character address) counts from 1 again.
    ASSERT_TRUE(processer.SetState(3));
    ASSERT_TRUE(FramesUntil(processer, [&] { return posted.retries.size() == 1; }));
    EXPECT_EQ(posted.retries.back(), 1u);
    EXPECT_EQ(login.GetConnectionCount(), 1);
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
        // A cut attempt is no attempt: no record comes after it either.
        FramesUntil(processer, [] { return false; }, 50);
        EXPECT_TRUE(posted.retries.empty());
        // Again, and this time the processer goes while the connect hangs.
        ASSERT_TRUE(processer.SetState(4));
        FramesUntil(processer, [] { return false; }, 100);
    }
    EXPECT_TRUE(posted.retries.empty());
}
