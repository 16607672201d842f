// The network layer against the loopback peer: cutting, dispatch order, unknown types, frame size
// limits, the heartbeat on a fake clock, the link status and its hook.
#include "GameServerPeer.h"
#include "Network.h"
#include "NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test plays both ends itself: `peer` is the scripted server on the loopback, and `net` moves
// only when the test calls RunPass, SendQueued, ReceiveMessage or DispatchMessages, directly or
// through PumpUntil. What is dispatched lands in DispatchedLog(), which SetUp empties before
// installing the recorder.
class NetworkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with `net`
        // still null.
        ASSERT_TRUE(peer.IsListening());
        DispatchedLog().clear();
        Network::SetDispatchObserver(&RecordDispatch);
        net = Network::GetInstance();
    }
    void TearDown() override
    {
        Network::DestroyInstance();
        // The hooks are set through static functions, not tied to one fixture. Left in place, the
        // fake clock or a pointer to a listener on a finished test's stack would reach the next
        // test.
        Network::SetDispatchObserver(nullptr);
        Network::SetClock(nullptr);
        Network::SetStatusListener(nullptr);
    }
    void ConnectToPeer()
    {
        ASSERT_TRUE(net->Connect("127.0.0.1", peer.GetPort()));
        // The client's Connect can succeed before the peer has taken the connection, so wait for
        // the peer's side too, or a Send right after might have no connection to write to.
        ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    }

    GameServerPeer peer;
    Network* net = nullptr;
};

// Counts calls rather than keeping the last state, so that repeated reports of the same state show
// up.
struct Listener : INetworkStatusListener
{
    int lost = 0;
    int alive = 0;
    void OnConnectionLost() override { ++lost; }
    void OnConnectionAlive() override { ++alive; }
};

} // namespace

TEST_F(NetworkTest, FramesInOneWriteAndASplitFrameAreDispatchedOnceInOrder)
{
    ConnectToPeer();
    std::vector<uint8_t> two = GameServerPeer::MakeFrame(900, Body(30, 1));
    const std::vector<uint8_t> second = GameServerPeer::MakeFrame(7001, Body(5, 2));
    // 38 and 13 bytes go out as one 51-byte write, so the first frame's end must be found from its
    // length field.
    two.insert(two.end(), second.begin(), second.end());
    peer.Send(two);
    const std::vector<uint8_t> split = GameServerPeer::MakeFrame(1101, Body(200, 3));
    // The cut falls at byte 201 of 208: the whole header and 193 of the 200 body bytes come first,
    // so the length is known but the frame must wait for its last 7 bytes.
    peer.SendSplit(split, { split.size() - 7 }, 60);

    ASSERT_TRUE(PumpUntil(*net, [] { return DispatchedLog().size() >= 3; }));
    // One more quiet moment: nothing arrives twice.
    PumpUntil(*net, [] { return false; }, 100);
    const std::vector<Dispatched>& got = DispatchedLog();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, 900);
    EXPECT_EQ(got[0].body, Body(30, 1));
    EXPECT_EQ(got[1].type, 7001);
    EXPECT_EQ(got[1].body, Body(5, 2));
    EXPECT_EQ(got[2].type, 1101);
    EXPECT_EQ(got[2].body, Body(200, 3));
}

TEST_F(NetworkTest, UnknownTypeIsLoggedAndTheNextFrameStillArrives)
{
    ConnectToPeer();
    // Both frames share one write, so the 312 can only arrive if the cutter skips exactly the 8
    // bytes of the refused one.
    std::vector<uint8_t> bytes = GameServerPeer::MakeFrame(999);
    const std::vector<uint8_t> next = GameServerPeer::MakeFrame(312, Body(12, 4));
    bytes.insert(bytes.end(), next.begin(), next.end());
    testing::internal::CaptureStdout();
    peer.Send(bytes);
    const bool arrived = PumpUntil(*net, [] { return !DispatchedLog().empty(); });
    // The capture is ended before the first ASSERT, since a failing ASSERT returns at once and
    // would leave stdout captured.
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(arrived);
    EXPECT_NE(out.find("Fail To Create Message : 999, Size : 8."), std::string::npos) << out;
    ASSERT_EQ(DispatchedLog().size(), 1u);
    EXPECT_EQ(DispatchedLog()[0].type, 312);
}

TEST_F(NetworkTest, HeartbeatAnswersNeverReachTheReceivedList)
{
    ConnectToPeer();
    // The 202 goes first: messages are dispatched in order, so once the 303 is in the log the 202
    // has already been dealt with.
    std::vector<uint8_t> bytes = GameServerPeer::MakeFrame(202);
    const std::vector<uint8_t> next = GameServerPeer::MakeFrame(303, Body(4, 5));
    bytes.insert(bytes.end(), next.begin(), next.end());
    peer.Send(bytes);
    ASSERT_TRUE(PumpUntil(*net, [] { return !DispatchedLog().empty(); }));
    ASSERT_EQ(DispatchedLog().size(), 1u);
    EXPECT_EQ(DispatchedLog()[0].type, 303);
}

TEST_F(NetworkTest, FrameSizeLimitsOnTheWire)
{
    ConnectToPeer();
    peer.SetAnswerHeartbeats(false);
    // Header only.
    EXPECT_TRUE(SendMessageEx(100, nullptr, -1));
    // The largest body.
    const std::vector<uint8_t> body = Body(65527, 6);
    EXPECT_TRUE(SendMessageEx(302, body.data(), 65526));
    // One byte more: refused, logged, nothing queued.
    testing::internal::CaptureStdout();
    // The buffer really holds 65,527 bytes, so only the size check is at work. The accepted 65,526
    // make a frame of 65,534 with the header.
    EXPECT_FALSE(SendMessageEx(302, body.data(), 65527));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("DataSize (65527) > FreeSize(65526), MsgType : 302."), std::string::npos) << out;
    EXPECT_EQ(net->GetQueuedCount(), 2u);

    net->SendQueued();
    EXPECT_EQ(net->GetQueuedCount(), 0u);
    ASSERT_TRUE(peer.WaitForFrames(2, 5000));
    // Two frames have arrived; the extra passes give an unwanted third one time to show before the
    // exact count.
    PumpUntil(*net, [] { return false; }, 100);
    const std::vector<GameServerPeer::Frame> frames = peer.GetFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].type, 100);
    EXPECT_EQ(frames[0].length, 8);
    EXPECT_EQ(frames[0].flag, 1);
    EXPECT_EQ(frames[0].reserved, 0);
    EXPECT_TRUE(frames[0].body.empty());
    EXPECT_EQ(frames[1].length, 65534);
    EXPECT_EQ(frames[1].flag, 1);
    EXPECT_EQ(frames[1].reserved, 0);
    EXPECT_EQ(frames[1].body, std::vector<uint8_t>(body.begin(), body.begin() + 65526));
    // The raw byte total also rules out stray bytes between or after the two frames.
    EXPECT_EQ(peer.GetReceivedBytes().size(), 8u + 65534u);
}

TEST_F(NetworkTest, HeartbeatEveryFiveSecondsOnAFakeClock)
{
    peer.SetAnswerHeartbeats(false);
    Network::SetClock(&FakeClock);
    // Connected just before the 32-bit clock wraps: the beat keeps its pace across the wrap.
    FakeNow() = 0xFFFFFFFFu - 7000u;
    // Offsets are added to `start` in 32-bit unsigned arithmetic: the clock reads 0 at offset
    // 7001, so step 9000 runs at clock value 1999.
    const uint32_t start = FakeNow();
    ConnectToPeer();
    struct Step { uint32_t at; size_t beats; };
    // A beat is due when more than 5,000 ms have passed since the last: none at 5000, one at 5001.
    // The next counts from there, so 10001 (exactly 5,000 later) gives none and 10002 does. That
    // second interval spans the wrap.
    const Step steps[] = {
        { 4000, 0 }, { 5000, 0 }, { 5001, 1 }, { 9000, 1 }, { 10001, 1 }, { 10002, 2 }, { 15003, 3 },
    };
    for (const Step& s : steps) {
        FakeNow() = start + s.at;
        net->RunPass(); // a beat due now is queued here and written on the next pass
        net->RunPass();
        if (s.beats > 0) {
            ASSERT_TRUE(peer.WaitForFrames(s.beats, 5000)) << s.at;
        }
        // The fake clock stands still while this pumps, so a beat turning up here would be a
        // surplus one.
        PumpUntil(*net, [] { return false; }, 30);
        EXPECT_EQ(peer.GetFramesOfType(202).size(), s.beats) << s.at;
    }
    for (const GameServerPeer::Frame& f : peer.GetFrames()) {
        EXPECT_EQ(f.type, 202);
        EXPECT_EQ(f.length, 8);
    }
}

TEST_F(NetworkTest, ReceivedTrafficDoesNotPostponeTheHeartbeat)
{
    Network::SetClock(&FakeClock);
    FakeNow() = 1000;
    ConnectToPeer();
    peer.SendFrame(900, Body(8, 7));
    ASSERT_TRUE(PumpUntil(*net, [] { return !DispatchedLog().empty(); }));
    // 5,001 ms after connecting at 1000, the first value at which a beat is due. The first pass
    // queues it and the second writes it.
    FakeNow() = 6001;
    net->RunPass();
    net->RunPass();
    ASSERT_TRUE(peer.WaitForFrames(1, 5000));
    EXPECT_EQ(peer.GetFrames()[0].type, 202);
}

TEST_F(NetworkTest, ABrokenLinkIsReportedEveryCheckUntilItLives)
{
    Listener listener;
    Network::SetStatusListener(&listener);
    // A fresh instance that has not run a pass has no negative status yet, so it counts as alive.
    net->CheckStatus();
    EXPECT_EQ(listener.alive, 1);
    net->RunPass(); // not connected: the status is -1
    net->CheckStatus();
    net->CheckStatus();
    // Two checks give two reports: the hook tells the current state at each check, not only a
    // change.
    EXPECT_EQ(listener.lost, 2);

    ConnectToPeer();
    net->RunPass();
    net->CheckStatus();
    EXPECT_EQ(listener.alive, 2);

    peer.Drop();
    ASSERT_TRUE(peer.WaitScriptDone(5000));
    ASSERT_TRUE(PumpUntil(*net, [&] { return net->GetStatus() < 0; }));
    net->CheckStatus();
    // Exactly one more than before, although PumpUntil ran passes on the broken link: the report
    // comes from CheckStatus, not from the passes.
    EXPECT_EQ(listener.lost, 3);
}

TEST_F(NetworkTest, WritesToADroppedPeerEndInANegativeStatus)
{
    ConnectToPeer();
    peer.Drop();
    ASSERT_TRUE(peer.WaitScriptDone(5000));
    const std::vector<uint8_t> body = Body(60000, 8);
    bool broken = false;
    // The system can still accept writes for a while after the other end has closed, so one send
    // proves little. The loop goes on until a write fails, with 200 rounds as its bound. No
    // receive pass runs, so the status must come from the sending side.
    for (int i = 0; i < 200 && !broken; ++i) {
        SendMessageEx(1100, body.data(), 60000);
        net->SendQueued();
        broken = net->GetStatus() < 0;
    }
    EXPECT_TRUE(broken);
}

TEST_F(NetworkTest, QueuedMessagesWaitWhileNoServerAnswersAndClearQueuesDropsThem)
{
    // Nothing listens on port 1: the reconnect in SendQueued fails and the queue stays as it was.
    EXPECT_FALSE(net->Connect("127.0.0.1", 1));
    EXPECT_TRUE(SendMessageEx(302, nullptr, -1));
    EXPECT_TRUE(SendMessageEx(304, nullptr, -1));
    net->SendQueued();
    EXPECT_EQ(net->GetQueuedCount(), 2u);
    // A null message is refused with false instead of being queued.
    EXPECT_FALSE(net->PostMessage(nullptr));

    // Reconnecting to a live server sends them in posting order.
    ASSERT_TRUE(net->Connect("127.0.0.1", peer.GetPort()));
    net->SendQueued();
    ASSERT_TRUE(peer.WaitForFrames(2, 5000));
    EXPECT_EQ(peer.GetFrames()[0].type, 302);
    EXPECT_EQ(peer.GetFrames()[1].type, 304);

    // Gives ClearQueues something to drop on both sides: this message stays queued because the
    // loop below only receives.
    SendMessageEx(306, nullptr, -1);
    peer.SendFrame(900);
    for (int i = 0; i < 500 && net->GetReceivedCount() == 0; ++i) {
        net->ReceiveMessage(); // no dispatch: the message waits in the received list
    }
    ASSERT_EQ(net->GetReceivedCount(), 1u);
    net->ClearQueues();
    EXPECT_EQ(net->GetQueuedCount(), 0u);
    EXPECT_EQ(net->GetReceivedCount(), 0u);
}

TEST_F(NetworkTest, ASenderBuildsItsBodyInTheSharedByteBuffer)
{
    ConnectToPeer();
    peer.SetAnswerHeartbeats(false);
    // As every sender does: copy the descriptor, reset it, append, send storage and length.
    ByteBuffer b = net->GetByteBuffer();
    b.Reset();
    b.AppendU32(18004);
    // The low word comes first, then the high one, which gives the little-endian bytes of
    // 0x1122334455667788.
    b.AppendU64(0x55667788, 0x11223344);
    // The initializer fills the rest of the array with zeros, so all 8 appended bytes are defined:
    // 4 + 8 + 8 = 20 in total.
    const char name[8] = "hero";
    b.Append(name, 8);
    ASSERT_EQ(b.GetLength(), 20);
    EXPECT_EQ(b.GetCapacity(), 0xFFFF);
    ASSERT_TRUE(SendMessageEx(18001, b.GetBuffer(), b.GetLength()));
    net->SendQueued();
    ASSERT_TRUE(peer.WaitForFrames(1, 5000));
    const GameServerPeer::Frame f = peer.GetFrames()[0];
    EXPECT_EQ(f.type, 18001);
    EXPECT_EQ(f.length, 28);
    // 18004 is 0x4654, hence 54 46 00 00 on the wire.
    const uint8_t expected[20] = { 0x54, 0x46, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,
                                   'h', 'e', 'r', 'o', 0, 0, 0, 0 };
    EXPECT_EQ(f.body, std::vector<uint8_t>(expected, expected + 20));
}
