// The shipped configuration files (resources/config/ and the language, base data and server files)
// read by their own tables: every file each table registers, its bytes copied (the parse writes into
// them) and handed to the table's parse, as a load from the package does once the bytes are read.
// Beside it in the same run, the floor: the same bytes copied and parsed in place by RapidXML alone,
// every element walked and each of its attributes looked up by its name, numbers through strtol.
// With many small files, per-file costs show here as they do not in the 5 MB table of xml_table.
// "ratio" is the tables' pass over the floor's, beside its goal of 1.5.
#include "BenchGrowth.h"

#include "BaseDataConfig.h"
#include "BattleReportConfig.h"
#include "CharacterNameConfig.h"
#include "ClientDebugConfig.h"
#include "CopyConfig.h"
#include "EquipConfig.h"
#include "EquipEnchantConfig.h"
#include "ExpeditionCopyConfig.h"
#include "GameConfig.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "LevelExpConfig.h"
#include "MapConfig.h"
#include "NewbieGuideConfig.h"
#include "NgDlgConfig.h"
#include "NpcConfig.h"
#include "RuneConfig.h"
#include "ServerConfig.h"
#include "SkillConfig.h"
#include "TalentConfig.h"
#include "TalentPriceConfig.h"
#include "TaskConfig.h"
#include "VipConfig.h"
#include "WorldConfig.h"

#include "rapidxml.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ShippedFile
{
    IConfig* table = nullptr;
    std::string name;
    std::string text;
};

std::string ReadShipped(const std::string& name)
{
    for (const char* folder : { "/config/", "/" }) {
        std::ifstream in(std::string(EM_RESOURCE_DIR) + folder + name, std::ios::binary);
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
    }
    return std::string();
}

const std::vector<ShippedFile>& Files()
{
    static std::vector<ShippedFile> files = [] {
        GameConfig* c = GameConfig::GetInstance();
        IConfig* tables[] = { c->GetConfig<LanguageConfig>(),  c->GetConfig<ClientDebugConfig>(),
                              c->GetConfig<CharacterNameConfig>(), c->GetConfig<HeroConfig>(),
                              c->GetConfig<LevelExpConfig>(), c->GetConfig<SkillConfig>(),
                              c->GetConfig<ServerConfig>(),   c->GetConfig<BaseDataConfig>(),
                              c->GetConfig<MapConfig>(),      c->GetConfig<EquipConfig>(),
                              c->GetConfig<GoodsConfig>(),    c->GetConfig<EquipEnchantConfig>(),
                              c->GetConfig<BattleReportConfig>(), c->GetConfig<CopyConfig>(),
                              c->GetConfig<TaskConfig>(),     c->GetConfig<RuneConfig>(),
                              c->GetConfig<TalentConfig>(),   c->GetConfig<NpcConfig>(),
                              c->GetConfig<NewbieGuideConfig>(), c->GetConfig<WorldConfig>(),
                              c->GetConfig<VipConfig>(),      c->GetConfig<NgDlgConfig>(),
                              c->GetConfig<TalentPriceConfig>(), c->GetConfig<ExpeditionCopyConfig>() };
        std::vector<ShippedFile> found;
        for (IConfig* table : tables) {
            if (!table) {
                continue;
            }
            for (const std::string& name : table->GetRegisteredFiles()) {
                ShippedFile file;
                file.table = table;
                file.name = name;
                file.text = ReadShipped(name);
                // Only XML that RapidXML itself takes (a text word list is not): the floor must
                // parse what the table parses.
                std::vector<char> copy(file.text.begin(), file.text.end());
                copy.push_back(0);
                try {
                    rapidxml::xml_document<char> doc;
                    doc.parse<0>(copy.data());
                } catch (const rapidxml::parse_error&) {
                    continue;
                }
                if (!file.text.empty()) {
                    found.push_back(file);
                }
            }
        }
        return found;
    }();
    return files;
}

double TablesPass(std::vector<std::vector<unsigned char>>& buffers)
{
    const std::vector<ShippedFile>& files = Files();
    // Each pass loads into empty tables, as the game's start does: parsed on top of the last pass,
    // the rows would find their keys taken and the lists that take every row would grow pass by pass.
    for (const ShippedFile& file : files) {
        file.table->_ClearConfigFileDatas();
    }
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < files.size(); ++i) {
        std::memcpy(buffers[i].data(), files[i].text.c_str(), files[i].text.size() + 1);
        files[i].table->_ParseConfigFile(files[i].name.c_str(), buffers[i].data(), int(files[i].text.size()));
    }
    return bench::SecondsSince(start);
}

long ReadElements(const rapidxml::xml_node<char>* node)
{
    long sum = 0;
    for (const rapidxml::xml_node<char>* e = node->first_node(); e; e = e->next_sibling()) {
        for (const rapidxml::xml_attribute<char>* a = e->first_attribute(); a; a = a->next_attribute()) {
            const rapidxml::xml_attribute<char>* found = e->first_attribute(a->name());
            sum += found ? std::strtol(found->value(), nullptr, 10) + long(found->value_size()) : 0;
        }
        sum += ReadElements(e);
    }
    return sum;
}

double FloorPass(std::vector<std::vector<unsigned char>>& buffers)
{
    const std::vector<ShippedFile>& files = Files();
    const auto start = std::chrono::steady_clock::now();
    long sum = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        std::memcpy(buffers[i].data(), files[i].text.c_str(), files[i].text.size() + 1);
        rapidxml::xml_document<char> doc;
        try {
            doc.parse<0>(reinterpret_cast<char*>(buffers[i].data()));
        } catch (const rapidxml::parse_error&) {
            continue;
        }
        sum += ReadElements(&doc);
    }
    benchmark::DoNotOptimize(sum);
    return bench::SecondsSince(start);
}

void BM_ShippedTablesOverTheirFloor(benchmark::State& state)
{
    const std::vector<ShippedFile>& files = Files();
    if (files.empty()) {
        state.SkipWithError("no shipped table file was found");
        return;
    }
    std::vector<std::vector<unsigned char>> buffers;
    size_t bytes = 0;
    for (const ShippedFile& file : files) {
        buffers.emplace_back(file.text.size() + 1);
        bytes += file.text.size();
    }
    double bestTables = 1e30;
    double bestFloor = 1e30;
    for (auto _ : state) {
        bestTables = std::min(bestTables, TablesPass(buffers));
        bestFloor = std::min(bestFloor, FloorPass(buffers));
    }
    state.counters["files"] = double(files.size());
    state.counters["kbytes"] = double(bytes) / 1024.0;
    state.counters["tables_ms"] = bestTables * 1e3;
    state.counters["floor_ms"] = bestFloor * 1e3;
    state.counters["ratio"] = bestTables / bestFloor;
    state.counters["goal"] = 1.5;
}
BENCHMARK(BM_ShippedTablesOverTheirFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
