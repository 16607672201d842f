// The hero detail screen's skill-point line on the 960x640 headless surface: 600 stepped frames of
// the open screen ("HeroDetailWnd" from HeroDetail.xml on the sample tables) with the points below
// the maximum, where the line with the next point's count-down is set every frame, beside the same
// frames at the maximum, where it is set only when it changes. One iteration is one frame of 1/60 s
// (timers, the controllers' updates, the notifications, the draw and glFinish). The counters give
// the median and 99th percentile in ms; the two cases should lie within 10 % of each other.
#include "BenchScreens.h"

#include "BWBundle.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "HeroDetailController.h"
#include "LeadingActor.h"
#include "LevelExpConfig.h"
#include "SkillConfig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace ember;
using namespace ember::brightwork;

namespace {

const float kFrame = 1.0f / 60.0f;
const int kFrames = 600;
const uint64_t kHeroDbId = 5001;

struct World : bench::ScreenWorld
{
    World() : ScreenWorld("bench-hero-detail")
    {
        if (!surfaceReady) {
            return;
        }
        for (const char* table : { "hero.xml", "hero_class.xml", "hero_star.xml", "hero_init_attr.xml", "skill.xml",
                                   "skill_lv.xml", "skill_effect.xml", "hero_fight_order.xml", "obj.xml",
                                   "level_exp.xml" }) {
            Put(table, bench::ReadResource(std::string("config/") + table));
        }
        Put("base_data.xml", bench::ReadResource("base_data.xml"));
        GameConfig* config = GameConfig::GetInstance();
        if (!config->GetConfig<HeroConfig>()->LoadSync() || !config->GetConfig<SkillConfig>()->LoadSync() ||
            !config->GetConfig<BaseDataConfig>()->LoadSync() || !config->GetConfig<GoodsConfig>()->LoadSync() ||
            !config->GetConfig<LevelExpConfig>()->LoadSync()) {
            return;
        }
        maxPoints = config->GetConfig<BaseDataConfig>()->GetUInt("SKILL_MAX", 0);

        uint8_t record[LeadingActor::kRecordSize] = {};
        const uint64_t actorId = 77;
        const uint32_t level = 20;
        std::memcpy(record, &actorId, 8);
        std::memcpy(record + 16, "Ayla", 4);
        std::memcpy(record + 132, &level, 4);
        actor = CharacterManager::GetInstance()->CreateLeadingActor(record);
        CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
        if (!actor || !characters || maxPoints < 2) {
            return;
        }
        HeroRecord hero;
        hero.dbId = kHeroDbId;
        hero.secondId = 1;
        hero.cfgId = 100001;
        hero.star = 1;
        hero.heroClass = 1;
        hero.level = 20;
        hero.gauge1 = 10000;
        characters->UpdateHero(hero, 1, 0);
        characters->RefreshHeroLists();

        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt64("sel_hero_db_id", kHeroDbId);
        bundle->PutUInt32("hero_position", 1);
        detail = OpenScreen<HeroDetailController>("HeroDetail", bundle);
        ready = detail != nullptr;
    }

    // Points below the maximum run the recovery timer (1, 0), as the server's 10004 lists it; at the
    // maximum it has ended.
    void SetPoints(unsigned int points)
    {
        actor->SetSkillPoint(points);
        CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
        CoolingEntry entry;
        entry.coolingType = 1;
        entry.coolingId = 0;
        entry.secondsLeft = points < maxPoints ? 3000 : 0;
        cooling->UpdateCooling(entry);
    }

    HeroDetailController* detail = nullptr;
    LeadingActor* actor = nullptr;
    unsigned int maxPoints = 0;
    bool ready = false;
};

World& TheWorld()
{
    static World* world = new World();
    return *world;
}

void RunFrames(benchmark::State& state, bool belowMax)
{
    World& world = TheWorld();
    if (!world.ready) {
        state.SkipWithError("the hero detail screen did not open");
        return;
    }
    world.SetPoints(belowMax ? world.maxPoints - 1 : world.maxPoints);
    for (int i = 0; i < 10; ++i) {
        world.Frame(kFrame);
        world.Draw();
    }
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Frame(kFrame);
        world.Draw();
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    state.counters["median_ms"] = bench::Percentile(ms, 0.5);
    state.counters["p99_ms"] = bench::Percentile(ms, 0.99);
}

void BM_PointsBelowMaximum(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_PointsBelowMaximum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);

void BM_PointsAtMaximum(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_PointsAtMaximum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kFrames);

} // namespace

BENCHMARK_MAIN();
