// 100 PNG textures of 256 x 256 from a package: decoded and uploaded synchronously through the
// resource manager, and through the texture loader thread with the main thread's work per frame
// (the scheduler's update, which runs the drain) measured. Also decode and upload alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <png.h>

#include "../tests/ember/files/PackageWriter.h"
#include "EMAutoreleasePool.h"
#include "EMConfiguration.h"
#include "EMDirector.h"
#include "EMImage.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceManager.h"
#include "EMScheduler.h"
#include "EMTestGL.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

using namespace ember;

namespace {

// The package, the catalogue and both load loops all run over this one count, so the names from
// index 0 to 99 match everywhere.
const int kCount = 100;
const int kSide = 256;

// Builds one picture from two gradients, some noise and an alpha pattern, then encodes it in
// memory. The seed shifts the red gradient and starts the noise, so the pictures differ from each
// other but are the same on every run.
std::string encodePNG(unsigned seed)
{
    std::vector<unsigned char> px(size_t(kSide) * kSide * 4);
    // Unsigned arithmetic wraps, which is well defined. The added 1 makes seed 0 start from state
    // 1 instead of 0.
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            state = state * 1103515245u + 12345u;
            unsigned char* p = &px[(size_t(y) * kSide + x) * 4];
            p[0] = (unsigned char)(x + seed);
            p[1] = (unsigned char)(y * 2);
            // Takes bits 16 to 21 of the state, giving 0 to 63. For seed 0 the first state is
            // 1103527590; shifted right by 16 that is 16838, and its low six bits give 6. The
            // noise keeps the picture from compressing to almost nothing, as smooth gradients
            // alone would.
            p[2] = (unsigned char)((state >> 16) & 0x3F);
            // Alpha covers the full range: it is 0 on the diagonal where x equals y, and 255 where
            // the two are bitwise complements.
            p[3] = (unsigned char)(x ^ y);
        }
    }
    // The simplified libpng API needs the structure zeroed and its version set before the first
    // call.
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only works out the size needed. The second call, with the same
    // arguments, writes into a string of that size. A row stride of 0 means tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, &out[0], &size, 0, px.data(), 0, nullptr);
    // The second call stores the number of bytes really written in size, so the string is cut to
    // exactly the PNG.
    out.resize(size);
    return out;
}

// CPU time of the calling thread: the main thread's own work, whatever the machine's load.
double threadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500000 ns give 2000.5. Callers use
    // the difference of two readings taken on the same thread, so decoding on the loader thread is
    // not part of it.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Gives "tex/t7.png" for 7. Package entries, catalogue entries and load requests all take their
// names from here, so a change to the pattern keeps them in step.
std::string nameOf(int i) { return "tex/t" + std::to_string(i) + ".png"; }

// One package of 100 PNGs in a private bundle, the catalogue, and a GL context, for the process.
struct World
{
    World()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string and not a
        // temporary's constant text.
        std::string tmpl = (std::filesystem::temp_directory_path() / "embench-XXXXXX").string();
        root = ::mkdtemp(&tmpl[0]) ? tmpl + "/" : std::string("/tmp/");
        std::filesystem::create_directories(root + "caches");
        std::filesystem::create_directories(root + "bundle/Resource");
        ::setenv("EM_CACHES_PATH", (root + "caches").c_str(), 1);
        ::setenv("EM_BUNDLE_PATH", (root + "bundle").c_str(), 1);
        EMConfiguration::sharedConfiguration()->gatherGPUInfo();
        std::vector<testpkg::Entry> entries;
        for (int i = 0; i < kCount; ++i) {
            testpkg::Entry e;
            e.name = nameOf(i);
            e.data = encodePNG(unsigned(i));
            pngBytes += e.data.size();
            entries.push_back(e);
        }
        EMPlatformFileUtils* files = EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
        std::string path = files->getBundleRootPath() + files->getPackageDirectory(0) + "bench.pkg";
        // The bundle directory was created empty just above, so the folder that holds the package
        // has to be made before the file can be opened.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::string bytes = testpkg::buildPackage(entries);
        // The stream is a temporary that closes at the end of this statement, so the package is
        // complete on disk before any texture is requested.
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        for (int i = 0; i < kCount; ++i) {
            EMResourceInfo info;
            info.name = nameOf(i);
            info.sourcePath = info.name;
            info.package = "bench.pkg";
            EMResourceManager::sharedResourceManager()->addResource(info.name.c_str(), nullptr, info);
        }
        // The encoded bytes of texture 0, kept for the benchmarks that time decoding or upload
        // alone.
        sample = entries[0].data;
    }
    ~World()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // As a member it is constructed before the constructor's body runs, so the GPU query there
    // already has a GL context. It is destroyed only after the destructor's body has finished.
    test::EMTestGL gl{16, 16};
    std::string root;
    std::string sample;
    size_t pngBytes = 0;
};

// Built on the first call and shared by all benchmarks of the process. Each benchmark calls it
// before its timed loop, which keeps encoding and packaging out of the results.
World& world()
{
    static World w;
    return w;
}

// Receives the loader's callbacks. Each callback raises count, but only one with a texture raises
// ok, so a null texture still moves the waiting loop forward and shows up as a lower "textures"
// counter.
class Counter : public EMObject
{
public:
    void loaded(EMTexture2D* texture, const char*, const char*, const char*, bool) { ++count; ok += texture != nullptr; }
    int count = 0;
    int ok = 0;
};

void BM_DecodePNG256(benchmark::State& state)
{
    const std::string& png = world().sample;
    for (auto _ : state) {
        EMImage* image = new EMImage();
        // DoNotOptimize keeps the result alive for the compiler. Creating and releasing the image
        // object is part of the measured time.
        benchmark::DoNotOptimize(image->initWithImageData(png.data(), int32_t(png.size()), kEMImageFormatPNG));
        image->release();
    }
}
BENCHMARK(BM_DecodePNG256)->Unit(benchmark::kMillisecond);

void BM_UploadRGBA256(benchmark::State& state)
{
    world();
    const std::string& png = world().sample;
    // Decoded once outside the loop, so the iterations time only texture creation and upload.
    EMImage* image = new EMImage();
    image->initWithImageData(png.data(), int32_t(png.size()), kEMImageFormatPNG);
    for (auto _ : state) {
        EMTexture2D* texture = new EMTexture2D();
        texture->initWithImage(image);
        // GL may queue the upload; waiting here puts its full cost inside the iteration, before
        // the texture is released.
        glFinish();
        texture->release();
    }
    image->release();
}
BENCHMARK(BM_UploadRGBA256)->Unit(benchmark::kMillisecond);

// Decode + upload of 100 textures on the main thread.
void BM_Load100Sync(benchmark::State& state)
{
    world();
    EMResourceManager* manager = EMResourceManager::sharedResourceManager();
    int made = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            made += manager->getTexture(nameOf(i).c_str()) != nullptr;
        }
        glFinish();
        // The cache and the autorelease pool are emptied with the clock stopped. Without this the
        // next pass would find its textures in the cache and measure lookups instead of loads.
        state.PauseTiming();
        EMTextureCache::sharedTextureCache()->removeAllTextures();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    // The total is divided by the iterations: five passes of 100 loaded textures make 500,
    // reported as 100. A smaller value means some loads returned null.
    state.counters["textures"] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Load100Sync)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same 100 through the loader thread: frames run back to back until all arrived; each
// frame's main-thread work is the scheduler's update (the drain makes one texture).
void BM_Load100Async(benchmark::State& state)
{
    world();
    EMResourceManager* manager = EMResourceManager::sharedResourceManager();
    EMScheduler* scheduler = EMDirector::sharedDirector()->getScheduler();
    Counter* counter = new Counter();
    // Frames that delivered a texture carry the upload; the others only look at the queue.
    std::vector<double> delivering;
    std::vector<double> deliveringCpu;
    double maxIdleMs = 0;
    long frames = 0;
    for (auto _ : state) {
        // Only count restarts with each pass, as the wait below depends on it. The ok total runs
        // on, because its counter is averaged over the iterations at the end.
        counter->count = 0;
        for (int i = 0; i < kCount; ++i) {
            manager->addTextureAsync(nameOf(i).c_str(), counter, textureloaded_selector(Counter::loaded));
        }
        while (counter->count < kCount) {
            int before = counter->count;
            auto start = std::chrono::steady_clock::now();
            double cpuStart = threadCpuMs();
            // The step is a nominal 1/60 s; nothing waits for real time to pass. Callbacks raise
            // the count during this call, which is how the enclosing loop comes to an end.
            scheduler->update(1.0f / 60.0f);
            glFinish();
            double cpu = threadCpuMs() - cpuStart;
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // A changed count marks a frame that delivered. Wall and CPU times are pushed
            // together, so both lists have the same length.
            if (counter->count != before) {
                delivering.push_back(ms);
                deliveringCpu.push_back(cpu);
            } else {
                maxIdleMs = std::max(maxIdleMs, ms);
            }
            ++frames;
        }
        state.PauseTiming();
        EMTextureCache::sharedTextureCache()->removeAllTextures();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    // Sorting puts the maximum at the back and lets the percentile be read by index: with 500
    // delivering frames, 500 * 99 / 100 is index 495. An empty list reports 0 throughout.
    std::sort(delivering.begin(), delivering.end());
    double sum = 0;
    for (double ms : delivering) sum += ms;
    size_t n = delivering.size();
    state.counters["upload_frame_ms_mean"] = n ? sum / double(n) : 0;
    state.counters["upload_frame_ms_p99"] = n ? delivering[std::min(n - 1, n * 99 / 100)] : 0;
    state.counters["upload_frame_ms_max"] = n ? delivering.back() : 0;
    // A total over all passes, not an average per pass.
    state.counters["upload_frames_over_2ms"] =
        double(std::count_if(delivering.begin(), delivering.end(), [](double ms) { return ms > 2.0; }));
    state.counters["idle_frame_ms_max"] = maxIdleMs;
    // Sorted apart from the wall times, so the two p99 values may come from different frames.
    std::sort(deliveringCpu.begin(), deliveringCpu.end());
    double cpuSum = 0;
    for (double ms : deliveringCpu) cpuSum += ms;
    state.counters["upload_frame_cpu_ms_mean"] = n ? cpuSum / double(n) : 0;
    state.counters["upload_frame_cpu_ms_p99"] = n ? deliveringCpu[std::min(n - 1, n * 99 / 100)] : 0;
    state.counters["upload_frame_cpu_ms_max"] = n ? deliveringCpu.back() : 0;
    state.counters["textures"] = benchmark::Counter(counter->ok, benchmark::Counter::kAvgIterations);
    counter->release();
}
BENCHMARK(BM_Load100Async)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
