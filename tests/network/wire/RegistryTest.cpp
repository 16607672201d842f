// The message creator's table and the processer registry.
#include "BWLog.h"
#include "CBufferResolve.h"
#include "MessageProcesserManager.h"
#include "Network.h"
#include "NetMessageCreator.h"
#include "NetMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds an 8-byte header of four 16-bit words (1, length, type, 0) in host byte order, followed
// by a zeroed body. lengthDelta changes what the length word claims, not how many bytes exist:
// Frame(301, 4, 8) holds 12 bytes and declares 20.
std::vector<uint8_t> Frame(uint16_t type, size_t bodySize, int lengthDelta = 0)
{
    std::vector<uint8_t> f(8 + bodySize, 0);
    const uint16_t h[4] = { 1, static_cast<uint16_t>(static_cast<int>(f.size()) + lengthDelta), type, 0 };
    std::memcpy(f.data(), h, 8);
    return f;
}

} // namespace

TEST(NetMessageCreator, CreatesEveryTypeOfTheTable)
{
    const uint16_t types[] = { 101, 201, 202, 203, 301, 303, 305, 308, 310, 312, 401, 702, 750, 900,
                               1000, 1101, 1201, 1901, 2401, 4101, 6000, 7001, 8001, 9002, 9102, 9202,
                               10002, 11002, 12002, 13002, 14002, 16002, 18002, 19002 };
    ASSERT_EQ(sizeof(types) / sizeof(types[0]), 34u);
    for (uint16_t t : types) {
        // 12 body bytes after the 8-byte header give the 20 passed as the count and expected back
        // from GetLength.
        const std::vector<uint8_t> f = Frame(t, 12);
        std::unique_ptr<CNetMsg> m(NetMessageCreator::CreateNetMessage(f.data(), 20));
        ASSERT_NE(m, nullptr) << t;
        EXPECT_EQ(m->GetType(), t);
        EXPECT_EQ(m->GetLength(), 20);
        m->Process(); // no feature is wired yet: no visible effect
    }
    const std::vector<uint8_t> rank = Frame(16002, 0);
    std::unique_ptr<CNetMsg> m(NetMessageCreator::CreateNetMessage(rank.data(), 8));
    // The cast checks the concrete class behind 16002. The type number alone would not show which
    // class the table picked.
    ASSERT_NE(dynamic_cast<MsgRankOperateResult*>(m.get()), nullptr);
}

TEST(NetMessageCreator, LogsUnknownAndMalformedFrames)
{
    struct Case { const char* name; std::vector<uint8_t> bytes; uint32_t count; std::string log; };
    // count is handed over separately from bytes, so a row can claim fewer bytes than it holds:
    // the 7-byte row still carries a full header, yet its logged size is 65535 and not the
    // header's 8. The other logged sizes come from the length field, such as 20 for the row of 12
    // bytes.
    const Case cases[] = {
        { "unknown type", Frame(999, 0), 8, "Fail To Create Message : 999, Size : 8." },
        { "type zero", Frame(0, 4), 12, "Fail To Create Message : 0, Size : 12." },
        { "length field larger", Frame(301, 4, 8), 12, "Fail To Create Message : 301, Size : 20." },
        { "fewer than 8 bytes", Frame(301, 0), 7, "Fail To Create Message : 301, Size : 65535." },
        // A length field smaller than the bytes given is refused without a word.
        { "length field smaller", Frame(301, 8, -8), 16, "" },
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        CNetMsg* m = NetMessageCreator::CreateNetMessage(c.bytes.data(), c.count);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m, nullptr) << c.name;
        if (c.log.empty()) {
            // An empty log expects silence, so all captured output is compared and not just
            // searched.
            EXPECT_EQ(out, "") << c.name;
        } else {
            EXPECT_NE(out.find("[ERROR] "), std::string::npos) << c.name;
            EXPECT_NE(out.find(c.log), std::string::npos) << c.name << ": " << out;
        }
    }
    EXPECT_EQ(NetMessageCreator::CreateNetMessage(nullptr, 8), nullptr);
}

namespace {

struct ProcA : IMessageProcesser
{
    // Static, because the count is read after the registry has destroyed the object.
    static int s_destroyed;
    int handled = 0;
    ~ProcA() override { ++s_destroyed; }
};
int ProcA::s_destroyed = 0;
struct ProcB : IMessageProcesser {};

} // namespace

TEST(MessageProcesserManager, OneProcesserPerClassUntilTheRegistryGoes)
{
    // The wired messages processed by the tests before made their processers: start from none.
    MessageProcesserManager::DestroyInstance();
    MessageProcesserManager* reg = MessageProcesserManager::GetInstance();
    ProcA* a = reg->GetProcesser<ProcA>();
    ASSERT_NE(a, nullptr);
    a->handled = 5;
    EXPECT_EQ(reg->GetProcesser<ProcA>(), a);
    EXPECT_NE(static_cast<void*>(reg->GetProcesser<ProcB>()), static_cast<void*>(a));
    EXPECT_EQ(reg->GetProcesserCount(), 2u);

    MessageProcesserManager::DestroyInstance();
    // The registry owns its processers: destroying it ran ProcA's destructor once, which leaves
    // the pointer a dangling.
    EXPECT_EQ(ProcA::s_destroyed, 1);
    ProcA* fresh = MessageProcesserManager::GetInstance()->GetProcesser<ProcA>();
    ASSERT_NE(fresh, nullptr);
    // The reset field proves a new object. Comparing addresses would not, since the allocator may
    // reuse the old one.
    EXPECT_EQ(fresh->handled, 0);
    EXPECT_EQ(MessageProcesserManager::GetInstance()->GetProcesserCount(), 1u);
    MessageProcesserManager::DestroyInstance();
}

namespace {

// A feature as the later message classes are built: the class reads its operation code through a
// local copy of the shared cursor and hands the rest to its processer.
struct TestProcesser : IMessageProcesser
{
    std::vector<uint32_t> codes;
    std::vector<uint32_t> results;
    // Takes the cursor by reference, so reading goes on right behind the code that the message has
    // already consumed.
    void OnReply(uint32_t code, CBufferResolve& r)
    {
        codes.push_back(code);
        results.push_back(r.ReadU32());
    }
};

class TestReply : public TReceivedMsg<1201>
{
public:
    void Process() override
    {
        TestProcesser* p = MessageProcesserManager::GetInstance()->GetProcesser<TestProcesser>();
        if (!p) {
            return;
        }
        CBufferResolve r = Network::GetInstance()->GetBufferResolve();
        // The copied cursor is cleared before it is pointed at this body, so nothing left from an
        // earlier message is read. The order matters: clearing after SetBody would undo it.
        r.Clear();
        r.SetBody(*this);
        const uint32_t code = r.ReadU32();
        if (code == 1203) {
            p->OnReply(code, r);
        }
    }
};

} // namespace

TEST(MessageProcesserManager, AReceivedClassHandsItsBodyToItsProcesser)
{
    struct Case { uint32_t code; uint32_t result; size_t bodySize; };
    // Known code, unknown code (ignored), and a body cut short after the code (result reads 0).
    const Case cases[] = { { 1203, 10000, 8 }, { 1299, 1, 8 }, { 1203, 10000, 4 } };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = Frame(1201, c.bodySize);
        std::memcpy(f.data() + 8, &c.code, 4);
        // A 4-byte body makes a 12-byte frame, so writing the result at offset 12 would run past
        // the vector.
        if (c.bodySize >= 8) {
            std::memcpy(f.data() + 12, &c.result, 4);
        }
        TestReply msg;
        ASSERT_TRUE(msg.Decode(f.data(), static_cast<uint32_t>(f.size())));
        msg.Process();
    }
    TestProcesser* p = MessageProcesserManager::GetInstance()->GetProcesser<TestProcesser>();
    // The 1299 row leaves no entry in either list. The short row still records its code, paired
    // with a result of 0.
    EXPECT_EQ(p->codes, (std::vector<uint32_t>{ 1203, 1203 }));
    EXPECT_EQ(p->results, (std::vector<uint32_t>{ 10000, 0 }));
    MessageProcesserManager::DestroyInstance();
    Network::DestroyInstance();
}
