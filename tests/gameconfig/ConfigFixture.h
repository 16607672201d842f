// A private file layer for the configuration tests: the caches root points into a fresh temporary
// folder before the file utilities are first made, files are written loose into the writable root
// and named in the resource manager's catalogue. Each test runs in its own process, so the
// singletons start fresh; TearDown drops them in dependency order.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <map>
#include <vector>

#include "../ember/files/PackageWriter.h"
#include "EMDirector.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EMScheduler.h"
#include "GameConfig.h"

namespace cfgtest {

// Well-formed start-up files.
inline const char* kLanguage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
    "  <s ID=\"20100256\" VALUE=\"Hero %s reached level %u\"/>\n"
    "  <s ID=\"100000\" VALUE=\"Version %s\"/>\n"
    "</root>\n";
inline const char* kServer =
    "<Server>\n"
    "  <CenterServer Addr=\"10.0.0.1\" Port=\"7000\"><M From=\"a\" To=\"b\"/></CenterServer>\n"
    "  <UpdateServer Addr=\"http://update/\"/>\n"
    "  <PayServer Addr=\"http://pay/%s\"/>\n"
    "</Server>\n";
inline const char* kBaseData =
    "<base>\n  <d key=\"DEFAULT_FONT_FILE\" value=\"font.ttf\"/>\n  <d key=\"MAX_TOAST_NUMS\" value=\"9\"/>\n</base>\n";

class ConfigFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gamecfg-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(&tmpl[0]));
        m_dir = tmpl + "/";
        ::setenv("EM_CACHES_PATH", (m_dir + "caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (m_dir + "bundle").c_str(), 1);
        std::filesystem::create_directories(m_dir + "caches");
        std::filesystem::create_directories(m_dir + "bundle");
        ember::EMPlatformFileProtocol* files = ember::EMFileUtils::sharedFileUtils();
        m_root = files->getWritableRootPath();
        ASSERT_EQ(0u, m_root.rfind(m_dir, 0)) << m_root;
        std::filesystem::create_directories(m_root);
    }

    void TearDown() override
    {
        GameConfig::DestroyInstance();
        ember::EMResourceManager::purgeSharedManager();
        ember::EMFileUtils::purgeFileUtils();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // A file as an entry of the one resource package (rewritten whole), catalogued unless told
    // otherwise.
    void Put(const std::string& name, const std::string& text, bool catalogue = true)
    {
        if (!catalogue) {
            // Outside the resource manager: a plain file in the writable root.
            std::ofstream(m_root + name, std::ios::binary | std::ios::trunc) << text;
            return;
        }
        m_entries[name] = text;
        WritePackage();
        ember::EMResourceInfo info;
        info.name = name;
        info.sourcePath = name;
        info.package = kPackage;
        ember::EMResourceManager::sharedResourceManager()->addResource(name.c_str(), nullptr, info);
    }

    // The catalogue still names the file; reading it fails.
    void Remove(const std::string& name)
    {
        m_entries.erase(name);
        WritePackage();
    }

    void WritePackage()
    {
        std::vector<testpkg::Entry> entries;
        for (const auto& e : m_entries) {
            testpkg::Entry entry;
            entry.name = e.first;
            entry.data = e.second;
            entry.compressed = e.second.size() > 64;
            entries.push_back(entry);
        }
        std::string path = ember::EMFileUtils::sharedFileUtils()->getResourceRootPath() + kPackage;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::string bytes = testpkg::buildPackage(entries);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    void PutStartFiles()
    {
        Put("Language.xml", kLanguage);
        Put("Server.xml", kServer);
        Put("base_data.xml", kBaseData);
    }

    // Every file the 24 tables register, each with a text its table accepts.
    void PutAllFiles()
    {
        PutStartFiles();
        for (const std::string& name : AllFileNames()) {
            if (name != "Language.xml" && name != "Server.xml" && name != "base_data.xml") {
                Put(name, ValidText(name));
            }
        }
    }

    // A small text the file's table accepts; files whose table keeps nothing yet take any XML.
    static std::string ValidText(const std::string& name)
    {
        static const std::map<std::string, std::string> texts = {
            {"Language.xml", kLanguage},
            {"Server.xml", kServer},
            {"base_data.xml", kBaseData},
            {"Report_NGFight_1.xml",
             "<REPORTS><HERO dbId=\"1\" cfgId=\"100\"><REPORT index=\"1\" time=\"0.5\"/></HERO></REPORTS>"},
            {"copy_section.xml", "<r><s id=\"1\" type=\"1\" begin_copy=\"1\" end_copy=\"1\"/></r>"},
            {"copy_node.xml", "<r><n id=\"1\" big_copy_id=\"1\" start_wave=\"1\" end_wave=\"1\"/></r>"},
            {"copy_wave.xml", "<r><w wave_id=\"1\" map_id=\"1\" enemy_1=\"1\"/></r>"},
            {"elite_copy_node.xml", "<r><n id=\"20000\" big_copy_id=\"2\"/></r>"},
            {"tbl_monster.xml", "<r><m id=\"1\" hero_id=\"100\"/></r>"},
            {"newbieguide_cfg.xml", "<r><s ID=\"1\" StepID=\"0\" StepIndex=\"1\"/></r>"},
            {"world.xml", "<r><w world_id=\"1\" target_map_id=\"1\"/></r>"},
            {"ngdlgcfg.xml", "<r><d id=\"1\" content=\"hello\"/></r>"},
            {"expedition_copy.xml", "<r><e id=\"1\" node_class=\"1\"/></r>"},
        };
        auto it = texts.find(name);
        return it == texts.end() ? std::string("<r/>") : it->second;
    }

    static std::vector<std::string> AllFileNames()
    {
        return {"Language.xml", "NameFilter.txt", "rand_name.xml", "hero.xml", "hero_star.xml", "hero_class.xml",
                "hero_init_attr.xml", "level_exp.xml", "skill.xml", "hero_fight_order.xml", "skill_effect.xml",
                "skill_lv.xml", "Server.xml", "base_data.xml", "map.xml", "map_npc.xml", "map_portal.xml",
                "equipment_compound.xml", "equipment_property.xml", "obj.xml", "enchanting_star.xml",
                "equipment_enchanting.xml", "Report_NGFight_1.xml", "copy_section.xml", "copy_node.xml",
                "copy_wave.xml", "elite_copy_node.xml", "tbl_monster.xml", "task_cfg.xml", "rune_property.xml",
                "rune_open.xml", "rune_extra.xml", "talent.xml", "buy_talent_point.xml", "npc.xml",
                "newbieguide_cfg.xml", "world.xml", "vip.xml", "ngdlgcfg.xml", "talent_point_price.xml",
                "expedition_copy.xml"};
    }

    // Steps frames until the file loader has delivered everything queued, waiting only for the
    // worker's reads; bounded in time.
    void DrainFileLoader()
    {
        ember::EMFileLoader& loader = ember::EMResourceManager::sharedResourceManager()->getFileLoader();
        ember::EMScheduler* scheduler = ember::EMDirector::sharedDirector()->getScheduler();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (loader.getPendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            if (loader.getQueuedResultCount() > 0) {
                scheduler->update(1.0f / 60.0f);
            } else {
                std::this_thread::yield();
            }
        }
        ASSERT_EQ(0, loader.getPendingCount());
    }

    static constexpr const char* kPackage = "config.pkg";
    std::map<std::string, std::string> m_entries;
    std::string m_dir;
    std::string m_root;
};

// An in-place parse writes into its text: each call gets its own NUL-terminated copy.
struct Bytes
{
    explicit Bytes(const std::string& text) : data(text.begin(), text.end()) { data.push_back(0); }
    unsigned char* get() { return data.data(); }
    int size() const { return static_cast<int>(data.size() - 1); }
    std::vector<unsigned char> data;
};

} // namespace cfgtest
