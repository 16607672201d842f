// The resource check over 2,000 installed files of 1 KB to 200 KB (every one up to date, the usual
// start) against the least any check must do: read each file whole and digest 1,280 bytes of it,
// in the same run. The check adds the list walk, the file layer's look-up and the sampled pieces.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "EMFileUtils.h"
#include "MD5.h"
#include "ResourceLoader.h"
#include "ResourceUpdate.h"

namespace {

// The fixture installs generated files under a private folder and registers each in the loader's
// local index with its matching fingerprint. The three benchmarks then cover the same files at
// different depths: plain stdio, the engine's file layer, and the full check. Comparing them
// separates the cost of reading and digesting from that of the check's own code. The fixture must
// exist before any of them touches the file layer or the updater, so each asks for it first.
const int kFiles = 2000;

struct Fixture
{
    std::string dir;
    std::vector<std::string> paths;

    Fixture()
    {
        dir = (std::filesystem::temp_directory_path() / ("bench_rescheck_" + std::to_string(getpid()))).string() + "/";
        // The folders are set before this code first asks for the file utilities, and the resource
        // root is read only afterwards, so the files land inside the private folder that the
        // destructor removes.
        setenv("EM_CACHES_PATH", (dir + "caches").c_str(), 1);
        setenv("EM_BUNDLE_PATH", (dir + "bundle").c_str(), 1);
        std::filesystem::create_directories(dir + "bundle");
        ember::EMFileUtils* files = ember::EMFileUtils::sharedFileUtils();
        const std::string root = files->getResourceRootPath();
        std::filesystem::create_directories(root + "pkg");
        uint32_t x = 12345;
        for (int i = 0; i < kFiles; ++i) {
            x = x * 1103515245u + 12345u;
            // The remainder is at most 203,775, so sizes run from 1,024 to 204,799 bytes. One
            // generator supplies both sizes and contents, which makes the set the same on every
            // run.
            const size_t size = 1024 + (x >> 8) % (200 * 1024 - 1024);
            std::string bytes(size, '\0');
            for (size_t b = 0; b < size; ++b) {
                x = x * 1103515245u + 12345u;
                bytes[b] = char(x >> 24);
            }
            const std::string dst = "pkg/file_" + std::to_string(i) + ".pkg";
            std::ofstream(root + dst, std::ios::binary).write(bytes.data(), bytes.size());
            // The full path is kept for stdio, while the index entry below gets only dst, the part
            // after the root.
            paths.push_back(root + dst);
            ember::EMResourceInfo info;
            info.name = "file_" + std::to_string(i) + ".png";
            // The fingerprint comes from the updater's own function over the bytes just written,
            // so an unchanged file should compare equal.
            info.hash = ResourceUpdate::FingerprintOfBytes(reinterpret_cast<const unsigned char*>(bytes.data()), size);
            info.sourcePath = "src/" + info.name;
            info.package = dst;
            info.size = uint32_t(size);
            ResourceLoader::GetInstance()->AddToLocalIndex(info.name.c_str(), nullptr, info);
        }
    }
    ~Fixture()
    {
        // The error_code overload reports failure without throwing, since a filesystem error
        // escaping a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

Fixture& fixture()
{
    // The library may call a benchmark function several times while settling the iteration count;
    // the static keeps the 2,000 files from being written again each time.
    static Fixture f;
    return f;
}

void BM_CheckAllEntries(benchmark::State& state)
{
    // The result is unused: the call is there to set the folders, files and index up before the
    // updater is fetched.
    fixture();
    ResourceUpdate* update = ResourceUpdate::GetInstance();
    for (auto _ : state) {
        update->CheckAllEntries();
        // An empty list is what shows that every file was judged up to date; otherwise the pass
        // would be timing a different case.
        if (!update->GetDownloadList().empty()) {
            state.SkipWithError("a file did not match");
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

void BM_ReadWholeAndDigest1280(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const std::string& path : f.paths) {
            FILE* file = std::fopen(path.c_str(), "rb");
            if (!file) {
                state.SkipWithError("open failed");
                break;
            }
            // The size is found by seeking to the end, and the position must go back to the start
            // before the read.
            std::fseek(file, 0, SEEK_END);
            const long size = std::ftell(file);
            std::fseek(file, 0, SEEK_SET);
            unsigned char* bytes = new unsigned char[size_t(size) + 1];
            if (std::fread(bytes, 1, size_t(size), file) != size_t(size)) {
                state.SkipWithError("read failed");
            }
            std::fclose(file);
            MD5 md5;
            md5.Update(bytes, 1280);
            md5.Final();
            char* text = md5.HexDigest();
            benchmark::DoNotOptimize(text);
            delete[] text;
            delete[] bytes;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

// The file layer's whole-file read of every file, and the digest of 1,280 bytes: what the check
// spends outside its own code.
void BM_FileLayerReadAndDigest1280(benchmark::State& state)
{
    Fixture& f = fixture();
    ember::EMFileUtils* files = ember::EMFileUtils::sharedFileUtils();
    const size_t rootLength = files->getResourceRootPath().size();
    for (auto _ : state) {
        for (const std::string& path : f.paths) {
            unsigned char* bytes = nullptr;
            int size = 0;
            // The file layer takes names relative to the root, so the prefix is skipped: root +
            // "pkg/file_0.pkg" is passed as "pkg/file_0.pkg".
            if (!files->getFileData(path.c_str() + rootLength, bytes, size)) {
                state.SkipWithError("read failed");
                break;
            }
            MD5 md5;
            md5.Update(bytes, 1280);
            md5.Final();
            char* text = md5.HexDigest();
            benchmark::DoNotOptimize(text);
            delete[] text;
            // The buffer came from the file layer and goes back through it, while the digest text
            // is an array this code deletes itself.
            files->releaseFileData(bytes);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFiles);
}

} // namespace

// Benchmarks run in the order registered, so in a full run this one builds the fixture, ahead of
// its timed loop.
BENCHMARK(BM_FileLayerReadAndDigest1280)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckAllEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWholeAndDigest1280)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
