// Every request of the battle, activity dungeon and expedition processers as the peer receives it,
// byte for byte: the dungeon result with the level snapshot taken as the start's reply left the
// strength, the 50,012-byte activity result (also for a node no table holds) and a lost expedition
// fight.
#include <gtest/gtest.h>

#include <functional>

#include "ActivityCopyData.h"
#include "ActivityCopyMessageProcesser.h"
#include "BattleFixture.h"
#include "BattleMessageProcesser.h"
#include "ExpeditionCopyMessageProcesser.h"

using namespace battletest;

namespace {

// Fetches the processer from the manager, so a request takes the path of the registered instance.
// The callers use the pointer at once, so T must be a type the manager holds.
template <class T>
T* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<T>();
}

using Requests = BattleFixture;

// The first and last ids differ in their upper and lower halves, so a cut to 32 bits or swapped
// halves would show. The zeros between them check that a zero id is sent in its place and not
// skipped.
const uint64_t kHeroes[5] = { 0x0000000100000002ull, 0, 3, 0, 0xFFFFFFFF00000005ull };

Body HeroIds()
{
    Body b;
    for (uint64_t id : kHeroes) {
        b.U64(id);
    }
    return b;
}

// Activity 201, whose difficulty 2 is dungeon node 10001.
void PutTrial()
{
    ActivityCopyInfo trial;
    trial.id = 201;
    // Difficulty 2 is the single one given, so a request for difficulty 3 of this activity finds
    // no node.
    ActivityCopyNode hard;
    hard.difficulty = 2;
    hard.nodeId = 10001;
    trial.nodes.push_back(hard);
    DynamicData::GetInstance()->GetData<ActivityCopyData>()->AddActivityCopy(trial);
}

} // namespace

TEST_F(Requests, EveryRequestByteForByte)
{
    struct Case
    {
        const char* what;
        // The type the message is sent under; the request's own code is the first word of the
        // body.
        uint16_t type;
        // Held as a callable so that each request leaves inside the loop, where its position among
        // the sent messages is known.
        std::function<bool()> send;
        std::vector<uint8_t> body;
    };
    // The 19007 case captures both lists by reference, so they have to outlive the table. The
    // second hero gets an id and nothing else, and its hp and mana are expected as 0.
    std::vector<ExpeditionHeroState> own(2);
    own[0].id = 501;
    own[0].hp = 4000;
    own[0].mana = 100;
    own[1].id = 502;
    std::vector<ExpeditionHeroState> theirs(1);
    // Set but not expected in the body: own fighters go out as id, hp and mana, the opponent's as
    // hp and mana alone.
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
    // SentBody numbers the messages of one type from 1, so the two types are counted apart. 19005
    // is the seventh case but the first under 19001, and is looked up as number 1.
    size_t count[2] = { 0, 0 };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.send()) << c.what;
        const size_t n = ++count[c.type == 8000 ? 0 : 1];
        EXPECT_EQ(c.body, SentBody(c.type, n)) << c.what;
    }
}

TEST_F(Requests, TheDungeonResultSnapshotsTheStrengthAsItStands)
{
    PutNodes();
    LeadingActor* actor = MakeActor();
    actor->SetStrength(40);
    size_t n = 0;
    // Normal below 20000, elite from there up; an unknown node is sent all the same. The start's
    // reply has already taken each node's cost: the result takes nothing more.
    for (uint32_t node : { 10001u, 20001u, 10099u }) {
        ASSERT_TRUE(Processer<BattleMessageProcesser>()->SendCopyResult(8012, 2, node, 3)) << node;
        // The four arguments go out as four words in the order they were passed, the same for the
        // unknown node 10099.
        EXPECT_EQ(Body().U32(8012).U32(2).U32(node).U32(3).bytes, SentBody(8000, ++n)) << node;
        // Place 2 of the snapshot holds the strength. It stays 40 for all three nodes, as sending
        // a result takes no cost.
        EXPECT_EQ(40u, Data<CharacterData>()->GetPlayerLevelBefore()[2]) << node;
    }
}

TEST_F(Requests, TheLevelUpsBeforeStrengthIsWhatTheStartLeft)
{
    PutNodes();
    LeadingActor* actor = MakeActor();
    MakeMapScene();
    PutTrial();
    struct Case
    {
        const char* what;
        // Kept as a Body because the strength left is appended to what StartBody returns; the
        // activity's reply has one more word, 0, before it.
        Body start;
        std::function<bool()> send;
    };
    // A node of cost 6 fought with 48: the start answers 42 left, and the level-up shows 42.
    const Case cases[] = {
        { "dungeon", StartBody(8011, 10000, { Fighter() }, { Slot(1, 5) }).U32(42),
          [] { return Processer<BattleMessageProcesser>()->SendCopyResult(8012, 1, 10001, 3); } },
        { "activity", StartBody(8020, 10000, { Fighter() }, { Slot(101, 5) }).U32(0).U32(42),
          [] { return Processer<ActivityCopyMessageProcesser>()->SendResult(8021, 201, 2, ""); } },
    };
    for (const Case& c : cases) {
        // Set back to 48 on each round. The first start leaves 42, so without this the second case
        // would pass even if its reply were ignored.
        actor->SetStrength(48);
        Play(8001, c.start.bytes);
        // The reply must have been applied before the result is sent, or the snapshot below would
        // be checked against the wrong strength.
        ASSERT_EQ(42u, actor->GetStrength()) << c.what;
        ASSERT_TRUE(c.send()) << c.what;
        // Taking the cost a second time would give 42 - 6 = 36, and a snapshot from before the
        // start would give 48.
        EXPECT_EQ(42u, Data<CharacterData>()->GetPlayerLevelBefore()[2]) << c.what;
    }
}

TEST_F(Requests, TheActivityResultIsAlwaysFiftyThousandAndTwelveBytes)
{
    PutNodes();
    LeadingActor* actor = MakeActor();
    actor->SetStrength(40);
    PutTrial();
    // The three pairs used below are a listed difficulty, a difficulty missing from a listed
    // activity, and an activity that isn't listed at all.
    struct Case
    {
        uint32_t type;
        uint32_t difficulty;
    };
    size_t n = 0;
    // The snapshot is the strength as it stands, whatever the node.
    for (const Case& c : { Case{ 201, 2 }, Case{ 201, 3 }, Case{ 999, 1 } }) {
        ASSERT_TRUE(Processer<ActivityCopyMessageProcesser>()->SendResult(8021, c.type, c.difficulty, ""));
        const std::vector<uint8_t> body = SentBody(8000, ++n);
        // Three words of 4 bytes and a field of 50000 make 50012. The length is checked first with
        // an ASSERT because the slices below need at least 12 bytes.
        ASSERT_EQ(50012u, body.size()) << c.type << "/" << c.difficulty;
        EXPECT_EQ(Body().U32(8021).U32(c.type).U32(c.difficulty).bytes, std::vector<uint8_t>(body.begin(), body.begin() + 12));
        // The field is padded with zeros up to its end, so its length does not follow the text.
        EXPECT_EQ(std::vector<uint8_t>(50000, 0), std::vector<uint8_t>(body.begin() + 12, body.end()));
        EXPECT_EQ(40u, Data<CharacterData>()->GetPlayerLevelBefore()[2]) << c.type << "/" << c.difficulty;
    }
}
