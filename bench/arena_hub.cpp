// The arena hub's fill on the 960x640 headless surface: the open hub ("ArenaWnd" from Arena.xml)
// alone, beside the same hub filled on every frame as its state reply fills it (ranks, power,
// counts, five defence cards with heroes, ten target cards, the unused textures dropped after the
// fill and after each card). One iteration is one frame of 1/60 s: timers and actions, the
// controllers' updates, the notifications, the draw and glFinish; in the second case the fill and
// the reload of both grids run in the frame. The counters give the median and the 99th percentile
// of the frame in ms. Both cases share one hub, opened once, so they run in their registered order.
#include "BenchScreens.h"

#include "ArenaController.h"
#include "ArenaData.h"
#include "BWUIGridView.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "FormationInfoData.h"
#include "HeroConfig.h"
#include "LeadingActor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace ember;
using namespace ember::brightwork;

namespace {

const int kTargets = 10;
const float kFrame = 1.0f / 60.0f;
const char kMask[] = "ArenaWnd/ArenaFrame/Panel_Windows/Panel_Window_Mask/";

struct World : bench::ScreenWorld
{
    World() : ScreenWorld("bench-arena")
    {
        if (!surfaceReady) {
            return;
        }
        // Per hero its own avatar, so every card loads a picture of its own.
        std::string heroes = "<r>";
        std::string stars = "<r>";
        for (int h = 1; h <= 5; ++h) {
            const std::string id = std::to_string(h);
            heroes += "<h hero_id=\"" + id + "\" view_id=\"0\" avatar=\"hero_avatar_" + id + ".png\" name=\"H\"/>";
            for (int s = 1; s <= 5; ++s) {
                stars += "<s hero_id=\"" + id + "\" star=\"" + std::to_string(s) + "\"/>";
            }
            AddImage("hero_avatar_" + id + ".png", 200, uint8_t(40 * h), 40, 80, 80);
        }
        Put("hero.xml", heroes + "</r>");
        Put("hero_star.xml", stars + "</r>");
        Put("hero_class.xml", "<r><c hero_id=\"1\" class=\"1\" grade=\"1\" colour=\"2\"/></r>");
        Put("hero_init_attr.xml", "<r><a id=\"999\" data0=\"1\"/></r>");
        if (!GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync()) {
            return;
        }
        uint8_t actor[LeadingActor::kRecordSize] = {};
        const uint64_t actorId = 77;
        std::memcpy(actor, &actorId, 8);
        CharacterManager::GetInstance()->CreateLeadingActor(actor);

        // Five defenders, ten targets with an avatar each, challenges left and no cool-down.
        CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
        FormationInfoData* formations = DynamicData::GetInstance()->GetData<FormationInfoData>();
        ArenaData* arena = DynamicData::GetInstance()->GetData<ArenaData>();
        CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
        if (!characters || !formations || !arena || !cooling) {
            return;
        }
        FormationInfo defence;
        defence.type = 2;
        for (uint64_t id = 1; id <= 5; ++id) {
            HeroRecord record;
            record.dbId = id;
            record.secondId = id;
            record.cfgId = uint32_t(id);
            record.star = 3;
            record.heroClass = 1;
            record.level = 3;
            characters->UpdateHero(record, 1, 0);
            FormationSlot slot;
            slot.formationType = 2;
            slot.heroId = id;
            defence.slots.push_back(slot);
        }
        characters->RefreshHeroLists();
        formations->SetFormation(2, defence);
        for (int t = 0; t < kTargets; ++t) {
            ArenaTarget target;
            const uint64_t rank = uint64_t(t + 1);
            const uint64_t id = uint64_t(900 + t);
            const uint32_t level = 20;
            const uint32_t power = uint32_t(1000 + t);
            std::memcpy(target.bytes, &rank, 8);
            std::memcpy(target.bytes + 8, &id, 8);
            std::memcpy(target.bytes + 16, &level, 4);
            std::memcpy(target.bytes + 20, &power, 4);
            const std::string face = "face_" + std::to_string(t) + ".png";
            std::memcpy(target.bytes + 32, face.c_str(), face.size());
            std::memcpy(target.bytes + 72, "Rival", 5);
            arena->AddTarget(target);
            AddImage(face, 40, 200, uint8_t(20 * t), 96, 96);
        }
        arena->SetRemainChallengeTimes(5);
        arena->SetDefencePower(1234);
        CoolingEntry entry;
        entry.coolingType = 5;
        cooling->AddCooling(entry);
        ready = OpenHub();
    }

    bool OpenHub()
    {
        hub = OpenScreen<ArenaController>("Arena");
        if (!hub) {
            return false;
        }
        defence = dynamic_cast<BWUIGridView*>(
            BWUISystem::GetInstance()->FindWidget((std::string(kMask) + "down_bg/bg_1/FormationGridView").c_str()));
        targets = dynamic_cast<BWUIGridView*>(
            BWUISystem::GetInstance()->FindWidget((std::string(kMask) + "right_bg/ChallengeGridView").c_str()));
        return defence && targets;
    }

    // The fill as the state reply runs it, with the delayed grid reloads done at once.
    void Fill()
    {
        hub->Fill();
        defence->ReloadData(false);
        targets->ReloadData(false);
    }

    ArenaController* hub = nullptr;
    BWUIGridView* defence = nullptr;
    BWUIGridView* targets = nullptr;
    bool ready = false;
};

World& TheWorld()
{
    static World* world = new World();
    return *world;
}

void RunFrames(benchmark::State& state, bool fill)
{
    World& world = TheWorld();
    if (!world.ready) {
        state.SkipWithError("the arena hub did not open");
        return;
    }
    // The first fill loads the pictures.
    world.Fill();
    for (int i = 0; i < 10; ++i) {
        world.Frame(kFrame);
        world.Draw();
    }
    std::vector<double> ms;
    ms.reserve(1024);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (fill) {
            world.Fill();
        }
        world.Frame(kFrame);
        world.Draw();
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    state.counters["median_ms"] = bench::Percentile(ms, 0.5);
    state.counters["p99_ms"] = bench::Percentile(ms, 0.99);
    state.counters["target_cells"] = double(world.targets->GetVisibleCellCount());
    state.counters["defence_cells"] = double(world.defence->GetVisibleCellCount());
}

void BM_OpenHub(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_OpenHub)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

void BM_HubFill(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_HubFill)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

} // namespace

BENCHMARK_MAIN();
