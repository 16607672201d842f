// Engine containers against the standard ones at 10^5 elements: array append and remove-last,
// dictionary insert and lookup by string key.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "EMArray.h"
#include "EMDictionary.h"

// Each engine container is paired with a standard one put through the same steps, so the two rates
// of a pair compare directly. Both sides draw on one pool of objects and one list of keys, built
// on first use and kept for the whole run. The benchmarks fetch these before their timed loops,
// which keeps the building out of the figures.
USING_NS_EM;

namespace {

const int kCount = 100000;

// The pool keeps the reference that new gives and never releases it, so the same objects serve
// every benchmark and every iteration.
std::vector<EMObject*>& objects()
{
    static std::vector<EMObject*> pool = [] {
        std::vector<EMObject*> v;
        for (int i = 0; i < kCount; ++i) {
            v.push_back(new EMObject());
        }
        return v;
    }();
    return pool;
}

std::vector<std::string>& keys()
{
    static std::vector<std::string> k = [] {
        std::vector<std::string> v;
        for (int i = 0; i < kCount; ++i) {
            // Keys run from "sprite_frame_0.png" to "sprite_frame_99999.png", 18 to 22 characters
            // with a long common prefix. All differ, so an insert pass adds kCount entries and
            // replaces none.
            v.push_back("sprite_frame_" + std::to_string(i) + ".png");
        }
        return v;
    }();
    return k;
}

void BM_EMArrayAppendRemoveLast(benchmark::State& state)
{
    std::vector<EMObject*>& objs = objects();
    for (auto _ : state) {
        EMArray* a = new EMArray();
        for (EMObject* o : objs) {
            a->addObject(o);
        }
        // The count is read anew on each turn, so the index goes from 99999 down to 0 and the last
        // element is the one removed.
        while (a->count() > 0) {
            a->removeObjectAtIndex(a->count() - 1);
        }
        a->release();
    }
    // An append and its removal count together as one item.
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EMArrayAppendRemoveLast);

void BM_StdVectorAppendRemoveLast(benchmark::State& state)
{
    std::vector<EMObject*>& objs = objects();
    for (auto _ : state) {
        std::vector<EMObject*> v;
        for (EMObject* o : objs) {
            v.push_back(o);
        }
        while (!v.empty()) {
            v.pop_back();
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StdVectorAppendRemoveLast);

void BM_EMDictionaryInsert(benchmark::State& state)
{
    std::vector<EMObject*>& objs = objects();
    std::vector<std::string>& k = keys();
    for (auto _ : state) {
        EMDictionary* d = new EMDictionary();
        for (int i = 0; i < kCount; ++i) {
            d->setObject(objs[i], k[i]);
        }
        // Tearing down the filled dictionary is kept off the clock, so only the inserts are
        // measured.
        state.PauseTiming();
        d->release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EMDictionaryInsert);

void BM_StdUnorderedMapInsert(benchmark::State& state)
{
    std::vector<EMObject*>& objs = objects();
    std::vector<std::string>& k = keys();
    for (auto _ : state) {
        // The map is on the heap so that it can be deleted while the timer is paused; a local one
        // would be destroyed at the end of the loop body, after timing resumes.
        auto* m = new std::unordered_map<std::string, EMObject*>();
        for (int i = 0; i < kCount; ++i) {
            (*m)[k[i]] = objs[i];
        }
        state.PauseTiming();
        delete m;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StdUnorderedMapInsert);

void BM_EMDictionaryLookup(benchmark::State& state)
{
    std::vector<EMObject*>& objs = objects();
    std::vector<std::string>& k = keys();
    EMDictionary* d = new EMDictionary();
    for (int i = 0; i < kCount; ++i) {
        d->setObject(objs[i], k[i]);
    }
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            // Each key was inserted above, so only successful lookups are timed, in insertion
            // order.
            benchmark::DoNotOptimize(d->objectForKey(k[i]));
        }
    }
    d->release();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EMDictionaryLookup);

void BM_StdUnorderedMapLookup(benchmark::State& state)
{
    std::vector<EMObject*>& objs = objects();
    std::vector<std::string>& k = keys();
    std::unordered_map<std::string, EMObject*> m;
    for (int i = 0; i < kCount; ++i) {
        m[k[i]] = objs[i];
    }
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            benchmark::DoNotOptimize(m.find(k[i]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StdUnorderedMapLookup);

}  // namespace

BENCHMARK_MAIN();
