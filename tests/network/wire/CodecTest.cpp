// The request writer and the reply cursor.
#include "ByteBuffer.h"
#include "CBufferResolve.h"
#include "CNetMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Covers both ends of the body codec: ByteBuffer writes request fields into storage it is given,
// and CBufferResolve reads reply fields through a moving cursor. The writer refuses an append that
// does not fit and leaves its length alone. The reader does not fail: past the end of the frame it
// yields zeros, so callers can read fixed layouts from short frames.
TEST(ByteBuffer, AppendsLittleEndianAndRefusesPastCapacity)
{
    std::vector<uint8_t> storage(32, 0xEE);
    ByteBuffer b(storage.data(), 32);
    // An append returns the place it wrote to, so a caller can find the field again; null means
    // refused.
    EXPECT_EQ(b.AppendU32(0x04030201), storage.data());
    // The low word is passed first and also written first, which makes the eight bytes one
    // little-endian 64-bit value.
    EXPECT_EQ(b.AppendU64(0x0C0B0A09, 0x100F0E0D), storage.data() + 4);
    const uint8_t text[4] = { 'a', 'b', 'c', 0 };
    EXPECT_EQ(b.Append(text, 4), storage.data() + 12);
    EXPECT_EQ(b.GetLength(), 16);
    const uint8_t expected[16] = { 1, 2, 3, 4, 9, 10, 11, 12, 13, 14, 15, 16, 'a', 'b', 'c', 0 };
    EXPECT_EQ(0, std::memcmp(storage.data(), expected, 16));

    EXPECT_EQ(b.Append(text, 0), nullptr);
    EXPECT_EQ(b.Append(text, -3), nullptr);
    EXPECT_EQ(b.Append(nullptr, 4), nullptr);
    // Sixteen of the 32 bytes are used, so 17 is the smallest append that no longer fits.
    std::vector<uint8_t> big(17, 1);
    EXPECT_EQ(b.Append(big.data(), 17), nullptr);
    EXPECT_EQ(b.GetLength(), 16);
    EXPECT_EQ(storage[16], 0xEE); // a refused append writes nothing
    b.Reset();
    EXPECT_EQ(b.GetLength(), 0);
}

TEST(ByteBuffer, AppendU32AtTheEndOfTheSharedArea)
{
    std::vector<uint8_t> storage(0xFFFF);
    std::vector<uint8_t> fill(65532, 0);
    struct Case { int32_t length; bool ok; int32_t after; };
    // From 65531 four bytes end exactly at 65535, the capacity. From 65532 they would need 65536,
    // which also no longer fits in 16 bits.
    const Case cases[] = { { 65531, true, 65535 }, { 65532, false, 65532 } };
    for (const Case& c : cases) {
        ByteBuffer b(storage.data(), 0xFFFF);
        ASSERT_NE(b.Append(fill.data(), c.length), nullptr);
        EXPECT_EQ(b.AppendU32(7) != nullptr, c.ok) << c.length;
        EXPECT_EQ(b.GetLength(), c.after);
        EXPECT_EQ(b.AppendU64(1, 2), nullptr);
    }
}

TEST(ByteBuffer, DefaultDescriptorHasNoStorage)
{
    ByteBuffer b;
    EXPECT_EQ(b.GetBuffer(), nullptr);
    EXPECT_EQ(b.GetLength(), 0);
    EXPECT_EQ(b.AppendU32(1), nullptr);
    b.Reset();
    EXPECT_EQ(b.GetLength(), 0);
}

namespace {

// A received 301 frame: op code 302, result 10000, a 64-bit key, a char[8] text.
CNetMsg& SampleMessage(CNetMsg& m)
{
    // Header 8, op code 4, result 4, key 8 and text 8 make 32 bytes, with the fields at offsets 8,
    // 12, 16 and 24.
    std::vector<uint8_t> f(8 + 4 + 4 + 8 + 8, 0);
    const uint16_t h[4] = { 1, static_cast<uint16_t>(f.size()), 301, 0 };
    std::memcpy(f.data(), h, 8);
    const uint32_t op = 302, result = 10000;
    const uint64_t key = 0x1122334455667788ull;
    std::memcpy(f.data() + 8, &op, 4);
    std::memcpy(f.data() + 12, &result, 4);
    std::memcpy(f.data() + 16, &key, 8);
    std::memcpy(f.data() + 24, "account", 8);
    m.Decode(f.data(), static_cast<uint32_t>(f.size()));
    return m;
}

} // namespace

TEST(CBufferResolve, ReadsInOrderAndGivesZeroPastTheFrame)
{
    CNetMsg m;
    SampleMessage(m);
    CBufferResolve r;
    r.SetBody(m);
    EXPECT_EQ(r.ReadU32(), 302u);
    EXPECT_EQ(r.ReadU32(), 10000u);
    EXPECT_EQ(r.ReadU64(), 0x1122334455667788ull);
    char text[8];
    r.ReadBytes(text, 8);
    EXPECT_STREQ(text, "account");
    EXPECT_EQ(r.GetRemaining(), 0u);
    EXPECT_EQ(r.ReadU32(), 0u);
    EXPECT_EQ(r.ReadU64(), 0u);
    uint8_t record[100];
    // Filled with a non-zero byte first, so the loop proves that the read wrote zeros and did not
    // merely leave the record untouched.
    std::memset(record, 0xCC, sizeof(record));
    r.ReadBytes(record, sizeof(record));
    for (uint8_t b : record) {
        ASSERT_EQ(b, 0);
    }
}

TEST(CBufferResolve, ReadStraddlingTheEndKeepsTheFramePartAndZeroesTheRest)
{
    CNetMsg m;
    SampleMessage(m);
    CBufferResolve r;
    // The offset counts from the body: 20 is byte 28 of the frame, in the middle of "account",
    // with "unt" and its zero left.
    r.SetBody(m, 20); // behind op, result, key and half the text
    EXPECT_EQ(r.GetRemaining(), 4u);
    const uint64_t v = r.ReadU64();
    uint32_t tail;
    std::memcpy(&tail, "unt", 4); // "unt" and its terminating 0
    // The four real bytes form the low half of the value and the missing four are the zero high
    // half.
    EXPECT_EQ(v, static_cast<uint64_t>(tail));
}

TEST(CBufferResolve, ACountOffTheWireIsCappedByTheBuffer)
{
    CNetMsg m;
    SampleMessage(m);
    CBufferResolve r;
    r.SetBody(m);
    // The body starts at offset 8 of a 65,535-byte buffer: 65,527 bytes behind the cursor.
    EXPECT_EQ(r.CapCount(0xFFFFFFFFu, 48), 65527u / 48);
    EXPECT_EQ(r.CapCount(3, 48), 3u);
    // A record size of 0 gives no records instead of a division by zero.
    EXPECT_EQ(r.CapCount(5, 0), 0u);
    // A huge loop over records stays inside the buffer and reads zeros past the frame.
    const uint32_t n = r.CapCount(0xFFFFFFFFu, 16);
    uint8_t rec[16];
    for (uint32_t i = 0; i < n; ++i) {
        r.ReadBytes(rec, 16);
    }
    EXPECT_EQ(r.GetRemaining(), 0u);
    r.Clear();
    EXPECT_EQ(r.ReadU32(), 0u);
    EXPECT_EQ(r.CapCount(10, 4), 0u);
}

TEST(CBufferResolve, SetBufferWithAnEndBeforeTheStartReadsNothing)
{
    uint8_t data[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    CBufferResolve r;
    // The end lies four bytes before the start; taken as an unsigned distance that would be an
    // enormous length.
    r.SetBuffer(data + 4, data);
    EXPECT_EQ(r.GetRemaining(), 0u);
    EXPECT_EQ(r.ReadU32(), 0u);
    r.SetBuffer(data, data + 8);
    EXPECT_EQ(r.ReadU32(), 0x04030201u);
    // Four bytes are left, so the skip stops at the end instead of moving the cursor outside the
    // data.
    r.Skip(100);
    EXPECT_EQ(r.ReadU32(), 0u);
}
