// The expedition's opponents, outcome, awards and figures and the activity dungeon list from the
// peer: a refused list keeps or empties as each reply says, an outcome naming no opponent or no
// hero still ends the wait, an unowned hero is skipped, and the two award blocks keep each other.
#include <gtest/gtest.h>

#include "ActivityCopyData.h"
#include "BackPackData.h"
#include "BattleFixture.h"
#include "BattleInfoData.h"
#include "CommunicateController.h"
#include "ExpeditionCopyInfoData.h"
#include "GameHelper.h"

using namespace battletest;

namespace {

// Builds one opponent record as the 19004 list carries it: five words, two text fields 64 wide,
// the state, then a counted run of fighters. The words 1, 2, 3 and the text "second" are fixed, so
// a test can tell whether the fields after the name were read from the right place.
std::vector<uint8_t> Opponent(uint32_t node, uint32_t difficulty, uint32_t state, const std::string& name,
                              uint32_t heroes)
{
    Body b;
    b.U32(node).U32(difficulty).U32(1).U32(2).U32(3).Text(name, 64).Text("second", 64).U32(state).U32(heroes);
    // Fighter ids run up from 40 with 10000 hp and 5000 mana, so two fighters get 40 and 41 and
    // the second can be told from the first.
    for (uint32_t i = 0; i < heroes; ++i) {
        b.U64(40 + i).U32(10000).U32(5000);
    }
    return b.bytes;
}

// Leaves two opponents on node 4 before a test begins: Ogre at difficulty 1 with state 1 and two
// fighters, Troll at difficulty 2 with state 0 and one. A test that needs another list plays 19004
// again.
struct Expedition : BattleFixture
{
    void SetUp() override
    {
        BattleFixture::SetUp();
        actor = MakeActor(77, 3, 500, 100);
        Watch({ "on_battle_win" });
        data = Data<ExpeditionCopyInfoData>();
        // The count of 2 has to match the records appended after it. A result of 10000 is taken as
        // success, while 21 in the tests below is a refusal.
        Play(19002, Body().U32(19004).U32(10000).U32(2).Raw(Opponent(4, 1, 1, "Ogre", 2)).Raw(Opponent(4, 2, 0, "Troll", 1))
                        .bytes);
    }

    // A 19008 body from the win flag on.
    static Body Outcome(uint32_t won, const std::vector<std::vector<uint8_t>>& heroes, uint32_t node, uint32_t difficulty,
                        const std::vector<uint32_t>& manaPairs)
    {
        Body b;
        // The hero count comes from the vector, so it can't disagree with the records that follow;
        // an empty vector gives a count of 0 and no records.
        b.U32(19008).U32(10000).U32(0).U32(won).U32(uint32_t(heroes.size()));
        for (const auto& h : heroes) {
            b.Raw(h);
        }
        // Node and difficulty name the opponent, then come its new state 3 and the figures 71 and
        // 72. None of the three occurs in the loaded list in those places, so finding them shows
        // that the opponent was matched.
        b.U32(node).U32(difficulty).U32(3).U32(71).U32(72).U32(uint32_t(manaPairs.size()));
        for (uint32_t mana : manaPairs) {
            // The second word of a pair is a marker that no check expects; a reader taking the
            // wrong half would show 57005 as mana.
            b.U32(mana).U32(0xDEAD);
        }
        return b;
    }

    // With no window up Waiting() is null, which counts as not waiting, so the pointer is tested
    // before it is used.
    bool Waiting14() { return Waiting() && Waiting()->IsWaiting(BattleMessageProcesser::kResultWaitMode); }

    LeadingActor* actor = nullptr;
    ExpeditionCopyInfoData* data = nullptr;
};

} // namespace

TEST_F(Expedition, OpponentsAreListedAndARefusedListKeepsThem)
{
    ASSERT_EQ(2u, data->GetEnemies().size());
    const ExpeditionEnemyInfo ogre = data->GetEnemy(4, 1);
    EXPECT_EQ("Ogre", ogre.firstText);
    EXPECT_EQ("second", ogre.secondText);
    EXPECT_EQ(3u, ogre.words[2]);
    ASSERT_EQ(2u, ogre.heroes.size());
    // Ids start at 40, so the second fighter is 41.
    EXPECT_EQ(41u, ogre.heroes[1].id);
    EXPECT_EQ(5000u, ogre.heroes[1].mana);
    // The refusal also carries a count of 0; clearing the list before looking at the result would
    // leave no opponents here.
    Play(19002, Body().U32(19004).U32(21).U32(0).bytes);
    EXPECT_EQ(2u, data->GetEnemies().size());
    EXPECT_EQ("Refused 21", ShownToasts().back());
    // A name that fills its field is cut at the field's width.
    Play(19002, Body().U32(19004).U32(10000).U32(1).Raw(Opponent(5, 1, 1, std::string(64, 'x'), 0)).bytes);
    // The name leaves no room for a terminator, so a reader that went on to the next zero would
    // append "second" to it.
    EXPECT_EQ(std::string(64, 'x'), data->GetEnemy(5, 1).firstText);
    EXPECT_EQ("second", data->GetEnemy(5, 1).secondText);
}

TEST_F(Expedition, OutcomesByOpponentAndHeroes)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<uint8_t>> heroes;
        uint32_t difficulty;
        // True when the reply's node and difficulty match the Ogre at 4/1; it selects the expected
        // state, figures and mana below.
        bool opponentSet;
    };
    const Case cases[] = {
        { "no opponent of that difficulty", { HeroBytes(501, 3, 1) }, 3, false },
        { "no heroes: the opponent still changes", {}, 1, true },
        { "an unowned hero is skipped", { HeroBytes(999, 3, 1), HeroBytes(501, 4, 2) }, 1, true },
    };
    for (const Case& c : cases) {
        // The cases share one SetUp, so both stores are emptied on each round. Otherwise figures
        // 71 and 72 or hero 501's raised level would carry over into the next case.
        data->_Clear();
        Data<CharacterData>()->_Clear();
        Play(19002, Body().U32(19004).U32(10000).U32(1).Raw(Opponent(4, 1, 1, "Ogre", 2)).bytes);
        Own(501, 2, 5);
        ASSERT_TRUE(ShowCommunicateWindow(BattleMessageProcesser::kResultWaitMode, 30.0f));
        // Cleared after the window is up, so what is counted comes from the outcome alone.
        notes.Clear();
        Play(19002, Outcome(1, c.heroes, 4, c.difficulty, { 111, 222, 333 }).bytes);
        EXPECT_FALSE(Waiting14()) << c.what;
        EXPECT_EQ((std::vector<std::string>{ "on_battle_win" }), notes.Names()) << c.what;
        EXPECT_EQ(1u, Data<BattleInfoData>()->GetResultWord()) << c.what;
        const ExpeditionEnemyInfo ogre = data->GetEnemy(4, 1);
        // Without a match the Ogre keeps state 1 from the list, and the figures stay at the 0 that
        // the clearing left.
        EXPECT_EQ(c.opponentSet ? 3u : 1u, ogre.state) << c.what;
        EXPECT_EQ(c.opponentSet ? 71u : 0u, data->GetFirstFigure()) << c.what;
        EXPECT_EQ(c.opponentSet ? 72u : 0u, data->GetSecondFigure()) << c.what;
        // Pairs beyond the opponent's two fighters go nowhere.
        EXPECT_EQ(c.opponentSet ? 111u : 5000u, ogre.heroes[0].mana) << c.what;
        EXPECT_EQ(c.opponentSet ? 222u : 5000u, ogre.heroes[1].mana) << c.what;
        // The marker word of a mana pair must not end up in hp, which keeps the list's 10000.
        EXPECT_EQ(10000u, ogre.heroes[1].hp) << c.what;
        // Hero 501 starts at level 2. No records leave it there, one record gives 3, and the pair
        // 999 and 501 gives 4. The first case expects 3 although its opponent is unknown, so
        // heroes are updated independently of the match.
        EXPECT_EQ(c.heroes.empty() ? 2u : c.heroes.size() == 2 ? 4u : 3u,
                  Data<CharacterData>()->GetHero(501)->GetLevel())
            << c.what;
    }
}

TEST_F(Expedition, ALostFightPostsNoWinAndARefusalLeavesTheBattle)
{
    ASSERT_TRUE(ShowCommunicateWindow(BattleMessageProcesser::kResultWaitMode, 30.0f));
    Play(19002, Outcome(0, {}, 4, 1, {}).bytes);
    EXPECT_FALSE(Waiting14());
    EXPECT_TRUE(notes.posted.empty());
    EXPECT_EQ(0u, Data<BattleInfoData>()->GetResultWord());
    // The body ends right after the refusal, so nothing beyond the result may be needed to handle
    // it.
    Play(19002, Body().U32(19008).U32(21).bytes);
    EXPECT_EQ("Refused 21", ShownToasts().back());
    EXPECT_FALSE(Made("BattleWnd"));
}

TEST_F(Expedition, TheTwoAwardBlocksKeepEachOther)
{
    // One piece is held beforehand, so the award's gain differs from the total the reply carries.
    BackPackItem held;
    held.itemId = 3;
    held.goodsId = 603;
    held.count = 1;
    Data<BackPackData>()->AddItem(held);
    Body node;
    node.U32(19010).U32(10000);
    for (uint32_t i = 1; i <= 9; ++i) {
        node.U32(i);
    }
    node.U32(90).U32(480).U32(130).U32(15).U32(44).U32(1).Raw(Item(3, 603, 4)).U32(66);
    Play(19002, node.bytes);
    // Nine words fill the first nine of eleven places, and the last two stay 0.
    EXPECT_EQ((std::vector<uint32_t>{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0 }),
              std::vector<uint32_t>(data->GetFirstAward(), data->GetFirstAward() + 11));
    EXPECT_EQ(90u, data->GetCoinFigure());
    // The reply carries the new total, so the gain is 130 less the 100 held, 30.
    EXPECT_EQ(30, data->GetSilverGained());
    EXPECT_EQ(66u, data->GetFirstFigure());
    EXPECT_EQ(480u, actor->GetGold());
    EXPECT_EQ(130u, actor->GetSilver());
    EXPECT_EQ(15u, actor->GetStoreCoin());
    EXPECT_EQ(44u, actor->GetStrength());
    ASSERT_EQ(1u, data->GetAwardItems().size());
    EXPECT_EQ(603u, data->GetAwardItems()[0].goodsId);
    // The item record says 4 and 1 was held, so the award shows 3.
    EXPECT_EQ(3, data->GetAwardItems()[0].count);

    Play(19002, Body().U32(19012).U32(10000).U32(21).U32(22).U32(23).U32(24).U32(25).U32(26).U32(91).U32(470)
                    .U32(120).U32(16).U32(43).U32(0).bytes);
    // The second block's six words are not stored in a row: 21 to 24 go to places 1 to 4, 25 and
    // 26 to places 9 and 10, and the others are 0.
    EXPECT_EQ((std::vector<uint32_t>{ 0, 21, 22, 23, 24, 0, 0, 0, 0, 25, 26 }),
              std::vector<uint32_t>(data->GetSecondAward(), data->GetSecondAward() + 11));
    EXPECT_EQ(1u, data->GetFirstAward()[0]);
    // Measured from the 130 the first reply left: 120 - 130 = -10, so the figure has to be signed.
    EXPECT_EQ(-10, data->GetSilverGained());
    // A count of 0 empties the award list instead of leaving the first reply's item in it.
    EXPECT_TRUE(data->GetAwardItems().empty());
    EXPECT_FALSE(Made("ExpeditionCopyWnd"));

    // 19013 has no result word; its two figures follow the code directly and replace the 66 set
    // above.
    Play(19002, Body().U32(19013).U32(5).U32(6).bytes);
    EXPECT_EQ(5u, data->GetFirstFigure());
    EXPECT_EQ(6u, data->GetSecondFigure());
}

namespace {

using ActivityList = BattleFixture;

// The closing words 0, 1 and 2 differ, so the test can see from word272 being 2 that the record
// was read to its last word.
std::vector<uint8_t> Difficulty(uint32_t difficulty, uint32_t node, uint32_t level, const std::string& picture)
{
    return Body().U32(9).U32(difficulty).U32(node).Text("Hard", 120).Text(picture, 120).U32(0).U32(0).U32(level)
        .U32(0).U32(1).U32(2).bytes;
}

} // namespace

TEST_F(ActivityList, ListsDifficultiesAndAFailureLeavesItEmpty)
{
    ActivityCopyData* activities = Data<ActivityCopyData>();
    Play(8001, Body().U32(8018).U32(10000).U32(2).U32(201).U32(1).U32(2).Raw(Difficulty(1, 10010, 12, "p1.png"))
                   .Raw(Difficulty(2, 10011, 20, std::string(120, 'q'))).U32(5).U32(6).Text("bg.png", 120)
                   .U32(202).U32(0).U32(0).U32(7).U32(8).Text("bg2.png", 120)
                   .bytes);
    ASSERT_EQ(2u, activities->GetCount());
    ASSERT_EQ(2u, activities->GetActivityCopies().size());
    const ActivityCopyInfo trial = activities->GetActivityCopy(201);
    EXPECT_EQ("bg.png", trial.picture);
    // This word stands behind the two difficulty records, so it reads 5 only if both were consumed
    // at their full length.
    EXPECT_EQ(5u, trial.word1);
    ASSERT_EQ(2u, trial.nodes.size());
    EXPECT_EQ(10011u, trial.nodes[1].nodeId);
    EXPECT_EQ(20u, trial.nodes[1].GetLevelNeeded());
    // The picture fills all 120 places, so it must be cut at the field's width and not run on into
    // the following words.
    EXPECT_EQ(std::string(120, 'q'), trial.nodes[1].picture);
    EXPECT_EQ("Hard", trial.nodes[0].text);
    EXPECT_EQ(2u, trial.nodes[0].word272);
    // D = 0: a dungeon without difficulties.
    EXPECT_TRUE(activities->GetActivityCopy(202).nodes.empty());
    EXPECT_EQ("bg2.png", activities->GetActivityCopy(202).picture);
    EXPECT_FALSE(Made("HeroTrialWnd"));
    EXPECT_FALSE(Made("CavernsOfTimeWnd"));

    // The refusal claims one dungeon but carries none. The result has to be looked at before the
    // count, and unlike the expedition's opponents the old list goes.
    Play(8001, Body().U32(8018).U32(21).U32(1).bytes);
    EXPECT_EQ(0u, activities->GetCount());
    EXPECT_TRUE(activities->GetActivityCopies().empty());
    EXPECT_EQ("Refused 21", ShownToasts().back());
}
