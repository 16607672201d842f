// Loading a generated 5 MB configuration table: BWXmlUtil (in-place parse + every attribute through
// the typed getters) against a bare RapidXML parse + strtol of the same attributes. Each iteration
// parses a fresh copy, since the parse writes into its text. The widest table file, "hero.xml",
// goes through its own table beside the same bare baseline.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BWXmlUtil.h"
#include "HeroConfig.h"

using ember::brightwork::BWXmlUtil;

namespace {

// Every benchmark here frees its document's pool blocks after each pass. Left to itself, glibc hands
// them back to the system until some larger block has been freed, so whichever benchmark runs first
// pays a page fault per block on every pass; a fixed trim threshold gives each the same heap.
[[maybe_unused]] const int kHeapKept = mallopt(M_TRIM_THRESHOLD, 512 << 20);

// The lengths of these four lists, 8, 3, 3 and 2, are repeated in the arrays of Row and as loop
// bounds in both readers. Adding a name means changing all of them.
const char* const kUIntNames[] = {"id", "type", "quality", "level", "price", "next_id", "icon_id", "max_stack"};
const char* const kIntNames[] = {"judge_type", "offset_x", "offset_y"};
const char* const kFloatNames[] = {"rate", "pos_x", "pos_y"};
const char* const kTextNames[] = {"name", "dscp"};

// Builds the text on the first call and returns the same string from then on. The seed is fixed,
// so every run parses identical data.
const std::string& Table()
{
    static std::string text;
    if (text.empty()) {
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<items>\n";
        unsigned seed = 12345;
        // A linear congruential generator whose low bits repeat quickly, so the lowest eight are
        // dropped. Results run from 0 to 99999.
        auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 100000; };
        // The size is tested before each row, so the text ends with a whole row a little past
        // 5,242,880 bytes.
        for (int row = 0; text.size() < 5 * 1024 * 1024; ++row) {
            text += "  <item";
            for (const char* n : kUIntNames) text += std::string(" ") + n + "=\"" + std::to_string(next()) + "\"";
            // Gives values from -499 to 0, where zero is written as "-0", so the signed reader has
            // a sign to handle.
            for (const char* n : kIntNames) text += std::string(" ") + n + "=\"-" + std::to_string(next() % 500) + "\"";
            // Runs from 0.25 to 999.25. A quarter is exact in binary, so these values convert
            // without rounding.
            for (const char* n : kFloatNames) text += std::string(" ") + n + "=\"" + std::to_string(next() % 1000) + ".25\"";
            text += " name=\"item_" + std::to_string(row) + "\" dscp=\"a plain description of the item\"/>\n";
        }
        text += "</items>\n";
    }
    return text;
}

// The values of one element, overwritten for each row. The text pointers are not copies: they may
// point into the parsed buffer, which the next pass overwrites.
struct Row {
    unsigned u[8];
    int i[3];
    float f[3];
    const char* t[2];
};

void BM_BWXmlUtilTable(benchmark::State& state)
{
    const std::string& table = Table();
    // One byte more than the text, for the terminating zero that marks its end for the parser.
    std::vector<char> buffer(table.size() + 1);
    Row row;
    size_t rows = 0;
    for (auto _ : state) {
        // The copy is inside the timed loop. The bare baseline makes the same copy, so it adds
        // equally to both.
        std::memcpy(buffer.data(), table.c_str(), table.size() + 1);
        // Declared inside the loop so that each pass starts with an empty document and pays for
        // freeing its nodes.
        BWXmlUtil::Document doc;
        if (!BWXmlUtil::ParseXml(&doc, buffer.data())) {
            state.SkipWithError("parse failed");
            return;
        }
        // Restarted on each pass, so the counter gives the rows of one table, not the sum over all
        // iterations.
        rows = 0;
        for (const BWXmlUtil::Element* e = doc.first_node()->first_node(); e; e = e->next_sibling()) {
            for (int k = 0; k < 8; ++k) row.u[k] = BWXmlUtil::GetAttributeUInt(e, kUIntNames[k], 0);
            for (int k = 0; k < 3; ++k) row.i[k] = BWXmlUtil::GetAttributeInt(e, kIntNames[k], 0);
            for (int k = 0; k < 3; ++k) row.f[k] = BWXmlUtil::GetAttributeFloat(e, kFloatNames[k], 0);
            for (int k = 0; k < 2; ++k) row.t[k] = BWXmlUtil::GetAttribute(e, kTextNames[k]);
            // Makes the compiler treat the row as used; without it the reads could be removed.
            benchmark::DoNotOptimize(row);
            ++rows;
        }
    }
    // Lets the library report throughput. Only the text's own length is counted, without the
    // terminator.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
    state.counters["rows"] = double(rows);
}

// The lower bound for the table above: the same copy, the same attributes and the same order of
// lookups, with the C conversions called directly.
void BM_BareRapidXmlTable(benchmark::State& state)
{
    const std::string& table = Table();
    std::vector<char> buffer(table.size() + 1);
    Row row;
    for (auto _ : state) {
        std::memcpy(buffer.data(), table.c_str(), table.size() + 1);
        rapidxml::xml_document<char> doc;
        // No flags means RapidXML's default parse, which works in place: it writes terminators and
        // decoded entities into the buffer, and names and values point there.
        doc.parse<0>(buffer.data());
        // Without the flag for declaration nodes the XML declaration is skipped, so the first node
        // is the root element and its children are the rows.
        for (rapidxml::xml_node<char>* e = doc.first_node()->first_node(); e; e = e->next_sibling()) {
            rapidxml::xml_attribute<char>* a;
            for (int k = 0; k < 8; ++k) {
                // RapidXML searches the attribute list from its start and compares names, so a
                // later attribute costs more to find. An absent one gives null, which becomes 0
                // here.
                a = e->first_attribute(kUIntNames[k]);
                row.u[k] = a ? unsigned(strtol(a->value(), nullptr, 10)) : 0;
            }
            for (int k = 0; k < 3; ++k) {
                a = e->first_attribute(kIntNames[k]);
                row.i[k] = a ? int(strtol(a->value(), nullptr, 10)) : 0;
            }
            for (int k = 0; k < 3; ++k) {
                a = e->first_attribute(kFloatNames[k]);
                row.f[k] = a ? strtof(a->value(), nullptr) : 0;
            }
            for (int k = 0; k < 2; ++k) {
                a = e->first_attribute(kTextNames[k]);
                // A missing text becomes an empty string, so the pointer is never null.
                row.t[k] = a ? a->value() : "";
            }
            benchmark::DoNotOptimize(row);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
}

// The 42 attributes "hero.xml" records carry, by how the table reads them.
const char* const kHeroUIntNames[] = {
    "hero_id", "initial_power", "initial_wit", "initial_agility", "initial_life", "initial_physics_armor",
    "initial_magic_defence", "initial_physics_attack", "initial_attack_speed", "initial_move_speed", "life_growup",
    "attack_speed_growup", "view_id", "view", "scale", "act_speed", "walk_speed", "atk_mana", "blow_mana", "skill_0",
    "skill_1", "skill_2", "skill_3", "skill_4", "allow_recruit", "evaluate_phy_atk", "evaluate_phy_def",
    "evaluate_magic_atk", "evaluate_magic_def"};
const char* const kHeroFloatNames[] = {"physics_attack_growup", "magic_offence_growup", "physics_armor_growup",
                                       "magic_defence_growup"};
const char* const kHeroIntNames[] = {"gender", "stand", "type"};
const char* const kHeroTextNames[] = {"name", "avatar", "illustrate", "dscp", "hero_say", "hero_se"};
// These counts are taken from the lists, so BareHeroRow and the loops follow when a name is added.
// They come to 29, 4, 3 and 6, which makes the 42 attributes.
const size_t kHeroUInts = sizeof(kHeroUIntNames) / sizeof(kHeroUIntNames[0]);
const size_t kHeroFloats = sizeof(kHeroFloatNames) / sizeof(kHeroFloatNames[0]);
const size_t kHeroInts = sizeof(kHeroIntNames) / sizeof(kHeroIntNames[0]);
const size_t kHeroTexts = sizeof(kHeroTextNames) / sizeof(kHeroTextNames[0]);

// A 5 MB "hero.xml": every record has all 42 attributes, ids rising from 100000.
const std::string& HeroTable()
{
    static std::string text;
    if (text.empty()) {
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<heroes>\n";
        unsigned seed = 777;
        // The same generator as in Table, with another seed.
        auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 100000; };
        for (int row = 0; text.size() < 5 * 1024 * 1024; ++row) {
            // Ids rise by one per row and so never repeat, which matters because the table takes
            // no hero twice.
            text += "  <hero hero_id=\"" + std::to_string(100000 + row) + "\"";
            // Starts at 1 because index 0 is hero_id, already written above.
            for (size_t k = 1; k < kHeroUInts; ++k) {
                text += std::string(" ") + kHeroUIntNames[k] + "=\"" + std::to_string(next()) + "\"";
            }
            for (const char* n : kHeroFloatNames) text += std::string(" ") + n + "=\"" + std::to_string(next() % 100) + ".5\"";
            for (const char* n : kHeroIntNames) text += std::string(" ") + n + "=\"" + std::to_string(next() % 4) + "\"";
            // The remainders make file names repeat while hero names stay unique: row 305 is
            // "hero_305" with "avatar_5.png" and, as 305 % 40 is 25, "hero_25.mp3".
            text += " name=\"hero_" + std::to_string(row) + "\" avatar=\"avatar_" + std::to_string(row % 300) +
                    ".png\" illustrate=\"full_" + std::to_string(row % 300) +
                    ".png\" dscp=\"a hero of the plains who fights with a spear\" hero_say=\"For the plains!\"" +
                    " hero_se=\"hero_" + std::to_string(row % 40) + ".mp3\"/>\n";
        }
        text += "</heroes>\n";
    }
    return text;
}

// One hero as the baseline reads it, reused for every record. Its text pointers lead into the
// buffer and last only until the next pass copies over it.
struct BareHeroRow {
    unsigned u[kHeroUInts];
    float f[kHeroFloats];
    int i[kHeroInts];
    const char* t[kHeroTexts];
};

// Reads every listed attribute of each record by name but stores no records, so the hero table's
// extra time over this is the cost of its own reading and storing.
void BM_BareRapidXmlHeroTable(benchmark::State& state)
{
    const std::string& table = HeroTable();
    std::vector<char> buffer(table.size() + 1);
    BareHeroRow row;
    for (auto _ : state) {
        std::memcpy(buffer.data(), table.c_str(), table.size() + 1);
        rapidxml::xml_document<char> doc;
        doc.parse<0>(buffer.data());
        for (rapidxml::xml_node<char>* e = doc.first_node()->first_node(); e; e = e->next_sibling()) {
            rapidxml::xml_attribute<char>* a;
            for (size_t k = 0; k < kHeroUInts; ++k) {
                a = e->first_attribute(kHeroUIntNames[k]);
                row.u[k] = a ? unsigned(strtoul(a->value(), nullptr, 10)) : 0;
            }
            for (size_t k = 0; k < kHeroFloats; ++k) {
                a = e->first_attribute(kHeroFloatNames[k]);
                // Parsed as double and then narrowed. The generated values end in .5, so the
                // narrowing loses nothing.
                row.f[k] = a ? float(strtod(a->value(), nullptr)) : 0;
            }
            for (size_t k = 0; k < kHeroInts; ++k) {
                a = e->first_attribute(kHeroIntNames[k]);
                row.i[k] = a ? int(strtol(a->value(), nullptr, 10)) : 0;
            }
            for (size_t k = 0; k < kHeroTexts; ++k) {
                a = e->first_attribute(kHeroTextNames[k]);
                row.t[k] = a ? a->value() : "";
            }
            benchmark::DoNotOptimize(row);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
}

// Times the real table class on the same text as the baseline above. One HeroConfig serves all
// passes, so each pass also pays for clearing the heroes of the pass before.
void BM_HeroConfigTable(benchmark::State& state)
{
    const std::string& text = HeroTable();
    std::vector<unsigned char> buffer(text.size() + 1);
    HeroConfig* table = new HeroConfig();
    for (auto _ : state) {
        std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
        // A full table takes no repeated hero: each pass starts empty.
        table->_ClearConfigFileDatas();
        // The length passed leaves out the terminating zero, though the buffer holds it.
        if (!table->_ParseConfigFile("hero.xml", buffer.data(), int(text.size()))) {
            state.SkipWithError("parse failed");
            // Leaves the loop instead of returning, so the table is still released below.
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // Clearing happens at the start of a pass, not at its end, so the map still holds the last
    // pass's heroes here.
    state.counters["rows"] = double(table->GetHeroMap().size());
    table->release();
}

} // namespace

// Benchmarks run in the order they are registered, which puts each bare baseline directly before
// the table it is compared with.
BENCHMARK(BM_BareRapidXmlHeroTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeroConfigTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRapidXmlTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BWXmlUtilTable)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
