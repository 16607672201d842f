// Every request of the battle, activity dungeon and expedition processers as the peer receives it,
// byte for byte: the dungeon result after the snapshot's strength drops by the node's cost, the
// 50,012-byte activity result (also for a node no table holds) and a lost expedition fight.
#include <gtest/gtest.h>

#include <functional>

#include "ActivityCopyData.h"
#include "ActivityCopyMessageProcesser.h"
#include "BattleFixture.h"
#include "BattleMessageProcesser.h"
#include "ExpeditionCopyMessageProcesser.h"

using namespace battletest;

namespace {

template <class T>
T* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<T>();
}

using Requests = BattleFixture;

const uint64_t kHeroes[5] = { 0x0000000100000002ull, 0, 3, 0, 0xFFFFFFFF00000005ull };

Body HeroIds()
{
    Body b;
    for (uint64_t id : kHeroes) {
        b.U64(id);
    }
    return b;
}

} // namespace

TEST_F(Requests, EveryRequestByteForByte)
{
    struct Case
    {
        const char* what;
        uint16_t type;
        std::function<bool()> send;
        std::vector<uint8_t> body;
    };
    std::vector<ExpeditionHeroState> own(2);
    own[0].id = 501;
    own[0].hp = 4000;
    own[0].mana = 100;
    own[1].id = 502;
    std::vector<ExpeditionHeroState> theirs(1);
    theirs[0].id = 9;
    theirs[0].hp = 10000;
    theirs[0].mana = 2500;
    const Case cases[] = {
        { "8010", 8000, [] { return Processer<BattleMessageProcesser>()->RequestCopyBattle(10001, kHeroes); },
          Body().U32(8010).U32(10001).Raw(HeroIds().bytes).bytes },
        { "8015", 8000, [] { return Processer<BattleMessageProcesser>()->RequestRushCopyNode(10001, 10); },
          Body().U32(8015).U32(10001).U32(10).bytes },
        { "8006", 8000, [] { return Processer<BattleMessageProcesser>()->RequestBuyNodeTimes(10002); },
          Body().U32(8006).U32(10002).bytes },
        { "8029", 8000, [] { return Processer<BattleMessageProcesser>()->RequestBuyRushTickets(); },
          Body().U32(8029).bytes },
        { "8017", 8000, [] { return Processer<ActivityCopyMessageProcesser>()->RequestCopyInfo(200); },
          Body().U32(8017).U32(200).bytes },
        { "8019", 8000,
          [] { return Processer<ActivityCopyMessageProcesser>()->RequestBattle(8019, 201, 3, kHeroes); },
          Body().U32(8019).U32(201).U32(3).Raw(HeroIds().bytes).bytes },
        { "19005", 19001,
          [] { return Processer<ExpeditionCopyMessageProcesser>()->RequestStartFight(4, 2, kHeroes); },
          Body().U32(19005).U32(4).U32(2).Raw(HeroIds().bytes).bytes },
        { "19007 lost", 19001,
          [&] { return Processer<ExpeditionCopyMessageProcesser>()->SendBattleResult(4, 2, 0, own, theirs); },
          Body().U32(19007).U32(4).U32(2).U32(0).U32(2).U64(501).U32(4000).U32(100).U64(502).U32(0).U32(0).U32(1)
              .U32(10000).U32(2500).bytes },
        { "19009", 19001, [] { return Processer<ExpeditionCopyMessageProcesser>()->RequestOpenBox(6, 1); },
          Body().U32(19009).U32(6).U32(1).bytes },
        { "19011", 19001, [] { return Processer<ExpeditionCopyMessageProcesser>()->RequestOpenGoldBox(6); },
          Body().U32(19011).U32(6).bytes },
    };
    size_t count[2] = { 0, 0 };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.send()) << c.what;
        const size_t n = ++count[c.type == 8000 ? 0 : 1];
        EXPECT_EQ(c.body, SentBody(c.type, n)) << c.what;
    }
}

TEST_F(Requests, TheDungeonResultLowersTheSnapshotsStrengthByTheNodesCost)
{
    PutNodes();
    LeadingActor* actor = MakeActor();
    actor->SetStrength(40);
    struct Case
    {
        uint32_t node;
        uint32_t strength;
    };
    size_t n = 0;
    // Normal below 20000, elite from there up; an unknown node is sent all the same.
    for (const Case& c : { Case{ 10001, 34 }, Case{ 20001, 28 }, Case{ 10099, 40 } }) {
        ASSERT_TRUE(Processer<BattleMessageProcesser>()->SendCopyResult(8012, 2, c.node, 3)) << c.node;
        EXPECT_EQ(Body().U32(8012).U32(2).U32(c.node).U32(3).bytes, SentBody(8000, ++n)) << c.node;
        EXPECT_EQ(c.strength, Data<CharacterData>()->GetPlayerLevelBefore()[2]) << c.node;
    }
}

TEST_F(Requests, TheActivityResultIsAlwaysFiftyThousandAndTwelveBytes)
{
    PutNodes();
    LeadingActor* actor = MakeActor();
    actor->SetStrength(40);
    ActivityCopyInfo trial;
    trial.id = 201;
    ActivityCopyNode hard;
    hard.difficulty = 2;
    hard.nodeId = 10001;
    trial.nodes.push_back(hard);
    Data<ActivityCopyData>()->AddActivityCopy(trial);
    struct Case
    {
        uint32_t type;
        uint32_t difficulty;
        uint32_t strength;
    };
    size_t n = 0;
    for (const Case& c : { Case{ 201, 2, 34 }, Case{ 201, 3, 40 }, Case{ 999, 1, 40 } }) {
        ASSERT_TRUE(Processer<ActivityCopyMessageProcesser>()->SendResult(8021, c.type, c.difficulty, ""));
        const std::vector<uint8_t> body = SentBody(8000, ++n);
        ASSERT_EQ(50012u, body.size()) << c.type << "/" << c.difficulty;
        EXPECT_EQ(Body().U32(8021).U32(c.type).U32(c.difficulty).bytes, std::vector<uint8_t>(body.begin(), body.begin() + 12));
        EXPECT_EQ(std::vector<uint8_t>(50000, 0), std::vector<uint8_t>(body.begin() + 12, body.end()));
        EXPECT_EQ(c.strength, Data<CharacterData>()->GetPlayerLevelBefore()[2]) << c.type << "/" << c.difficulty;
    }
}
