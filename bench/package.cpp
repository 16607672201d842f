// Reading every entry of a 200-entry package (about 100 KB each, zlib-compressed) against plain
// zlib uncompress of the same compressed entries from memory, in the same run. The package read
// also opens the file, reads and unscrambles the whole index and scans it for every entry.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "../tests/ember/files/PackageWriter.h"
#include "EMPackage.h"

// A Fixture writes one package to the temporary folder and keeps the same entries, separately
// deflated, in memory. The package benchmark goes through the file by name; the baseline inflates
// the in-memory copies, so the gap between them is the cost of the package layer. Both take their
// fixture before the timed loop and report throughput in uncompressed bytes.
USING_NS_EM;

namespace {

const int kEntries = 200;
const size_t kEntrySize = 100 * 1024;

// Text-like bytes that compress about as well as layouts and tables do.
std::string entryBytes(int n)
{
    static const char* words[] = {"frame", "texture", "0.5", "{{0,0},{64,64}}", "hero", "<key>", "false", "1024"};
    std::string s;
    s.reserve(kEntrySize);
    // The seed depends only on n, so entries differ from each other but repeat from run to run.
    // Unsigned arithmetic wraps by definition, and the picks use high bits because the low bits of
    // such a generator repeat quickly.
    unsigned x = 2166136261u ^ unsigned(n);
    while (s.size() < kEntrySize) {
        x = x * 1103515245u + 12345u;
        s += words[(x >> 16) % 8];
        s += char('a' + (x >> 24) % 26);
    }
    // The last word and letter can run past the target by up to 15 bytes; this trims them.
    s.resize(kEntrySize);
    return s;
}

struct Fixture
{
    std::string path;
    std::vector<std::string> names;
    std::vector<std::string> compressed;
    std::vector<std::string> plain;

    explicit Fixture(bool scrambled)
    {
        std::vector<testpkg::Entry> entries;
        for (int i = 0; i < kEntries; ++i) {
            std::string name = "ui/layout_" + std::to_string(i) + ".xml";
            std::string data = entryBytes(i);
            entries.push_back({name, data, true, scrambled});
            names.push_back(name);
            // Scrambling comes before deflating, so a reader must inflate first and unscramble
            // second, as the baseline does.
            compressed.push_back(testpkg::deflate(scrambled ? testpkg::scramble(data) : data));
            plain.push_back(data);
        }
        // The process id and the suffix keep concurrent runs and the two fixtures from sharing a
        // file.
        path = (std::filesystem::temp_directory_path() /
                ("bench_package_" + std::to_string(getpid()) + (scrambled ? "_s" : "_c") + ".pkg"))
                   .string();
        // The temporary stream closes at the end of this statement, so the package is complete
        // before it is read.
        std::ofstream(path, std::ios::binary) << testpkg::buildPackage(entries);
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture& fixture(bool scrambled)
{
    // The first call builds both fixtures, whichever is asked for; later calls reuse them, and
    // their destructors delete the files at exit.
    static Fixture plainFixture(false);
    static Fixture scrambledFixture(true);
    return scrambled ? scrambledFixture : plainFixture;
}

void BM_PackageReadEveryEntry(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0) != 0);
    for (auto _ : state) {
        for (const std::string& name : f.names) {
            unsigned char* buf = nullptr;
            int32_t size = 0;
            if (!EMPackageReadEntry(name.c_str(), f.path.c_str(), buf, size)) {
                state.SkipWithError("entry read failed");
            }
            benchmark::DoNotOptimize(buf);
            EMPackageFreeBuffer(buf);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntries * int64_t(kEntrySize));
}

void BM_ZlibUncompressEveryEntry(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0) != 0);
    for (auto _ : state) {
        for (const std::string& c : f.compressed) {
            unsigned char* buf = new unsigned char[kEntrySize + 1]();
            // uncompress reads n as the room available and overwrites it with the length produced,
            // so it is set again for each entry.
            uLongf n = kEntrySize;
            if (uncompress(buf, &n, reinterpret_cast<const Bytef*>(c.data()), c.size()) != Z_OK) {
                state.SkipWithError("uncompress failed");
            }
            if (state.range(0) != 0) {
                EMPackageUnscramble(buf, unsigned(n));
            }
            benchmark::DoNotOptimize(buf);
            delete[] buf;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntries * int64_t(kEntrySize));
}

} // namespace

// Argument 0: compressed entries; 1: compressed and scrambled (the baseline unscrambles too).
BENCHMARK(BM_PackageReadEveryEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompressEveryEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
