// The battle, dungeon progress, activity dungeon and expedition data: the first value of a key
// stays, 64-bit keys order by their low word first, stars keep their maximum, the two clears of the
// progress differ in the latest records, and the lookups answer empty records for what is missing.
#include <gtest/gtest.h>

#include "ActivityCopyData.h"
#include "BattleInfoData.h"
#include "CopyConfig.h"
#include "CopyInfoData.h"
#include "ExpeditionCopyInfoData.h"
#include "PlayerDataFixture.h"

using datatest::PlayerDataFixture;

namespace {

// Sets only the first of the plain words; the tests use it to see which of two records the other
// words came from.
CopyNodeProgress Progress(uint32_t kind, uint32_t node, uint32_t stars, uint32_t word = 0)
{
    CopyNodeProgress record;
    record.words[0] = word;
    record.kind = kind;
    record.nodeId = node;
    record.stars = stars;
    return record;
}

// A list of one entry, whose goods id tells which of two calls was kept.
BattleInfoData::RewardList Rewards(uint32_t goods, uint32_t count)
{
    BattleRewardEntry entry;
    entry.goodsId = goods;
    entry.count = count;
    return { entry };
}

using BattleData = PlayerDataFixture;

} // namespace

TEST_F(BattleData, KeyedSettersKeepTheFirstValue)
{
    BattleInfoData* battle = Data<BattleInfoData>();
    ASSERT_NE(nullptr, battle);
    battle->SetEnemyDrops(7, Rewards(501, 1));
    battle->SetEnemyDrops(7, Rewards(502, 2));
    battle->SetSweepDrops(1, Rewards(503, 3));
    battle->SetSweepDrops(1, Rewards(504, 4));
    // Key 0 is a key like the others here, and its first value stays as well.
    battle->SetSweepExtraDrops(0, Rewards(505, 5));
    battle->SetSweepExtraDrops(0, Rewards(506, 6));
    // The second value is lower for the experience and higher for the level. Keeping the larger,
    // the smaller or the latest value would each fail one of the two checks.
    battle->SetHeroExpGained(9, 40);
    battle->SetHeroExpGained(9, -3);
    battle->SetHeroLevelBefore(9, 12);
    battle->SetHeroLevelBefore(9, 13);
    EXPECT_EQ(501u, battle->GetEnemyDrops().at(7).front().goodsId);
    EXPECT_EQ(503u, battle->GetSweepDrops().at(1).front().goodsId);
    EXPECT_EQ(505u, battle->GetSweepExtraDrops().at(0).front().goodsId);
    EXPECT_EQ(40, battle->GetHeroExpGained().at(9));
    EXPECT_EQ(12u, battle->GetHeroLevelBefore().at(9));
}

TEST_F(BattleData, WideKeysOrderByLowWordThenHighWord)
{
    BattleInfoData* battle = Data<BattleInfoData>();
    // The high and low words are 1/2, 2/1, 0/3 and 3/1. Low word first gives 2/1, 3/1, 1/2, 0/3,
    // whereas plain numeric order would put 0/3 first.
    const uint64_t ids[] = { 0x0000000100000002ull, 0x0000000200000001ull, 0x0000000000000003ull,
                             0x0000000300000001ull };
    for (uint64_t id : ids) {
        // An empty reward list still creates the key, which is all that the order check needs.
        battle->SetEnemyDrops(id, {});
    }
    std::vector<uint64_t> order;
    for (const auto& entry : battle->GetEnemyDrops()) {
        order.push_back(entry.first);
    }
    EXPECT_EQ((std::vector<uint64_t>{ 0x0000000200000001ull, 0x0000000300000001ull, 0x0000000100000002ull,
                                      0x0000000000000003ull }),
              order);
}

TEST_F(BattleData, ClearEmptiesEachPartAndAFreshObjectStaysEmpty)
{
    BattleInfoData* battle = Data<BattleInfoData>();
    // Clearing an object that was never filled must work and leave it empty.
    battle->_Clear();
    EXPECT_TRUE(battle->GetHeroes().empty());
    battle->SetBattleWord(3);
    battle->SetParticipantCount(2);
    battle->SetHeroCount(4);
    BattleObjEntry mine;
    mine.id = 10;
    mine.camp = 1;
    BattleObjEntry theirs;
    theirs.id = 20;
    theirs.camp = 2;
    battle->AddParticipant(mine);
    battle->AddParticipant(theirs);
    // The arena's opponent: the first participant of the other camp, when there are two.
    EXPECT_EQ(20u, battle->FindOpponent(1));
    // The argument is the asking side's own camp, so camp 2 gets the participant of camp 1.
    EXPECT_EQ(10u, battle->FindOpponent(2));
    BattleHeroInfo hero;
    hero.skills.resize(2);
    battle->AddHero(hero);
    battle->SetPlayerExpGained(-5);
    battle->SetSilverGained(9);
    battle->SetResultWord(1);
    battle->SetHeroExpGained(1, 1);
    battle->SetEnemyDrops(1, Rewards(1, 1));
    battle->AddSweepGain(10, 20);
    // The key exists although its list is empty, so the later check on the sweep drops has
    // something to see removed.
    battle->SetSweepDrops(1, {});

    // Drops what the battle gave, such as experience and silver, but keeps the battle word. The
    // full _Clear below resets that word, the counts and the participants too.
    battle->ClearResult();
    EXPECT_EQ(0, battle->GetPlayerExpGained());
    EXPECT_EQ(0, battle->GetSilverGained());
    EXPECT_TRUE(battle->GetHeroExpGained().empty());
    EXPECT_EQ(3u, battle->GetBattleWord());
    battle->_Clear();
    EXPECT_EQ(0u, battle->GetBattleWord());
    EXPECT_EQ(0u, battle->GetParticipantCount());
    EXPECT_EQ(0u, battle->GetHeroCount());
    EXPECT_TRUE(battle->GetParticipants().empty());
    EXPECT_TRUE(battle->GetHeroes().empty());
    EXPECT_TRUE(battle->GetEnemyDrops().empty());
    EXPECT_TRUE(battle->GetSweepGains().empty());
    EXPECT_TRUE(battle->GetSweepDrops().empty());
    // With the participants gone, 0 stands for no opponent.
    EXPECT_EQ(0u, battle->FindOpponent(1));
}

TEST_F(BattleData, ProgressKeepsTheHigherStarsAndTheOtherWordsOfTheNewRecord)
{
    CopyInfoData* progress = Data<CopyInfoData>();
    ASSERT_NE(nullptr, progress);
    progress->UpdateNodeProgress(10001, Progress(0, 10001, 3, 11));
    // The second record has fewer stars but a new word. The merge keeps 3 stars and takes over 22,
    // so a worse replay does not lower the result.
    progress->UpdateNodeProgress(10001, Progress(0, 10001, 1, 22));
    EXPECT_EQ(3u, progress->GetNodeProgress(10001).stars);
    EXPECT_EQ(22u, progress->GetNodeProgress(10001).words[0]);
    // Stars compare unsigned.
    progress->UpdateEliteNodeProgress(20001, Progress(1, 20001, 2));
    // As a signed number 0x80000000 is negative and would lose against 2.
    progress->UpdateEliteNodeProgress(20001, Progress(1, 20001, 0x80000000u));
    EXPECT_EQ(0x80000000u, progress->GetEliteNodeProgress(20001).stars);
    // A node without a record is answered with zeros and not with an error, so a caller can read
    // the stars without asking first whether the node exists.
    const CopyNodeProgress none = progress->GetEliteNodeProgress(20002);
    EXPECT_EQ(0u, none.kind);
    EXPECT_EQ(0u, none.nodeId);
    EXPECT_EQ(0u, none.stars);
}

TEST_F(BattleData, PassedAsksTheNormalMapFirst)
{
    CopyInfoData* progress = Data<CopyInfoData>();
    progress->UpdateEliteNodeProgress(5, Progress(1, 5, 2));
    progress->UpdateEliteNodeProgress(6, Progress(1, 6, 2));
    progress->UpdateNodeProgress(6, Progress(0, 6, 0));
    struct Case
    {
        uint32_t node;
        bool passed;
    };
    // Node 5 has only an elite record with 2 stars and counts as passed. Node 6 also has a normal
    // record with 0 stars, and that one decides, so its 2 elite stars are not looked at. Node 7
    // has neither.
    for (const Case& c : { Case{ 5, true }, Case{ 6, false }, Case{ 7, false } }) {
        EXPECT_EQ(c.passed, progress->IsNodePassed(c.node)) << c.node;
    }
}

TEST_F(BattleData, ClearKeepsTheLatestRecordsAndTheRegistryClearZeroesThem)
{
    CopyInfoData* progress = Data<CopyInfoData>();
    progress->UpdateNodeProgress(10003, Progress(0, 10003, 1));
    progress->SetLatestNodeProgress(Progress(0, 10003, 1));
    progress->SetLatestEliteNodeProgress(Progress(1, 20002, 1));
    progress->SetRecordCount(4);
    // Clear empties the node records and the count but leaves both latest records. _Clear, called
    // further down, zeroes those as well.
    progress->Clear();
    EXPECT_EQ(0u, progress->GetRecordCount());
    // A node id of 0 is the sign of the empty record, since a stored one would hold 10003.
    EXPECT_EQ(0u, progress->GetNodeProgress(10003).nodeId);
    EXPECT_EQ(10003u, progress->GetLatestNodeProgress().nodeId);
    EXPECT_EQ(20002u, progress->GetLatestEliteNodeProgress().nodeId);
    progress->_Clear();
    EXPECT_EQ(0u, progress->GetLatestNodeProgress().nodeId);
    EXPECT_EQ(0u, progress->GetLatestEliteNodeProgress().nodeId);
}

TEST_F(BattleData, AnEliteSectionOpensWithTheNodeBeforeItsFirstNode)
{
    CopyInfoData* progress = Data<CopyInfoData>();
    // Without the dungeon tables nothing is open.
    EXPECT_FALSE(progress->IsEliteSectionOpen(20002));
    // The lookup for 20002 goes through both tables: its big_copy_id 2 leads to section 2, that
    // section begins with 20001, and the super_copy_node of 20001 is 10005. The section is open
    // once 10005 is passed.
    Feed<CopyConfig>("copy_section.xml", "<c><s id=\"2\" type=\"2\" begin_copy=\"20001\"/>"
                                         "<s id=\"3\" type=\"2\" begin_copy=\"20009\"/></c>");
    Feed<CopyConfig>("elite_copy_node.xml", "<n><r id=\"20001\" big_copy_id=\"2\" super_copy_node=\"10005\"/>"
                                            "<r id=\"20002\" big_copy_id=\"2\"/><r id=\"20003\" big_copy_id=\"3\"/></n>");
    // The tables are there now, but node 10005 has no progress yet.
    EXPECT_FALSE(progress->IsEliteSectionOpen(20002));
    // One star on the normal node is enough to open the section.
    progress->UpdateNodeProgress(10005, Progress(0, 10005, 1));
    EXPECT_TRUE(progress->IsEliteSectionOpen(20002));
    // The section's first node is not in the table; an unknown node has no section.
    EXPECT_FALSE(progress->IsEliteSectionOpen(20003));
    EXPECT_FALSE(progress->IsEliteSectionOpen(20099));
}

TEST_F(BattleData, ActivityLookupGivesTheFirstOrACleanRecord)
{
    ActivityCopyData* activities = Data<ActivityCopyData>();
    EXPECT_EQ(0u, activities->GetActivityCopy(101).id);
    EXPECT_TRUE(activities->GetActivityCopy(101).nodes.empty());
    ActivityCopyInfo first;
    first.id = 101;
    first.picture = "first.png";
    first.nodes.resize(2);
    // Copied from the first record, so both share id 101 and only the picture tells which one the
    // lookup returns.
    ActivityCopyInfo second = first;
    second.picture = "second.png";
    activities->AddActivityCopy(first);
    activities->AddActivityCopy(second);
    activities->SetCount(2);
    EXPECT_EQ("first.png", activities->GetActivityCopy(101).picture);
    EXPECT_EQ(2u, activities->GetActivityCopy(101).nodes.size());
    activities->_Clear();
    // The count is set by a call of its own, so the clear has to reset it along with the list.
    EXPECT_EQ(0u, activities->GetCount());
    EXPECT_TRUE(activities->GetActivityCopies().empty());
}

TEST_F(BattleData, ExpeditionLookupAndClear)
{
    ExpeditionCopyInfoData* expedition = Data<ExpeditionCopyInfoData>();
    ExpeditionEnemyInfo enemy;
    enemy.nodeId = 3;
    enemy.difficulty = 2;
    enemy.state = 1;
    enemy.firstText = "Ogre";
    enemy.heroes.resize(1);
    expedition->AddEnemy(enemy);
    // Same node and difficulty as the entry before, so the lookup must still give the first one
    // with state 1.
    enemy.state = 9;
    expedition->AddEnemy(enemy);
    EXPECT_EQ(1u, expedition->GetEnemy(3, 2).state);
    // Node and difficulty form the key together: the right node with another difficulty finds
    // nothing, and GetEnemy then answers an empty record.
    EXPECT_EQ(0u, expedition->GetEnemy(3, 1).state);
    EXPECT_TRUE(expedition->GetEnemy(3, 1).heroes.empty());
    // FindEnemy reports a missing enemy as null, unlike GetEnemy, so its callers have to check the
    // pointer.
    EXPECT_EQ(nullptr, expedition->FindEnemy(4, 2));
    expedition->SetFirstFigure(5);
    expedition->SetSecondFigure(6);
    expedition->SetCoinFigure(7);
    expedition->SetSilverGained(-8);
    // Both awards are written through the returned references, so this changes the stored data
    // that the clear must zero.
    expedition->GetFirstAward()[0] = 1;
    expedition->GetSecondAward()[10] = 2;
    expedition->GetAwardItems().push_back(ExpeditionCopyNode());
    expedition->_Clear();
    EXPECT_EQ(0u, expedition->GetEnemy(3, 2).state);
    EXPECT_TRUE(expedition->GetEnemies().empty());
    EXPECT_TRUE(expedition->GetAwardItems().empty());
    // The figures were 5, 6 and 7, so if the clear left one or more of them, the sum would not be
    // 0.
    EXPECT_EQ(0u, expedition->GetFirstFigure() + expedition->GetSecondFigure() + expedition->GetCoinFigure());
    EXPECT_EQ(0, expedition->GetSilverGained());
    EXPECT_EQ(0u, expedition->GetFirstAward()[0]);
    EXPECT_EQ(0u, expedition->GetSecondAward()[10]);
}
