// The ground of the character tests: the director on a 64 x 64 headless surface, a private file
// layer whose resources are entries of one package named in the resource manager's catalogue,
// armature exports made in the test (a sprite bone named like the armature over a one-colour
// sheet, one colour per motion), the map's geometry set on the map manager, and a teardown that
// drops every singleton the characters made. Each test runs in its own process.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../../ember/files/PackageWriter.h"
#include "ArmatureHelper.h"
#include "BWRichFontFactory.h"
#include "CharacterManager.h"
#include "EMArmatureDataManager.h"
#include "EMAutoreleasePool.h"
#include "EMConfiguration.h"
#include "EMDataReaderHelper.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceManager.h"
#include "EMScheduler.h"
#include "EMSpriteFrameCache.h"
#include "EMTestScene.h"
#include "EMTestTextures.h"
#include "EMTextureCache.h"
#include "EMDatas.h"
#include "EMTexture2D.h"
#include "GameMapManager.h"

namespace chartest {

constexpr float kFrame = 1.0f / 60.0f;

// A 96-byte player record.
inline std::vector<uint8_t> PlayerRecord(uint64_t id, const std::string& name, uint32_t viewId, int32_t cellX,
                                         int32_t cellY, uint32_t vip = 0)
{
    std::vector<uint8_t> r(96, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) r[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, uint32_t(id));
    put32(4, uint32_t(id >> 32));
    put32(8, 7);
    std::memcpy(r.data() + 12, name.data(), std::min<size_t>(name.size(), 32));
    put32(44, 1);
    put32(48, uint32_t(cellX));
    put32(52, uint32_t(cellY));
    put32(56, 1);
    put32(60, viewId);
    put32(92, vip);
    return r;
}

class CharacterFixture : public ember::test::EMDirectorFixture
{
protected:
    CharacterFixture() : EMDirectorFixture(64, 64) {}

    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "emchar-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(&tmpl[0]));
        m_root = tmpl + "/";
        // The install's folder only: the file utilities make the caches' writable root on a first start.
        std::filesystem::create_directories(m_root + "bundle/Resource");
        ::setenv("EM_CACHES_PATH", (m_root + "caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (m_root + "bundle").c_str(), 1);
        EMDirectorFixture::SetUp();
        ember::EMConfiguration::sharedConfiguration()->gatherGPUInfo();
        // The label's font file is not shipped: the system font stands in.
        ember::brightwork::BWRichFontFactory::GetInstance()->SetSystemFontLocator(LocateDejaVu);
    }

    static bool LocateDejaVu(std::string& path, long& index)
    {
        path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        index = 0;
        return true;
    }

    void TearDown() override
    {
        CharacterManager::DestroyInstance();
        GameMapManager::DestroyInstance();
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        ember::extension::EMArmatureDataManager::purge();
        ArmatureHelper::DestroyInstance();
        ember::EMSpriteFrameCache::purgeSharedSpriteFrameCache();
        ember::EMResourceManager::purgeSharedManager();
        ember::EMTextureCache::purgeSharedTextureCache();
        ember::brightwork::BWRichFontFactory::DestroyInstance();
        EMDirectorFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // The package is rewritten whole after every change; the catalogue names the file.
    void AddFile(const std::string& name, const std::string& bytes)
    {
        m_entries[name] = bytes;
        std::vector<testpkg::Entry> entries;
        for (const auto& e : m_entries) {
            testpkg::Entry entry;
            entry.name = e.first;
            entry.data = e.second;
            entry.compressed = e.second.size() > 64;
            entries.push_back(entry);
        }
        ember::EMPlatformFileUtils* files = ember::EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
        const std::string path = files->getBundleRootPath() + files->getPackageDirectory(0) + kPackage;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::string package = testpkg::buildPackage(entries);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(package.data(), std::streamsize(package.size()));
        out.close();
        ember::EMResourceInfo info;
        info.name = name;
        info.sourcePath = name;
        info.package = kPackage;
        ember::EMResourceManager::sharedResourceManager()->addResource(name.c_str(), nullptr, info);
    }

    void AddPng(const std::string& name, int w, int h, uint32_t rgba)
    {
        std::vector<unsigned char> png = ember::test::EMTestEncodePng(w, h, std::vector<uint32_t>(size_t(w * h), rgba));
        AddFile(name, std::string(png.begin(), png.end()));
    }

    // The export text of an armature `name` whose bone `name` shows the w x h frame "<name>_f.png",
    // its centre `lift` points above the armature's origin; one movement of 10 frames.
    static std::string ExportText(const std::string& name, bool loop, int lift)
    {
        return R"({"armature_data":[{"name":")" + name + R"(","version":1.0,"bone_data":[{"name":")" + name +
               R"(","y":)" + std::to_string(lift) + R"(,"display_data":[{"displayType":0,"name":")" + name +
               R"(_f.png"}]}]}],"animation_data":[{"name":")" + name + R"(","mov_data":[{"name":"m","dr":10,"lp":)" +
               (loop ? "1" : "0") + R"(,"mov_bone_data":[{"name":")" + name +
               R"(","frame_data":[{"fi":0,"dI":0},{"fi":10,"dI":0}]}]}]}],"config_file_path":[")" + name +
               R"(.png"]})";
    }

    // "<name>.ExportJson" with its sheet "<name>.plist" and image "<name>.png" in one colour.
    void AddExport(const std::string& name, uint32_t rgba, bool loop = true, int w = 16, int h = 24)
    {
        AddFile(name + ".ExportJson", ExportText(name, loop, h / 2));
        const std::string size = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
        AddFile(name + ".plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict><key>" +
                    name + "_f.png</key><dict><key>frame</key><string>{{0,0}," + size +
                    "}</string><key>offset</key><string>{0,0}</string><key>sourceSize</key><string>" + size +
                    "</string></dict></dict><key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
                    "</dict></plist>\n");
        AddPng(name + ".png", w, h, rgba);
    }

    // Frames of the director's scheduler until the armature loader has handed over what it was asked
    // for; waits only for the worker's reads, bounded in time.
    void DrainArmatureLoader()
    {
        ember::extension::EMDataReaderHelper* reader = ember::extension::EMDataReaderHelper::sharedDataReaderHelper();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            director->getScheduler()->update(kFrame);
            // The scheduler holds the reader while its hand-over step is scheduled.
            if (reader->retainCount() <= 1) {
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "armature loader did not finish";
                break;
            }
            std::this_thread::yield();
        }
    }

    // Registers the armature `name` in memory: one bone `bone` at (x, y) showing `display` (a w x h
    // sprite frame of one colour made here; "@other" shows the armature "other"), one movement "m"
    // of 10 frames.
    void DefineArmature(const std::string& name, const std::string& bone, const std::string& display,
                        uint32_t rgba = 0xFF0000FF, float x = 0, float y = 12, bool loop = true, int w = 16,
                        int h = 24)
    {
        using namespace ember::extension;
        EMArmatureData* armature = new EMArmatureData();
        armature->init();
        armature->name = name;
        armature->version = 1.0f;
        EMBoneData* b = new EMBoneData();
        b->init();
        b->name = bone;
        b->x = x;
        b->y = y;
        EMDisplayData* data = nullptr;
        if (!display.empty() && display[0] == '@') {
            data = new EMArmatureDisplayData();
            data->displayName = display.substr(1);
        } else {
            data = new EMSpriteDisplayData();
            data->displayName = display;
            ember::EMTexture2D* texture = ember::test::EMTestSolidTexture(
                w, h, uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba));
            ember::test::EMTestAddSpriteFrame(display, texture, 0, 0, w, h);
        }
        b->addDisplayData(data);
        data->release();
        armature->addBoneData(b);
        b->release();
        EMAnimationData* animation = new EMAnimationData();
        animation->name = name;
        EMMovementData* m = new EMMovementData();
        m->name = "m";
        m->duration = 10;
        m->loop = loop;
        EMMovementBoneData* mb = new EMMovementBoneData();
        mb->init();
        mb->name = bone;
        for (int index : { 0, 10 }) {
            EMFrameData* f = new EMFrameData();
            f->frameIndex = index;
            f->x = 0;
            f->y = 0;
            f->displayIndex = 0;
            mb->addFrameData(f);
            f->release();
        }
        m->addMovementBoneData(mb);
        mb->release();
        animation->addMovement(m);
        m->release();
        EMArmatureDataManager* manager = EMArmatureDataManager::sharedArmatureDataManager();
        manager->addArmatureData(name, armature);
        manager->addAnimationData(name, animation);
        armature->release();
        animation->release();
    }

    // The placeholder registered in memory and known to the helper as loaded.
    void DefinePlaceholder(uint32_t rgba = 0x808080FF)
    {
        DefineArmature("default_motion", "default_motion", "default_motion_f.png", rgba);
        ArmatureHelper::GetInstance()->OnDefaultMotionLoaded("default_motion.ExportJson", "default_motion.ExportJson",
                                                              {}, 1.0f);
    }

    // Clears, visits the node and leaves the result in the surface.
    void Render(ember::EMNode* node)
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
        glFinish();
    }

    static constexpr const char* kPackage = "test.pkg";
    std::map<std::string, std::string> m_entries;
    std::string m_root;
};

} // namespace chartest
