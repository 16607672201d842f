// The sample resource set as the build packs it (the bundle of the build tree): the catalogue reads
// through the resource loader, every table loads through the client's own readers without a single
// refused record or error line, the tables agree with each other and with the packed files, and
// the newer version the update server serves differs from the shipped one as the update expects; the
// login music and the button click play from the shipped sound files (heard on OpenAL's wave-file
// back end).
#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "../../extensions/audio/AudioTestSupport.h"
#include "AudioEngine.h"
#include "BWJsonUtil.h"
#include "BWUISystem.h"
#include "BaseDataConfig.h"
#include "ConfigRecords.h"
#include "CopyConfig.h"
#include "DynamicData.h"
#include "EMArmature.h"
#include "EMArmatureDataManager.h"
#include "EMConfiguration.h"
#include "EMDirector.h"
#include "EMFileLoader.h"
#include "EMScheduler.h"
#include "EMFileUtils.h"
#include "EMFileUtilsLinuxPlist.h"
#include "EMPackage.h"
#include "EMResourceManager.h"
#include "EMSpriteFrameCache.h"
#include "EMSystemFontLinux.h"
#include "EMString.h"
#include "EMTestGL.h"
#include "EMTextureCache.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "GuideTableCheck.h"
#include "HeroConfig.h"
#include "MD5.h"
#include "MapConfig.h"
#include "NewbieGuideConfig.h"
#include "NgDlgConfig.h"
#include "NpcConfig.h"
#include "ResourceLoader.h"
#include "SEAudioManager.h"
#include "SESoundEngine.h"
#include "ServerConfig.h"
#include "SkillConfig.h"
#include "TargetedTouchArmature.h"

#ifndef EM_SAMPLE_BUNDLE_DIR
#error "EM_SAMPLE_BUNDLE_DIR names the build tree's bundle folder"
#endif

namespace {

// Before the first audio call of the process: what plays is written to a wave file. (Its bundle
// folder is the fixture's, set again in SetUp.)
audiotest::WaveBackEnd g_waveOut;

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The update's file fingerprint, written here from its definition to check the packer's.
std::string Fingerprint(const std::string& bytes)
{
    std::string input = bytes;
    if (bytes.size() > 1280) {
        const size_t gap = (bytes.size() - 1280) / 4;
        input.clear();
        for (size_t offset : {size_t(0), 256 + gap, 512 + 2 * gap, 768 + 3 * gap, bytes.size() - 256}) {
            input += bytes.substr(offset, 256);
        }
    }
    MD5 md5;
    md5.Update(input.data(), input.size());
    md5.Final();
    char* hex = md5.HexDigest();
    std::string text = hex;
    delete[] hex;
    return text;
}

class SampleSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sampleset-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(&tmpl[0]));
        m_dir = tmpl + "/";
        ::setenv("EM_CACHES_PATH", (m_dir + "caches").c_str(), 1);
        ::setenv("EM_DOCUMENTS_PATH", (m_dir + "documents").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", EM_SAMPLE_BUNDLE_DIR, 1);
        ASSERT_TRUE(m_gl.isReady());
        ember::EMConfiguration::sharedConfiguration()->gatherGPUInfo();
        ASSERT_TRUE(std::filesystem::exists(std::string(EM_SAMPLE_BUNDLE_DIR) + "/Resource/res_hash"))
            << "build the bundle target first";
    }

    void TearDown() override
    {
        ember::extension::EMArmatureDataManager::purge();
        ember::EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        ResourceLoader::DestroyInstance();
        GameConfig::DestroyInstance();
        DynamicData::DestroyInstance();
        ember::EMResourceManager::purgeSharedManager();
        ember::EMTextureCache::purgeSharedTextureCache();
        ember::EMFileUtils::purgeFileUtils();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Reads the catalogue and loads every table; the log lines they wrote come back.
    std::string LoadEverything()
    {
        ::testing::internal::CaptureStdout();
        const bool initialized = ResourceLoader::GetInstance()->Initialize();
        const bool loaded = initialized && GameConfig::GetInstance()->LoadAllSync();
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(initialized) << log;
        EXPECT_TRUE(loaded) << log;
        EXPECT_TRUE(ResourceLoader::GetInstance()->IsIndexRead());
        return log;
    }

    static bool Known(const std::string& name)
    {
        return ember::EMResourceManager::sharedResourceManager()->findResource(name.c_str()) != nullptr;
    }

    template <typename T>
    static const T* Table()
    {
        return GameConfig::GetInstance()->GetConfig<T>();
    }

    std::string m_dir;
    ember::test::EMTestGL m_gl{8, 8};
};

TEST_F(SampleSetTest, EveryTableLoadsThroughTheClientsReadersWithoutALogLine)
{
    const std::string log = LoadEverything();
    // Any refused record, parse failure or empty file is an error line; the sample set has none.
    EXPECT_EQ("", log);
    EXPECT_EQ(0, GameConfig::GetInstance()->GetFailedFileCount());

    const ServerConfig* server = Table<ServerConfig>();
    ASSERT_NE(nullptr, server);
    EXPECT_STREQ("127.0.0.1", server->GetCenterServerAddr());
    EXPECT_EQ(17000, server->GetCenterServerPort());
    EXPECT_STREQ("http://127.0.0.1:17080/update", server->GetUpdateServerAddr());
    // The texts of the entrance screen are there by id.
    EXPECT_NE(nullptr, ember::EMResourceManager::sharedResourceManager()->getString("20100249"));
    EXPECT_NE(nullptr, ember::EMResourceManager::sharedResourceManager()->getString("100000"));
}

TEST_F(SampleSetTest, EveryGuideStepAndLineTheScreensStartIsThereAndEveryHoleIsOnItsLayout)
{
    LoadEverything();
    ::testing::internal::CaptureStdout();
    const std::vector<std::string> faults = GuideTableCheck::Run();
    const std::string log = ::testing::internal::GetCapturedStdout();
    std::string all;
    for (const std::string& fault : faults) {
        all += fault + "\n";
    }
    EXPECT_TRUE(faults.empty()) << all;
    EXPECT_EQ("", log);

    // Each stage the opening guide's first hour passes through is finished by a marked step.
    NewbieGuideConfig* steps = GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>();
    ASSERT_NE(nullptr, steps);
    std::set<unsigned int> finished;
    for (const NewbieGuideStep& step : steps->GetGuides().at(0)) {
        if (step.Remark) {
            EXPECT_TRUE(step.NeedSave) << step.StepIndex;
            finished.insert(step.StepType);
        }
    }
    for (unsigned int stage : {0u, 1u, 2u, 3u, 4u}) {
        EXPECT_EQ(1u, finished.count(stage)) << "stage " << stage;
    }
}

TEST_F(SampleSetTest, TheCheckNamesAMissingLineAStepAndAHoleOffItsLayout)
{
    LoadEverything();
    GameConfig* config = GameConfig::GetInstance();
    // Broken on purpose in the loaded tables: the first fight's line chains to nowhere, the
    // dungeon button's step points at a widget the main screen's layout lacks, and the hero
    // list's step is gone from the chain (its predecessor leads to a step without a row).
    NgDlgConfig* lines = config->GetConfig<NgDlgConfig>();
    NewbieGuideConfig* steps = config->GetConfig<NewbieGuideConfig>();
    ASSERT_TRUE(lines && steps);
    const_cast<NgDlgRow*>(lines->GetDialog(21))->has_next = true;
    const_cast<NgDlgRow*>(lines->GetDialog(21))->next_id = 9999;
    steps->GetGuideStep(0, 10)->ControlID = "CopyInfo/BtnGone";
    steps->GetGuideStep(0, 24)->NextStep = 2500;
    ::testing::internal::CaptureStdout();
    const std::vector<std::string> faults = GuideTableCheck::Run();
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(3u, faults.size());
    EXPECT_EQ("guide 0 step 10: \"CopyInfo/BtnGone\" is no widget path of \"MainWnd\"", faults[0]);
    EXPECT_EQ("guide 0 step 24 leads to step 2500, which has no row", faults[1]);
    EXPECT_EQ("dialogue line 9999 (a chained line) is missing", faults[2]);
    for (const std::string& fault : faults) {
        EXPECT_NE(std::string::npos, log.find("guide table: " + fault)) << log;
    }
}

TEST_F(SampleSetTest, TheCheckNamesACircleThatPointsAboveItsWidget)
{
    LoadEverything();
    NewbieGuideConfig* steps = GameConfig::GetInstance()->GetConfig<NewbieGuideConfig>();
    ASSERT_TRUE(steps);
    // The dungeon node's Fight as it was shipped once: a circle 160 wide on a button 70 high put
    // the hand and its ring 45 points over the button; the dungeon button's square takes a circle.
    steps->GetGuideStep(0, 12)->DrawType = 2;
    steps->GetGuideStep(0, 10)->DrawType = 2;
    ::testing::internal::CaptureStdout();
    const std::vector<std::string> faults = GuideTableCheck::Run();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::vector<std::string>({ "guide 0 step 12: the circle on \"CopyNodeWnd/BtnFight\" (160x70) points above it" }),
              faults);
}

TEST_F(SampleSetTest, TheCheckNamesASmallLineWhoseBubbleLeavesTheScreen)
{
    LoadEverything();
    NgDlgConfig* lines = GameConfig::GetInstance()->GetConfig<NgDlgConfig>();
    ASSERT_TRUE(lines);
    // The formation's line as it was shipped once: its 420-point bubble from x 620 ran off the right
    // edge; a right-hand bubble anchored at its right side must not start left of the screen either.
    const_cast<NgDlgRow*>(lines->GetDialog(23))->posx = 620;
    NgDlgRow* right = const_cast<NgDlgRow*>(lines->GetDialog(24));
    right->direction = 1;
    right->posx = 300;
    ::testing::internal::CaptureStdout();
    const std::vector<std::string> faults = GuideTableCheck::Run();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::vector<std::string>({ "dialogue line 23: its bubble at (620, 40) leaves the screen",
                                         "dialogue line 24: its bubble at (300, 400) leaves the screen" }),
              faults);
}

TEST_F(SampleSetTest, TablesAgreeWithEachOtherAndWithThePackedFiles)
{
    LoadEverything();
    const HeroConfig* heroes = Table<HeroConfig>();
    const SkillConfig* skills = Table<SkillConfig>();
    const CopyConfig* copies = Table<CopyConfig>();
    const MapConfig* maps = Table<MapConfig>();
    const GoodsConfig* goods = Table<GoodsConfig>();
    const NpcConfig* npcs = Table<NpcConfig>();
    ASSERT_TRUE(heroes && skills && copies && maps && goods && npcs);

    // Both leading actors exist, with views and avatars.
    for (int gender : {1, 2}) {
        EXPECT_NE(0u, heroes->GetLeaderViewId(gender)) << gender;
        EXPECT_TRUE(Known(heroes->GetLeaderAvatar(gender))) << gender;
    }
    ASSERT_GE(heroes->GetHeroMap().size(), 3u);
    for (const auto& entry : heroes->GetHeroMap()) {
        const HeroRow& hero = entry.second;
        EXPECT_TRUE(Known(hero.avatar)) << hero.hero_id;
        for (unsigned int skill : {hero.skill_0, hero.skill_1, hero.skill_2, hero.skill_3, hero.skill_4}) {
            if (skill != 0) {
                ASSERT_NE(nullptr, skills->GetSkill(skill)) << hero.hero_id << " " << skill;
                EXPECT_TRUE(Known(skills->GetSkill(skill)->skill_item_tex)) << skill;
            }
        }
        EXPECT_NE(nullptr, skills->GetHeroFightOrder(hero.hero_id, 1)) << hero.hero_id;
    }

    // The dungeon: every node's waves, every wave's monsters and every monster's hero exist.
    ASSERT_FALSE(copies->GetCopyNodes().empty());
    for (const auto& entry : copies->GetCopyNodes()) {
        const CopyNodeRow& node = entry.second;
        ASSERT_NE(0u, node.start_wave) << node.id;
        for (unsigned int w = node.start_wave; w <= node.end_wave; ++w) {
            const CopyWaveRow* wave = copies->GetCopyWave(w);
            ASSERT_NE(nullptr, wave) << node.id << " wave " << w;
            ASSERT_NE(nullptr, maps->GetMap(wave->map_id)) << w;
            for (unsigned int enemy : wave->enemies) {
                if (enemy != 0) {
                    const MonsterRow* monster = copies->GetMonster(enemy);
                    ASSERT_NE(nullptr, monster) << w << " " << enemy;
                    EXPECT_NE(nullptr, heroes->GetHero(monster->hero_id)) << enemy;
                }
            }
        }
        EXPECT_TRUE(node.item_1 == 0 || goods->GetGoods(node.item_1)) << node.id;
    }

    // The walkable map: its data file is packed and valid, its tiles are there, and its portal's
    // and NPC's files and pictures are packed too.
    const MapRow* town = maps->GetMap(1001);
    ASSERT_NE(nullptr, town);
    ASSERT_TRUE(Known(town->data_file));
    unsigned char* bytes = nullptr;
    int size = 0;
    ASSERT_TRUE(ember::EMResourceManager::sharedResourceManager()->getFileData(town->data_file.c_str(), bytes, size));
    rapidjson::Document map;
    ASSERT_TRUE(ember::brightwork::BWJsonUtil::Parse(&map, std::string(reinterpret_cast<char*>(bytes), size).c_str()));
    delete[] bytes;
    for (const char* key : {"MapW", "MapH", "CellW", "CellH", "CellX", "CellY", "PuzzleW", "PuzzleH"}) {
        ASSERT_TRUE(map.HasMember(key) && map[key].IsInt() && map[key].GetInt() > 0) << key;
    }
    EXPECT_EQ(map["MapW"].GetInt(), map["CellW"].GetInt() * map["CellX"].GetInt());
    EXPECT_EQ(map["MapH"].GetInt(), map["CellH"].GetInt() * map["CellY"].GetInt());
    ASSERT_TRUE(map["Masks"].IsArray());
    EXPECT_EQ(map["Masks"].Size(), rapidjson::SizeType(map["CellX"].GetInt() * map["CellY"].GetInt()));
    const std::string prefix = map["Prefix"].GetString();
    const std::string format = map["Fmt"].GetString();
    int layers = 0;
    for (const auto& layer : map["Layers"].GetArray()) {
        if (layer["cn"].GetInt() == 0 || layer["rn"].GetInt() == 0) {
            continue;
        }
        ++layers;
        EXPECT_EQ(map["MapW"].GetInt(), layer["cn"].GetInt() * map["PuzzleW"].GetInt());
        for (int row = layer["sr"].GetInt(); row <= layer["er"].GetInt(); ++row) {
            for (int column = layer["sc"].GetInt(); column <= layer["ec"].GetInt(); ++column) {
                const std::string tile = prefix + "_" + layer["k"].GetString() + "_" + std::to_string(row) + "_" +
                                         std::to_string(column) + "." + format;
                EXPECT_TRUE(Known(tile)) << tile;
            }
        }
    }
    EXPECT_EQ(2, layers);
    const MapConfig::PortalMap* portals = maps->GetMapPortals(1001);
    ASSERT_TRUE(portals && !portals->empty());
    for (const auto& portal : *portals) {
        EXPECT_TRUE(Known(portal.second.data_file)) << portal.first;
    }
    const MapNpcRow* placed = maps->GetMapNpc(1);
    ASSERT_NE(nullptr, placed);
    ASSERT_NE(nullptr, npcs->GetNpc(placed->npc_id));
    EXPECT_TRUE(Known(npcs->GetNpc(placed->npc_id)->bust));
    EXPECT_TRUE(Known(town->music_file));

    // The pictures and sounds the engine and the shell name themselves, and those of the base data.
    for (const char* name : {"missing_texture.png", "logo_lumo.png", "logo_tamsel.png"}) {
        EXPECT_TRUE(Known(name)) << name;
    }
    const BaseDataConfig* base = Table<BaseDataConfig>();
    ASSERT_NE(nullptr, base);
    for (const char* key : {"DEFAULT_CLICK_AUDIO_EFFECT", "DEFAULT_TASK_AUDIO_EFFECT", "BGM_LOGIN"}) {
        EXPECT_TRUE(Known(base->GetString(key, ""))) << key;
    }
    // The default font is the outline font fontconfig matches for the game's texts.
    std::string font;
    long face = 0;
    ASSERT_TRUE(ember::emLocateSystemCJKFont(font, face));
    EXPECT_EQ(std::filesystem::path(font).filename().string(), base->GetString("DEFAULT_FONT_FILE", "")) << font;
    for (const char* key : {"MARKET_MAP_ID", "COPY_COMMON_MAP_ID", "COPY_PK_MAP_ID"}) {
        EXPECT_NE(nullptr, maps->GetMap(base->GetUInt(key, 0))) << key;
    }
}

TEST_F(SampleSetTest, TheArmatureExportsAndTheirSheetsLoad)
{
    LoadEverything();
    ember::extension::EMArmatureDataManager* armatures =
        ember::extension::EMArmatureDataManager::sharedArmatureDataManager();
    struct Export
    {
        const char* name;
        const char* movement;
    };
    // The leading actor's stand and run and the placeholder shown while an export loads, figures of
    // one movement "m" each, the portal, the loading screen's runner.
    for (const Export& e : {Export{"1001_0_stand", "m"}, Export{"1001_0_run", "m"},
                            Export{"default_motion", "m"}, Export{"portal_gate", "stand"},
                            Export{"loading_runner", "run"}}) {
        ::testing::internal::CaptureStdout();
        armatures->addArmatureFileInfo(std::string(e.name) + ".ExportJson");
        EXPECT_EQ("", ::testing::internal::GetCapturedStdout()) << e.name;
        ASSERT_NE(nullptr, armatures->getArmatureData(e.name)) << e.name;
        ASSERT_NE(nullptr, armatures->getAnimationData(e.name)) << e.name;
        EXPECT_NE(nullptr, armatures->getAnimationData(e.name)->getMovement(e.movement)) << e.name;
    }
    // The sheet's frames name pictures inside the generated atlas.
    for (const char* frame : {"1001_0_stand_f.png", "1001_0_run_f.png", "default_motion_f.png", "portal_ring.png",
                              "loading_runner_ball.png"}) {
        EXPECT_NE(nullptr, ember::EMSpriteFrameCache::sharedSpriteFrameCache()->frameForName(frame)) << frame;
    }
}

// Idle and run motions go round until the fighter does something else, and the placeholder's loop
// ends its two-second stand-in; attacks, hits and deaths play once. The reader takes a loop only
// from the literal true, so a 1 in an export stops a stand after one pass.
TEST_F(SampleSetTest, EveryShippedStandWaitRunAndThePlaceholderLoopAndTheBlowsPlayOnce)
{
    LoadEverything();
    const std::string package = std::string(EM_SAMPLE_BUNDLE_DIR) + "/Resource/armature.pkg";
    ember::EMPackageHeader header;
    unsigned char* index = nullptr;
    FILE* file = ember::EMPackageOpen(package.c_str(), header, index);
    ASSERT_NE(nullptr, file) << package;
    std::fclose(file);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        const std::string name = ember::EMPackageDecodeEntry(index + i * ember::kEMPackageEntrySize).name;
        const std::string suffix = ".ExportJson";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            names.push_back(name.substr(0, name.size() - suffix.size()));
        }
    }
    ember::EMPackageFreeBuffer(index);
    const auto endsWith = [](const std::string& name, const char* tail) {
        const size_t n = std::strlen(tail);
        return name.size() > n && name.compare(name.size() - n, n, tail) == 0;
    };
    ember::extension::EMArmatureDataManager* armatures =
        ember::extension::EMArmatureDataManager::sharedArmatureDataManager();
    int looping = 0, once = 0;
    for (const std::string& name : names) {
        const bool loops = name == "default_motion" || endsWith(name, "_stand") || endsWith(name, "_wait") ||
                           endsWith(name, "_run");
        const bool blow = endsWith(name, "_hit") || endsWith(name, "_dead") || name.find("_attack") != std::string::npos;
        if (!loops && !blow) {
            continue;
        }
        armatures->addArmatureFileInfo((name + ".ExportJson").c_str());
        ember::extension::EMAnimationData* animation = armatures->getAnimationData(name);
        ASSERT_NE(nullptr, animation) << name;
        ASSERT_GT(animation->getMovementCount(), 0) << name;
        for (const std::string& movement : animation->movementOrder) {
            EXPECT_EQ(loops, animation->getMovement(movement)->loop) << name << " " << movement;
        }
        (loops ? looping : once) += 1;
    }
    // Every figure's stand or wait and run, the placeholder; the fighters' attacks, hits and deaths.
    EXPECT_GE(looping, 26);
    EXPECT_GE(once, 20);
}

TEST_F(SampleSetTest, TheLoadingPlaceholderKeepsItsPicturesWhenTheActorsArmatureIsUnloaded)
{
    LoadEverything();
    ember::extension::EMArmatureDataManager* armatures =
        ember::extension::EMArmatureDataManager::sharedArmatureDataManager();
    armatures->addArmatureFileInfo("default_motion.ExportJson");
    armatures->addArmatureFileInfo("1001_0_stand.ExportJson");
    // A character leaving the map drops its armature and its sheet's frames; a fighter whose export
    // is still loading shows the placeholder, which must still find its pictures then.
    armatures->removeArmatureFileInfo("1001_0_stand.ExportJson");
    ember::EMSpriteFrameCache::sharedSpriteFrameCache()->removeFramesFromPlist("1001_0_stand.plist");
    ember::extension::EMArmatureData* placeholder = armatures->getArmatureData("default_motion");
    ASSERT_NE(nullptr, placeholder);
    // One bone named like the armature, as every figure's.
    ember::extension::EMBoneData* data = placeholder->getBoneData("default_motion");
    ASSERT_NE(nullptr, data);
    ASSERT_GT(data->displays->count(), 0u);
    auto* display = static_cast<ember::extension::EMDisplayData*>(data->displays->objectAtIndex(0));
    EXPECT_NE(nullptr, ember::EMSpriteFrameCache::sharedSpriteFrameCache()->frameForName(display->displayName.c_str()))
        << display->displayName;
    // It stands in a figure's place: the same box as the leading actor's stand, feet on the ground.
    armatures->addArmatureFileInfo("1001_0_stand.ExportJson");
    ember::extension::EMArmature* shown = ember::extension::EMArmature::create("default_motion");
    ember::extension::EMArmature* figure = ember::extension::EMArmature::create("1001_0_stand");
    ASSERT_TRUE(shown && figure);
    const ember::EMBounds a = shown->boundingBox();
    const ember::EMBounds b = figure->boundingBox();
    EXPECT_FLOAT_EQ(b.origin.x, a.origin.x);
    EXPECT_FLOAT_EQ(b.origin.y, a.origin.y);
    EXPECT_FLOAT_EQ(b.size.width, a.size.width);
    EXPECT_FLOAT_EQ(b.size.height, a.size.height);
}

TEST_F(SampleSetTest, EveryPortalsRingIsFoundByTheBoneNamedLikeItsArmature)
{
    LoadEverything();
    const MapConfig* maps = Table<MapConfig>();
    ASSERT_NE(nullptr, maps);
    ember::extension::EMArmatureDataManager* armatures =
        ember::extension::EMArmatureDataManager::sharedArmatureDataManager();
    std::set<int> types;
    for (unsigned int mapId : {1001u, 1002u, 1003u, 1004u, 1005u}) {
        const MapConfig::PortalMap* portals = maps->GetMapPortals(mapId);
        if (!portals) {
            continue;
        }
        for (const auto& entry : *portals) {
            const std::string file = entry.second.data_file;
            const std::string name = file.substr(0, file.rfind('.'));
            armatures->addArmatureFileInfo(file.c_str());
            TargetedTouchArmature* armature = TargetedTouchArmature::create(name.c_str());
            ASSERT_NE(nullptr, armature) << name;
            // The map's hit test sizes the portal by this picture; a zero one is never touched.
            const ember::EMBounds ring = armature->GetBoneTextureRect(name.c_str());
            EXPECT_GT(ring.size.width, 0.0f) << name;
            EXPECT_GT(ring.size.height, 0.0f) << name;
            types.insert(entry.second.type);
        }
    }
    // The market's way out, the dungeon list, the world map, the market and the arena.
    EXPECT_EQ((std::set<int>{ 0, 1, 2, 3, 4 }), types);
}

TEST_F(SampleSetTest, ChannelFileAndThePackagesFingerprints)
{
    const std::string bundle = EM_SAMPLE_BUNDLE_DIR;
    const std::string channel = ReadWhole(bundle + "/channel.plist");
    ember::EMArray* values = ember::emPlistArrayFromData(channel.data(), channel.size());
    ASSERT_NE(nullptr, values);
    ASSERT_GE(values->count(), 1u);
    auto* first = dynamic_cast<ember::EMString*>(values->objectAtIndex(0));
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("6.1", first->getCString());
    values->release();

    // Both versions: the header words, and every entry's fingerprint and size are its package's.
    struct Version
    {
        std::string folder;
        uint32_t minor;
    };
    std::map<std::string, std::string> hashes[2];
    const Version versions[] = {{bundle + "/Resource/", 1}, {bundle + "-update/", 2}};
    for (int v = 0; v < 2; ++v) {
        const std::string list = ReadWhole(versions[v].folder + "res_hash");
        ember::EMResHashHeader header;
        unsigned char* text = nullptr;
        int32_t size = 0;
        ASSERT_EQ(1, ember::EMResHashDecode(reinterpret_cast<const unsigned char*>(list.data()), uint32_t(list.size()),
                                            header, text, size))
            << versions[v].folder;
        // Major, minor, build, then the design size at offsets 24 and 28.
        const uint32_t words[5] = {1, versions[v].minor, versions[v].minor, 960, 640};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(words[i], header.words[i]) << versions[v].folder << " word " << i;
        }
        rapidjson::Document document;
        ASSERT_TRUE(ember::brightwork::BWJsonUtil::Parse(&document, reinterpret_cast<const char*>(text)));
        ember::EMPackageFreeBuffer(text);
        for (const auto& entry : document["Datas"].GetObject()) {
            const std::string package = entry.value["Dst"].GetString();
            const std::string bytes = ReadWhole(versions[v].folder + package);
            ASSERT_FALSE(bytes.empty()) << package;
            EXPECT_EQ(Fingerprint(bytes), entry.value["Hash"].GetString()) << entry.name.GetString();
            EXPECT_EQ(int(bytes.size()), entry.value["Size"].GetInt()) << entry.name.GetString();
            hashes[v][package] = entry.value["Hash"].GetString();
        }
    }
    // The newer version changes the tables' package only, so one package is fetched.
    ASSERT_EQ(hashes[0].size(), hashes[1].size());
    std::set<std::string> changed;
    for (const auto& package : hashes[0]) {
        if (hashes[1][package.first] != package.second) {
            changed.insert(package.first);
        }
    }
    EXPECT_EQ(std::set<std::string>{"config.pkg"}, changed);
}

// The login scene's music and a button's click, named by the shipped base data, resolve to the
// shipped sound files and are heard.
TEST_F(SampleSetTest, TheLoginMusicPlaysFromTheShippedSoundFile)
{
    LoadEverything();
    const BaseDataConfig* base = Table<BaseDataConfig>();
    ASSERT_NE(nullptr, base);
    const char* music = base->GetString("BGM_LOGIN", "");
    ASSERT_STRNE("", music);
    const std::string path = ResolveAudioPath(music);
    ASSERT_EQ(std::string(EM_SAMPLE_BUNDLE_DIR) + "/Resource/" + music, path);
    ::testing::internal::CaptureStdout();
    PlayBackgroundMusic(music, true, true);
    audiotest::runFor(1.0, [] { ember::SEAudioManager::pump(); });
    ember::AudioEngine::end();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, log.find("cannot open")) << log;
    // The piece runs longer than the second heard: all of it sounds.
    const audiotest::Measure m = audiotest::measure(g_waveOut.wav);
    EXPECT_GT(m.length, 0.8);
    EXPECT_GT(m.peak, 0.1);
}

TEST_F(SampleSetTest, TheButtonClickPlaysFromTheShippedSoundFile)
{
    LoadEverything();
    const BaseDataConfig* base = Table<BaseDataConfig>();
    ASSERT_NE(nullptr, base);
    ember::brightwork::BWUISystem* ui = ember::brightwork::BWUISystem::GetInstance();
    ui->SetClickSoundFile(base->GetString("DEFAULT_CLICK_AUDIO_EFFECT", ""));
    ::testing::internal::CaptureStdout();
    EXPECT_NE(0u, ui->PlayClickSound());
    audiotest::wait(0.4);
    ember::AudioEngine::end();
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, log.find("cannot open")) << log;
    // A short tick: sixty milliseconds that die away.
    const audiotest::Measure m = audiotest::measure(g_waveOut.wav);
    EXPECT_GT(m.length, 0.02);
    EXPECT_LT(m.length, 0.2);
    EXPECT_GT(m.peak, 0.2);
    ember::brightwork::BWUISystem::DestroyInstance();
}

} // namespace

namespace {

struct LoadProgress : public GameConfigDelegate
{
    void OnConfigLoadProgress(int loaded, int total) override { reports.emplace_back(loaded, total); }
    std::vector<std::pair<int, int>> reports;
};

} // namespace

// A battle or a screen asks for every table while the loading screen's asynchronous load of the
// shipped set is still reading: the bar still counts each file once, one step at a time.
TEST_F(SampleSetTest, AFullLoadOfTheShippedSetReportsEachFileOnceInOrderWhenASyncLoadCutsIn)
{
    ASSERT_TRUE(ResourceLoader::GetInstance()->Initialize());
    GameConfig* config = GameConfig::GetInstance();
    LoadProgress progress;
    config->SetDelegate(&progress);
    config->LoadAllAsync();
    EXPECT_TRUE(config->LoadAllSync());
    ember::EMFileLoader& loader = ember::EMResourceManager::sharedResourceManager()->getFileLoader();
    ember::EMScheduler* scheduler = ember::EMDirector::sharedDirector()->getScheduler();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (loader.getPendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        scheduler->update(1.0f / 60.0f);
        std::this_thread::yield();
    }
    ASSERT_EQ(0, loader.getPendingCount());
    const int total = config->GetTotalFileCount();
    EXPECT_EQ(41, total);
    ASSERT_EQ(size_t(total), progress.reports.size());
    for (int i = 0; i < total; ++i) {
        EXPECT_EQ(std::make_pair(i + 1, total), progress.reports[size_t(i)]);
    }
    EXPECT_EQ(0, config->GetFailedFileCount());
    config->SetDelegate(nullptr);
}

namespace {

LPALCLOOPBACKOPENDEVICESOFT s_openLoopback = nullptr;
LPALCRENDERSAMPLESSOFT s_renderLoopback = nullptr;
const int kMusicRate = 22050;
// One channel of floats at the music's own rate: what the mixer renders is the file's samples,
// scaled by the gains, with no resampling and no dither in between.
const ALCint kLoopbackFormat[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                  ALC_FREQUENCY, kMusicRate, 0};

ALCdevice* OpenLoopback()
{
    return s_openLoopback(nullptr);
}

std::vector<float> DecodeWhole(const std::string& path, SF_INFO& info)
{
    info = SF_INFO();
    std::vector<float> samples;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        return samples;
    }
    samples.resize(size_t(info.frames) * size_t(info.channels));
    samples.resize(size_t(sf_readf_float(file, samples.data(), info.frames)) * size_t(info.channels));
    sf_close(file);
    return samples;
}

double LargestStep(const std::vector<float>& s, size_t from, size_t to)
{
    double top = 0.0;
    for (size_t i = from + 1; i < to; ++i) {
        top = std::max(top, double(std::fabs(s[i] - s[i - 1])));
    }
    return top;
}

} // namespace

// Each music the login, the maps and the battles name is its own piece of at least 30 s. Played by
// the engine's music player on a loopback device (mixed on demand, sample for sample) through its
// loop point, the last sample runs into the first: what sounds across the seam is the file's end
// and then its start, and the step between them is no larger than the steps inside the piece.
TEST_F(SampleSetTest, EveryMusicPlaysThroughItsLoopPointWithoutAStepAtTheSeam)
{
    s_openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    s_renderLoopback = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ASSERT_TRUE(s_openLoopback && s_renderLoopback);
    ember::SEAudioDeviceSeam seam;
    seam.openDevice = OpenLoopback;
    seam.contextAttributes = kLoopbackFormat;
    ember::SESoundEngine::setDeviceSeam(seam);

    LoadEverything();
    const BaseDataConfig* base = Table<BaseDataConfig>();
    const MapConfig* maps = Table<MapConfig>();
    ASSERT_TRUE(base && maps);
    const MapRow* town = maps->GetMap(1001);
    const MapRow* road = maps->GetMap(1002);
    const MapRow* battle = maps->GetMap(unsigned(base->GetInt("COPY_COMMON_MAP_ID", 0)));
    ASSERT_TRUE(town && road && battle);
    const std::set<std::string> own = {base->GetString("BGM_LOGIN", ""), town->music_file, road->music_file,
                                       battle->music_file};
    EXPECT_EQ(4u, own.size()) << "the login, the town, the other maps and the battle each have their own music";
    std::set<std::string> music(own.begin(), own.end());
    music.insert(base->GetString("BGM_SELECT_CHARACTER", ""));
    for (unsigned id = 1; id < 100000; ++id) {
        if (const MapRow* row = maps->GetMap(id)) {
            music.insert(row->music_file);
        }
    }

    ember::SEAudioManager* manager = ember::AudioEngine::sharedEngine()->audioManager();
    ALCdevice* device = ember::AudioEngine::sharedEngine()->soundEngine()->openALDevice();
    ASSERT_NE(nullptr, device);
    for (const std::string& name : music) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        SF_INFO info;
        const std::vector<float> file = DecodeWhole(ResolveAudioPath(name.c_str()), info);
        ASSERT_EQ(1, info.channels);
        ASSERT_EQ(kMusicRate, info.samplerate);
        const size_t n = file.size();
        EXPECT_GE(double(n) / kMusicRate, 30.0);

        // The whole piece and half a second past its end, pumped as the frame driver pumps.
        PlayBackgroundMusic(name.c_str(), true, true);
        ASSERT_TRUE(manager->isBackgroundMusicPlaying());
        std::vector<float> heard;
        std::vector<float> block(1024);
        while (heard.size() < n + kMusicRate / 2) {
            s_renderLoopback(device, block.data(), ALCsizei(block.size()));
            heard.insert(heard.end(), block.begin(), block.end());
            ember::SEAudioManager::pump();
        }
        StopBackgroundMusic();
        ember::SEAudioManager::pump();
        s_renderLoopback(device, block.data(), ALCsizei(block.size()));

        // Where the piece starts in what was heard, and at what gain.
        const size_t window = 4096;
        size_t start = 0;
        double best = -1.0, gain = 0.0;
        for (size_t o = 0; o < 4096; ++o) {
            double dot = 0.0, own2 = 0.0, err = 0.0;
            for (size_t i = 0; i < window; ++i) {
                dot += double(heard[o + i]) * file[i];
                own2 += double(file[i]) * file[i];
            }
            const double g = own2 > 0.0 ? dot / own2 : 0.0;
            for (size_t i = 0; i < window; ++i) {
                const double d = heard[o + i] - g * file[i];
                err += d * d;
            }
            if (g > 0.0 && (best < 0.0 || err < best)) {
                best = err;
                start = o;
                gain = g;
            }
        }
        ASSERT_GT(gain, 0.1);

        // Across the seam, 0.1 s either side: the end of the piece, then its start, nothing between.
        const size_t seam = start + n;
        const size_t around = kMusicRate / 10;
        double diff = 0.0, power = 0.0;
        for (size_t i = seam - around; i < seam + around; ++i) {
            const double want = gain * file[(i - start) % n];
            diff += (heard[i] - want) * (heard[i] - want);
            power += want * want;
        }
        EXPECT_LT(std::sqrt(diff / power), 0.01) << "what plays across the loop point is not the end running into the start";

        const double step = std::fabs(heard[seam] - heard[seam - 1]);
        const double inside = LargestStep(heard, start, seam);
        const double near = std::max(LargestStep(heard, seam - around, seam), LargestStep(heard, seam, seam + around));
        EXPECT_LE(step, inside) << "the seam's step against the largest inside the piece";
        EXPECT_LE(step, near) << "the seam's step against the largest of the 0.1 s either side";
        // The file's own samples: its last runs into its first.
        EXPECT_LE(std::fabs(file[0] - file[n - 1]), LargestStep(file, 0, n));
    }
    ember::AudioEngine::end();
    ember::SESoundEngine::setDeviceSeam(ember::SEAudioDeviceSeam());
}
