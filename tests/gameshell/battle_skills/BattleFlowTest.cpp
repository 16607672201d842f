// Whole waves on the battle layer with the battle screen: fighters run, attack, take hits and die
// through the real tick, state machine and skill side (the fighters' "fire" and motion ends come
// through the battle hero manager as their views would send them); the result after two seconds;
// the recorded report replayed to the same end; the risen archer opening with the skill its class
// opens; the shipped skills' blows heard on OpenAL's wave-file back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <vector>

#include "../../extensions/audio/AudioTestSupport.h"
#include "AudioEngine.h"
#include "BWJsonUtil.h"
#include "BattleReportConfig.h"
#include "NewbieGuideConfig.h"
#include "HeroConfig.h"
#include "SkillConfig.h"
#include "GameConfig.h"
#include "BattleEnd.h"
#include "BattleLayer.h"
#include "EMArmature.h"
#include "EMDirector.h"
#include "EMFileUtils.h"
#include "EMFixedStep.h"
#include "EMPackage.h"
#include "EMResourceManager.h"
#include "EMScheduler.h"
#include "NewbieGuideManager.h"
#include "ReportBattleInfoData.h"
#include "BWUIGridView.h"
#include "StageFixture.h"
#include "ViewEvents.h"

namespace {

struct Side
{
    uint64_t id;
    uint32_t camp;
    uint32_t life, atk;
    // (offset, word) pairs over the usual level 1.
    std::vector<std::pair<uint32_t, uint32_t>> words = {};
};

class BattleFlowTest : public battletest::BattleScreenFixture
{
protected:
    void SetUp() override
    {
        BattleScreenFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        MakeActor(maintest::ActorFields());
        PutProfile();
        PutHeroes({ { 1, 0, 150, 100, 100, 5 } });
        Put("skill.xml", "<r><s skill_id=\"310\" view=\"150\" target=\"101\" damage_type=\"1\" atk_ratio=\"10000\" "
                         "track_time=\"0\" track_effect=\"0\" damage_times=\"1\" hit_motion=\"0\" start_motion=\"attack\" "
                         "effect_1=\"545\"/></r>");
        Put("hero_fight_order.xml", "<r><o hero_id=\"1\" hero_skill_nums=\"1\" skill_1=\"310\" skill_2=\"310\" "
                                    "skill_3=\"310\" skill_4=\"310\" replace_skill_id=\"310\"/></r>");
        // A mana drain at every blow: the replay must bring the mana back as the fight left it.
        Put("skill_effect.xml", "<r><e skill_effect_id=\"545\" effect_type=\"45\" base_data=\"10\" data_type=\"1\" "
                                "trigger_rate=\"100\" texture_id=\"0\"/></r>");
        Put("skill_lv.xml", "<r><l skill_id=\"999\" sub_lv=\"1\"/></r>");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<SkillConfig>()->LoadSync());
        PutCopies("<n id=\"11\" node_class=\"5\" start_wave=\"1\" end_wave=\"1\"/>", "", "<w wave_id=\"1\" map_id=\"9001\"/>");
        motion = ember::extension::EMArmature::create();
        motion->retain();
    }
    void TearDown() override
    {
        if (motion) {
            motion->release();
        }
        if (GameMapManager::HasInstance() && GameMapManager::GetInstance()->HasMapScene() &&
            GameMapManager::GetInstance()->GetMapScene()->isRunning()) {
            GameMapManager::GetInstance()->GetMapScene()->onExit();
        }
        BattleScreenFixture::TearDown();
    }

    void PutArmature(const std::string& name)
    {
        Put(name + ".ExportJson", stagetest::ArmatureExport(name));
        Put(name + ".plist", stagetest::ArmaturePlist(name));
        AddImage(name + ".png", 200, 200, 200, 8, 8);
        ember::extension::EMArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(name + ".ExportJson");
    }

    // One fighter of the battle data: the record's head from f, then (offset, word) pairs and its skills.
    static void AddFighter(const battletest::Fighter& f, const std::vector<std::pair<uint32_t, uint32_t>>& words,
                           const std::vector<uint32_t>& skills)
    {
        BattleHeroInfo record = battletest::Record(f);
        for (const auto& w : words) {
            std::memcpy(record.record + w.first, &w.second, 4);
        }
        for (uint32_t skill : skills) {
            record.skills.push_back({ skill, 1 });
        }
        const uint32_t count = static_cast<uint32_t>(skills.size());
        std::memcpy(record.record + 140, &count, 4);
        DynamicData::GetInstance()->GetData<BattleInfoData>()->AddHero(record);
    }

    void PutSides(const std::vector<Side>& sides)
    {
        DynamicData::GetInstance()->GetData<BattleInfoData>()->ClearBattle();
        for (const Side& s : sides) {
            battletest::Fighter f;
            f.id = s.id;
            f.camp = s.camp;
            f.life = s.life;
            f.maxLife = s.life;
            f.mana = 50;
            // Level 1, stand 1, a blow each 500 ms.
            std::vector<std::pair<uint32_t, uint32_t>> words = { { 68, s.atk }, { 8, 1 } };
            words.insert(words.end(), s.words.begin(), s.words.end());
            words.insert(words.end(), { { 132, 1 }, { 96, 500 } });
            AddFighter(f, words, { 310 });
        }
    }

    BattleController* Begin()
    {
        BattleHeroManager::GetInstance()->SetBattleType(1);
        BattleHeroManager::GetInstance()->SetCopyNodeId(11);
        BattleController* battle = OpenBattle();
        // The map scene counts as running (without taking the screens over), so that the layer's
        // steps and the fighters' actions run.
        MapScene* map = GameMapManager::GetInstance()->GetMapScene();
        if (!map->isRunning()) {
            map->onEnter();
        }
        if (battle) {
            // The screen's cells refresh first, so the player's camp is known when the wave starts.
            Post("on_enter_map");
            Frame(0);
            // Without a loaded map there is no width to run across: the camps start within reach.
            for (BattleHero* hero : Layer()->GetHeroes()) {
                hero->GetView()->setPositionX(hero->GetCamp() == 1 ? 100.0f : 220.0f);
            }
        }
        return battle;
    }

    // One 0.01 s frame and what the views would send in it.
    void Step()
    {
        Frame(0.01f);
        if (!views) {
            views.reset(new battleviews::ViewEvents(motion));
        }
        views->Send(Layer());
    }

    struct Outcome
    {
        std::map<uint64_t, uint32_t> life, mana;
        std::vector<uint64_t> deaths;
    };
    // Frames until the wave stops (at most 90 s); what each fighter had and who fell in what order.
    Outcome Run(bool replay = false)
    {
        Outcome out;
        std::set<uint64_t> dead;
        for (int i = 0; i < 9000 && !Layer()->IsStopped(); ++i) {
            if (replay) {
                Frame(0.01f);
            } else {
                Step();
            }
            for (BattleHero* hero : Layer()->GetHeroes()) {
                out.life[hero->GetDbId()] = hero->GetLife();
                out.mana[hero->GetDbId()] = hero->GetMana();
                if (hero->GetState() == 6 && dead.insert(hero->GetDbId()).second) {
                    out.deaths.push_back(hero->GetDbId());
                }
            }
        }
        return out;
    }

    ember::extension::EMArmature* motion = nullptr;
    std::unique_ptr<battleviews::ViewEvents> views;
};

TEST_F(BattleFlowTest, AWaveIsFoughtToItsEndAndReportedTwoSecondsLater)
{
    // The own pair hits harder: the enemies fall, the first the weaker.
    PutSides({ { 1, 1, 3000, 300 }, { 2, 1, 3000, 300 }, { 11, 2, 1000, 100 }, { 12, 2, 1500, 100 } });
    BattleController* screen = Begin();
    ASSERT_NE(nullptr, screen);
    ASSERT_EQ(4u, Layer()->GetHeroes().size());
    const Outcome out = Run();
    ASSERT_TRUE(Layer()->IsStopped());
    EXPECT_EQ(0u, out.life.at(11));
    EXPECT_EQ(0u, out.life.at(12));
    EXPECT_GT(out.life.at(1), 0u);
    EXPECT_EQ(BattleEnd::kResultWin, Layer()->GetPendingResult());
    // Two seconds of final poses, then the stars and the request.
    for (int i = 0; i < 210; ++i) {
        Frame(0.01f);
    }
    EXPECT_EQ(0u, Layer()->GetPendingResult());
    EXPECT_EQ(3, screen->GetStars());
    const auto sent = Sent(8000, 2);
    ASSERT_FALSE(sent.empty());
    uint32_t op = 0, stars = 0;
    std::memcpy(&op, sent.back().body.data(), 4);
    std::memcpy(&stars, sent.back().body.data() + 12, 4);
    EXPECT_EQ(8012u, op);
    EXPECT_EQ(3u, stars);
    // The report holds the wave: every fighter, their states, numbers and mana.
    ReportBattleInfoData* report = DynamicData::GetInstance()->GetData<ReportBattleInfoData>();
    ASSERT_EQ(4u, report->GetHeroes().size());
    for (const BattleReportHero& hero : report->GetHeroes()) {
        EXPECT_GT(hero.events.size(), 3u) << hero.dbId;
        EXPECT_NE(0.0f, hero.posX) << hero.dbId;
    }
}

TEST_F(BattleFlowTest, AWaveOfHostileWordsIsFoughtToANormalEnd)
{
    // Every figure the damage, the healing and the life stolen read, at the words' bounds: the
    // formulas saturate (a wrap would be undefined behaviour here), the lives stay within their
    // maxima and the wave ends as any other. Every second blow is a heal of the weakest ally.
    Put("skill.xml", "<r><s skill_id=\"310\" view=\"150\" target=\"101\" damage_type=\"1\" atk_ratio=\"10000\" "
                     "track_time=\"0\" track_effect=\"0\" damage_times=\"1\" hit_motion=\"0\" start_motion=\"attack\" "
                     "effect_1=\"0\"/><s skill_id=\"311\" view=\"150\" target=\"201\" damage_type=\"3\" "
                     "damage=\"4294967295\" damage_growup=\"4294967295\" track_time=\"0\" track_effect=\"0\" "
                     "damage_times=\"1\" hit_motion=\"0\" start_motion=\"attack\" effect_1=\"0\"/></r>");
    Put("hero_fight_order.xml", "<r><o hero_id=\"1\" hero_skill_nums=\"1\" skill_1=\"310\" skill_2=\"311\" "
                                "skill_3=\"310\" skill_4=\"311\" replace_skill_id=\"310\"/></r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<SkillConfig>()->LoadSync());
    const uint32_t kMax = 0xFFFFFFFFu, kMin = 0x80000000u;
    const std::vector<Side> fighters = {
        { 1, 1, kMax, kMax, { { 72, kMax }, { 8, 0x7FFFFFFFu }, { 104, kMax }, { 108, kMax }, { 120, kMax } } },
        { 2, 1, 1, 0, { { 8, kMin }, { 76, kMin }, { 104, kMin }, { 120, kMin } } },
        { 11, 2, kMax, kMax, { { 72, kMax }, { 8, kMin }, { 76, kMin }, { 104, kMax }, { 120, kMax } } },
        { 12, 2, 7, 1, { { 8, 0x7FFFFFFFu }, { 76, 0x7FFFFFFFu }, { 80, kMin }, { 104, 0x7FFFFFFFu } } },
    };
    PutSides(fighters);
    ASSERT_NE(nullptr, Begin());
    ASSERT_EQ(4u, Layer()->GetHeroes().size());
    const Outcome out = Run();
    ASSERT_TRUE(Layer()->IsStopped());
    for (const Side& s : fighters) {
        EXPECT_LE(out.life.at(s.id), s.life) << s.id;
    }
    // The weak enemy falls at the first blows; the two strong ones heal a whole blow back every second
    // one, so the wave runs to its time limit and ends there, its result handled.
    EXPECT_EQ(0u, out.life.at(12));
    EXPECT_GT(out.life.at(1), 0u);
    EXPECT_GT(out.life.at(11), 0u);
    EXPECT_EQ(BattleEnd::kResultTimeout, Layer()->GetPendingResult());
    EXPECT_GT(Layer()->GetBattleTime(), 89.0f);
    for (int i = 0; i < 210; ++i) {
        Frame(0.01f);
    }
    EXPECT_EQ(0u, Layer()->GetPendingResult());
}

// What the views send, from inside the scheduler's pass as an armature's events come: under the
// battle's fixed step it runs once a 0.01 s step, whatever the frame rate.
class SteppedViews : public ember::EMObject
{
public:
    SteppedViews(battleviews::ViewEvents* views, BattleLayer* layer) : m_views(views), m_layer(layer) {}
    void update(float) override { m_views->Send(m_layer); }

private:
    battleviews::ViewEvents* m_views;
    BattleLayer* m_layer;
};

TEST_F(BattleFlowTest, TheSameFightEndsAtTheSameTimeWithTheSameLivesAtThirtySixtyAndAHundredFortyFourFrames)
{
    PutSides({ { 1, 1, 2000, 300 }, { 2, 1, 1200, 200 }, { 11, 2, 1500, 250 }, { 12, 2, 900, 120 } });
    ASSERT_NE(nullptr, Begin());
    struct End
    {
        float time;
        std::map<uint64_t, uint32_t> life;
    };
    std::vector<End> ends;
    for (int rate : { 100, 30, 60, 144 }) {
        if (!ends.empty()) {
            Layer()->Reset();
            Layer()->SetWave(0);
            Layer()->StartBattle();
            for (BattleHero* hero : Layer()->GetHeroes()) {
                hero->GetView()->setPositionX(hero->GetCamp() == 1 ? 100.0f : 220.0f);
            }
        }
        ASSERT_EQ(4u, Layer()->GetHeroes().size()) << rate;
        EXPECT_EQ(BattleLayer::kStepSeconds, ember::emGetFixedSchedulerStep()) << rate;
        battleviews::ViewEvents views(motion);
        SteppedViews* driver = new SteppedViews(&views, Layer());
        ember::EMScheduler* scheduler = ember::EMDirector::sharedDirector()->getScheduler();
        scheduler->scheduleUpdateForTarget(driver, 0, false);
        // The game's frame: the scheduler as the director runs it, then the screens and notices.
        const float dt = 1.0f / static_cast<float>(rate);
        for (int i = 0; i < 90 * rate && !Layer()->IsStopped(); ++i) {
            ember::emRunScheduler(scheduler, dt);
            GameControllerManager::GetInstance()->Update(dt);
            ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
        }
        scheduler->unscheduleUpdateForTarget(driver);
        driver->release();
        ASSERT_TRUE(Layer()->IsStopped()) << rate;
        End end{ Layer()->GetBattleTime(), {} };
        for (BattleHero* hero : Layer()->GetHeroes()) {
            end.life[hero->GetDbId()] = hero->GetLife();
        }
        ends.push_back(end);
    }
    for (size_t i = 1; i < ends.size(); ++i) {
        EXPECT_FLOAT_EQ(ends[i].time, ends[0].time) << i;
        EXPECT_EQ(ends[i].life, ends[0].life) << i;
    }
    EXPECT_GT(ends[0].time, 1.0f);
}

TEST_F(BattleFlowTest, ARecordedWaveReplaysToTheSameEnd)
{
    PutSides({ { 1, 1, 2000, 300 }, { 2, 1, 1200, 200 }, { 11, 2, 1500, 250 }, { 12, 2, 900, 120 } });
    ASSERT_NE(nullptr, Begin());
    const Outcome fought = Run();
    ASSERT_TRUE(Layer()->IsStopped());
    ASSERT_FALSE(fought.deaths.empty());

    // The same wave from its report.
    Layer()->Reset();
    BattleHeroManager::GetInstance()->SetReplay(true);
    Layer()->SetWave(0);
    Layer()->StartReplay();
    ASSERT_EQ(4u, Layer()->GetHeroes().size());
    const Outcome replayed = Run(true);
    BattleHeroManager::GetInstance()->SetReplay(false);
    EXPECT_TRUE(Layer()->IsStopped());
    EXPECT_EQ(fought.life, replayed.life);
    EXPECT_EQ(fought.mana, replayed.mana);
    EXPECT_EQ(fought.deaths, replayed.deaths);
}

TEST_F(BattleFlowTest, ReplayedEventsAtTheirTimes)
{
    PutArmature("buff_a");
    PutSides({ { 1, 1, 1000, 100 }, { 11, 2, 1000, 100 } });
    ReportBattleInfoData* report = DynamicData::GetInstance()->GetData<ReportBattleInfoData>();
    auto event = [](unsigned index, float time, unsigned state, int num, const char* file = "") {
        BattleReportEvent e;
        e.index = index;
        e.time = time;
        e.state = state;
        e.num = num;
        e.fileName = file;
        return e;
    };
    BattleReportHero own, enemy;
    own.dbId = 1;
    own.cfgId = 1;
    own.camp = 1;
    own.curHP = own.maxHP = 1000;
    own.maxMP = 100;
    own.posX = 100;
    own.posY = 300;
    // An attack whose skill has no row, then three late events due in one step, a buff on and off.
    own.events = { event(0, 0.5f, 3, 999), event(1, 0.52f, 7, -100), event(2, 0.52f, 8, 40),
                   event(3, 0.6f, 10, 40150, "buff_a"), event(4, 0.7f, 11, 0, "buff_a") };
    enemy = own;
    enemy.dbId = 11;
    enemy.camp = 2;
    enemy.posX = 220;
    // Its life runs out long before its last event.
    enemy.events = { event(0, 0.3f, 7, -5000), event(1, 1.0f, 6, 0) };
    report->SetHeroes({ own, enemy });
    BattleReportTimeEvent trigger;
    trigger.time = 0.4f;
    trigger.dlgIndex = 7;
    report->SetTimeEvents({ trigger });
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    guide->SetGuideActive(1);
    BattleHeroManager::GetInstance()->SetReplay(true);
    ASSERT_NE(nullptr, Begin());
    BattleLayer* layer = Layer();
    ASSERT_EQ(2u, layer->GetHeroes().size());
    BattleHero* hero = layer->GetHeroes()[0];
    BattleHero* foe = layer->GetHeroes()[1];
    EXPECT_FLOAT_EQ(100.0f, hero->GetView()->getPositionX());

    layer->ReplayTick(0.35f);
    EXPECT_EQ(0u, foe->GetLife());
    EXPECT_FALSE(layer->IsStopped()) << "it counts until its last event";
    // The trigger at 0.4: the replay pauses for the guide's line, once.
    layer->ReplayTick(0.1f);
    ASSERT_FALSE(guide->GetShownDialogs().empty());
    EXPECT_EQ(7u, guide->GetShownDialogs().back().id);
    const size_t shown = guide->GetShownDialogs().size();
    layer->ReplayTick(0.1f);
    EXPECT_EQ(shown, guide->GetShownDialogs().size());
    EXPECT_EQ(3, hero->GetReplayPosition());
    EXPECT_EQ(0, hero->GetState());
    EXPECT_EQ(900u, hero->GetLife());
    EXPECT_EQ(40u, hero->GetMana());
    layer->ReplayTick(0.1f);
    ASSERT_EQ(1u, layer->GetEffectArmatures().size());
    EXPECT_FLOAT_EQ(400.0f, layer->GetEffectArmatures()[0]->getPositionY());
    EXPECT_FLOAT_EQ(1.5f, layer->GetEffectArmatures()[0]->getScaleX());
    layer->ReplayTick(0.1f);
    EXPECT_TRUE(layer->GetEffectArmatures().empty());
    EXPECT_TRUE(report->IsHeroFinished(1));
    layer->ReplayTick(0.3f);
    EXPECT_EQ(6, foe->GetState());
    layer->ReplayTick(0.01f);
    EXPECT_TRUE(layer->IsStopped());
    BattleHeroManager::GetInstance()->SetReplay(false);
}

// The shipped scripted first fight as the opening guide plays it after the formation's fight
// button (guide 0, step 17, the replay flag set): the elder's line pauses it at once, the
// wanderer's full bar pauses it with the guide's hole on its cell, a tap there lets the report
// cast the big skill once, both wolves fall at their times,
// the heroes keep the life the report leaves them, and the stopped replay settles the dungeon
// fight with the server as a three-star win.
TEST_F(BattleFlowTest, TheShippedScriptedFightPlaysToItsWinWithTheGuidesPausesAndIsSettled)
{
    for (const char* file : { "hero.xml", "hero_star.xml", "hero_class.xml", "hero_init_attr.xml", "skill.xml",
                              "hero_fight_order.xml", "skill_effect.xml", "skill_lv.xml", "newbieguide_cfg.xml",
                              "Report_NGFight_1.xml" }) {
        Put(file, commontest::ReadResource(std::string("config/") + file));
    }
    GameConfig* config = GameConfig::GetInstance();
    ASSERT_TRUE(config->GetConfig<HeroConfig>()->LoadSync());
    ASSERT_TRUE(config->GetConfig<SkillConfig>()->LoadSync());
    ASSERT_TRUE(config->GetConfig<NewbieGuideConfig>()->LoadSync());
    ASSERT_TRUE(config->GetConfig<BattleReportConfig>()->LoadSync());
    PutSides({ { 1, 1, 540, 50 } });
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    guide->SetGuideActive(1);
    guide->SetGuideId(0);
    guide->SetStepId(17);
    BattleHeroManager::GetInstance()->SetReplay(true);
    BattleController* screen = Begin();
    ASSERT_NE(nullptr, screen);
    BattleLayer* layer = Layer();
    ASSERT_EQ(5u, layer->GetHeroes().size());
    auto lines = [guide] {
        std::vector<unsigned> ids;
        for (const GuideDialogShow& d : guide->GetShownDialogs()) {
            ids.push_back(d.id);
        }
        return ids;
    };
    // Frames until the replay pauses (its clock stands) or stops; the battle time reached.
    auto until = [&](float limit) {
        for (int i = 0; i < int(limit * 100) && !layer->IsStopped(); ++i) {
            const float before = layer->GetBattleTime();
            Frame(0.01f);
            if (i > 0 && layer->GetBattleTime() == before) {
                break;
            }
        }
        return layer->GetBattleTime();
    };
    EXPECT_NEAR(0.3f, until(2.0f), 0.02f);
    EXPECT_EQ(std::vector<unsigned>({ 3 }), lines());
    EXPECT_EQ(1, layer->GetHeroes()[0]->GetState()) << "the wanderer runs at the wolves";
    // What the line's continue does on the running map scene's battle layer.
    layer->SetPaused(false);
    // The wanderer's bar fills: the first full bar pauses it and points the hole at its cell.
    EXPECT_NEAR(3.9f, until(6.0f), 0.02f);
    EXPECT_EQ(std::vector<unsigned>({ 3, 7 }), lines());
    EXPECT_EQ(17, guide->GetStepId());
    EXPECT_EQ(0, config->GetConfig<NewbieGuideConfig>()->GetGuideStep(0, 17)->ControlIndex);
    BattleHero* wanderer = layer->GetHeroes()[0];
    ASSERT_EQ(1u, wanderer->GetDbId());
    EXPECT_EQ(wanderer->GetMaxMana(), wanderer->GetMana());
    const float scale = wanderer->GetView()->getScaleX();
    // The big skill's button resumes it; the report casts the skill, once.
    auto* grid = B<ember::brightwork::BWUIGridView>("BattleInfoWnd/HeroBkg/HeroGrid");
    ember::brightwork::BWUIWidget* cell = grid ? grid->CellAtIndex(0) : nullptr;
    ASSERT_NE(nullptr, cell);
    TapWidget(cell->FindWidgetByName("BtnPlayBigSkill"));
    std::vector<uint64_t> deaths;
    float largest = scale;
    for (int i = 0; i < 1000 && !layer->IsStopped(); ++i) {
        Frame(0.01f);
        largest = std::max(largest, wanderer->GetView()->getScaleX());
        for (BattleHero* hero : layer->GetHeroes()) {
            if (hero->GetState() == 6 && std::find(deaths.begin(), deaths.end(), hero->GetDbId()) == deaths.end()) {
                deaths.push_back(hero->GetDbId());
            }
        }
    }
    ASSERT_TRUE(layer->IsStopped());
    EXPECT_EQ(std::vector<unsigned>({ 3, 7 }), lines()) << "no second pause";
    EXPECT_FLOAT_EQ(scale * 1.3f, largest) << "enlarged for one cast";
    EXPECT_NEAR(6.5f, layer->GetBattleTime(), 0.05f);
    EXPECT_EQ(std::vector<uint64_t>({ 11, 12 }), deaths);
    std::map<uint64_t, uint32_t> life;
    for (BattleHero* hero : layer->GetHeroes()) {
        life[hero->GetDbId()] = hero->GetLife();
    }
    EXPECT_EQ(452u, life[1]);
    EXPECT_EQ(420u, life[2]);
    EXPECT_EQ(0u, life[11]);
    EXPECT_EQ(0u, life[12]);
    // The end notice settles the fight two seconds later, as a fought win does.
    for (int i = 0; i < 260; ++i) {
        Frame(0.01f);
    }
    EXPECT_EQ(3, screen->GetStars());
    // The dungeon results (8012) among the battle requests, with their stars.
    auto results = [this] {
        std::vector<uint32_t> stars;
        for (size_t want = 1; want <= 4 && stars.empty(); ++want) {
            for (const auto& frame : Sent(8000, want)) {
                uint32_t op = 0, count = 0;
                std::memcpy(&op, frame.body.data(), 4);
                std::memcpy(&count, frame.body.data() + 12, 4);
                if (op == 8012) {
                    stars.push_back(count);
                }
            }
        }
        return stars;
    };
    EXPECT_EQ(std::vector<uint32_t>({ 3 }), results());
    // The guide's own end notices (a dialogue closed) settle nothing more.
    Post("on_cut_scene_fight_ended");
    for (int i = 0; i < 260; ++i) {
        Frame(0.01f);
    }
    EXPECT_EQ(std::vector<uint32_t>({ 3 }), results());
    BattleHeroManager::GetInstance()->SetReplay(false);
}

} // namespace

namespace {

// The shipped battle tables (resources/config): the first dungeon node's first wave as the game
// server sends it, the new character's three heroes against two wolves.
class ShippedTablesFlowTest : public BattleFlowTest
{
protected:
    void SetUp() override
    {
        BattleFlowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        for (const char* table : { "hero.xml", "hero_star.xml", "hero_class.xml", "hero_init_attr.xml" }) {
            Put(table, commontest::ReadResource(std::string("config/") + table));
        }
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync());
        for (const char* table : { "skill.xml", "hero_fight_order.xml", "skill_effect.xml", "skill_lv.xml" }) {
            Put(table, commontest::ReadResource(std::string("config/") + table));
        }
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<SkillConfig>()->LoadSync());
    }

    struct Sample
    {
        uint64_t id;
        uint32_t cfg, camp, life, phyAtk, magAtk, phyDef, blow, stand;
        std::vector<uint32_t> skills;
    };
    // The first node's first wave as the server's fighters.py makes it of the sample tables (its
    // tests work the records out).
    void PutFirstWave()
    {
        const uint64_t first = (1ull << 32) + 1;
        const uint64_t wolf = 0x8001ull << 32;
        PutSamples({ { first, 100001, 1, 520, 91, 22, 38, 892, 1, { 1001 } },
                     { first + 1, 100101, 1, 588, 98, 18, 41, 892, 1, { 1001 } },
                     { first + 2, 100201, 1, 294, 122, 20, 30, 699, 2, { 1003 } },
                     { wolf | 1, 200101, 2, 200, 60, 0, 10, 740, 1, { 2001 } },
                     { wolf | 2, 200101, 2, 200, 60, 0, 10, 740, 1, { 2001 } } });
    }

    // The shipped skills' hit sounds as the built bundle holds them: each file beside this test's
    // packages, named in the catalogue by its shipped entry. The names, in skill.xml's order.
    std::vector<std::string> PutShippedHitSounds()
    {
        const std::string skills = commontest::ReadResource("config/skill.xml");
        std::vector<std::string> names;
        const std::regex hit("hit_audio=\"([^\"]+)\"");
        for (auto it = std::sregex_iterator(skills.begin(), skills.end(), hit); it != std::sregex_iterator(); ++it) {
            if (std::find(names.begin(), names.end(), (*it)[1].str()) == names.end()) {
                names.push_back((*it)[1].str());
            }
        }
        const std::string shipped = std::string(EM_SAMPLE_BUNDLE_DIR) + "/Resource/";
        std::ifstream in(shipped + "res_hash", std::ios::binary);
        const std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ember::EMResHashHeader header;
        unsigned char* text = nullptr;
        int32_t size = 0;
        EXPECT_EQ(1, ember::EMResHashDecode(reinterpret_cast<const unsigned char*>(list.data()), uint32_t(list.size()),
                                            header, text, size))
            << "build the bundle target first";
        if (!text) {
            return {};
        }
        rapidjson::Document catalogue;
        const bool parsed = ember::brightwork::BWJsonUtil::Parse(&catalogue, reinterpret_cast<const char*>(text));
        ember::EMPackageFreeBuffer(text);
        EXPECT_TRUE(parsed);
        const std::string root = ember::EMFileUtils::sharedFileUtils()->getBundleRootPath();
        std::filesystem::create_directories(root);
        for (const std::string& name : names) {
            EXPECT_TRUE(parsed && catalogue["Datas"].HasMember(name.c_str())) << name << " is not in the shipped catalogue";
            if (!parsed || !catalogue["Datas"].HasMember(name.c_str())) {
                continue;
            }
            ember::EMResourceInfo info;
            info.name = name;
            info.sourcePath = name;
            info.package = catalogue["Datas"][name.c_str()]["Dst"].GetString();
            std::filesystem::copy_file(shipped + info.package, root + info.package,
                                       std::filesystem::copy_options::overwrite_existing);
            ember::EMResourceManager::sharedResourceManager()->addResource(name.c_str(), nullptr, info);
        }
        return names;
    }

    // The records the server's fighters.py makes of the sample tables (its tests work them out).
    void PutSamples(const std::vector<Sample>& samples)
    {
        DynamicData::GetInstance()->GetData<BattleInfoData>()->ClearBattle();
        for (const Sample& s : samples) {
            battletest::Fighter f;
            f.id = s.id;
            f.cfgId = s.cfg;
            f.camp = s.camp;
            f.life = f.maxLife = s.life;
            f.mana = 0;
            f.maxMana = 1000;
            f.star = 1;
            AddFighter(f, { { 8, 1 }, { 68, s.phyAtk }, { 72, s.magAtk }, { 76, s.phyDef }, { 96, s.blow }, { 132, s.stand } },
                       s.skills);
        }
    }
};

TEST_F(ShippedTablesFlowTest, TheFirstNodesFirstWaveIsWonWithBlowsBothWays)
{
    const uint64_t first = (1ull << 32) + 1;
    const uint64_t wolf = 0x8001ull << 32;
    PutFirstWave();
    ASSERT_NE(nullptr, Begin());
    ASSERT_EQ(5u, Layer()->GetHeroes().size());
    // No map to run across here: the camps start 90 points apart, within every sample reach.
    for (BattleHero* hero : Layer()->GetHeroes()) {
        hero->GetView()->setPositionX(hero->GetCamp() == 1 ? 100.0f : 190.0f);
    }
    const Outcome out = Run();
    ASSERT_TRUE(Layer()->IsStopped());
    EXPECT_EQ(BattleEnd::kResultWin, Layer()->GetPendingResult());
    EXPECT_EQ(0u, out.life.at(wolf | 1));
    EXPECT_EQ(0u, out.life.at(wolf | 2));
    // The wolves' bites reached the party (their target type finds the nearest hero in reach), and
    // nobody of it fell: three stars.
    uint32_t lost = 0;
    for (uint64_t id : { first, first + 1, first + 2 }) {
        EXPECT_GT(out.life.at(id), 0u) << id;
        lost += (id == first ? 520u : id == first + 1 ? 588u : 294u) - out.life.at(id);
    }
    EXPECT_GT(lost, 0u);
    EXPECT_LT(Layer()->GetBattleTime(), 30.0f);
}

// The archer risen to its second class fights with the two skills the class gives it (Aimed Shot and
// the Piercing Arrow the class opens): the shipped rotation for two skills opens with Piercing Arrow,
// whose one blow lands on both wolves in reach at once.
TEST_F(ShippedTablesFlowTest, TheRisenArchersFirstBlowIsItsClassSkillOnEveryWolfInReach)
{
    const uint64_t archer = (1ull << 32) + 3;
    const uint64_t wolf = 0x8001ull << 32;
    PutSamples({ { archer, 100201, 1, 294, 122, 20, 30, 699, 2, { 1003, 1005 } },
                 { wolf | 1, 200101, 2, 200, 60, 0, 10, 740, 1, { 2001 } },
                 { wolf | 2, 200101, 2, 200, 60, 0, 10, 740, 1, { 2001 } } });
    ASSERT_NE(nullptr, Begin());
    BattleHero* shooter = nullptr;
    std::vector<BattleHero*> wolves;
    for (BattleHero* hero : Layer()->GetHeroes()) {
        hero->GetView()->setPositionX(hero->GetCamp() == 1 ? 100.0f : 190.0f);
        if (hero->GetDbId() == archer) {
            shooter = hero;
        } else {
            wolves.push_back(hero);
        }
    }
    ASSERT_NE(nullptr, shooter);
    ASSERT_EQ(2u, wolves.size());
    uint32_t first = 0;
    for (int i = 0; i < 3000 && wolves[0]->GetLife() == 200 && wolves[1]->GetLife() == 200; ++i) {
        Step();
        if (first == 0 && shooter->GetCurrentSkill()) {
            first = shooter->GetCurrentSkill()->skill_id;
        }
    }
    EXPECT_EQ(1005u, first);
    EXPECT_LT(wolves[0]->GetLife(), 200u);
    EXPECT_LT(wolves[1]->GetLife(), 200u);
    EXPECT_EQ(wolves[0]->GetLife(), wolves[1]->GetLife()) << "one blow on each";
}

// The same wave heard: every blow that lands plays its skill's shipped hit sound, which reaches the
// wave-file back end. With every fighter's gender other than 1 or 2 the same fight is silent, so
// what is heard is the blows.
class ShippedHitSoundsTest : public ShippedTablesFlowTest
{
protected:
    struct Heard
    {
        audiotest::Measure sounding;
        double peak = -1.0; // of the whole file, silence kept
    };
    Heard Fight(bool genderless)
    {
        const std::string wav = m_dir + "blows.wav";
        audiotest::writeToWaveFile(m_dir + "wave.conf", wav);
        // The wave's skills (blade, arrow and bite) and the guard's shield.
        EXPECT_EQ((std::vector<std::string>{ "hit_blade.wav", "hit_arrow.wav", "hit_shield.wav", "hit_bite.wav" }),
                  PutShippedHitSounds());
        if (genderless) {
            const std::string heroes = commontest::ReadResource("config/hero.xml");
            Put("hero.xml", std::regex_replace(heroes, std::regex("gender=\"[12]\""), "gender=\"0\""));
            // A second load keeps what the first read: the table is emptied first.
            HeroConfig* config = GameConfig::GetInstance()->GetConfig<HeroConfig>();
            config->_ClearConfigFileDatas();
            EXPECT_TRUE(config->LoadSync());
            EXPECT_EQ(0, config->GetHero(200101)->gender);
        }
        PutFirstWave();
        ::testing::internal::CaptureStdout();
        EXPECT_NE(nullptr, Begin());
        // As above: the camps start 90 points apart.
        for (BattleHero* hero : Layer()->GetHeroes()) {
            hero->GetView()->setPositionX(hero->GetCamp() == 1 ? 100.0f : 190.0f);
        }
        // At the pace of a real fight, one 0.01 s frame in at least 0.01 s: the wave's end stops
        // every sound still playing, and a fight run at full speed would end before any is mixed.
        for (int i = 0; i < 9000 && !Layer()->IsStopped(); ++i) {
            Step();
            usleep(10000);
        }
        audiotest::wait(0.2);
        ember::AudioEngine::end();
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::string::npos, log.find("cannot open")) << log;
        EXPECT_TRUE(Layer()->IsStopped());
        EXPECT_EQ(BattleEnd::kResultWin, Layer()->GetPendingResult());
        Heard heard;
        heard.sounding = audiotest::measure(wav);
        heard.peak = audiotest::field(audiotest::run("sox '" + wav + "' -n stat"), "Maximum amplitude");
        return heard;
    }
};

TEST_F(ShippedHitSoundsTest, TheFirstNodesBlowsSoundWithTheShippedHitSounds)
{
    const Heard heard = Fight(false);
    // Blows of 0.12 to 0.16 s each, from the first to the last of the wave's second: longer than
    // three of them.
    EXPECT_GT(heard.sounding.peak, 0.3);
    EXPECT_GT(heard.sounding.length, 0.5);
}

TEST_F(ShippedHitSoundsTest, ABlowOnAFighterOfNoGenderIsSilent)
{
    const Heard heard = Fight(true);
    EXPECT_GE(heard.peak, 0.0);
    EXPECT_LT(heard.peak, 0.01);
}

} // namespace
