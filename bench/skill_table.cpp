// Loading a generated 5 MB "skill.xml" (37 attributes a record) through SkillConfig against a bare
// RapidXML parse of the same bytes that looks every attribute the table reads up by name and
// converts it with strtol/strtod. Each iteration parses a fresh copy (the parse writes into its
// text) into an emptied table (a full one would keep its first rows and insert nothing).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "SkillConfig.h"

namespace {

// 23 names, read as unsigned. Table() writes them into every record and the bare parse looks them
// up, so a rename here changes both sides together. The lookup loop and Row use the literal 23, so
// adding a name means changing those too.
const char* const kUIntNames[] = {"skill_id", "view", "intervene", "cooling", "damage", "damage_growup", "damage_times",
                                  "damage_time_addition", "effect_priority", "effect_order", "trigger_type", "shake",
                                  "track_size", "hit_size", "atk_ratio", "def_ratio", "lv_ratio", "effect_1", "effect_2",
                                  "effect_3", "effect_4", "interrupt", "animation_type"};
const char* const kIntNames[] = {"target", "damage_type"};
const char* const kFloatNames[] = {"start_motion_time", "track_time", "hit_time"};
const char* const kTextNames[] = {"skill_item_tex", "name", "dscp", "start_motion", "start_audio", "track_effect",
                                  "hit_motion", "hit_audio", "effect_mask"};

// Builds the text on the first call and hands out the same string afterwards. The fixed seed makes
// both benchmarks parse identical bytes.
const std::string& Table()
{
    static std::string text;
    if (text.empty()) {
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skills>\n";
        unsigned seed = 12345;
        // The low bits of such a generator repeat after short cycles, so they are shifted out
        // before the remainder is taken.
        auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 100000; };
        // The size is tested before a record is added, so the text ends with a whole record at or
        // just past 5242880 bytes.
        for (int row = 1; text.size() < 5 * 1024 * 1024; ++row) {
            text += "  <skill skill_id=\"" + std::to_string(row) + "\"";
            // Starts at 1 because skill_id, entry 0, is already written as the row number; the
            // other 22 get values from 0 to 999.
            for (size_t k = 1; k < sizeof(kUIntNames) / sizeof(kUIntNames[0]); ++k) {
                text += std::string(" ") + kUIntNames[k] + "=\"" + std::to_string(next() % 1000) + "\"";
            }
            text += " target=\"" + std::to_string(101 + next() % 4) + "\" damage_type=\"" + std::to_string(next() % 6) + "\"";
            for (const char* n : kFloatNames) text += std::string(" ") + n + "=\"" + std::to_string(next() % 100) + ".5\"";
            const std::string id = std::to_string(row);
            text += " skill_item_tex=\"icon_" + id + ".png\" name=\"skill " + id + "\" dscp=\"strikes the nearest enemy " + id +
                    " times\" start_motion=\"attack\" start_audio=\"s_" + id + ".ogg\" track_effect=\"fx_" + id +
                    "\" hit_motion=\"hit\" hit_audio=\"h_" + id + ".ogg\" effect_mask=\"\"/>\n";
        }
        text += "</skills>\n";
    }
    return text;
}

// One record as the bare parse reads it; the array sizes match the four name lists: 23 + 2 + 3 + 9
// = 37 attributes. The text pointers lead into the parse buffer and hold only until the next copy
// overwrites it.
struct Row {
    unsigned u[23];
    int i[2];
    float f[3];
    const char* t[9];
};

void BM_SkillConfigParse(benchmark::State& state)
{
    const std::string& table = Table();
    // One byte more than the text, for the terminating zero copied along with it; the length
    // passed to the parser leaves it out.
    std::vector<unsigned char> buffer(table.size() + 1);
    SkillConfig* skills = new SkillConfig();
    for (auto _ : state) {
        state.PauseTiming();
        skills->_ClearConfigFileDatas();
        state.ResumeTiming();
        // The copy stays inside the timed part, as in the bare case, so both pay for it.
        std::memcpy(buffer.data(), table.c_str(), table.size() + 1);
        if (!skills->_ParseConfigFile("skill.xml", buffer.data(), static_cast<int>(table.size()))) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
    // Ids run from 1 without gaps, so the first id not found ends the count: with ids 1 to 3
    // loaded, GetSkill(4) fails and rows is 3.
    unsigned int rows = 0;
    while (skills->GetSkill(rows + 1)) {
        ++rows;
    }
    state.counters["rows"] = double(rows);
    skills->release();
}

void BM_BareRapidXmlSkills(benchmark::State& state)
{
    const std::string& table = Table();
    std::vector<char> buffer(table.size() + 1);
    Row row;
    size_t rows = 0;
    for (auto _ : state) {
        std::memcpy(buffer.data(), table.c_str(), table.size() + 1);
        rapidxml::xml_document<char> doc;
        // Reset per pass, so the counter reports the records of one parse rather than the sum over
        // all iterations.
        rows = 0;
        // With flags 0 RapidXML ends names and values with zeros inside the buffer, which lets
        // strtol and strtod read them in place.
        doc.parse<0>(buffer.data());
        // The XML declaration gets no node under these flags, so the first node is skills and its
        // children are the records.
        for (rapidxml::xml_node<char>* e = doc.first_node()->first_node(); e; e = e->next_sibling()) {
            rapidxml::xml_attribute<char>* a;
            for (int k = 0; k < 23; ++k) {
                // A linear search through the record's attributes, repeated for each name.
                a = e->first_attribute(kUIntNames[k]);
                row.u[k] = a ? unsigned(strtol(a->value(), nullptr, 10)) : 0;
            }
            for (int k = 0; k < 2; ++k) {
                a = e->first_attribute(kIntNames[k]);
                row.i[k] = a ? int(strtol(a->value(), nullptr, 10)) : 0;
            }
            for (int k = 0; k < 3; ++k) {
                a = e->first_attribute(kFloatNames[k]);
                row.f[k] = a ? float(strtod(a->value(), nullptr)) : 0;
            }
            for (int k = 0; k < 9; ++k) {
                a = e->first_attribute(kTextNames[k]);
                row.t[k] = a ? a->value() : "";
            }
            // Keeps the compiler from dropping conversions whose results nothing else reads.
            benchmark::DoNotOptimize(row);
            ++rows;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_BareRapidXmlSkills)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillConfigParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
