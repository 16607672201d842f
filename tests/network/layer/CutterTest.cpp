// The receive buffer and frame cutter, fed directly: compaction, doubling, partial headers and a
// length field below 8.
#include "Network.h"
#include "NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<uint8_t> Frame(uint16_t type, size_t bodySize, uint8_t seed)
{
    std::vector<uint8_t> f(8 + bodySize);
    const uint16_t h[4] = { 1, static_cast<uint16_t>(f.size()), type, 0 };
    std::memcpy(f.data(), h, 8);
    const std::vector<uint8_t> b = Body(bodySize, seed);
    std::copy(b.begin(), b.end(), f.begin() + 8);
    return f;
}

class CutterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DispatchedLog().clear();
        Network::SetDispatchObserver(&RecordDispatch);
    }
    void TearDown() override { Network::SetDispatchObserver(nullptr); }

    void Feed(const std::vector<uint8_t>& bytes, size_t from, size_t to)
    {
        net.AppendReceived(bytes.data() + from, static_cast<uint32_t>(to - from));
    }

    Network net;
};

} // namespace

TEST_F(CutterTest, LargeFramesCompactTheBufferAndThenDoubleIt)
{
    // 40,000 + 60,000 + 65,527 + 20,000 byte frames, fed in reads of up to 65,535 bytes.
    std::vector<uint8_t> stream;
    const size_t bodies[] = { 40000 - 8, 60000 - 8, 65535 - 8, 20000 - 8 };
    const uint16_t types[] = { 900, 1101, 7001, 8001 };
    for (int i = 0; i < 4; ++i) {
        const std::vector<uint8_t> f = Frame(types[i], bodies[i], static_cast<uint8_t>(i));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    // First read ends inside frame 2: the second read does not fit behind it, compaction makes room.
    Feed(stream, 0, 65000);
    EXPECT_EQ(net.GetReceivedCount(), 1u);
    Feed(stream, 65000, 100000 + 10);
    EXPECT_EQ(net.GetReceivedCount(), 2u);
    EXPECT_EQ(net.GetReceiveCapacity(), 0xFFFFu);
    // 60,000 unread bytes of frame 3 and 25,535 more behind them: the buffer doubles.
    Feed(stream, 100010, 160000);
    EXPECT_EQ(net.GetReceivedCount(), 2u);
    EXPECT_EQ(net.GetReceiveCapacity(), 0xFFFFu);
    Feed(stream, 160000, stream.size());
    EXPECT_EQ(net.GetReceiveCapacity(), 2u * 0xFFFF);
    net.DispatchMessages();
    const std::vector<Dispatched>& got = DispatchedLog();
    ASSERT_EQ(got.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].type, types[i]);
        EXPECT_EQ(got[i].body, Body(bodies[i], static_cast<uint8_t>(i))) << i;
    }
}

TEST_F(CutterTest, EveryOneByteSplitOfAFrameIsCutOnce)
{
    const std::vector<uint8_t> f = Frame(312, 20, 9);
    for (size_t cut = 1; cut < f.size(); ++cut) {
        Feed(f, 0, cut);
        EXPECT_EQ(net.GetReceivedCount(), 0u) << cut;
        Feed(f, cut, f.size());
        EXPECT_EQ(net.GetReceivedCount(), 1u) << cut;
        net.DispatchMessages();
    }
    EXPECT_EQ(DispatchedLog().size(), f.size() - 1);
}

TEST_F(CutterTest, ALengthBelowEightStopsCuttingAndBreaksTheLink)
{
    std::vector<uint8_t> stream = Frame(900, 4, 1);
    const uint8_t bad[8] = { 1, 0, 7, 0, 0x84, 0x03, 0, 0 };
    stream.insert(stream.end(), bad, bad + 8);
    const std::vector<uint8_t> after = Frame(900, 4, 2);
    stream.insert(stream.end(), after.begin(), after.end());

    testing::internal::CaptureStdout();
    Feed(stream, 0, stream.size());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[ERROR]"), std::string::npos);
    EXPECT_EQ(net.GetReceivedCount(), 1u); // the frame before it still counts
    EXPECT_LT(net.GetStatus(), 0);
    // Nothing more is cut, and the buffer does not grow on what keeps coming.
    for (int i = 0; i < 4; ++i) {
        Feed(after, 0, after.size());
    }
    EXPECT_EQ(net.GetReceivedCount(), 1u);
    EXPECT_EQ(net.GetReceiveCapacity(), 0xFFFFu);
    // A receive pass keeps the status negative.
    net.ReceiveMessage();
    EXPECT_LT(net.GetStatus(), 0);
}

TEST_F(CutterTest, LengthZeroAndPartialHeaders)
{
    const uint8_t zero[8] = { 1, 0, 0, 0, 0x84, 0x03, 0, 0 };
    std::vector<uint8_t> z(zero, zero + 8);
    testing::internal::CaptureStdout();
    Feed(z, 0, 3); // not even the length field yet: wait
    EXPECT_GE(net.GetStatus(), 0);
    Feed(z, 3, 8);
    testing::internal::GetCapturedStdout();
    EXPECT_LT(net.GetStatus(), 0);
    EXPECT_EQ(net.GetReceivedCount(), 0u);
}

TEST_F(CutterTest, EachReceivedMessageHoldsOnlyItsFrame)
{
    // One read of 8- to 64-byte frames: each message is sized to its frame, not to 65,535 bytes.
    std::vector<uint8_t> stream;
    std::vector<size_t> lengths;
    for (size_t i = 0; stream.size() + 64 <= 0xFFFF; ++i) {
        const size_t body = i % 57;
        const std::vector<uint8_t> f = Frame(1101, body, static_cast<uint8_t>(i));
        stream.insert(stream.end(), f.begin(), f.end());
        lengths.push_back(f.size());
    }
    struct Seen
    {
        uint32_t length;
        uint32_t capacity;
        uint32_t pastTheEnd;
    };
    static std::vector<Seen> seen;
    seen.clear();
    Network::SetDispatchObserver([](const CNetMsg& msg) {
        CBufferResolve r;
        r.SetBody(msg, msg.GetLength() - 8);
        seen.push_back({ msg.GetLength(), msg.GetCapacity(), r.ReadU32() });
    });
    Feed(stream, 0, stream.size());
    EXPECT_EQ(net.GetReceivedBytes(), stream.size());
    net.DispatchMessages();
    EXPECT_EQ(net.GetReceivedBytes(), 0u);
    ASSERT_EQ(seen.size(), lengths.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].length, lengths[i]) << i;
        EXPECT_EQ(seen[i].capacity, lengths[i]) << i;
        EXPECT_EQ(seen[i].pastTheEnd, 0u) << i; // reads past the frame's end give 0
    }
}

TEST_F(CutterTest, FramesWaitingPastTheBoundBreakTheLink)
{
    // 64 KB reads of 1,000-byte frames that nobody dispatches.
    std::vector<uint8_t> read;
    while (read.size() + 1000 <= 0xFFFF) {
        const std::vector<uint8_t> f = Frame(900, 1000 - 8, 3);
        read.insert(read.end(), f.begin(), f.end());
    }
    size_t fed = 0;
    while (fed + read.size() <= Network::kMaxPendingBytes) {
        Feed(read, 0, read.size());
        fed += read.size();
    }
    EXPECT_EQ(net.GetReceivedBytes(), fed);
    EXPECT_GE(net.GetStatus(), 0);
    testing::internal::CaptureStdout();
    Feed(read, 0, read.size());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Received Frames Waiting For Dispatch Exceed 16777216 Bytes, Link Broken."), std::string::npos)
        << out;
    EXPECT_LT(net.GetStatus(), 0);
    EXPECT_LE(net.GetReceivedBytes(), Network::kMaxPendingBytes);
    // Nothing more is taken, and what waited is still dispatched.
    const size_t waiting = net.GetReceivedCount();
    Feed(read, 0, read.size());
    EXPECT_EQ(net.GetReceivedCount(), waiting);
    net.DispatchMessages();
    EXPECT_EQ(DispatchedLog().size(), waiting);
    EXPECT_EQ(net.GetReceivedBytes(), 0u);
}
