// The shipped configuration files (resources/config/ and the language, base data and server files)
// loaded by their own tables on the game's own path: each file asked of the resource manager, which
// reads it out of its package in the build's bundle (the catalogue from its "res_hash", the entry
// read as the packer stored it, whole or compressed, and unscrambled), handed to the table's parse
// and freed, as IConfig::LoadSync does.
// Beside it in the same run, the floor: the same files read from plain loose files (open, read,
// close) and parsed in place by RapidXML alone, every element walked and each of its attributes
// looked up by its name, numbers through strtol. With many small files, per-file costs (the package's
// index among them) show here as they do not in the 5 MB table of xml_table. "ratio" is the tables'
// pass over the floor's, beside its goal of 1.5; the reads alone of both sides are counters too.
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

#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "ResourceLoader.h"
#include "rapidxml.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ShippedFile
{
    IConfig* table = nullptr;
    std::string name;
    std::string loosePath;
};

std::string LoosePath(const std::string& name)
{
    for (const char* folder : { "/config/", "/" }) {
        const std::string path = std::string(EM_RESOURCE_DIR) + folder + name;
        if (std::filesystem::is_regular_file(path)) {
            return path;
        }
    }
    return std::string();
}

std::string ReadLoose(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's file roots: the build's bundle read-only, fresh writable folders, and the catalogue and
// start-up tables loaded as the game's start loads them.
bool GameFiles()
{
    static const bool ready = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bench-tables-XXXXXX").string();
        if (!::mkdtemp(&tmpl[0])) {
            return false;
        }
        ::setenv("EM_CACHES_PATH", (tmpl + "/caches").c_str(), 1);
        ::setenv("EM_DOCUMENTS_PATH", (tmpl + "/documents").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", EM_SAMPLE_BUNDLE_DIR, 1);
        std::filesystem::create_directories(tmpl + "/caches");
        std::filesystem::create_directories(tmpl + "/documents");
        // The game reads a bundle installed a while ago. One packed a moment ago (the build just
        // before this run) has not rested, and its index is read anew on every read until it has.
        const std::string package = std::string(EM_SAMPLE_BUNDLE_DIR) + "/Resource/config.pkg";
        struct stat st;
        while (::stat(package.c_str(), &st) == 0 && st.st_mtime + 3 > ::time(nullptr)) {
            ::usleep(100 * 1000);
        }
        return ResourceLoader::GetInstance()->Initialize();
    }();
    return ready;
}

// One plain file read whole into a new buffer, as a loose resource is read.
unsigned char* ReadPlain(const char* path, int& size)
{
    size = 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st;
    unsigned char* data = nullptr;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        data = new unsigned char[size_t(st.st_size) + 1];
        const ssize_t got = ::read(fd, data, size_t(st.st_size));
        size = got > 0 ? int(got) : 0;
        data[size] = 0;
    }
    ::close(fd);
    return data;
}

const std::vector<ShippedFile>& Files()
{
    static std::vector<ShippedFile> files = [] {
        std::vector<ShippedFile> found;
        if (!GameFiles()) {
            return found;
        }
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
        for (IConfig* table : tables) {
            if (!table) {
                continue;
            }
            for (const std::string& name : table->GetRegisteredFiles()) {
                ShippedFile file;
                file.table = table;
                file.name = name;
                file.loosePath = LoosePath(name);
                const std::string text = ReadLoose(file.loosePath);
                // Only XML that RapidXML itself takes (a text word list is not): the floor must
                // parse what the table parses.
                std::vector<char> copy(text.begin(), text.end());
                copy.push_back(0);
                try {
                    rapidxml::xml_document<char> doc;
                    doc.parse<0>(copy.data());
                } catch (const rapidxml::parse_error&) {
                    continue;
                }
                if (!text.empty()) {
                    found.push_back(file);
                }
            }
        }
        return found;
    }();
    return files;
}

struct Pass
{
    double seconds = 0;
    double readSeconds = 0;
    bool ok = true;
};

Pass TablesPass()
{
    const std::vector<ShippedFile>& files = Files();
    // Each pass loads into empty tables, as the game's start does: parsed on top of the last pass,
    // the rows would find their keys taken and the lists that take every row would grow pass by pass.
    for (const ShippedFile& file : files) {
        file.table->_ClearConfigFileDatas();
    }
    ember::EMResourceManager* resources = ember::EMResourceManager::sharedResourceManager();
    Pass pass;
    const auto start = std::chrono::steady_clock::now();
    for (const ShippedFile& file : files) {
        unsigned char* data = nullptr;
        int size = 0;
        const auto read = std::chrono::steady_clock::now();
        const bool got = resources->getFileData(file.name.c_str(), data, size);
        pass.readSeconds += bench::SecondsSince(read);
        pass.ok = pass.ok && got && file.table->_ParseConfigFile(file.name.c_str(), data, size);
        resources->releaseFileData(data);
    }
    pass.seconds = bench::SecondsSince(start);
    return pass;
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

Pass FloorPass()
{
    const std::vector<ShippedFile>& files = Files();
    Pass pass;
    const auto start = std::chrono::steady_clock::now();
    long sum = 0;
    for (const ShippedFile& file : files) {
        int size = 0;
        const auto read = std::chrono::steady_clock::now();
        unsigned char* data = ReadPlain(file.loosePath.c_str(), size);
        pass.readSeconds += bench::SecondsSince(read);
        if (!data) {
            pass.ok = false;
            continue;
        }
        rapidxml::xml_document<char> doc;
        try {
            doc.parse<0>(reinterpret_cast<char*>(data));
            sum += ReadElements(&doc);
        } catch (const rapidxml::parse_error&) {
            pass.ok = false;
        }
        delete[] data;
    }
    benchmark::DoNotOptimize(sum);
    pass.seconds = bench::SecondsSince(start);
    return pass;
}

void BM_ShippedTablesOverTheirFloor(benchmark::State& state)
{
    const std::vector<ShippedFile>& files = Files();
    if (files.empty()) {
        state.SkipWithError("no shipped table file was found (is the bundle built?)");
        return;
    }
    size_t bytes = 0;
    for (const ShippedFile& file : files) {
        bytes += size_t(std::filesystem::file_size(file.loosePath));
    }
    Pass bestTables;
    Pass bestFloor;
    bestTables.seconds = bestFloor.seconds = 1e30;
    for (auto _ : state) {
        const Pass tables = TablesPass();
        const Pass floor = FloorPass();
        if (!tables.ok || !floor.ok) {
            state.SkipWithError("a shipped table file was not read or not parsed");
            return;
        }
        bestTables = tables.seconds < bestTables.seconds ? tables : bestTables;
        bestFloor = floor.seconds < bestFloor.seconds ? floor : bestFloor;
    }
    state.counters["files"] = double(files.size());
    state.counters["kbytes"] = double(bytes) / 1024.0;
    state.counters["tables_ms"] = bestTables.seconds * 1e3;
    state.counters["tables_read_ms"] = bestTables.readSeconds * 1e3;
    state.counters["floor_ms"] = bestFloor.seconds * 1e3;
    state.counters["floor_read_ms"] = bestFloor.readSeconds * 1e3;
    state.counters["ratio"] = bestTables.seconds / bestFloor.seconds;
    state.counters["goal"] = 1.5;
}
BENCHMARK(BM_ShippedTablesOverTheirFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
