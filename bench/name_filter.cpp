// Checking names against 5,000 banned words: CNameFilter::Check against a bare loop that runs
// memmem over the same upper-cased words on a name copied and upper-cased the same way.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "CNameFilter.h"

namespace {

// Measures a name check through CNameFilter and through a plain memmem loop, both over the same
// generated word list. Words starts from a fixed seed, so each case gets identical words of 2 to 7
// lower-case letters; the first draw is 56382, giving a length of 2 + 56382 % 6 = 2. Each case
// prepares its words untimed, then checks all of kNames once per iteration.
std::vector<std::string> Words()
{
    std::vector<std::string> words;
    unsigned seed = 2024;
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return (seed >> 8) & 0xFFFF; };
    for (int i = 0; i < 5000; ++i) {
        std::string word;
        unsigned length = 2 + next() % 6;
        for (unsigned c = 0; c < length; ++c) {
            word += static_cast<char>('a' + next() % 26);
        }
        words.push_back(word);
    }
    return words;
}

// Names that pass, so every word is searched.
const char* const kNames[] = {"Qq1Qq2Qq3", "Brave Heart 07", "\xe5\x8b\x87\xe8\x80\x85 9", "x_y_z_0123456789"};

void BM_NameFilterCheck(benchmark::State& state)
{
    CNameFilter filter;
    std::vector<std::string> words = Words();
    // Init gets the word count before the first Add.
    filter.Init(static_cast<int32_t>(words.size()));
    for (const std::string& word : words) {
        filter.Add(word.c_str());
    }
    for (auto _ : state) {
        for (const char* name : kNames) {
            benchmark::DoNotOptimize(filter.Check(name));
        }
    }
}
BENCHMARK(BM_NameFilterCheck);

void BM_BareMemmemLoop(benchmark::State& state)
{
    std::vector<std::string> words = Words();
    for (std::string& word : words) {
        for (char& c : word) {
            c = NameFilterUpper(c);
        }
    }
    for (auto _ : state) {
        for (const char* name : kNames) {
            // At most 31 characters are copied, so the last byte stays zero. The lengths are
            // passed to memmem explicitly.
            char copy[32] = {};
            size_t length = 0;
            while (length < 31 && name[length] != '\0') {
                copy[length] = NameFilterUpper(name[length]);
                ++length;
            }
            bool usable = true;
            // With four passing names, one iteration makes 4 * 5,000 = 20,000 searches; a hit
            // would end the loop early and flatter this side.
            for (const std::string& word : words) {
                if (memmem(copy, length, word.data(), word.size()) != nullptr) {
                    usable = false;
                    break;
                }
            }
            benchmark::DoNotOptimize(usable);
        }
    }
}
BENCHMARK(BM_BareMemmemLoop);

} // namespace

BENCHMARK_MAIN();
