// A generated 1 MB armature export through the JSON reader, beside a plain parse of the same text
// with a walk over every value: the reader should stay within a small factor of the parse itself.
#include "EMArmatureDataManager.h"
#include "EMDataReaderHelper.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

using namespace ember::extension;

namespace {

// Most of the text is frame data: 4 animations x 6 movements x 30 bones x 10 frames make 7,200
// frame objects. Armatures and animations share the names arm0 to arm3, and their bones share b0
// to b29, so the two halves refer to each other.
std::string generatedExport()
{
    std::string s = R"({"content_scale":1.0,"armature_data":[)";
    for (int a = 0; a < 4; ++a) {
        // The comma goes before every element but the first, as a trailing one would be invalid
        // JSON. Wrapping the raw literal in std::string is needed because two plain literals
        // cannot be added.
        s += (a ? "," : "") + std::string(R"({"name":"arm)") + std::to_string(a) + R"(","version":1.2,"bone_data":[)";
        for (int b = 0; b < 30; ++b)
            s += (b ? "," : "") + std::string(R"({"name":"b)") + std::to_string(b) +
                 R"(","parent":"root","x":12.5,"y":-3.25,"z":)" + std::to_string(b) +
                 R"(,"kX":0.1,"kY":0.2,"cX":1,"cY":1,"display_data":[{"displayType":0,"name":"img.png","skin_data":[{"x":1,"y":2,"kX":0,"kY":0}]}]})";
        s += "]}";
    }
    s += R"(],"animation_data":[)";
    for (int a = 0; a < 4; ++a) {
        s += (a ? "," : "") + std::string(R"({"name":"arm)") + std::to_string(a) + R"(","mov_data":[)";
        for (int m = 0; m < 6; ++m) {
            s += (m ? "," : "") + std::string(R"({"name":"m)") + std::to_string(m) +
                 R"(","dr":40,"sc":1,"to":4,"drTW":40,"lp":true,"twE":0,"mov_bone_data":[)";
            for (int b = 0; b < 30; ++b) {
                s += (b ? "," : "") + std::string(R"({"name":"b)") + std::to_string(b) + R"(","dl":0,"frame_data":[)";
                for (int f = 0; f < 10; ++f)
                    s += (f ? "," : "") + std::string(R"({"x":1.5,"y":2.5,"kX":0.3,"kY":0.3,"cX":1,"cY":1,"dI":0,"fi":)") +
                         std::to_string(f * 10) + R"(,"twE":0,"tweenFrame":true,"color":{"a":255,"r":255,"g":255,"b":255}})";
                s += "]}";
            }
            s += "]}";
        }
        s += "]}";
    }
    s += R"(],"texture_data":[{"name":"img.png","width":10,"height":10,"pX":0.5,"pY":0.5}]})";
    return s;
}

// Built on the first call and then kept, so both benchmarks read the same bytes.
const std::string& text()
{
    static const std::string s_text = generatedExport();
    return s_text;
}

// Recurses through objects and arrays so that each value is read once. Numbers add their value,
// strings their length, booleans and nulls nothing: {"x":1,"name":"img.png"} gives 1 + 7 = 8.
double walk(const rapidjson::Value& v)
{
    if (v.IsNumber())
        return v.GetDouble();
    double sum = 0;
    if (v.IsObject())
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it)
            sum += walk(it->value);
    else if (v.IsArray())
        for (const auto& e : v.GetArray())
            sum += walk(e);
    else if (v.IsString())
        sum += v.GetStringLength();
    return sum;
}

void BM_ParseAndWalk(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh document per pass, so its allocations and their release count as part of the
        // parse.
        rapidjson::Document d;
        d.Parse(text().data(), text().size());
        // Using the sum keeps the compiler from dropping the walk.
        benchmark::DoNotOptimize(walk(d));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}
BENCHMARK(BM_ParseAndWalk)->Unit(benchmark::kMillisecond);

void BM_AddDataFromJsonCache(benchmark::State& state)
{
    for (auto _ : state) {
        ArmatureLoadRecord record;
        record.fileName = "bench.ExportJson";
        EMDataReaderHelper::addDataFromJsonCache(text().data(), text().size(), &record);
        state.PauseTiming();
        // Empties the manager so that the next pass does not meet this pass's entries under the
        // same names. The clock is stopped, so only the reading is measured.
        EMArmatureDataManager::purge();
        state.ResumeTiming();
    }
    // Reported as throughput, in the same unit as the plain parse, so the two rates compare
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
    state.counters["bytes"] = double(text().size());
}
BENCHMARK(BM_AddDataFromJsonCache)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
