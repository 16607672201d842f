// A wave's and a battle's end: the fighters' last states, buffs taken back and nodes gone, the
// stars of a three-wave copy, the result actions against the game-server peer (a dungeon win, a
// dungeon loss that sends nothing but reports the failed level, the arena's opponent), the debug
// pass and the guide's dialog before the next wave.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Analytics.h"
#include "BWObserver.h"
#include "BattleEnd.h"
#include "EMFileUtils.h"
#include "NewbieGuideManager.h"
#include "SkillEffectActions.h"
#include "StageFixture.h"

using stagetest::StageFixture;

namespace {

class Notices : public ember::brightwork::BWObserver
{
public:
    void OnNotification(const char* name, ember::EMObject*) override { names.push_back(name); }
    std::vector<std::string> names;
};

uint32_t U32(const GameServerPeer::Frame& frame, size_t at)
{
    uint32_t v = 0;
    if (frame.body.size() >= at + 4) {
        std::memcpy(&v, frame.body.data() + at, 4);
    }
    return v;
}

class BattleEndTest : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const char* name : { "on_battle_lose", "on_battle_timeout", "on_battle_go_next" }) {
            ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&notices, name);
        }
        PutCopies("<n id=\"11\" node_class=\"5\" start_wave=\"1\" end_wave=\"3\"/>", "",
                  "<w wave_id=\"1\" map_id=\"9001\"/>");
    }
    void TearDown() override
    {
        ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&notices);
        StageFixture::TearDown();
    }
    void Dispatch()
    {
        ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
    }
    Notices notices;
};

TEST_F(BattleEndTest, StopFightersLeavesPosesAndTakesEverythingBack)
{
    BattleHero* alive = Add(1, 1, 100);
    BattleHero* dead = Add(2, 2, 200, 0);
    BattleHero* lying = Add(3, 2, 220, 0);
    ASSERT_TRUE(alive && dead && lying);
    lying->SetState(6);
    alive->SetRecordWord(68, 100);
    BuffEntry buff;
    buff.effectType = 11;
    buff.value = 20;
    buff.dataType = 2;
    buff.duration = 5000;
    alive->AddActiveEffect(buff);
    SkillEffects::ApplySkillEffect(alive, 11, 20, 1, 0, 2, 0, "0");
    ASSERT_EQ(120u, alive->GetInfo().Word(68));
    BattleEnd::StopFighters(*stage, false);
    ASSERT_EQ(2u, stage->states.size());
    EXPECT_EQ(1u, stage->states[0].heroId);
    EXPECT_EQ(0, stage->states[0].value);
    EXPECT_EQ(2u, stage->states[1].heroId);
    EXPECT_EQ(6, stage->states[1].value);
    EXPECT_EQ(100u, alive->GetInfo().Word(68));
    // In a replay the living only show their wait; the dead lie already.
    stage->states.clear();
    BattleEnd::StopFighters(*stage, true);
    EXPECT_TRUE(stage->states.empty());
}

TEST_F(BattleEndTest, StarsOfAThreeWaveCopy)
{
    // Three own fighters began the first wave; one fell in the second, two win the last.
    Add(1, 1, 100);
    Add(2, 1, 100);
    Add(3, 2, 300, 0);
    EXPECT_EQ(2u, BattleEnd::RateStars(*stage, 3));
    EXPECT_EQ(3u, BattleEnd::RateStars(*stage, 2));
    EXPECT_EQ(1u, BattleEnd::RateStars(*stage, 4));
}

TEST_F(BattleEndTest, ResultActionsByBattleType)
{
    BattleController* screen = OpenBattle();
    ASSERT_NE(nullptr, screen);
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    manager->SetCopyNodeId(11);
    manager->SetCopyType(0);
    manager->SetBattleType(1);
    Add(1, 1, 100);
    Add(2, 1, 100, 0);
    const std::vector<ExpeditionHeroState> none;

    BattleEnd::OnBattleWin(*stage, 2, none, none);
    EXPECT_EQ(2, screen->GetStars());
    auto copies = Sent(8000);
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ(8012u, U32(copies[0], 0));
    EXPECT_EQ(2u, U32(copies[0], 12));

    // A dungeon loss sends nothing, says so and reports the failed level.
    BattleEnd::OnBattleLost(BattleEnd::kResultLose, none, none);
    BattleEnd::ReportFailedLevel(BattleEnd::kResultLose);
    BattleEnd::ReportFailedLevel(BattleEnd::kResultWin);
    Dispatch();
    EXPECT_EQ((std::vector<std::string>{ "on_battle_lose" }), notices.names);
    std::ifstream in(AnalyticsFilePath());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("11")) << text.str();
    EXPECT_EQ(1u, Sent(8000).size());

    // The arena's time-out: the opponent of the two participants, 0 stars.
    BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
    battle->ClearBattle();
    BattleObjEntry own, other;
    own.id = 1;
    own.camp = uint32_t(screen->GetPlayerCamp());
    other.id = 77;
    other.camp = own.camp == 1 ? 2 : 1;
    battle->AddParticipant(own);
    battle->AddParticipant(other);
    manager->SetBattleType(4);
    BattleEnd::OnBattleLost(BattleEnd::kResultTimeout, none, none);
    Dispatch();
    auto arena = Sent(14001);
    ASSERT_EQ(1u, arena.size());
    EXPECT_EQ(77u, U32(arena[0], 4));
    EXPECT_EQ(0u, U32(arena[0], 12));
    EXPECT_EQ("on_battle_timeout", notices.names.back());

    // The debug pass: 3 stars whatever the camp.
    manager->SetBattleType(1);
    EXPECT_TRUE(BattleEnd::ForceWin(none, none));
    EXPECT_EQ(3, screen->GetStars());
    EXPECT_EQ(3u, U32(Sent(8000, 2).back(), 12));
    manager->SetCopyNodeId(99);
    EXPECT_FALSE(BattleEnd::ForceWin(none, none));
}

TEST_F(BattleEndTest, TheGuidedFirstCopySpeaksBeforeTheNextWave)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    guide->SetGuideActive(1);
    guide->SetGuideId(0);
    guide->SetStepId(17);
    BattleEnd::AnnounceNextWave(0);
    ASSERT_FALSE(guide->GetShownDialogs().empty());
    EXPECT_EQ(49u, guide->GetShownDialogs().back().id);
    EXPECT_EQ(200, guide->GetStepId());
    Dispatch();
    EXPECT_EQ((std::vector<std::string>{ "on_battle_go_next" }), notices.names);
    // Any other step: only the notice.
    const size_t shown = guide->GetShownDialogs().size();
    BattleEnd::AnnounceNextWave(1);
    EXPECT_EQ(shown, guide->GetShownDialogs().size());
}

} // namespace
