// A wave of the fight: its start (the clock's first step, the formation slots, odd records), the
// tick's endings (loss first, enemies beaten before the time-out), the removal of a faded fighter,
// the passives taking hold one per tick, the unique-skill freeze with its dimmed layers, and the
// hand-over of the survivors to the next wave.
#include <gtest/gtest.h>

#include "BWObserver.h"
#include "BattleFixture.h"
#include "EMSprite.h"
#include "ReportBattleInfoData.h"

using fighttest::FightFixture;
using fighttest::HeroFields;

namespace {

struct Heard : ember::brightwork::BWObserver
{
    void OnNotification(const char* name, ember::EMObject*) override { names.push_back(name); }
    std::vector<std::string> names;
};

class WaveTest : public FightFixture
{
protected:
    void SetUp() override
    {
        FightFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        HeroFields stand2;
        stand2.id = 2;
        stand2.stand = 2;
        HeroFields stand0;
        stand0.id = 3;
        stand0.stand = 0;
        PutHeroRows({ HeroFields(), stand2, stand0 });
        PutRotation();
    }

    // The slot's place: column c and row r of camp 1.
    static ember::EMCoord LeftSlot(int column, int row)
    {
        return ember::EMCoord(Layer()->GetLeftEdge() - 150.0f * column, -30.0f * row + 30.0f);
    }
};

TEST_F(WaveTest, AWaveStartsAt89SecondsWithItsFightersOnTheFormationSlots)
{
    // Camp 1: two of stand 2 (no stand 1, so column 0) and one of stand 0 (not placed); camp 2:
    // four of stand 1, the fourth beyond the rows.
    ASSERT_NE(nullptr, Begin({ Make(1, 1, 2), Make(2, 1, 2), Make(3, 1, 3), Make(11, 2), Make(12, 2), Make(13, 2),
                               Make(14, 2) }));
    BattleLayer* layer = Layer();
    EXPECT_EQ(89u, layer->GetRemainingSeconds());
    EXPECT_FALSE(layer->IsStopped());
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(BattleHeroManager::GetInstance()->IsBattleRunning());
    EXPECT_EQ(7u, layer->GetHeroes().size());
    const ember::EMCoord rows13[] = { LeftSlot(0, 1), LeftSlot(0, 3) };
    EXPECT_EQ(rows13[0].x, Hero(1)->GetView()->getPositionX());
    EXPECT_EQ(rows13[0].y, Hero(1)->GetView()->getPositionY());
    EXPECT_EQ(rows13[1].y, Hero(2)->GetView()->getPositionY());
    // Stand 0 keeps its creation place: the third of its camp, 100 further out.
    EXPECT_EQ(layer->GetLeftEdge() - 100.0f, Hero(3)->GetView()->getPositionX());
    EXPECT_EQ(2u, layer->GetStandCount(1, 2));
    EXPECT_EQ(0u, layer->GetStandCount(1, 1));
    EXPECT_EQ(4u, layer->GetStandCount(2, 1));
    // Four of a stand: none of them finds a row; the fourth stands two rows of 100 out, low row.
    const float right = layer->GetRightEdge();
    EXPECT_EQ(right + 100.0f, Hero(14)->GetView()->getPositionX());
    EXPECT_EQ(-100.0f, Hero(14)->GetView()->getPositionY());
    EXPECT_EQ(-1, Hero(14)->GetFacingSign());
    EXPECT_TRUE(Hero(14)->GetView()->GetFacing().flip);
    EXPECT_EQ(3u, layer->GetAliveCount(1));
    EXPECT_EQ(4u, layer->GetAliveCount(2));
}

TEST_F(WaveTest, OddRecordsAreSkippedCountedOrUncountedButTheRestStillComes)
{
    // Hero 9 has no hero.xml row; a camp 3 fighter and a stand 0 one fight uncounted.
    struct Case
    {
        const char* name;
        std::vector<battletest::Fighter> fighters;
        size_t made;
        uint32_t ownAtStart;
        uint32_t alive1;
        uint32_t alive2;
        uint32_t maxWave;
    };
    const Case cases[] = {
        { "a camp 1 record without a row is left out, uncounted for the stars", { Make(1, 1), Make(2, 1, 9), Make(11, 2) }, 2, 1, 1, 1, 0 },
        { "a later wave behind a rowless record is still found",
          { Make(1, 1), Make(11, 2, 9), Make(12, 2), Make(21, 2, 1, 2) }, 2, 1, 1, 1, 2 },
        { "camp 3 fights uncounted", { Make(1, 1), Make(5, 3), Make(11, 2) }, 3, 1, 1, 1, 0 },
        { "stand 0 is counted alive, not by stand", { Make(1, 1, 3), Make(11, 2) }, 2, 1, 1, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, Begin(c.fighters));
        BattleLayer* layer = Layer();
        EXPECT_EQ(c.made, layer->GetHeroes().size());
        EXPECT_EQ(c.ownAtStart, layer->GetOwnHeroesAtStart());
        EXPECT_EQ(c.alive1, layer->GetAliveCount(1));
        EXPECT_EQ(c.alive2, layer->GetAliveCount(2));
        EXPECT_EQ(c.maxWave, layer->GetMaxWave());
        EXPECT_EQ(0u, layer->GetStandCount(1, 0));
        layer->Reset();
        ASSERT_TRUE(GameControllerManager::GetInstance()->CloseController("BattleWnd"));
        Settle();
    }
}

TEST_F(WaveTest, AReplaysFilesComeFromItsReportSkippingAFighterWithoutARow)
{
    ReportBattleInfoData* report = DynamicData::GetInstance()->GetData<ReportBattleInfoData>();
    ASSERT_NE(nullptr, report);
    BattleReportHero rowless;
    rowless.dbId = 5;
    rowless.cfgId = 9;
    BattleReportHero known;
    known.dbId = 6;
    known.cfgId = 1;
    known.skillIds = { 11 };
    report->SetHeroes({ rowless, known });
    BattleHeroManager::GetInstance()->SetReplay(true);
    BattleLayer::NameList motions, effects, sounds;
    Layer()->CollectWaveResources(motions, effects, sounds);
    BattleHeroManager::GetInstance()->SetReplay(false);
    EXPECT_EQ((BattleLayer::NameList{ "0_0_attack.ExportJson", "0_0_run.ExportJson", "0_0_wait.ExportJson",
                                      "0_0_hit.ExportJson", "0_0_dead.ExportJson" }),
              motions);
}

TEST_F(WaveTest, TheTickEndsTheWaveLossFirstEnemiesBeatenBeforeTheTimeOut)
{
    struct Case
    {
        const char* name;
        bool ownDown;
        bool enemyDown;
        bool clockOut;
        bool laterWave;
        uint32_t result;
        bool goNext;
    };
    const Case cases[] = {
        { "both camps fall: lost", true, true, false, false, 1, false },
        { "enemies beaten at 0 s: won", false, true, true, false, 2, false },
        { "time out", false, false, true, false, 3, false },
        { "enemies beaten, a wave to come", false, true, false, true, 0, true },
        { "nothing ends", false, false, false, false, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<battletest::Fighter> fighters = { Make(1, 1), Make(11, 2) };
        if (c.laterWave) {
            fighters.push_back(Make(21, 2, 1, 1));
        }
        ASSERT_NE(nullptr, Begin(fighters));
        Heard heard;
        ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&heard, "on_battle_go_next");
        BattleLayer* layer = Layer();
        if (c.ownDown) {
            Hero(1)->SetLife(0);
        }
        if (c.enemyDown) {
            Hero(11)->SetLife(0);
        }
        if (c.clockOut) {
            for (int i = 0; i < 89; ++i) {
                layer->TickClock(1.0f);
            }
        }
        const bool ends = c.ownDown || c.enemyDown || c.clockOut;
        layer->Tick(0.01f);
        Frame(0);
        ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&heard);
        if (c.result != 0) {
            EXPECT_EQ(c.result, layer->GetPendingResult());
        }
        EXPECT_EQ(ends, layer->IsStopped());
        EXPECT_EQ(ends ? 1u : 0u, layer->GetWave());
        EXPECT_EQ(c.result != 0, ember::EMDirector::sharedDirector()->getScheduler()->isScheduled(
                                     schedule_selector(BattleLayer::FinishBattle), layer));
        EXPECT_EQ(c.goNext, !heard.names.empty());
        // A stopped wave stays stopped through a resume.
        layer->SetPaused(true);
        layer->SetPaused(false);
        EXPECT_EQ(!ends, Scheduled(schedule_selector(BattleLayer::Tick)));
        layer->Reset();
        ASSERT_TRUE(GameControllerManager::GetInstance()->CloseController("BattleWnd"));
        Settle();
    }
}

TEST_F(WaveTest, TheFighterMovingIntoARemovedOnesPlaceWaitsAndPassivesTakeHoldOnePerTick)
{
    // Hero 1 casts a passive at the start: two effects on every ally in reach (itself and 2).
    PutRotation("<s skill_id=\"50\" trigger_type=\"1\" target=\"204\" view=\"2000\" effect_1=\"71\" effect_2=\"72\"/>");
    PutFighters({ Make(1, 1), Make(2, 1), Make(3, 1), Make(11, 2) });
    BattleInfoData* data = DynamicData::GetInstance()->GetData<BattleInfoData>();
    BattleHeroInfo withPassive = data->GetHeroes()[0];
    withPassive.skills.push_back({ 50, 1 });
    data->ClearBattle();
    data->AddHero(withPassive);
    for (const battletest::Fighter& f : { Make(2, 1), Make(3, 1), Make(11, 2) }) {
        data->AddHero(battletest::Record(f));
    }
    ASSERT_NE(nullptr, OpenBattle());
    Post("on_enter_map");
    Frame(0);
    Hold();
    ASSERT_EQ(2u, Hero(1)->GetPendingEffects().size());
    ASSERT_EQ(2u, Hero(2)->GetPendingEffects().size());
    EXPECT_EQ(2u, Hero(3)->GetPendingEffects().size());
    EXPECT_TRUE(Hero(11)->GetPendingEffects().empty());
    // The immediate tick at the start took the first effect of each.
    EXPECT_EQ(1, Hero(1)->GetAppliedEffects());
    Ticks(1);
    EXPECT_EQ(2, Hero(1)->GetAppliedEffects());
    EXPECT_EQ(2, Hero(2)->GetAppliedEffects());
    // Hero 2's fade has ended: it goes, and hero 3 that moves into its place waits a tick.
    Hero(2)->SetRemoved(1);
    const float timer3 = Hero(3)->GetAttackTimer();
    const float timer11 = Hero(11)->GetAttackTimer();
    Ticks(1);
    EXPECT_EQ(nullptr, Hero(2));
    EXPECT_EQ(3u, Layer()->GetHeroes().size());
    EXPECT_EQ(timer3, Hero(3)->GetAttackTimer());
    EXPECT_FLOAT_EQ(timer11 + 0.01f, Hero(11)->GetAttackTimer());
    EXPECT_EQ(nullptr, CharacterManager::GetInstance()->GetCharacter(CharacterKindBattleHero, 2));
    Ticks(1);
    EXPECT_FLOAT_EQ(timer3 + 0.01f, Hero(3)->GetAttackTimer());
}

TEST_F(WaveTest, DuringAUniqueCastTheOthersKeepTheirStateAndTheMapLayersDim)
{
    HeroFields seen;
    seen.viewId = 5;
    PutHeroRows({ seen });
    for (const char* motion : { "wait", "run", "hit", "dead", "attack", "skill" }) {
        PutWhiteExport(std::string("5_0_") + motion);
    }
    ASSERT_NE(nullptr, Begin({ Make(1, 1), Make(2, 1), Make(11, 2) }));
    BattleLayer* layer = Layer();
    // The views' exports load on the loader thread; a motion set afterwards shows its armature.
    ASSERT_TRUE(PumpUntil([this] {
        CharacterManager::GetInstance()->Update(1.0f / 60);
        return Hero(2)->GetView()->GetArmature() && Hero(11)->GetView()->GetArmature() &&
               Hero(1)->GetView()->GetArmature();
    }));
    MapScene* map = GameMapManager::GetInstance()->GetMapScene();
    std::vector<ember::EMSprite*> art;
    for (int index = 0; index <= 2; ++index) {
        auto* picture = dynamic_cast<ember::EMNode*>(map->GetLayer(index));
        ASSERT_NE(nullptr, picture);
        ember::EMSprite* white = ember::EMSprite::createFromFile("hero_life_box.png");
        ASSERT_NE(nullptr, white);
        white->setPosition(ember::EMCoord(100.0f + 100.0f * index, 200));
        picture->addChild(white);
        art.push_back(white);
    }
    BattleHeroManager::GetInstance()->SetHeroState(Hero(1), 5, layer->GetBattleTime());
    const int state2 = Hero(2)->GetState();
    const int state11 = Hero(11)->GetState();
    Hero(2)->SetReadyForFirstAttack(1);
    Hero(11)->GetView()->setPosition(Hero(2)->GetView()->getPosition());
    layer->BigSkillStep(0.01f);
    EXPECT_TRUE(layer->IsFrozen());
    const float before = layer->GetBattleTime();
    Ticks(10);
    EXPECT_FLOAT_EQ(before + 0.1f, layer->GetBattleTime());
    EXPECT_EQ(state2, Hero(2)->GetState());
    EXPECT_EQ(state11, Hero(11)->GetState());
    // The picture layers alone (the scene's mask would cover them before a map has loaded).
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int index = 0; index <= 2; ++index) {
        dynamic_cast<ember::EMNode*>(map->GetLayer(index))->visit();
    }
    glFinish();
    // The fighters' armatures dim too, the caster's does not.
    for (uint64_t id : { 2u, 11u, 1u }) {
        SCOPED_TRACE(id);
        CharacterView* view = Hero(id)->GetView();
        ASSERT_NE(nullptr, view->GetArmature());
        const ember::EMCoord keep = view->getPosition();
        view->setPosition(ember::EMCoord(400, 300));
        glClear(GL_COLOR_BUFFER_BIT);
        view->visit();
        glFinish();
        const auto pixel = Pixel(400, 302);
        EXPECT_EQ(id == 1 ? 255 : 60, pixel[0]);
        EXPECT_EQ(id == 1 ? 255 : 60, pixel[2]);
        view->setPosition(keep);
    }
    glClear(GL_COLOR_BUFFER_BIT);
    for (int index = 0; index <= 2; ++index) {
        dynamic_cast<ember::EMNode*>(map->GetLayer(index))->visit();
    }
    glFinish();
    for (ember::EMSprite* white : art) {
        EXPECT_EQ(60, white->getColor().r);
        const ember::EMCoord p = white->convertToWorldSpace(ember::EMCoord(20, 4));

        const auto pixel = Pixel(p.x, p.y);
        EXPECT_EQ(60, pixel[0]);
        EXPECT_EQ(60, pixel[1]);
        EXPECT_EQ(60, pixel[2]);
    }
    // The cast ends: the colours come back and the tick decides again.
    Hero(1)->SetBigSkillPose(false);
    layer->BigSkillStep(0.01f);
    EXPECT_FALSE(layer->IsFrozen());
    EXPECT_EQ(255, art[0]->getColor().r);
    Ticks(1);
    EXPECT_EQ(2, Hero(2)->GetState()) << "ready, with a target in reach";
}

TEST_F(WaveTest, TheSurvivorsRunOffAndComeBackInTheNextWaveWithoutTheRowlessOne)
{
    // Two waves; hero 2's row goes missing before the next wave is made.
    ASSERT_NE(nullptr, Begin({ Make(1, 1), Make(2, 1, 2), Make(11, 2), Make(21, 2, 1, 1) }));
    BattleLayer* layer = Layer();
    Hero(1)->SetLife(60);
    BattleHeroInfo recovery = Hero(1)->GetInfo();
    recovery.SetWord(48, 25);
    recovery.SetWord(52, 7);
    const_cast<BattleHeroInfo&>(Hero(1)->GetInfo()) = recovery;
    Hero(11)->SetLife(0);
    Ticks(1);
    ASSERT_TRUE(layer->IsStopped());
    ASSERT_EQ(1u, layer->GetWave());
    Hero(1)->SetState(0);
    Hero(2)->SetState(0);
    layer->CollectDrops();
    ASSERT_TRUE(Scheduled(schedule_selector(BattleLayer::WaitHeroesLeave)));
    layer->WaitHeroesLeave(0.02f);
    // Standing ones are sent off with their wave-end recoveries.
    EXPECT_EQ(1, Hero(1)->GetState());
    EXPECT_EQ(85u, Hero(1)->GetLife());
    EXPECT_EQ(7u, Hero(1)->GetMana());
    EXPECT_TRUE(Scheduled(schedule_selector(BattleLayer::WaitHeroesLeave)));
    const float gone = layer->GetRightEdge() + 1000.0f;
    Hero(1)->GetView()->setPositionX(gone);
    Hero(2)->GetView()->setPositionX(gone);
    layer->WaitHeroesLeave(0.02f);
    EXPECT_FALSE(Scheduled(schedule_selector(BattleLayer::WaitHeroesLeave)));
    ASSERT_EQ(2u, layer->GetCarriedHeroes().size());
    EXPECT_EQ(85u, layer->GetCarriedHeroes()[0].GetHp());
    EXPECT_EQ(90u, layer->GetRemainingSeconds());
    // Handed over: the layer holds none of the fighters the next wave's map is about to release (a
    // big-skill tap in between once read a released one).
    EXPECT_TRUE(layer->GetHeroes().empty());
    // The next wave's map clears the fighters; the carried hero without its row stays out.
    PutHeroRows({ HeroFields() });
    CharacterManager::GetInstance()->ClearKind(CharacterKindBattleHero);
    layer->StartBattle();
    EXPECT_FALSE(layer->IsStopped());
    ASSERT_NE(nullptr, Hero(1));
    EXPECT_EQ(85u, Hero(1)->GetLife());
    EXPECT_EQ(nullptr, Hero(2));
    ASSERT_NE(nullptr, Hero(21));
    EXPECT_EQ(2u, layer->GetHeroes().size());
    EXPECT_EQ(2u, layer->GetOwnHeroesAtStart()) << "counted in wave 0 only";
}

} // namespace
