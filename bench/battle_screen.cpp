// A whole battle frame on the 960x640 headless surface: the map scene with its battle layer and ten
// fighters, alone, beside the same map and fighters under the open battle screen ("BattleWnd" from
// Battle.xml: five hero cells whose full-mana particles run, the 0.01 s refresh) with 20 damage
// numbers in flight over the fighters. One iteration is one frame of 1/60 s: timers and actions,
// the controllers' updates, the notifications, the map manager's update, the draw of both scenes
// and glFinish. The counters give the median and the 99th percentile of the frame in ms and the
// screen's share of the median frame (the difference of the two cases over the whole). The first frames (pictures loading) are run
// before timing. Both cases share one world, set up once: the screen opens for the second case and
// stays open, so the cases must run in their registered order.
#include "BenchScreens.h"

#include "BWUIGridView.h"
#include "BWUISystem.h"
#include "BattleController.h"
#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "BattleLayer.h"
#include "BloodEffect.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "EMParticleSystemQuad.h"
#include "EMScheduler.h"
#include "GameMapManager.h"
#include "HeroConfig.h"
#include "LeadingActor.h"
#include "MapScene.h"
#include "ProfileData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace ember;
using namespace ember::brightwork;

namespace {

const int kNumbers = 20;
const float kFrame = 1.0f / 60.0f;

BattleHeroInfo Record(uint64_t id, uint32_t camp)
{
    BattleHeroInfo info;
    const uint32_t words[][2] = { { 0, uint32_t(id) }, { 12, 1 },  { 16, camp }, { 24, 100 }, { 28, 100 },
                                  { 32, 0 },           { 36, 100 }, { 40, 2 },   { 92, 200 }, { 128, 10 } };
    for (const auto& w : words) {
        std::memcpy(info.record + w[0], &w[1], 4);
    }
    return info;
}

// The battle as the screen tests build it: a private package with the tables and pictures, the UI
// system's root in a running scene, the leading actor and its profile, the map manager's map scene
// whose layer 4 holds the fighters. Never torn down: the process ends after the run.
struct World : bench::ScreenWorld
{
    World() : ScreenWorld("bench-battle")
    {
        if (!surfaceReady) {
            return;
        }
        for (const char* digits : { "fire_number.png", "fire_number_green.png", "fire_number_yellow.png" }) {
            AddImage(digits, 250, 250, 250, int(BloodEffect::kGlyphWidth) * 15, int(BloodEffect::kGlyphHeight));
        }
        AddImage("hero_avatar_1.png", 200, 40, 40);
        // The map scene's mask clouds and the guide layer's pictures.
        AddImage("mask_cloud_l.png", 60, 60, 60);
        AddImage("mask_cloud_r.png", 60, 60, 60);
        AddImage("NG_Circle.png", 60, 60, 60, 120, 120);
        AddImage("NG_Hand.png", 60, 60, 60, 101, 115);
        for (const char* plist : { "box_blink_particle.plist", "particle_rotate_main.plist", "particle_exploding_ring.plist" }) {
            Put(plist, bench::ReadResource(std::string("particle/") + plist));
        }
        Put("hero.xml", "<r><h hero_id=\"1\" view_id=\"0\" view=\"150\" scale=\"100\" act_speed=\"100\" "
                        "avatar=\"hero_avatar_1.png\" name=\"H\"/></r>");
        std::string stars = "<r>";
        for (int s = 1; s <= 5; ++s) {
            stars += "<s hero_id=\"1\" star=\"" + std::to_string(s) + "\"/>";
        }
        Put("hero_star.xml", stars + "</r>");
        Put("hero_class.xml", "<r><c hero_id=\"999\" class=\"1\"/></r>");
        Put("hero_init_attr.xml", "<r><a id=\"999\" data0=\"1\"/></r>");
        if (!GameConfig::GetInstance()->GetConfig<HeroConfig>()->LoadSync()) {
            return;
        }

        // The leading actor and its settings record.
        uint8_t actor[LeadingActor::kRecordSize] = {};
        const uint64_t actorId = 77;
        const uint32_t level = 1;
        const uint32_t gender = 1;
        std::memcpy(actor, &actorId, 8);
        std::memcpy(actor + 16, "Ayla", 4);
        std::memcpy(actor + 128, &gender, 4);
        std::memcpy(actor + 132, &level, 4);
        CharacterManager::GetInstance()->CreateLeadingActor(actor);
        ProfileData* store = DynamicData::GetInstance()->GetData<ProfileData>();
        AccountRecord account;
        account.SetAccountName("battle");
        account.GetOrAddProfile(0);
        store->AddAccount(account, 0);
        store->SetCurrentAccountName("battle");

        // Five own heroes and five enemies, in the battle data and on the battle layer.
        CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
        BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
        mapScene = GameMapManager::GetInstance()->GetMapScene();
        layer = mapScene ? dynamic_cast<BattleLayer*>(mapScene->GetLayer(4)) : nullptr;
        if (!battle || !layer || !characters) {
            return;
        }
        battle->ClearBattle();
        for (uint64_t id = 1; id <= 10; ++id) {
            const uint32_t camp = id <= 5 ? 1 : 2;
            battle->AddHero(Record(id, camp));
            BattleHero* hero = CharacterManager::GetInstance()->CreateBattleHero(Record(id, camp));
            if (!hero) {
                return;
            }
            layer->AddFighter(hero);
            const float row = float((id - 1) % 5);
            hero->GetView()->setPosition(EMCoord(camp == 1 ? 200.0f : 760.0f, 150.0f + row * 70.0f));
            fighters.push_back(hero);
            if (camp == 1) {
                HeroRecord record;
                record.dbId = id;
                record.secondId = id;
                record.cfgId = 1;
                record.star = 2;
                record.level = 3;
                record.exp = 40;
                characters->UpdateHero(record, 0, 0);
            }
        }
        // The map scene enters (its nodes' timers and actions run) without opening its screens.
        mapScene->onEnter();
        ready = true;
    }

    // The screen, as the battle map opens it, with every cell's full-mana particles running.
    bool OpenBattle()
    {
        if (screen) {
            return true;
        }
        BattleHeroManager::GetInstance()->SetBattleType(1);
        BattleController* battle = ScreenWorld::OpenScreen<BattleController>("Battle");
        if (!battle) {
            return false;
        }
        BWNotificationCenter::GetInstance()->PostNotification("on_enter_map");
        Frame(0);
        // The battle's steps stay off: the frame measured is the screen over these fighters, not a fight.
        ember::EMScheduler* steps = ember::EMDirector::sharedDirector()->getScheduler();
        for (ember::ScheduleSelector step :
             { schedule_selector(BattleLayer::Tick), schedule_selector(BattleLayer::TickClock),
               schedule_selector(BattleLayer::BigSkillStep), schedule_selector(BattleLayer::UpdateLifeBars) }) {
            steps->unscheduleSelector(step, layer);
        }
        BattleHeroManager::GetInstance()->SetBattleRunning(true);
        for (uint64_t id = 1; id <= 5; ++id) {
            fighters[id - 1]->SetMana(100);
            battle->ShowFullMp(id, 1);
        }
        screen = battle;
        return true;
    }

    // Numbers that have flown off are replaced, so that kNumbers are always in flight.
    void KeepNumbers()
    {
        for (BloodEffect*& number : numbers) {
            if (number && number->getParent()) {
                continue;
            }
            if (number) {
                number->release();
            }
            number = BloodEffect::create();
            number->retain();
            number->SetNumber("-1234", 0);
            BattleHero* target = fighters[size_t(next++) % fighters.size()];
            const EMCoord at = target->GetView()->getPosition();
            number->setPosition(EMCoord(at.x, at.y + 80));
            layer->addChild(number, 10000);
            number->Play(EMCoord(at.x, at.y + 200));
        }
    }

    // Visible, active particle systems on the cells' avatars.
    int RunningParticles() const
    {
        auto* grid = dynamic_cast<BWUIGridView*>(BWUISystem::GetInstance()->FindWidget("BattleWnd/BattleFrame/BattleInfoWnd/HeroBkg/HeroGrid"));
        int running = 0;
        for (int i = 0; grid && i < 5; ++i) {
            BWUIWidget* cell = grid->CellAtIndex(i);
            BWUIWidget* avatar = cell ? cell->FindWidgetByName("HeroAvatar") : nullptr;
            EMArray* nodes = avatar ? avatar->GetChildNodes() : nullptr;
            for (uint32_t k = 0; nodes && k < nodes->count(); ++k) {
                auto* p = dynamic_cast<EMParticleSystemQuad*>(nodes->objectAtIndex(k));
                running += p && p->isVisible() && p->isActive() ? 1 : 0;
            }
        }
        return running;
    }

    void Frame(float dt)
    {
        ScreenWorld::Frame(dt);
        GameMapManager::GetInstance()->Update(dt);
    }

    void Draw()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        mapScene->visit();
        scene->visit();
        glFinish();
    }

    MapScene* mapScene = nullptr;
    BattleLayer* layer = nullptr;
    std::vector<BattleHero*> fighters;
    BattleController* screen = nullptr;
    std::vector<BloodEffect*> numbers = std::vector<BloodEffect*>(kNumbers, nullptr);
    unsigned next = 0;
    bool ready = false;
};

World& TheWorld()
{
    static World* world = new World();
    return *world;
}

// The median frame of the map and fighters alone, for the screen's share.
double g_mapMedian = -1;

void RunFrames(benchmark::State& state, World& world, bool withScreen)
{
    // The first frames load the pictures and start the particles.
    for (int i = 0; i < 30; ++i) {
        if (withScreen) {
            world.KeepNumbers();
        }
        world.Frame(kFrame);
        world.Draw();
    }
    std::vector<double> ms;
    ms.reserve(4096);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (withScreen) {
            world.KeepNumbers();
        }
        world.Frame(kFrame);
        world.Draw();
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    const double median = bench::Percentile(ms, 0.5);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = bench::Percentile(ms, 0.99);
    if (!withScreen) {
        g_mapMedian = median;
    } else if (g_mapMedian >= 0 && median > 0) {
        state.counters["screen_share"] = (median - g_mapMedian) / median;
    }
    // The first cell's avatar (hero_avatar_1.png is red) on the last frame: the screen was drawn.
    unsigned char px[4] = {};
    glReadPixels(48, 72, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    state.counters["avatar_red"] = double(px[0]);
    size_t inFlight = 0;
    for (BloodEffect* n : world.numbers) {
        inFlight += n && n->getParent() ? 1 : 0;
    }
    state.counters["numbers"] = double(inFlight);
    state.counters["particles"] = double(world.RunningParticles());
    // The bench's own fighters drawn on the layer (the battle start below the screen finds their ids
    // taken and makes none of its own, so the layer's list is empty then).
    size_t onLayer = 0;
    for (BattleHero* hero : world.fighters) {
        onLayer += hero->GetView() && hero->GetView()->getParent() == world.layer ? 1 : 0;
    }
    state.counters["fighters"] = double(onLayer);
}

void BM_MapAndFighters(benchmark::State& state)
{
    World& world = TheWorld();
    if (!world.ready) {
        state.SkipWithError("no battle world");
        return;
    }
    if (world.screen) {
        state.SkipWithError("the screen is already open: run the cases in their order");
        return;
    }
    RunFrames(state, world, false);
}
// 600 frames each (10 s of battle): enough for a 99th percentile.
BENCHMARK(BM_MapAndFighters)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

void BM_BattleScreen(benchmark::State& state)
{
    World& world = TheWorld();
    if (!world.ready || !world.OpenBattle()) {
        state.SkipWithError("the battle screen did not open");
        return;
    }
    RunFrames(state, world, true);
}
BENCHMARK(BM_BattleScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);

} // namespace

BENCHMARK_MAIN();
