// Loading a generated 5 MB configuration table: BWXmlUtil (in-place parse + every attribute through
// the typed getters) against a bare RapidXML parse + strtol of the same attributes. Each iteration
// parses a fresh copy, since the parse writes into its text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BWXmlUtil.h"

using ember::brightwork::BWXmlUtil;

namespace {

const char* const kUIntNames[] = {"id", "type", "quality", "level", "price", "next_id", "icon_id", "max_stack"};
const char* const kIntNames[] = {"judge_type", "offset_x", "offset_y"};
const char* const kFloatNames[] = {"rate", "pos_x", "pos_y"};
const char* const kTextNames[] = {"name", "dscp"};

const std::string& Table()
{
    static std::string text;
    if (text.empty()) {
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<items>\n";
        unsigned seed = 12345;
        auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) % 100000; };
        for (int row = 0; text.size() < 5 * 1024 * 1024; ++row) {
            text += "  <item";
            for (const char* n : kUIntNames) text += std::string(" ") + n + "=\"" + std::to_string(next()) + "\"";
            for (const char* n : kIntNames) text += std::string(" ") + n + "=\"-" + std::to_string(next() % 500) + "\"";
            for (const char* n : kFloatNames) text += std::string(" ") + n + "=\"" + std::to_string(next() % 1000) + ".25\"";
            text += " name=\"item_" + std::to_string(row) + "\" dscp=\"a plain description of the item\"/>\n";
        }
        text += "</items>\n";
    }
    return text;
}

struct Row {
    unsigned u[8];
    int i[3];
    float f[3];
    const char* t[2];
};

void BM_BWXmlUtilTable(benchmark::State& state)
{
    const std::string& table = Table();
    std::vector<char> buffer(table.size() + 1);
    Row row;
    size_t rows = 0;
    for (auto _ : state) {
        std::memcpy(buffer.data(), table.c_str(), table.size() + 1);
        BWXmlUtil::Document doc;
        if (!BWXmlUtil::ParseXml(&doc, buffer.data())) {
            state.SkipWithError("parse failed");
            return;
        }
        rows = 0;
        for (const BWXmlUtil::Element* e = doc.first_node()->first_node(); e; e = e->next_sibling()) {
            for (int k = 0; k < 8; ++k) row.u[k] = BWXmlUtil::GetAttributeUInt(e, kUIntNames[k], 0);
            for (int k = 0; k < 3; ++k) row.i[k] = BWXmlUtil::GetAttributeInt(e, kIntNames[k], 0);
            for (int k = 0; k < 3; ++k) row.f[k] = BWXmlUtil::GetAttributeFloat(e, kFloatNames[k], 0);
            for (int k = 0; k < 2; ++k) row.t[k] = BWXmlUtil::GetAttribute(e, kTextNames[k]);
            benchmark::DoNotOptimize(row);
            ++rows;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
    state.counters["rows"] = double(rows);
}

void BM_BareRapidXmlTable(benchmark::State& state)
{
    const std::string& table = Table();
    std::vector<char> buffer(table.size() + 1);
    Row row;
    for (auto _ : state) {
        std::memcpy(buffer.data(), table.c_str(), table.size() + 1);
        rapidxml::xml_document<char> doc;
        doc.parse<0>(buffer.data());
        for (rapidxml::xml_node<char>* e = doc.first_node()->first_node(); e; e = e->next_sibling()) {
            rapidxml::xml_attribute<char>* a;
            for (int k = 0; k < 8; ++k) {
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
                row.t[k] = a ? a->value() : "";
            }
            benchmark::DoNotOptimize(row);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table.size()));
}

} // namespace

BENCHMARK(BM_BareRapidXmlTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BWXmlUtilTable)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
