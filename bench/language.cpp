// Reading a generated 5 MB "Language.xml": the language table's parser (in-place parse, each record
// into the resource manager's text table) against a bare RapidXML parse copying ids and texts into
// a std::map. Each iteration parses a fresh copy, since the parse writes into its text, and starts
// from an empty table, since a table that already holds an id inserts nothing.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "EMResourceManager.h"
#include "LanguageConfig.h"
#include "rapidxml.hpp"

namespace {

const std::string& LanguageFile()
{
    static std::string text;
    if (text.empty()) {
        text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language>\n";
        const char* const words[] = {"hero", "level", "reached", "gold", "the", "arena", "%s", "%u", "reward",
                                     "dungeon", "&lt;b&gt;", "mail", "friend", "rune", "skill", "battle"};
        unsigned seed = 2024;
        auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) & 0xFFFF; };
        for (unsigned id = 20100000; text.size() < 5 * 1024 * 1024; ++id) {
            text += "  <String ID=\"" + std::to_string(id) + "\" VALUE=\"";
            unsigned count = 4 + next() % 12;
            for (unsigned w = 0; w < count; ++w) {
                text += words[next() % 16];
                text += ' ';
            }
            text += "\"/>\n";
        }
        text += "</Language>\n";
    }
    return text;
}

void BM_LanguageConfigParse(benchmark::State& state)
{
    const std::string& file = LanguageFile();
    std::vector<unsigned char> buffer(file.size() + 1);
    LanguageConfig* table = new LanguageConfig();
    ember::EMResourceManager* resources = ember::EMResourceManager::sharedResourceManager();
    for (auto _ : state) {
        resources->removeAllStrings();
        std::memcpy(buffer.data(), file.c_str(), file.size() + 1);
        if (!table->_ParseConfigFile("Language.xml", buffer.data(), int(file.size()))) {
            state.SkipWithError("parse failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    resources->removeAllStrings();
    table->release();
}

void BM_BareRapidXmlToMap(benchmark::State& state)
{
    const std::string& file = LanguageFile();
    std::vector<char> buffer(file.size() + 1);
    std::map<std::string, std::string> texts;
    for (auto _ : state) {
        texts.clear();
        std::memcpy(buffer.data(), file.c_str(), file.size() + 1);
        rapidxml::xml_document<char> doc;
        doc.parse<0>(buffer.data());
        for (rapidxml::xml_node<char>* e = doc.first_node()->first_node(); e; e = e->next_sibling()) {
            rapidxml::xml_attribute<char>* id = e->first_attribute("ID");
            rapidxml::xml_attribute<char>* value = e->first_attribute("VALUE");
            texts.emplace(id ? id->value() : "", value ? value->value() : "");
        }
        benchmark::DoNotOptimize(texts.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

} // namespace

BENCHMARK(BM_BareRapidXmlToMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LanguageConfigParse)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
