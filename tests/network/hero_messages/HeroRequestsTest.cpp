// The hero requests as the peer receives them, byte for byte, the enchant screen's buffer passed
// through as prepared, the requests that send nothing, and the star and class snapshots.
#include <gtest/gtest.h>

#include <functional>

#include "ByteBuffer.h"
#include "CharacterMessageProcesser.h"
#include "CommunicateController.h"
#include "GameHelper.h"
#include "HeroFixture.h"

using namespace herotest;

namespace {

using HeroRequests = HeroFixture;

// Both 32-bit halves are non-zero and differ, so a request that dropped or swapped one would not
// match.
const uint64_t kHero = 0x0000000200000007ull;

CharacterMessageProcesser* Heroes()
{
    return Processer<CharacterMessageProcesser>();
}

} // namespace

TEST_F(HeroRequests, EveryRequestByteForByte)
{
    // The star request refuses a hero that is not in the store, so one is owned before anything is
    // sent.
    Own(kHero, 3, 0);
    uint8_t storage[64] = {};
    ByteBuffer buffer(storage, sizeof(storage));
    buffer.AppendU32(7005);
    // The low half is given first: 7 and 2 make 0x0000000200000007, the same value as kHero. The 9
    // and 0 below make a plain 9.
    buffer.AppendU64(7, 2);
    buffer.AppendU32(3);
    buffer.AppendU32(1);
    buffer.AppendU64(9, 0);
    buffer.AppendU32(4);
    struct Case
    {
        const char* what;
        // Held as a callable so that building the table sends nothing; the requests go out in the
        // loop below.
        std::function<bool()> send;
        std::vector<uint8_t> body;
    };
    // The first lambda refers to the local buffer and must run while it is alive. The others need
    // no capture, as kHero is at namespace scope.
    const Case cases[] = {
        { "7005", [&] { return Heroes()->SendByteBuffer(buffer); },
          Body().U32(7005).U64(kHero).U32(3).U32(1).U64(9).U32(4).bytes },
        { "7011", [] { return Heroes()->RecruitHero(100201); }, Body().U32(7011).U32(100201).bytes },
        { "7013", [] { return Heroes()->RequestHeroStarUp(kHero); }, Body().U32(7013).U64(kHero).bytes },
        { "7015", [] { return Heroes()->RequestHeroClassUp(kHero); }, Body().U32(7015).U64(kHero).bytes },
        { "7017", [] { return Heroes()->RequestWearEquip(kHero, 2); }, Body().U32(7017).U64(kHero).U32(2).bytes },
        { "7019", [] { return Heroes()->RequestSkillLevelUp(kHero, 31); },
          Body().U32(7019).U64(kHero).U32(31).bytes },
        { "7023", [] { return Heroes()->RequestBuySkillPoint(); }, Body().U32(7023).bytes },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.send()) << c.what;
    }
    // All requests are sent before the frames are read, and frame i is compared with case i, so
    // the table order is the expected order on the wire. The number to wait for comes from the
    // table and grows with it.
    const auto frames = Sent(7000, sizeof(cases) / sizeof(cases[0]));
    ASSERT_EQ(frames.size(), sizeof(cases) / sizeof(cases[0]));
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].body, cases[i].body) << cases[i].what;
    }
}

TEST_F(HeroRequests, RequestsWithoutTheirValuesSendNothing)
{
    Own(kHero, 3, 0);
    EXPECT_FALSE(Heroes()->RecruitHero(0));
    EXPECT_FALSE(Heroes()->RequestHeroStarUp(0));
    // A non-zero id that no owned hero has: the store is consulted, not just the value tested.
    EXPECT_FALSE(Heroes()->RequestHeroStarUp(kHero + 1));
    EXPECT_FALSE(Heroes()->RequestSkillLevelUp(0, 31));
    EXPECT_FALSE(Heroes()->RequestSkillLevelUp(kHero, 0));
    // Checked before the class request, which does put a window up.
    EXPECT_FALSE(Waiting() && Waiting()->IsWaiting(CharacterMessageProcesser::kStarUpWaitMode));
    // The class request's window is up before it finds the hero missing, and ends by its time-out.
    EXPECT_FALSE(Heroes()->RequestHeroClassUp(kHero + 1));
    EXPECT_TRUE(Waiting() && Waiting()->IsWaiting(CharacterMessageProcesser::kClassUpWaitMode));
    // Position 0 is a valid value, unlike a zero id. As the last call, its frame also shows that
    // the refused ones sent nothing: theirs would have come before it.
    ASSERT_TRUE(Heroes()->RequestWearEquip(kHero, 0));
    const auto frames = Sent(7000);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, Body().U32(7017).U64(kHero).U32(0).bytes);
}

TEST_F(HeroRequests, SnapshotHoldsTheRecordsFirstFortyBytes)
{
    Own(kHero, 3, 0);
    CharacterData* character = Data<CharacterData>();
    // Leftovers from an earlier rise are planted in the "after" snapshot. The request has to clear
    // them while it fills the "before" one.
    character->GetUpgradeNewAttrs().push_back(Hero::AttributePair(1.0f, 2.0f));
    character->GetUpgradeNewStats()[0] = 0x55;
    ASSERT_TRUE(Heroes()->RequestHeroStarUp(kHero));
    EXPECT_TRUE(character->GetUpgradeNewAttrs().empty());
    EXPECT_EQ(character->GetUpgradeNewStats()[0], 0);
    // Built with the same arguments as the owned hero, so its first 40 bytes are what the store
    // held when the request was made.
    const std::vector<uint8_t> record = HeroBytes(kHero, 3, 0);
    EXPECT_EQ(std::vector<uint8_t>(character->GetUpgradeOldStats(), character->GetUpgradeOldStats() + 40),
              std::vector<uint8_t>(record.begin(), record.begin() + 40));
    // The pairs come from the hero's computed attributes: as many as it has of 3, 4, 8 and 6.
    const Hero* hero = character->GetHero(kHero);
    // Attribute 8 counts only together with 4. A hero with 3, 4 and 6 but no 8 gives three pairs,
    // and one with 3 and 8 but no 4 gives one.
    size_t pairs = (hero->GetAttribute3() ? 1 : 0) + (hero->GetAttribute4() ? 1 : 0) +
                   (hero->GetAttribute4() && hero->GetAttribute8() ? 1 : 0) + (hero->GetAttribute6() ? 1 : 0);
    EXPECT_EQ(character->GetUpgradeOldAttrs().size(), pairs);
}
