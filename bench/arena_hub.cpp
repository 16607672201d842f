// The arena hub's fill on the 960x640 headless surface: the open hub ("ArenaWnd" from Arena.xml)
// alone, beside the same hub filled on every frame as its state reply fills it (ranks, power,
// counts, five defence cards with heroes, ten target cards, the unused textures dropped after the
// fill and after each card). One iteration is one frame of 1/60 s: timers and actions, the
// controllers' updates, the notifications, the draw and glFinish; in the second case the fill and
// the reload of both grids run in the frame. The counters give the median and the 99th percentile
// of the frame in ms. Both cases share one hub, opened once, so they run in their registered order.
#include "../tests/ember/images/ImageFixtures.cpp"
#include "../tests/support/EMTestPackage.h"

#include "ArenaController.h"
#include "ArenaData.h"
#include "BWNotificationCenter.h"
#include "BWRichFontFactory.h"
#include "BWUIGridView.h"
#include "BWUILayer.h"
#include "BWUILayerNode.h"
#include "BWUISystem.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "EAGLView.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EMScene.h"
#include "EMScheduler.h"
#include "FormationInfoData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameScreenFactories.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"

#include <GLES2/gl2.h>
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

const int kWidth = 960;
const int kHeight = 640;
const int kTargets = 10;
const float kFrame = 1.0f / 60.0f;
const char kMask[] = "ArenaWnd/ArenaFrame/Panel_Windows/Panel_Window_Mask/";

bool LocateDejaVu(std::string& path, long& index)
{
    path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    index = 0;
    return true;
}

std::string ReadResource(const std::string& path)
{
    std::ifstream in(std::string(EM_RESOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct World
{
    World()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-arena-XXXXXX").string();
        if (!::mkdtemp(&tmpl[0])) {
            return;
        }
        dir = tmpl + "/";
        ::setenv("EM_CACHES_PATH", (dir + "caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (dir + "bundle").c_str(), 1);
        ::setenv("EM_DOCUMENTS_PATH", (dir + "documents").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir + "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir + "config").c_str(), 1);
        std::filesystem::create_directories(dir + "caches");
        std::filesystem::create_directories(dir + "bundle");
        std::filesystem::create_directories(EMFileUtils::sharedFileUtils()->getWritableRootPath());
        view = EAGLView::viewWithHeadlessSurface(kWidth, kHeight);
        if (!view) {
            return;
        }
        BWRichFontFactory::GetInstance()->SetSystemFontLocator(LocateDejaVu);
        director = EMDirector::sharedDirector();
        EMEGLView::sharedOpenGLView()->setFrameSize(float(kWidth), float(kHeight));
        director->setOpenGLView(EMEGLView::sharedOpenGLView());
        director->setProjection(emProjection2D);
        if (!BWUISystem::GetInstance()->Initialize(float(kWidth), float(kHeight), 1)) {
            return;
        }
        scene = EMScene::create();
        scene->retain();
        scene->addChild(BWUILayerAsNode(BWUISystem::GetInstance()->GetRootLayer()), 200000);
        director->runWithScene(scene);
        director->drawScene();
        BWUISystem::GetInstance()->GetRootLayer()->SetInputBlocked(false);

        Put("Language.xml", ReadResource("Language.xml"));
        GameConfig::GetInstance()->GetConfig<LanguageConfig>()->LoadSync();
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

    void Put(const std::string& name, const std::string& text)
    {
        entries[name] = text;
        std::vector<testpkg::Entry> list;
        for (const auto& e : entries) {
            testpkg::Entry entry;
            entry.name = e.first;
            entry.data = e.second;
            entry.compressed = e.second.size() > 64;
            list.push_back(entry);
        }
        const std::string path = EMFileUtils::sharedFileUtils()->getResourceRootPath() + "bench.pkg";
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string bytes = testpkg::buildPackage(list);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        EMResourceInfo info;
        info.name = name;
        info.sourcePath = name;
        info.package = "bench.pkg";
        EMResourceManager::sharedResourceManager()->addResource(name.c_str(), nullptr, info);
    }

    void AddImage(const std::string& name, unsigned char r, unsigned char g, unsigned char b, int w = 4, int h = 4)
    {
        const std::vector<unsigned char> png = imgtest::encodePNG(imgtest::solid(w, h, r, g, b, 255), w, h, true);
        Put(name, std::string(png.begin(), png.end()));
    }

    bool OpenHub()
    {
        const std::string text = ReadResource("layout/Arena.xml");
        for (size_t at = text.find(".png"); at != std::string::npos; at = text.find(".png", at + 4)) {
            const size_t from = text.find_last_of("\"", at) + 1;
            const std::string name = text.substr(from, at + 4 - from);
            if (!entries.count(name)) {
                AddImage(name, 90, 90, 90, 160, 24);
            }
        }
        Put("Arena.xml", text);
        GameControllerManager* controllers = GameControllerManager::GetInstance();
        auto* factory = FindGameScreenFactoryMaker("ArenaWnd")("Arena.xml", "ArenaWnd");
        if (!controllers->RegisterControllerFactory(factory)) {
            delete factory;
        }
        hub = dynamic_cast<ArenaController*>(controllers->GetController("ArenaWnd"));
        if (!hub || !controllers->OpenController("ArenaWnd", nullptr)) {
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!hub->GetWindow() && hub->IsOpening() && std::chrono::steady_clock::now() < deadline) {
            Frame(0);
            std::this_thread::yield();
        }
        for (int i = 0; i < 30 && !hub->IsOpened(); ++i) {
            Frame(0.01f);
        }
        defence = dynamic_cast<BWUIGridView*>(
            BWUISystem::GetInstance()->FindWidget((std::string(kMask) + "down_bg/bg_1/FormationGridView").c_str()));
        targets = dynamic_cast<BWUIGridView*>(
            BWUISystem::GetInstance()->FindWidget((std::string(kMask) + "right_bg/ChallengeGridView").c_str()));
        return hub->IsOpened() && defence && targets;
    }

    // The fill as the state reply runs it, with the delayed grid reloads done at once.
    void Fill()
    {
        hub->Fill();
        defence->ReloadData(false);
        targets->ReloadData(false);
    }

    void Frame(float dt)
    {
        director->getScheduler()->update(dt);
        GameControllerManager::GetInstance()->Update(dt);
        BWNotificationCenter::GetInstance()->DispatchNotifications();
    }

    void Draw()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        scene->visit();
        glFinish();
    }

    std::string dir;
    std::map<std::string, std::string> entries;
    EAGLView* view = nullptr;
    EMDirector* director = nullptr;
    EMScene* scene = nullptr;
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

double Percentile(std::vector<double> ms, double p)
{
    if (ms.empty()) {
        return 0;
    }
    std::sort(ms.begin(), ms.end());
    const size_t at = std::min(ms.size() - 1, size_t(p * double(ms.size() - 1) + 0.5));
    return ms[at];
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
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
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
