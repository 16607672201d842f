// Loading a generated 5 MB "copy_node.xml" (the widest dungeon file: 26 numbers and 3 texts per
// node) through CopyConfig against a bare RapidXML parse plus, per record, a look-up by name and a
// strtol of each attribute the table reads. Each iteration parses a fresh copy (the parse writes
// into its text) into an emptied table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <vector>

#include "CopyConfig.h"
#include "rapidxml.hpp"

namespace {

// Both loaders free their parse's pool blocks every iteration; without this, glibc hands the top of
// the heap back to the system and the next iteration pays page faults for it, which only the loader
// that keeps no rows (so leaves the heap top free) meets.
const bool kHeapKept = mallopt(M_TRIM_THRESHOLD, 256 << 20) && mallopt(M_MMAP_THRESHOLD, 64 << 20);

const char* const kNumberNames[] = {"id",        "big_copy_id", "super_copy_node", "next_copy_node", "node_class",
                                    "start_wave", "end_wave",   "action",          "restrict",       "chief",
                                    "exp",        "award",      "tex_x",           "tex_y",          "task_tex_x",
                                    "task_tex_y", "soldier_1",  "soldier_2",       "soldier_3",      "soldier_4",
                                    "item_1",     "item_2",     "item_3",          "item_4",         "item_5",
                                    "item_6"};
const char* const kTextNames[] = {"name", "dscp", "tex"};

const std::string& Table()
{
    static std::string text;
    if (text.empty()) {
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nodes>\n";
        unsigned seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % 100000;
        };
        for (unsigned row = 1; text.size() < 5 * 1024 * 1024; ++row) {
            text += "  <node id=\"" + std::to_string(row) + "\"";
            for (size_t k = 1; k < sizeof(kNumberNames) / sizeof(kNumberNames[0]); ++k) {
                text += std::string(" ") + kNumberNames[k] + "=\"" + std::to_string(next()) + "\"";
            }
            text += " name=\"node_" + std::to_string(row) + "\" dscp=\"a plain description of the dungeon node\""
                    " tex=\"copy_node_" + std::to_string(row % 40) + ".png\"/>\n";
        }
        text += "</nodes>\n";
    }
    return text;
}

void BM_BareRapidXmlCopyNodes(benchmark::State& state)
{
    const std::string& table = Table();
    std::vector<char> buffer(table.size() + 1);
    unsigned numbers[26];
    const char* texts[3];
    for (auto _ : state) {
        std::memcpy(buffer.data(), table.c_str(), table.size() + 1);
        rapidxml::xml_document<char> doc;
        doc.parse<0>(buffer.data());
        for (rapidxml::xml_node<char>* e = doc.first_node()->first_node(); e; e = e->next_sibling()) {
            rapidxml::xml_attribute<char>* a;
            for (int k = 0; k < 26; ++k) {
                a = e->first_attribute(kNumberNames[k]);
                numbers[k] = a ? unsigned(strtol(a->value(), nullptr, 10)) : 0;
            }
            for (int k = 0; k < 3; ++k) {
                a = e->first_attribute(kTextNames[k]);
                texts[k] = a ? a->value() : "";
            }
            benchmark::DoNotOptimize(numbers);
            benchmark::DoNotOptimize(texts);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
}

void BM_CopyConfigNodes(benchmark::State& state)
{
    const std::string& table = Table();
    std::vector<unsigned char> buffer(table.size() + 1);
    CopyConfig* config = new CopyConfig();
    for (auto _ : state) {
        // Emptying the table costs its own frees; the load it stands for starts from an empty one.
        state.PauseTiming();
        config->_ClearConfigFileDatas();
        state.ResumeTiming();
        std::memcpy(buffer.data(), table.c_str(), table.size() + 1);
        if (!config->_ParseConfigFile("copy_node.xml", buffer.data(), int(table.size()))) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    state.counters["rows"] = double(config->GetCopyNodes().size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
    config->release();
}

} // namespace

BENCHMARK(BM_BareRapidXmlCopyNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyConfigNodes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
