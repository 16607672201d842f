// The frame header, CNetMsg building and decoding, and the edge lengths of the wire.
#include "CNetMsg.h"
#include "NetMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Builds raw frames and runs them through CNetMsg and its message classes, checking which lengths
// and types are accepted and how the buffer behind a message grows. A frame is four 16-bit words
// (1, length, type, 0) followed by the body, and the length includes those eight bytes. The helper
// writes the true length unless it is given another, which is how the mismatched frames are made.
// Across the tests one rule returns: whatever lies in the buffer behind the frame reads as zero,
// because the reply cursor may read there.
std::vector<uint8_t> Frame(uint16_t type, size_t bodySize, uint16_t lengthField = 0)
{
    std::vector<uint8_t> f(8 + bodySize, 0);
    const uint16_t length = lengthField ? lengthField : static_cast<uint16_t>(f.size());
    const uint16_t h[4] = { 1, length, type, 0 };
    std::memcpy(f.data(), h, 8);
    for (size_t i = 0; i < bodySize; ++i) {
        f[8 + i] = static_cast<uint8_t>(i * 7 + 1);
    }
    return f;
}

} // namespace

TEST(NetMsgHeader, RawAccessorsReportNoLengthBelowEightBytes)
{
    const std::vector<uint8_t> f = Frame(301, 4);
    EXPECT_EQ(NetMsgHeader::GetLength(f.data(), 12), 12);
    // Eight bytes are enough to read the length field, even though the frame it describes is 12
    // long. With seven the answer is 0xFFFF, the mark for "no length".
    EXPECT_EQ(NetMsgHeader::GetLength(f.data(), 8), 12);
    EXPECT_EQ(NetMsgHeader::GetLength(f.data(), 7), 0xFFFF);
    EXPECT_EQ(NetMsgHeader::GetLength(nullptr, 12), 0xFFFF);
    EXPECT_EQ(NetMsgHeader::GetType(f.data()), 301);
}

TEST(CNetMsg, InitWritesAHeaderOnlyFrame)
{
    CNetMsg m;
    EXPECT_TRUE(m.Init(202, 1));
    // The length is 8 because the header counts itself; 202 fits in the low byte of the type.
    const uint8_t expected[8] = { 1, 0, 8, 0, 202, 0, 0, 0 };
    EXPECT_EQ(0, std::memcmp(m.GetBuffer(), expected, 8));
    EXPECT_TRUE(m.IsValid());
}

// Offset plus size may reach 65526. With the header that is 65534, the largest length that stays
// clear of 0xFFFF, which means "no length".
TEST(CNetMsg, AppendAtBounds)
{
    std::vector<uint8_t> data(65527, 0xAB);
    struct Case { int32_t size; int32_t offset; bool ok; uint16_t length; };
    const Case cases[] = {
        { 65526, 0, true, 65534 },
        { 65527, 0, false, 8 },
        { 65516, 10, true, 65534 },
        { 65517, 10, false, 8 },
        { 0, 0, false, 8 },
        { -1, 0, false, 8 },
        { 1, 65526, false, 8 },
        { 4, -4, false, 8 },
    };
    for (const Case& c : cases) {
        CNetMsg m;
        m.Init(900, 1);
        // Brings the length to 28, so the 8 expected after a refusal shows that the earlier body
        // was dropped, not kept.
        ASSERT_TRUE(m.Append(data.data(), 20)); // AppendAt resets the length first
        EXPECT_EQ(m.AppendAt(data.data(), c.size, c.offset), c.ok) << c.size << "@" << c.offset;
        EXPECT_EQ(m.GetLength(), c.length) << c.size << "@" << c.offset;
    }
    CNetMsg m;
    m.Init(900, 1);
    EXPECT_FALSE(m.AppendAt(nullptr, 4, 0));
    EXPECT_EQ(m.GetLength(), 8);
}

TEST(CNetMsg, AppendAcceptsAtMost65526BodyBytesOverAllCalls)
{
    std::vector<uint8_t> data(40000, 0x5A);
    CNetMsg m;
    m.Init(1101, 1);
    EXPECT_TRUE(m.Append(data.data(), 20));
    EXPECT_TRUE(m.Append(data.data(), 40000));
    // 20 + 40000 leaves 65526 - 40020 = 25506 bytes. Unlike AppendAt, a refused Append keeps the
    // body already there, so the exact remainder still fits afterwards.
    EXPECT_FALSE(m.Append(data.data(), 25507)); // one more than what is left
    EXPECT_EQ(m.GetLength(), 8 + 40020);
    EXPECT_TRUE(m.Append(data.data(), 25506));
    EXPECT_EQ(m.GetLength(), 65534);
    EXPECT_FALSE(m.Append(data.data(), 1));
    EXPECT_FALSE(m.Append(nullptr, 1));
    EXPECT_EQ(m.GetLength(), 65534);
}

// The length field must equal the number of bytes handed in: for an 18-byte frame both 20 and 12
// are refused. Type 0 is refused as well.
TEST(CNetMsg, DecodeChecksLengthAndType)
{
    struct Case { const char* name; std::vector<uint8_t> bytes; uint32_t count; bool ok; };
    const Case cases[] = {
        { "header only", Frame(312, 0), 8, true },
        { "body", Frame(312, 100), 108, true },
        { "seven bytes", Frame(312, 0), 7, false },
        { "length field larger", Frame(312, 10, 20), 18, false },
        { "length field smaller", Frame(312, 10, 12), 18, false },
        { "type zero", Frame(0, 4), 12, false },
    };
    for (const Case& c : cases) {
        CNetMsg m;
        EXPECT_EQ(m.Decode(c.bytes.data(), c.count), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(0, std::memcmp(m.GetBuffer(), c.bytes.data(), c.count)) << c.name;
        }
    }
    CNetMsg m;
    EXPECT_FALSE(m.Decode(nullptr, 8));
}

// A message can be decoded into again, and a short frame after a long one must not expose the long
// one's bytes to a reader running past the end.
TEST(CNetMsg, BytesBehindTheFrameReadZeroAfterEveryDecode)
{
    CNetMsg m;
    const std::vector<uint8_t> big = Frame(900, 3000);
    ASSERT_TRUE(m.Decode(big.data(), static_cast<uint32_t>(big.size())));
    const std::vector<uint8_t> small = Frame(900, 10);
    ASSERT_TRUE(m.Decode(small.data(), static_cast<uint32_t>(small.size())));
    // The buffer kept the larger frame's size; nothing of that frame shows behind the small one.
    ASSERT_EQ(m.GetCapacity(), big.size());
    // The small frame ends at 8 + 10 = 18; from there to 3008 the larger frame's body had been.
    for (uint32_t i = 18; i < m.GetCapacity(); ++i) {
        ASSERT_EQ(m.GetBuffer()[i], 0) << i;
    }
    // A failed decode leaves nothing behind either.
    ASSERT_FALSE(m.Decode(big.data(), 7));
    for (uint32_t i = 0; i < m.GetCapacity(); ++i) {
        ASSERT_EQ(m.GetBuffer()[i], 0) << i;
    }
}

TEST(CNetMsg, IsValidRejectsTypeZeroAndNoLength)
{
    CNetMsg m;
    EXPECT_FALSE(m.IsValid());
    // The body size makes the true length 65535, so field and byte count agree and Decode accepts
    // it. The same value is the "no length" mark, so IsValid still says no.
    std::vector<uint8_t> f = Frame(303, 65535 - 8, 0xFFFF);
    ASSERT_TRUE(m.Decode(f.data(), 65535)); // a full buffer decodes, but carries "no length"
    EXPECT_FALSE(m.IsValid());
}

// The bytes are a correct frame of type 301 in all three calls; the refusals come from the class's
// own type check.
TEST(ReceivedMessages, EachClassDecodesOnlyItsOwnType)
{
    const std::vector<uint8_t> login = Frame(301, 16);
    MsgLoginResult ok;
    EXPECT_TRUE(ok.Decode(login.data(), 24));
    MsgGetServerList other;
    EXPECT_FALSE(other.Decode(login.data(), 24));
    CMsgPing ping;
    EXPECT_FALSE(ping.Decode(login.data(), 24));
}

TEST(CNetMsg, AReusedMessageBlockStartsAllZero)
{
    // Blocks go back to a cache and come out again: whatever a message wrote must not show through.
    for (int round = 0; round < 3; ++round) {
        // All 70 messages are held at once so that they occupy separate blocks, which are then
        // given back together by clear().
        std::vector<std::unique_ptr<CNetMsg>> held;
        for (int i = 0; i < 70; ++i) {
            held.push_back(std::make_unique<MsgChat>());
            // Sizes run from 65535 down by one per message, matching the storage sizes asked for
            // in the second loop, so the freed blocks are likely candidates for reuse.
            const std::vector<uint8_t> f = Frame(1101, 65535 - 8 - static_cast<size_t>(i));
            ASSERT_TRUE(held.back()->Decode(f.data(), static_cast<uint32_t>(f.size())));
        }
        held.clear();
        for (int i = 0; i < 70; ++i) {
            const CNetMsg::FrameStorage storage{ CNetMsg::kBufferSize - static_cast<uint32_t>(i) };
            // Odd rounds take a derived class and even ones the base, since both must start
            // zeroed. The cast gives the two branches one pointer type.
            std::unique_ptr<CNetMsg> m(i % 2 ? static_cast<CNetMsg*>(new (storage) MsgHero) : new (storage) CNetMsg);
            ASSERT_EQ(m->GetCapacity(), storage.bytes);
            const uint8_t* b = m->GetBuffer();
            for (uint32_t k = 0; k < m->GetCapacity(); ++k) {
                ASSERT_EQ(b[k], 0) << "round " << round << " message " << i << " byte " << k;
            }
            // Leaves non-zero bytes in the block before the message is destroyed, so a later
            // message that gets the same block would reveal them.
            m->Init(303, 1);
            const uint8_t body[3] = { 9, 9, 9 };
            m->Append(body, 3);
        }
    }
}

// Capacity follows need: a plain message starts at 64 bytes, a larger single body gets just what
// it takes, and repeated appends double. The ceiling is kBufferSize.
TEST(CNetMsg, BuffersAreSizedToTheirFrames)
{
    const std::vector<uint8_t> body(40000, 0x3C);
    struct Case { const char* name; std::function<void(CNetMsg&)> build; uint32_t length; uint32_t capacity; };
    const Case cases[] = {
        { "init only", [](CNetMsg& m) { m.Init(202, 1); }, 8, 64 },
        // A plain message starts with room for small bodies; SendMessageEx sizes its own exactly.
        { "one body", [&](CNetMsg& m) { m.Init(900, 1); m.AppendAt(body.data(), 12, 0); }, 20, 64 },
        { "one large body", [&](CNetMsg& m) { m.Init(900, 1); m.AppendAt(body.data(), 1000, 0); }, 1008, 1008 },
        { "appends double", [&](CNetMsg& m) { m.Init(1101, 1); m.Append(body.data(), 20); m.Append(body.data(), 100); }, 128, 128 },
        { "appends stop at the buffer", [&](CNetMsg& m) { m.Init(1101, 1); m.Append(body.data(), 40000); m.Append(body.data(), 25526); }, 65534, CNetMsg::kBufferSize },
    };
    for (const Case& c : cases) {
        CNetMsg m;
        // No buffer is taken until something is written, and length and validity must still answer
        // without one.
        EXPECT_EQ(m.GetCapacity(), 0u) << c.name;
        EXPECT_EQ(m.GetLength(), 0u) << c.name;
        EXPECT_FALSE(m.IsValid()) << c.name;
        c.build(m);
        EXPECT_EQ(m.GetLength(), c.length) << c.name;
        EXPECT_EQ(m.GetCapacity(), c.capacity) << c.name;
        // The spare room between length and capacity must be zero however the buffer grew.
        for (uint32_t i = m.GetLength(); i < m.GetCapacity(); ++i) {
            ASSERT_EQ(m.GetBuffer()[i], 0) << c.name << " byte " << i;
        }
    }
    // A message made with its storage takes one block of exactly the frame.
    const std::vector<uint8_t> f = Frame(301, 16);
    // With the size given up front, here 8 + 16, Decode finds enough room and the capacity does
    // not change.
    std::unique_ptr<CNetMsg> login(new (CNetMsg::FrameStorage{ 24 }) MsgLoginResult);
    EXPECT_EQ(login->GetCapacity(), 24u);
    EXPECT_TRUE(login->Decode(f.data(), 24));
    EXPECT_EQ(login->GetCapacity(), 24u);
    EXPECT_EQ(0, std::memcmp(login->GetBuffer(), f.data(), 24));
}
