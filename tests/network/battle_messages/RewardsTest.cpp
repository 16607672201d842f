// The result replies from the peer: 8013 and 8022 (the player's and heroes' gains across and within
// a level, progress records, reward lines, an unowned hero skipped), 8016's sweeps, the progress
// list, resets and purchases, the formations, the drop pushes, and the failures that take the
// upload's waiting window down.
#include <gtest/gtest.h>

#include <algorithm>

#include "BackPackData.h"
#include "BattleFixture.h"
#include "BattleInfoData.h"
#include "CommunicateController.h"
#include "CopyInfoData.h"
#include "FormationInfoData.h"
#include "GameHelper.h"

using namespace battletest;

namespace {

// Gives the player 250 experience and 100 silver to begin with; the gains in the tests are
// differences from these.
struct Rewards : BattleFixture
{
    void SetUp() override
    {
        BattleFixture::SetUp();
        // The level tables must be in place before a reply is played, as a gain across a level
        // needs the old level's full experience: 300 for the player's level 3, 20 for a hero's
        // level 2.
        PutLevels();
        actor = MakeActor(77, 3, 500, 100);
        actor->SetExp(250);
        Watch({ "on_objs_update", "on_battle_win", "on_character_property_changed", "on_rush_copynode_success",
                "on_hero_equipment_num_changed" });
    }

    // An 8013 body: progress records, then the figures, heroes, items and gold.
    static Body CopyRewards(const std::vector<std::vector<uint8_t>>& progress, uint32_t level, uint32_t exp,
                            const std::vector<std::vector<uint8_t>>& heroes,
                            const std::vector<std::vector<uint8_t>>& items)
    {
        Body b;
        b.U32(8013).U32(10000).U32(uint32_t(progress.size()));
        for (const auto& p : progress) {
            b.Raw(p);
        }
        // The 0xDEAD words mark places whose value no check expects to find. Between them stand
        // level, experience and strength 48; after them come silver 160, the result word 1 and the
        // hero count.
        b.U32(0xDEAD).U32(level).U32(exp).U32(48).U32(0xDEAD).U32(160).U32(1).U32(uint32_t(heroes.size()));
        for (const auto& h : heroes) {
            b.Raw(h);
        }
        b.U32(uint32_t(items.size()));
        for (const auto& i : items) {
            b.Raw(i);
        }
        // Gold closes the body behind the lists of varying length, so reading 480 also shows that
        // the lists were consumed exactly.
        return b.U32(480);
    }

    // An 8022 body with one cooling record.
    static Body ActivityRewards(uint32_t level, uint32_t exp, const std::vector<std::vector<uint8_t>>& items)
    {
        Body b;
        // Unlike 8013 there is no progress list in front, and a counted cooling record stands
        // where the heroes would be.
        b.U32(8022).U32(10000).U32(0xDEAD).U32(level).U32(exp).U32(48).U32(0xDEAD).U32(160).U32(1).U32(1)
            .Raw(Cooling(5, 30)).U32(uint32_t(items.size()));
        for (const auto& i : items) {
            b.Raw(i);
        }
        return b.U32(480);
    }

    // A failing ASSERT leaves this helper and not the test that called it, which goes on and is
    // reported as failed.
    void StartWaiting() { ASSERT_TRUE(ShowCommunicateWindow(BattleMessageProcesser::kResultWaitMode, 30.0f)); }
    // The centre hands a pass's notifications out by name, so they are counted, not ordered.
    int Posted(const std::string& name)
    {
        // The names are copied once, so begin and end belong to the same container.
        const auto names = notes.Names();
        return int(std::count(names.begin(), names.end(), name));
    }
    // No window at all counts as not waiting.
    bool Waiting14() { return Waiting() && Waiting()->IsWaiting(BattleMessageProcesser::kResultWaitMode); }

    LeadingActor* actor = nullptr;
};

} // namespace

TEST_F(Rewards, PlayerGainAcrossALevelAddsTheOldLevelsExperience)
{
    struct Case
    {
        const char* what;
        uint16_t type;
        uint32_t level;
        uint32_t exp;
        // Signed, because at an unchanged level the gain is simply new less old: 200 - 250 = -50.
        int32_t gained;
        // Whether the level rises in the case, which is when the class-up flag is expected.
        bool pending;
    };
    const Case cases[] = {
        // 300 for level 3, less the 250 held, plus the 30 of the new level.
        { "8013 level rise", 8001, 4, 30, 80, true },
        { "8013 same level", 8001, 3, 200, -50, false },
        { "8022 level rise", 8001, 4, 30, 80, true },
        { "8022 same level", 8001, 3, 200, -50, false },
    };
    for (const Case& c : cases) {
        // The previous case left its own level, experience and silver behind; with 160 silver
        // still held, the next gain would come out as 0 and not 60.
        actor->SetLevel(3);
        actor->SetExp(250);
        actor->SetSilver(100);
        // A flag left over from a level rise would make the following same-level case fail.
        Data<CharacterData>()->SetClassUpPending(false);
        notes.Clear();
        // The case's name selects the body, so a new case's name has to begin with its message
        // code.
        const bool activity = std::string(c.what).rfind("8022", 0) == 0;
        Play(c.type, activity ? ActivityRewards(c.level, c.exp, {}).bytes : CopyRewards({}, c.level, c.exp, {}, {}).bytes);
        BattleInfoData* battle = Data<BattleInfoData>();
        EXPECT_EQ(c.gained, battle->GetPlayerExpGained()) << c.what;
        // The values from before the fight must be saved before the reply is applied to the actor,
        // which by now holds the new level and experience.
        EXPECT_EQ(3u, battle->GetPlayerLevelBefore()) << c.what;
        EXPECT_EQ(250u, battle->GetPlayerExpBefore()) << c.what;
        // 160 in the reply less the 100 held.
        EXPECT_EQ(60, battle->GetSilverGained()) << c.what;
        EXPECT_EQ(1u, battle->GetResultWord()) << c.what;
        EXPECT_EQ(c.level, actor->GetLevel()) << c.what;
        EXPECT_EQ(c.exp, actor->GetExp()) << c.what;
        EXPECT_EQ(48u, actor->GetStrength()) << c.what;
        EXPECT_EQ(160u, actor->GetSilver()) << c.what;
        EXPECT_EQ(480u, actor->GetGold()) << c.what;
        EXPECT_EQ(c.pending, Data<CharacterData>()->IsClassUpPending()) << c.what;
        EXPECT_EQ(1, Posted("on_objs_update")) << c.what;
        EXPECT_EQ(1, Posted("on_battle_win")) << c.what;
    }
}

TEST_F(Rewards, HeroesItemsAndProgressOfAWonDungeonFight)
{
    Own(501, 2, 5);
    Own(502, 3, 5);
    BackPackData* backpack = Data<BackPackData>();
    // A stack of 2 is held under item id 1, the id that the reply's first item uses.
    BackPackItem held;
    held.itemId = 1;
    held.goodsId = 601;
    held.count = 2;
    backpack->AddItem(held);
    StartWaiting();
    CopyInfoData* progress = Data<CopyInfoData>();
    Play(8001, CopyRewards({ Progress(0, 10002, 3, 1), Progress(0, 10002, 1, 2), Progress(2, 10009, 3),
                             Progress(1, 20001, 2) },
                           3, 260, { HeroBytes(501, 3, 4), HeroBytes(999, 9, 9), HeroBytes(502, 3, 9) },
                           { Item(1, 601, 5), Item(2, 602, 1) })
                   .bytes);
    // Two records for one node: the later one's words, the higher stars.
    EXPECT_EQ(3u, progress->GetNodeProgress(10002).stars);
    // The later record has fewer stars but the newer word, so the two parts are merged by
    // different rules: stars 3 and 1 keep 3, words 1 and 2 end as 2.
    EXPECT_EQ(2u, progress->GetNodeProgress(10002).words[0]);
    // The record for 10009 comes after both for 10002, yet being of kind 2 it doesn't become the
    // latest one.
    EXPECT_EQ(10002u, progress->GetLatestNodeProgress().nodeId);
    EXPECT_EQ(20001u, progress->GetLatestEliteNodeProgress().nodeId);
    // Kind 2 changes no map and no latest record.
    EXPECT_EQ(0u, progress->GetNodeProgress(10009).nodeId);
    EXPECT_EQ(0u, progress->GetEliteNodeProgress(10009).nodeId);
    // Counts the records received, including the repeated node and the one of kind 2, and not the
    // two nodes stored.
    EXPECT_EQ(4u, progress->GetRecordCount());

    // 20 for level 2, less 5, plus 4; and 9 - 5 at one level. The unowned hero between them is skipped.
    BattleInfoData* battle = Data<BattleInfoData>();
    EXPECT_EQ(19, battle->GetHeroExpGained().at(501));
    EXPECT_EQ(2u, battle->GetHeroLevelBefore().at(501));
    EXPECT_EQ(4, battle->GetHeroExpGained().at(502));
    // Asked with count() because at() would throw for a hero that has no entry.
    EXPECT_EQ(0u, battle->GetHeroExpGained().count(999));
    EXPECT_EQ(3u, Data<CharacterData>()->GetHero(501)->GetLevel());
    // Hero 502 stands behind the unowned 999 in the reply, so its new experience shows that the
    // skipped record was still read in full.
    EXPECT_EQ(9u, Data<CharacterData>()->GetHero(502)->GetExp());
    EXPECT_EQ(nullptr, Data<CharacterData>()->GetHero(999));

    EXPECT_FALSE(Made("BattleWnd"));
    // The count in the reply is the new total and replaces the old one: 5, not 2 + 5.
    EXPECT_EQ(5u, backpack->GetItem(1)->count);
    EXPECT_EQ(480u, actor->GetGold());
    EXPECT_FALSE(Waiting14());
    EXPECT_EQ(1, Posted("on_objs_update"));
    EXPECT_EQ(1, Posted("on_battle_win"));
}

TEST_F(Rewards, FailedResultsTakeTheWaitingWindowDown)
{
    struct Case
    {
        uint16_t type;
        uint32_t code;
    };
    // One loop for both fight results and the expedition's outcome. The window is raised again on
    // each round, since the refusal before has closed it.
    for (const Case& c : { Case{ 8001, 8013 }, Case{ 8001, 8022 }, Case{ 19002, 19008 } }) {
        StartWaiting();
        notes.Clear();
        Play(c.type, Body().U32(c.code).U32(21).bytes);
        EXPECT_FALSE(Waiting14()) << c.code;
        EXPECT_EQ("Refused 21", ShownToasts().back()) << c.code;
        EXPECT_TRUE(notes.posted.empty()) << c.code;
        // A refusal must leave the player's figures as they were.
        EXPECT_EQ(100u, actor->GetSilver()) << c.code;
    }
}

TEST_F(Rewards, SweepsGoUnderTheirNumbersAndExtrasUnderTheirPosition)
{
    Body b;
    b.U32(8016).U32(10000).U32(3);
    // The numbers have gaps so that a key taken from the position, 0 to 2, can't be mistaken for
    // the sweep's number. Each sweep drops one kind of goods: number 4 gives goods 704, four
    // pieces.
    for (uint32_t number : { 4u, 7u, 9u }) {
        b.U32(number).U32(1).U32(700 + number).U32(number);
    }
    // One extra list with two drops. It brings no number of its own and is therefore found under
    // position 0.
    b.U32(1).U32(2).U32(801).U32(1).U32(802).U32(2);
    // Three pairs of experience and silver, one for each sweep.
    b.U32(3).U32(10).U32(20).U32(11).U32(21).U32(12).U32(22);
    b.U32(1).Raw(Item(3, 603, 4));
    // Totals in an order of their own: experience, silver, gold, level and strength, then a marker
    // word.
    b.U32(290).U32(170).U32(470).U32(4).U32(40).U32(0xDEAD);
    b.U32(1).Raw(Progress(0, 10005, 2));
    Play(8001, b.bytes);
    BattleInfoData* battle = Data<BattleInfoData>();
    ASSERT_EQ(3u, battle->GetSweepGains().size());
    EXPECT_EQ(12u, battle->GetSweepGains()[2].exp);
    EXPECT_EQ(22u, battle->GetSweepGains()[2].silver);
    ASSERT_EQ(3u, battle->GetSweepDrops().size());
    for (uint32_t number : { 4u, 7u, 9u }) {
        ASSERT_EQ(1u, battle->GetSweepDrops().count(number)) << number;
        // The key and the goods are tied by 700 + number, so a drop filed under another sweep
        // would show.
        EXPECT_EQ(700 + number, battle->GetSweepDrops().at(number).front().goodsId);
    }
    ASSERT_EQ(1u, battle->GetSweepExtraDrops().size());
    EXPECT_EQ(2u, battle->GetSweepExtraDrops().at(0).size());
    EXPECT_EQ(4u, Data<BackPackData>()->GetItem(3)->count);
    EXPECT_EQ(290u, actor->GetExp());
    EXPECT_EQ(170u, actor->GetSilver());
    EXPECT_EQ(470u, actor->GetGold());
    EXPECT_EQ(4u, actor->GetLevel());
    EXPECT_EQ(40u, actor->GetStrength());
    // The level in the reply is above the player's, which raises the class-up flag here as it does
    // after a fight.
    EXPECT_TRUE(Data<CharacterData>()->IsClassUpPending());
    EXPECT_EQ(2u, Data<CopyInfoData>()->GetNodeProgress(10005).stars);
    EXPECT_FALSE(Made("CopyWnd"));
    // At least one is asked for, as this notification may be posted more than once for a single
    // reply.
    EXPECT_LE(1, Posted("on_character_property_changed"));
    EXPECT_EQ(1, Posted("on_rush_copynode_success"));
    EXPECT_EQ(1, Posted("on_hero_equipment_num_changed"));

    // No gains and no extra lists: an empty panel, still shown.
    Play(8001, Body().U32(8016).U32(10000).U32(0).U32(0).U32(0).U32(0).U32(290).U32(170).U32(470).U32(4).U32(40)
                   .U32(0).U32(0).bytes);
    // The lists still held the first reply's entries, so emptiness shows that a reply replaces
    // them and doesn't add to them.
    EXPECT_TRUE(battle->GetSweepGains().empty());
    EXPECT_TRUE(battle->GetSweepDrops().empty());
    EXPECT_TRUE(battle->GetSweepExtraDrops().empty());
    // The notes were not cleared in between: one from the first reply and one from the empty one.
    EXPECT_EQ(2, Posted("on_rush_copynode_success"));
}

TEST_F(Rewards, TheProgressListReplacesTheMapsButNotTheLatestRecords)
{
    CopyInfoData* progress = Data<CopyInfoData>();
    Play(8001, Body().U32(8005).U32(10000).U32(2).Raw(Progress(0, 10004, 1)).Raw(Progress(1, 20003, 1)).bytes);
    EXPECT_EQ(2u, progress->GetRecordCount());
    Play(8001, Body().U32(8005).U32(10000).U32(1).Raw(Progress(0, 10001, 3)).bytes);
    // The second list has one record, and both earlier nodes are gone from the count.
    EXPECT_EQ(1u, progress->GetRecordCount());
    EXPECT_EQ(0u, progress->GetNodeProgress(10004).nodeId);
    // The first list set this record, and the second list's 10001 doesn't move it. The latest
    // record can therefore name a node that the map no longer holds.
    EXPECT_EQ(10004u, progress->GetLatestNodeProgress().nodeId);
    EXPECT_EQ(20003u, progress->GetLatestEliteNodeProgress().nodeId);
    EXPECT_TRUE(progress->IsNodePassed(10001));
    // A refused list changes nothing.
    Play(8001, Body().U32(8005).U32(21).U32(0).bytes);
    // Node 10001 is still passed although the refused reply carried a count of 0.
    EXPECT_TRUE(progress->IsNodePassed(10001));
}

TEST_F(Rewards, ResetsAndPurchasesSetTheGoldAndRedrawTheNode)
{
    // The gold is the new total, not the price paid, and stands before the counted progress
    // record.
    Play(8001, Body().U32(8007).U32(10000).U32(470).U32(1).Raw(Progress(0, 10006, 2)).bytes);
    EXPECT_EQ(470u, actor->GetGold());
    EXPECT_EQ(2u, Data<CopyInfoData>()->GetNodeProgress(10006).stars);
    // Here items follow the new gold total, again behind a count.
    Play(8001, Body().U32(8030).U32(10000).U32(450).U32(1).Raw(Item(8, 608, 2)).bytes);
    EXPECT_EQ(450u, actor->GetGold());
    EXPECT_EQ(2u, Data<BackPackData>()->GetItem(8)->count);
    EXPECT_FALSE(Made("CopyWnd"));
}

TEST_F(Rewards, FormationsFillAllTwoHundredAndThreeTypes)
{
    FormationInfoData* formations = Data<FormationInfoData>();
    // With no places at all the 203 formations must still exist, each of them empty.
    Play(8001, Body().U32(8009).U32(0).bytes);
    EXPECT_EQ(203u, formations->GetFormations().size());
    for (const auto& entry : formations->GetFormations()) {
        EXPECT_TRUE(entry.second.slots.empty()) << entry.first;
    }
    // Places of type 0 or above 203 have no formation to go to.
    Play(8001, Body().U32(8009).U32(4).Raw(Slot(1, 5)).Raw(Slot(0, 6)).Raw(Slot(204, 7)).Raw(Slot(203, 8)).bytes);
    // Still 203 after types 0 and 204 came in, so a place of an unknown type must not create an
    // entry. The valid ones sit at both ends of the range, 1 and 203.
    EXPECT_EQ(203u, formations->GetFormations().size());
    EXPECT_EQ(1u, formations->GetFormationPlaceCount(1));
    EXPECT_EQ(1u, formations->GetFormationPlaceCount(203));
    EXPECT_EQ(0u, formations->GetFormations().count(0));
    EXPECT_EQ(0u, formations->GetFormations().count(204));
}

TEST_F(Rewards, ASecondDropPushForOneEnemyIsDropped)
{
    // Both halves of the id are set, so a key cut to 32 bits would not be found under it.
    const uint64_t enemy = 0x0000000200000009ull;
    Play(8001, Body().U32(8014).U64(enemy).U32(1).U32(701).U32(2).bytes);
    Play(8001, Body().U32(8014).U64(enemy).U32(2).U32(702).U32(1).U32(703).U32(1).bytes);
    const auto& drops = Data<BattleInfoData>()->GetEnemyDrops();
    ASSERT_EQ(1u, drops.size());
    // One drop tells the outcomes apart: replacing the first push would leave 2, joining both
    // would leave 3.
    ASSERT_EQ(1u, drops.at(enemy).size());
    EXPECT_EQ(701u, drops.at(enemy)[0].goodsId);
}
