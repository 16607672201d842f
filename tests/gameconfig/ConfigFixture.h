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
        if (const char* given = std::getenv("EM_TEST_FIXTURE_DIR")) {
            // A child process of a test works in its parent's folders (and leaves them to it).
            tmpl = given;
        } else {
            ASSERT_NE(nullptr, ::mkdtemp(&tmpl[0]));
        }
        m_dir = tmpl + "/";
        ::setenv("EM_CACHES_PATH", (m_dir + "caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (m_dir + "bundle").c_str(), 1);
        // The player's data folder (the account store), never the tester's own.
        ::setenv("EM_DOCUMENTS_PATH", (m_dir + "documents").c_str(), 1);
        // The install's folder only: the caches folder is not there on a first start; the file
        // utilities make what they write into.
        std::filesystem::create_directories(m_dir + "bundle");
        ember::EMPlatformFileProtocol* files = ember::EMFileUtils::sharedFileUtils();
        m_root = files->getWritableRootPath();
        ASSERT_EQ(0u, m_root.rfind(m_dir, 0)) << m_root;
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
            {"rand_name.xml", "<r><n family_name=\"Stone\" last_name=\"Brook\"/></r>"},
            {"hero.xml", "<r><h hero_id=\"100101\" view_id=\"7\" name=\"Lead\" avatar=\"lead.png\"/></r>"},
            {"hero_star.xml", "<r><s hero_id=\"100101\" star=\"1\" next_star_req_item_amount=\"10\"/></r>"},
            {"hero_class.xml", "<r><c hero_id=\"100101\" class=\"1\" colour=\"1\"/></r>"},
            {"hero_init_attr.xml", "<r><a id=\"7\" data0=\"3001\"/><a id=\"8\" data0=\"3002\"/></r>"},
            {"level_exp.xml", "<r><l lv=\"1\" exp=\"100\" hero_exp=\"50\"/><l lv=\"2\" exp=\"200\" hero_exp=\"90\"/></r>"},
            {"map.xml", "<r><m map_id=\"1\" name=\"Town\" data_file=\"town.json\"/></r>"},
            {"map_npc.xml", "<r><n map_npc_id=\"1\" npc_id=\"1\" map_id=\"1\"/></r>"},
            {"map_portal.xml", "<r><p portal_id=\"1\" map_id=\"1\" type=\"2\" data_file=\"portal.json\"/></r>"},
            {"equipment_compound.xml", "<r><c id=\"5001\" item_1=\"4001\" num_1=\"2\" silver=\"100\"/></r>"},
            {"equipment_property.xml", "<r><p equip_attr_id=\"1\" data_1=\"3\" value_1=\"5\"/></r>"},
            {"obj.xml", "<r><o obj_id=\"4001\" name=\"Stone\"/></r>"},
            {"task_cfg.xml", "<r><t task_id=\"1\" name=\"First\" num=\"1\"/></r>"},
            {"npc.xml", "<r><n npc_id=\"1\" view_id=\"9\" name=\"Elder\"/></r>"},
            {"vip.xml", "<r><v id=\"1\" level=\"0\"/><v id=\"2\" level=\"1\" exp=\"100\"/></r>"},
            {"skill.xml", "<r><s skill_id=\"100\" damage_type=\"5\" effect_1=\"10\" name=\"Strike\"/></r>"},
            {"hero_fight_order.xml", "<r><o hero_id=\"1\" hero_skill_nums=\"1\" skill_1=\"100\"/></r>"},
            {"skill_effect.xml", "<r><e skill_effect_id=\"10\" base_data=\"5\" data_type=\"1\" property_type=\"3\"/></r>"},
            {"skill_lv.xml", "<r><l skill_id=\"100\" basc_silver=\"10\"/></r>"},
            {"enchanting_star.xml", "<r><s color_id=\"2\" star=\"1\" exp=\"10\" silver=\"5\"/></r>"},
            {"equipment_enchanting.xml", "<r><a magic_attr_id=\"3\" dscp=\"Power\" color_2=\"5\"/></r>"},
            {"rune_property.xml", "<r><u id=\"1\" class=\"1\" data_1=\"3\" value_1=\"4\"/></r>"},
            {"rune_open.xml", "<r><o id=\"1\" pos=\"1\"/></r>"},
            {"rune_extra.xml", "<r><x id=\"1\" hero_cfg_id=\"1\" skill_cfg_id_1=\"100\" class_to_lv_1=\"1\"/></r>"},
            {"talent.xml", "<r><t talent_id=\"1\" type=\"1\" name=\"Might\" property_type=\"3\" max_lv=\"10\" up_need=\"1\"/></r>"},
            {"buy_talent_point.xml", "<r><b id=\"1\" min_lv=\"1\" max_lv=\"99\" buy_num=\"5\"/></r>"},
            {"talent_point_price.xml", "<r><p id=\"1\" min_num=\"1\" max_num=\"100\" cost=\"20\"/></r>"},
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
