// 200 idle players whose views show loaded armatures, on the headless surface, their armatures
// scheduled for their updates as a shown view's are: the scheduler's update of the armatures alone,
// beside the same update with the character manager's per-frame update of every character (relax
// timers, the view's armature check, the walk). The difference is the manager's and the views' share
// of a frame; the counters show that an unchanged view creates and requests nothing.
// BM_CrowdGrowth: the manager's and the scheduler's update of a frame for 200, 2,000 and 20,000 such
// players, each crowd built in turn and its frames timed, over rounds so that a busy machine slows
// every size alike; the fastest frame of each, the per-10x growth beside its goal (12x, a little over
// linear for the caches a larger crowd leaves) and 2,000 players' frame beside its goal of 1 ms.
// BM_ShownCrowd: the same crowds on a shown map: every view (figure, shadow, name) stands on the
// map's interactive layer, spread over a 2,560x1,280 map of which the 960x640 window sees the middle,
// and a frame is the update above and the scene's visit and draw (scissored to one pixel, so the
// fill costs nothing and the visit, the transforms and the draw calls are what is timed), ended by
// glFinish; beside it the update alone of the same crowd and the empty scene's frame. The per-10x
// growth is printed beside 12x and 2,000 players' frame beside its budget of 4 ms (two cores).
#include "ArmatureHelper.h"
#include "BWRichFontFactory.h"
#include "BenchSurface.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "EMArmatureDataManager.h"
#include "EMDatas.h"
#include "EMResourceManager.h"
#include "EMSpriteFrameCache.h"
#include "EMGLStateCache.h"
#include "EMScene.h"
#include "EMString.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"
#include "matrix.h"
#include "GameMapManager.h"
#include "MapInteractiveLayer.h"
#include "Player.h"
#include "TargetedTouchArmature.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "BenchGrowth.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace ember;
using namespace ember::extension;

namespace {

const int kCharacters = 200;
const int kViewIds = 20;

bool LocateDejaVu(std::string& path, long& index)
{
    path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    index = 0;
    return true;
}

struct World : bench::BenchSurface
{
    // `shown`: the views stand on a map layer of a scene, spread over the map, each with its shadow
    // and its name; else they stand on cells in rows from the map's corner and nothing draws them.
    explicit World(int characters = kCharacters, bool shown = false)
    {
        if (!ready) {
            return;
        }
        GameMapManager::GetInstance()->SetMapGeometry(2560, 1280, 64, 32);
        std::vector<unsigned char> px(16 * 24 * 4, 200);
        texture = new EMTexture2D();
        texture->initWithData(px.data(), kEMPixelFormat_RGBA8888, 16, 24, EMExtent(16, 24));
        for (int v = 1; v <= kViewIds; ++v) {
            Define(std::to_string(v) + "_0_stand");
        }
        if (shown) {
            ember::brightwork::BWRichFontFactory::GetInstance()->SetSystemFontLocator(LocateDejaVu);
            std::vector<unsigned char> shade(48 * 24 * 4, 60);
            shadow = new EMTexture2D();
            shadow->initWithData(shade.data(), kEMPixelFormat_RGBA8888, 48, 24, EMExtent(48, 24));
            EMTextureCache::sharedTextureCache()->addTextureForName(shadow, "shadow.png");
            EMResourceInfo info;
            info.name = "shadow.png";
            info.sourcePath = info.name;
            EMResourceManager::sharedResourceManager()->addResource(info.name.c_str(), nullptr, info);
            scene = EMScene::create();
            scene->retain();
            layer = MapInteractiveLayer::create();
            // The window sees the map's middle: (800, 320) to (1760, 960).
            layer->setPosition(EMCoord(-800, -320));
            scene->addChild(layer);
            scene->onEnter();
        }
        for (int i = 0; i < characters; ++i) {
            std::vector<uint8_t> record(96, 0);
            const uint64_t id = uint64_t(i + 1);
            std::memcpy(record.data(), &id, 8);
            std::memcpy(record.data() + 12, "Walker", 6);
            const uint32_t viewId = uint32_t(i % kViewIds + 1);
            int32_t cell[2] = { i % 40, i / 40 };
            if (shown) {
                // Spread over the 40x40 cells alike for every crowd's size.
                const uint32_t h = uint32_t(i) * 2654435761u;
                cell[0] = int32_t((h >> 4) % 40);
                cell[1] = int32_t((h >> 12) % 40);
            }
            std::memcpy(record.data() + 48, cell, 8);
            std::memcpy(record.data() + 60, &viewId, 4);
            Player* p = CharacterManager::GetInstance()->CreatePlayer(record.data());
            armatures.push_back(p->GetView()->GetArmature());
            if (shown) {
                p->SetCell(MapCell(cell[0], cell[1]));
                // Entering the running scene schedules the armature's update as below.
                layer->addChild(p->GetView());
            } else {
                // What the armature's entering a running scene does: the scheduler's walk updates it.
                director->getScheduler()->scheduleUpdateForTarget(armatures.back(), 0, false);
            }
        }
    }
    ~World()
    {
        if (!ready) {
            return;
        }
        if (scene) {
            scene->onExit();
            scene->cleanup();
            scene->release();
        } else {
            for (TargetedTouchArmature* a : armatures) {
                director->getScheduler()->unscheduleUpdateForTarget(a);
            }
        }
        CharacterManager::DestroyInstance();
        GameMapManager::DestroyInstance();
        EMArmatureDataManager::purge();
        ArmatureHelper::DestroyInstance();
        EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        texture->release();
        if (shadow) {
            EMTextureCache::sharedTextureCache()->removeTextureForKey("shadow.png");
            shadow->release();
        }
    }

    // One frame of the shown map: the update, then the visit and draw of the scene into one pixel.
    void DrawFrame()
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        mkGLPushMatrix();
        scene->visit();
        mkGLPopMatrix();
        glFinish();
        glDisable(GL_SCISSOR_TEST);
    }

    // The armature, its frame, and the catalogue entry that makes its export "exist".
    void Define(const std::string& name)
    {
        EMDictionary* f = EMDictionary::create();
        f->setObject(EMString::create("{{0,0},{16,24}}"), "frame");
        f->setObject(EMString::create("{0,0}"), "offset");
        f->setObject(EMString::create("{16,24}"), "sourceSize");
        EMDictionary* frames = EMDictionary::create();
        frames->setObject(f, name + "_f.png");
        EMDictionary* meta = EMDictionary::create();
        meta->setObject(EMString::create("1"), "format");
        EMDictionary* sheet = EMDictionary::create();
        sheet->setObject(frames, "frames");
        sheet->setObject(meta, "metadata");
        EMSpriteFrameCache::sharedSpriteFrameCache()->addFramesFromDictionary(sheet, texture);
        EMArmatureData* armature = new EMArmatureData();
        armature->init();
        armature->name = name;
        armature->version = 1.0f;
        EMBoneData* bone = new EMBoneData();
        bone->init();
        bone->name = name;
        bone->y = 12;
        EMDisplayData* display = new EMSpriteDisplayData();
        display->displayName = name + "_f.png";
        bone->addDisplayData(display);
        display->release();
        armature->addBoneData(bone);
        bone->release();
        EMAnimationData* animation = new EMAnimationData();
        animation->name = name;
        EMMovementData* m = new EMMovementData();
        m->name = "m";
        m->duration = 30;
        m->loop = true;
        EMMovementBoneData* mb = new EMMovementBoneData();
        mb->init();
        mb->name = name;
        for (int index : { 0, 15, 30 }) {
            EMFrameData* f = new EMFrameData();
            f->frameIndex = index;
            f->y = index == 15 ? 4.0f : 0.0f;
            mb->addFrameData(f);
            f->release();
        }
        m->addMovementBoneData(mb);
        mb->release();
        animation->addMovement(m);
        m->release();
        EMArmatureDataManager::sharedArmatureDataManager()->addArmatureData(name, armature);
        EMArmatureDataManager::sharedArmatureDataManager()->addAnimationData(name, animation);
        armature->release();
        animation->release();
        EMResourceInfo info;
        info.name = name + ".ExportJson";
        info.sourcePath = info.name;
        EMResourceManager::sharedResourceManager()->addResource(info.name.c_str(), nullptr, info);
    }

    EMTexture2D* texture = nullptr;
    EMTexture2D* shadow = nullptr;
    EMScene* scene = nullptr;
    MapInteractiveLayer* layer = nullptr;
    std::vector<TargetedTouchArmature*> armatures;
};

void Report(benchmark::State& state, World& world, size_t requestsBefore)
{
    size_t changed = 0;
    CharacterManager::CharacterMap* players = CharacterManager::GetInstance()->GetCharacterMap(1);
    size_t i = 0;
    for (auto& entry : *players) {
        changed += entry.second->GetView()->GetArmature() != world.armatures[i++] ? 1 : 0;
    }
    state.counters["changed_armatures"] = double(changed);
    state.counters["load_requests"] = double(CharacterManager::GetInstance()->GetLoadRequestCount() - requestsBefore);
}

void BM_ArmaturesAlone(benchmark::State& state)
{
    World world;
    if (!world.ready) {
        state.SkipWithError("no headless surface");
        return;
    }
    for (auto _ : state) {
        world.director->getScheduler()->update(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_ArmaturesAlone)->Unit(benchmark::kMicrosecond);

void BM_ManagerAndArmatures(benchmark::State& state)
{
    World world;
    if (!world.ready) {
        state.SkipWithError("no headless surface");
        return;
    }
    CharacterManager* manager = CharacterManager::GetInstance();
    const size_t requests = manager->GetLoadRequestCount();
    for (auto _ : state) {
        manager->Update(1.0f / 60.0f);
        world.director->getScheduler()->update(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    Report(state, world, requests);
}
BENCHMARK(BM_ManagerAndArmatures)->Unit(benchmark::kMicrosecond);

// The fastest of `frames` frames of the manager's and the armatures' update in a new crowd.
double CrowdFrame(int characters, int frames)
{
    World world(characters);
    if (!world.ready) {
        return 0;
    }
    CharacterManager* manager = CharacterManager::GetInstance();
    double best = 1e30;
    for (int f = 0; f < frames; ++f) {
        const auto start = std::chrono::steady_clock::now();
        manager->Update(1.0f / 60.0f);
        world.director->getScheduler()->update(1.0f / 60.0f);
        best = std::min(best, bench::SecondsSince(start));
    }
    return best;
}

void BM_CrowdGrowth(benchmark::State& state)
{
    const int sizes[] = { 200, 2000, 20000 };
    double best[3] = { 1e30, 1e30, 1e30 };
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 3; ++i) {
                // The frames of a larger crowd take longer: about the same time for each size.
                const double frame = CrowdFrame(sizes[i], i == 2 ? 20 : i == 1 ? 60 : 200);
                if (frame <= 0) {
                    state.SkipWithError("no headless surface");
                    return;
                }
                best[i] = std::min(best[i], frame);
            }
        }
    }
    state.counters["ms_200"] = best[0] * 1e3;
    state.counters["ms_2000"] = best[1] * 1e3;
    state.counters["ms_20000"] = best[2] * 1e3;
    state.counters["us_a_player_20000"] = best[2] * 1e6 / sizes[2];
    state.counters["growth_200_2000"] = best[1] / best[0];
    state.counters["growth_2000_20000"] = best[2] / best[1];
    state.counters["growth_goal"] = 12;
    state.counters["ms_2000_goal"] = 1.0;
}
BENCHMARK(BM_CrowdGrowth)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

struct ShownFrame
{
    double frame = 1e30;  // update, visit and draw
    double update = 1e30; // the update alone, in the frames between
    double draws = 0;     // draw calls of a frame
};

// The fastest of `frames` frames of a new shown crowd, drawn and update-only in turn.
bool ShownCrowd(int characters, int frames, ShownFrame& best)
{
    World world(characters, true);
    if (!world.ready) {
        return false;
    }
    CharacterManager* manager = CharacterManager::GetInstance();
    // The first frames load the views' pictures and lay their names out.
    for (int f = 0; f < 3; ++f) {
        manager->Update(1.0f / 60.0f);
        world.director->getScheduler()->update(1.0f / 60.0f);
        world.DrawFrame();
    }
    for (int f = 0; f < frames; ++f) {
        auto start = std::chrono::steady_clock::now();
        manager->Update(1.0f / 60.0f);
        world.director->getScheduler()->update(1.0f / 60.0f);
        best.update = std::min(best.update, bench::SecondsSince(start));
        const unsigned drawsBefore = g_uNumberOfDraws;
        start = std::chrono::steady_clock::now();
        manager->Update(1.0f / 60.0f);
        world.director->getScheduler()->update(1.0f / 60.0f);
        world.DrawFrame();
        best.frame = std::min(best.frame, bench::SecondsSince(start));
        best.draws = double(g_uNumberOfDraws - drawsBefore);
    }
    return true;
}

void BM_ShownCrowd(benchmark::State& state)
{
    const int sizes[] = { 0, 200, 2000, 20000 };
    ShownFrame best[4];
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 4; ++i) {
                if (!ShownCrowd(sizes[i], i == 3 ? 10 : i == 2 ? 40 : 150, best[i])) {
                    state.SkipWithError("no headless surface");
                    return;
                }
            }
        }
    }
    state.counters["empty_ms"] = best[0].frame * 1e3;
    state.counters["ms_200"] = best[1].frame * 1e3;
    state.counters["ms_2000"] = best[2].frame * 1e3;
    state.counters["ms_20000"] = best[3].frame * 1e3;
    state.counters["update_ms_2000"] = best[2].update * 1e3;
    state.counters["update_ms_20000"] = best[3].update * 1e3;
    state.counters["draws_200"] = best[1].draws;
    state.counters["draws_2000"] = best[2].draws;
    state.counters["draws_20000"] = best[3].draws;
    state.counters["growth_200_2000"] = best[2].frame / best[1].frame;
    state.counters["growth_2000_20000"] = best[3].frame / best[2].frame;
    state.counters["growth_goal"] = 12;
    state.counters["ms_2000_goal"] = 4.0;
}
BENCHMARK(BM_ShownCrowd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
