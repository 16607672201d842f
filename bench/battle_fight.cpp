// A 5-against-5 battle fought to its end on the battle layer without drawing. The fighters' views
// have no armatures, so their "fire" frame events and motion ends come through the battle hero
// manager as a view would send them (an attack lands 0.3 s into its motion). Each fight begins the
// wave anew through the battle screen; every 0.01 s step runs the timers and actions (the layer's
// clock, unique-skill step and life bars among them), the screens' update, the notifications, the
// view events and the layer's tick, and the whole step is timed. After each fight, as many steps of
// the same loop are timed with the fight over: the same scheduler with all its targets (the screens,
// the timers, the layer's clock), the same view events and tick, only no fight to run. Each fight's
// "ratio" is its step over that step measured beside it: what the fight itself adds to the frame's
// update. The counters give the mean and the 99th percentile of a step and of a step after the
// fight in ms, the mean ratio, the steps a fight takes and how the fights ended (won, fighters left
// on each side, the last result code).
#include "../tests/gameshell/battle_skills/ViewEvents.h"
#include "BenchScreens.h"

#include "BWBundle.h"
#include "BattleController.h"
#include "BattleEnd.h"
#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "BattleLayer.h"
#include "BloodEffect.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "DynamicData.h"
#include "EMArmature.h"
#include "EMScheduler.h"
#include "GameMapManager.h"
#include "GameRandom.h"
#include "HeroConfig.h"
#include "LeadingActor.h"
#include "MapScene.h"
#include "ProfileData.h"
#include "SkillConfig.h"
#include "SkillManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ember;
using namespace ember::brightwork;

namespace {

const float kStep = 0.01f;
const int kMaxSteps = 9000; // the wave's 90 s time-out

BattleHeroInfo Record(uint64_t id, uint32_t camp, uint32_t life, uint32_t attack)
{
    BattleHeroInfo info;
    const uint32_t words[][2] = { { 0, uint32_t(id) }, { 8, 1 },      { 12, 1 },     { 16, camp },  { 24, life },
                                  { 28, life },        { 32, 50 },    { 36, 100 },   { 40, 1 },     { 68, attack },
                                  { 92, 200 },         { 96, 500 },   { 128, 10 },   { 132, 1 },    { 140, 1 } };
    for (const auto& w : words) {
        std::memcpy(info.record + w[0], &w[1], 4);
    }
    info.skills.push_back({ 310, 1 });
    return info;
}

struct World : bench::ScreenWorld
{
    World() : ScreenWorld("bench-fight")
    {
        if (!surfaceReady) {
            return;
        }
        for (const char* digits : { "fire_number.png", "fire_number_green.png", "fire_number_yellow.png" }) {
            AddImage(digits, 250, 250, 250, int(BloodEffect::kGlyphWidth) * 15, int(BloodEffect::kGlyphHeight));
        }
        for (const char* image : { "hero_life_box.png", "hero_life_cell.png", "hero_life_1.png", "hero_life_2.png",
                                   "battle_kill_blue.png", "battle_award_close.png", "battle_award_open.png",
                                   "battle_award_light.png", "drop_heal.png", "drop_box.png", "hero_avatar_1.png",
                                   "mask_cloud_l.png", "mask_cloud_r.png", "NG_Circle.png", "NG_Hand.png" }) {
            AddImage(image, 200, 200, 200, 40, 8);
        }
        for (const char* plist : { "box_blink_particle.plist", "particle_rotate_main.plist", "particle_exploding_ring.plist" }) {
            Put(plist, bench::ReadResource(std::string("particle/") + plist));
        }
        Put("hero.xml", "<r><h hero_id=\"1\" view_id=\"0\" view=\"150\" stand=\"1\" blow_mana=\"10\" atk_mana=\"10\" "
                        "scale=\"100\" act_speed=\"100\" avatar=\"hero_avatar_1.png\" name=\"H\"/></r>");
        Put("hero_star.xml", "<r><s hero_id=\"1\" star=\"1\"/></r>");
        Put("hero_class.xml", "<r><c hero_id=\"999\" class=\"1\"/></r>");
        Put("hero_init_attr.xml", "<r><a id=\"999\" data0=\"1\"/></r>");
        // One damage skill for every blow, with a mana drain so that effects run on each hit.
        Put("skill.xml", "<r><s skill_id=\"310\" view=\"150\" target=\"101\" damage_type=\"1\" atk_ratio=\"10000\" "
                         "track_time=\"0\" track_effect=\"0\" damage_times=\"1\" hit_motion=\"0\" start_motion=\"attack\" "
                         "effect_1=\"545\"/></r>");
        Put("hero_fight_order.xml", "<r><o hero_id=\"1\" hero_skill_nums=\"1\" skill_1=\"310\" skill_2=\"310\" "
                                    "skill_3=\"310\" skill_4=\"310\" replace_skill_id=\"310\"/></r>");
        Put("skill_effect.xml", "<r><e skill_effect_id=\"545\" effect_type=\"45\" base_data=\"10\" data_type=\"1\" "
                                "trigger_rate=\"100\" texture_id=\"0\"/></r>");
        Put("skill_lv.xml", "<r><l skill_id=\"999\" sub_lv=\"1\"/></r>");
        GameConfig* config = GameConfig::GetInstance();
        if (!config->GetConfig<HeroConfig>()->LoadSync() || !config->GetConfig<SkillConfig>()->LoadSync()) {
            return;
        }
        uint8_t actor[LeadingActor::kRecordSize] = {};
        const uint64_t actorId = 77;
        const uint32_t level = 1;
        std::memcpy(actor, &actorId, 8);
        std::memcpy(actor + 16, "Ayla", 4);
        std::memcpy(actor + 132, &level, 4);
        CharacterManager::GetInstance()->CreateLeadingActor(actor);
        ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
        AccountRecord account;
        account.SetAccountName("battle");
        account.GetOrAddProfile(0);
        store->AddAccount(account, 0);
        store->SetCurrentAccountName("battle");

        mapScene = GameMapManager::GetInstance()->GetMapScene();
        layer = mapScene ? dynamic_cast<BattleLayer*>(mapScene->GetLayer(4)) : nullptr;
        if (!layer) {
            return;
        }
        // The map scene counts as running (without taking the screens over): the fighters' actions run.
        mapScene->onEnter();
        motion = extension::EMArmature::create();
        motion->retain();
        views = new battleviews::ViewEvents(motion);
        BattleHeroManager::GetInstance()->SetBattleType(1);
        PutSides();
        screen = OpenScreen<BattleController>("Battle");
        ready = screen != nullptr;
    }

    // The own five hit harder, so the enemies fall one by one.
    void PutSides()
    {
        BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
        battle->ClearBattle();
        for (uint64_t i = 0; i < 5; ++i) {
            battle->AddHero(Record(1 + i, 1, 3000, 300));
            battle->AddHero(Record(11 + i, 2, 1500 + 100 * uint32_t(i), 120));
        }
    }

    // A new wave: the cells refresh first, so camp 1 is the player's; the camps start within reach;
    // the tick comes off the scheduler, so that the loop below runs and times it (the clock, the
    // unique-skill step and the life bars stay on their timers).
    void BeginFight()
    {
        layer->Reset();
        PutSides();
        GameRandom::Seed(7);
        SkillManager::GetInstance()->ClearCoolDowns();
        views->Clear();
        layer->SetWave(0);
        Post("on_enter_map");
        Frame(0);
        for (BattleHero* hero : layer->GetHeroes()) {
            hero->GetView()->setPositionX(hero->GetCamp() == 1 ? 100.0f : 220.0f);
        }
        director->getScheduler()->unscheduleSelector(schedule_selector(BattleLayer::Tick), layer);
    }

    void Post(const char* name) { BWNotificationCenter::GetInstance()->PostNotification(name); }

    MapScene* mapScene = nullptr;
    BattleLayer* layer = nullptr;
    BattleController* screen = nullptr;
    extension::EMArmature* motion = nullptr;
    battleviews::ViewEvents* views = nullptr;
    bool ready = false;
};

World& TheWorld()
{
    static World* world = new World();
    return *world;
}

double Mean(const std::vector<double>& ms)
{
    double sum = 0;
    for (double v : ms) {
        sum += v;
    }
    return ms.empty() ? 0 : sum / double(ms.size());
}

// One 0.01 s step of the world as the fight runs it, timed in ms.
double Step(World& world)
{
    const auto start = std::chrono::steady_clock::now();
    world.Frame(kStep);
    world.views->Send(world.layer);
    world.layer->Tick(kStep);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_FightToTheEnd(benchmark::State& state)
{
    World& world = TheWorld();
    if (!world.ready) {
        state.SkipWithError("the battle screen did not open");
        return;
    }
    std::vector<double> ms;
    std::vector<double> emptyMs;
    ms.reserve(size_t(kMaxSteps) * 4);
    double ratioSum = 0;
    int fights = 0;
    int ended = 0;
    int won = 0;
    int ownLeft = 0;
    int enemiesLeft = 0;
    int lastResult = -1;
    for (auto _ : state) {
        world.BeginFight();
        const size_t first = ms.size();
        int step = 0;
        for (; step < kMaxSteps && !world.layer->IsStopped(); ++step) {
            ms.push_back(Step(world));
        }
        const std::vector<double> fightMs(ms.begin() + long(first), ms.end());
        // Counted before the steps after the fight, which may run the result's own timers.
        ended += world.layer->IsStopped() && step < kMaxSteps ? 1 : 0;
        for (BattleHero* hero : world.layer->GetHeroes()) {
            (hero->GetCamp() == 1 ? ownLeft : enemiesLeft) += hero->GetLife() > 0 ? 1 : 0;
        }
        won += world.layer->GetPendingResult() == BattleEnd::kResultWin ? 1 : 0;
        lastResult = int(world.layer->GetPendingResult());
        std::vector<double> empty;
        empty.reserve(fightMs.size());
        for (size_t i = 0; i < fightMs.size(); ++i) {
            empty.push_back(Step(world));
        }
        emptyMs.insert(emptyMs.end(), empty.begin(), empty.end());
        const double emptyMean = Mean(empty);
        ratioSum += emptyMean > 0 ? Mean(fightMs) / emptyMean : 0;
        ++fights;
    }
    state.counters["mean_step_ms"] = Mean(ms);
    state.counters["p99_step_ms"] = bench::Percentile(ms, 0.99);
    state.counters["after_fight_step_ms"] = Mean(emptyMs);
    state.counters["p99_after_fight_ms"] = bench::Percentile(emptyMs, 0.99);
    state.counters["ratio"] = fights ? ratioSum / fights : 0;
    state.counters["steps_per_fight"] = fights ? double(ms.size()) / fights : 0;
    state.counters["fights_ended"] = ended;
    state.counters["fights_won"] = won;
    state.counters["last_result"] = lastResult;
    state.counters["own_left"] = fights ? double(ownLeft) / fights : 0;
    state.counters["enemies_left"] = fights ? double(enemiesLeft) / fights : 0;
}
BENCHMARK(BM_FightToTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
