// Moving 32x32 sprites of one half-transparent texture on the headless 960x640 surface, 1,000 and
// 10,000 of them: in a batch node (one atlas, one draw per 16384 quads), beside a hand-written
// baseline (the same quads moved in one array, uploaded to one buffer per frame and drawn in chunks
// of 16384), and as plain sprites that draw themselves. Each case is 5 runs of 60 frames, and every
// frame ends with glFinish, so the GPU work (llvmpipe) is timed, not only the queuing of the
// commands. Before them the SDL2 reference program (bench/reference) draws the same sprites through
// SDL2's batched renderer on an EGL surface of the offscreen video driver, with the same linear
// filtering. The ratio against it is taken in rounds alternated with it: each round one run of the
// SDL2 program, then one run of the batch node and one of the baseline, so a busy machine meets all
// three alike; the median of the rounds' runs of each is printed with the batch node's ratio to
// SDL2 beside its goal (1.0) and the baseline's (the GLES2 floor), for the llvmpipe threads of the
// run (LP_NUM_THREADS; tools/bench runs it at 1, 2 and 4).
// Beside them, pairs that say where a screen's frame goes on llvmpipe: 80 small pictures a draw
// each, with a texture each against one shared texture (what packing them into pages would save),
// the same with the allocator keeping freed memory, and six windows of fill side by side blended
// against opaque; each pair's ratio is printed.
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "BenchSurface.h"
#include "EMNode.h"
#include "EMShaderCache.h"
#include "EMSprite.h"
#include "EMSpriteBatchNode.h"
#include "EMTexture2D.h"
#include "EMTextureAtlas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

USING_NS_EM;

namespace {

const float kSize = 32.0f;
const int kFrames = 60;
const int kRuns = 5;

using Surface = bench::BenchSurface;

EMTexture2D* makeTexture()
{
    std::vector<unsigned char> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<unsigned char>(i % 251);
        px[i + 1] = 128;
        px[i + 2] = 200;
        px[i + 3] = 128;
    }
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, 32, 32, EMExtent(32, 32));
    t->autorelease();
    return t;
}

// Where sprite i stands in a frame: spread over the surface, drifting on a small circle.
inline void placeOf(int i, int frame, float* x, float* y)
{
    const float phase = float(frame) * 0.05f + float(i) * 0.01f;
    *x = float((i * 37) % 944) + 8.0f * std::cos(phase);
    *y = float((i * 53) % 624) + 8.0f * std::sin(phase);
}

void moveSprites(EMArray* sprites, int frame)
{
    emArray* data = sprites->getData();
    for (uint32_t i = 0; i < data->count; ++i) {
        float x, y;
        placeOf(int(i), frame, &x, &y);
        static_cast<EMNode*>(data->items[i])->setPosition(EMCoord(x, y));
    }
}

// Frames of the root's drawing, the sprites (when given) moved before each.
void frameWith(benchmark::State& state, EMNode* root, EMArray* sprites)
{
    int frame = 0;
    unsigned draws = 0;
    for (auto _ : state) {
        if (sprites) {
            moveSprites(sprites, ++frame);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        g_uNumberOfDraws = 0;
        root->visit();
        draws = g_uNumberOfDraws;
        glFinish();
    }
    state.counters["draws"] = draws;
}

void BM_BatchNode(benchmark::State& state)
{
    Surface s;
    if (!s.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    const int count = int(state.range(0));
    EMTexture2D* texture = makeTexture();
    EMSpriteBatchNode* batch = EMSpriteBatchNode::create(texture, count);
    for (int i = 0; i < count; ++i) {
        batch->addChild(EMSprite::createFromTexture(texture));
    }
    frameWith(state, batch, batch->getChildren());
}

void BM_UnbatchedSprites(benchmark::State& state)
{
    Surface s;
    if (!s.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    const int count = int(state.range(0));
    EMTexture2D* texture = makeTexture();
    EMNode* root = EMNode::create();
    for (int i = 0; i < count; ++i) {
        root->addChild(EMSprite::createFromTexture(texture));
    }
    frameWith(state, root, root->getChildren());
}

// One frame of the hand-written floor: the quads moved in place, one buffer upload, chunks of 16384
// quads with the attributes pointed at each chunk's first quad, glFinish. Answers the draws.
unsigned drawBaselineFrame(std::vector<emVertexPCT_Quad>& quads, int count, int frame, const GLuint buffers[2],
                           EMGLProgram* program, EMTexture2D* texture)
{
    for (int i = 0; i < count; ++i) {
        float x, y;
        placeOf(i, frame, &x, &y);
        x -= kSize / 2;
        y -= kSize / 2;
        emVertexPCT_Quad& q = quads[size_t(i)];
        q.bl.vertices = { x, y, 0 };
        q.br.vertices = { x + kSize, y, 0 };
        q.tl.vertices = { x, y + kSize, 0 };
        q.tr.vertices = { x + kSize, y + kSize, 0 };
    }
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned draws = 0;
    program->use();
    program->setBuiltinUniforms();
    emGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    emGLBindTexture2D(texture->getName());
    emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(emVertexPCT_Quad)), quads.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    for (uint32_t start = 0; start < uint32_t(count); start += kEMMaxQuadsPerDraw) {
        const uint32_t n = std::min<uint32_t>(kEMMaxQuadsPerDraw, uint32_t(count) - start);
        const uintptr_t base = uintptr_t(start) * sizeof(emVertexPCT_Quad);
        glVertexAttribPointer(kEMVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, sizeof(emVertexPCT),
                              reinterpret_cast<const void*>(base + offsetof(emVertexPCT, vertices)));
        glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(emVertexPCT),
                              reinterpret_cast<const void*>(base + offsetof(emVertexPCT, colors)));
        glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(emVertexPCT),
                              reinterpret_cast<const void*>(base + offsetof(emVertexPCT, texCoords)));
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++draws;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glFinish();
    return draws;
}

// The floor's state: `count` white quads, the shared index buffer and the program, the buffers
// given back when it goes.
struct BaselineFloor
{
    explicit BaselineFloor(int n)
        : count(n)
        , quads(static_cast<size_t>(n))
    {
        std::vector<uint16_t> indices(size_t(kEMMaxQuadsPerDraw) * 6);
        for (uint32_t i = 0; i < kEMMaxQuadsPerDraw; ++i) {
            const uint16_t b = uint16_t(i * 4);
            const uint16_t q[6] = { b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3), uint16_t(b + 2), uint16_t(b + 1) };
            std::copy(q, q + 6, indices.begin() + i * 6);
        }
        const emRgba8 white = { 255, 255, 255, 255 };
        for (emVertexPCT_Quad& q : quads) {
            q.tl = { { 0, 0, 0 }, white, { 0, 0 } };
            q.bl = { { 0, 0, 0 }, white, { 0, 1 } };
            q.tr = { { 0, 0, 0 }, white, { 1, 0 } };
            q.br = { { 0, 0, 0 }, white, { 1, 1 } };
        }
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor);
    }
    ~BaselineFloor() { glDeleteBuffers(2, buffers); }
    BaselineFloor(const BaselineFloor&) = delete;
    BaselineFloor& operator=(const BaselineFloor&) = delete;

    unsigned draw(int frame, EMTexture2D* texture)
    {
        return drawBaselineFrame(quads, count, frame, buffers, program, texture);
    }

    int count;
    std::vector<emVertexPCT_Quad> quads;
    GLuint buffers[2] = { 0, 0 };
    EMGLProgram* program = nullptr;
};

// The hand-written floor: the same quads in one array, moved in place, one buffer upload per frame,
// chunks of 16384 quads with the attributes pointed at each chunk's first quad.
void BM_BaselineVBO(benchmark::State& state)
{
    Surface s;
    if (!s.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    const int count = int(state.range(0));
    EMTexture2D* texture = makeTexture();
    BaselineFloor baseline(count);

    int frame = 0;
    unsigned draws = 0;
    for (auto _ : state) {
        draws = baseline.draw(++frame, texture);
    }
    state.counters["draws"] = draws;
}

// A screen's worth of small pictures as the main screen draws them: 80 of 44x44 at fixed places,
// one draw each, each with a texture of its own or all sharing one texture (what packing them into
// one page would give): the difference is what the texture changes between draws cost llvmpipe.
// A premultiplied picture of w x h, every third texel half transparent when `halfTransparent`
// (else all opaque); `seed` varies the colours.
EMTexture2D* makePicture(int w, int h, int seed, bool halfTransparent)
{
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        const unsigned a = halfTransparent && (i / 4) % 3 == 0 ? 128 : 255;
        px[i] = static_cast<unsigned char>((i / 4 + size_t(seed) * 13) % 251 * a / 255);
        px[i + 1] = static_cast<unsigned char>(90 * a / 255);
        px[i + 2] = static_cast<unsigned char>(160 * a / 255);
        px[i + 3] = static_cast<unsigned char>(a);
    }
    EMTexture2D* t = new EMTexture2D();
    t->initWithData(px.data(), kEMPixelFormat_RGBA8888, unsigned(w), unsigned(h), EMExtent(float(w), float(h)));
    t->autorelease();
    return t;
}

const int kPictures = 80;

void drawPictures(benchmark::State& state, bool ownTextures)
{
    Surface s;
    if (!s.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    EMNode* root = EMNode::create();
    EMTexture2D* shared = makePicture(44, 44, 0, true);
    for (int i = 0; i < kPictures; ++i) {
        EMSprite* sprite = EMSprite::createFromTexture(ownTextures ? makePicture(44, 44, i, true) : shared);
        sprite->setPosition(EMCoord(float(30 + (i % 16) * 58), float(60 + (i / 16) * 110)));
        root->addChild(sprite);
    }
    frameWith(state, root, nullptr);
}

void BM_PicturesOwnTextures(benchmark::State& state) { drawPictures(state, true); }
void BM_PicturesOneTexture(benchmark::State& state) { drawPictures(state, false); }

// The same pair with the allocator's trim threshold raised, so freed memory stays in the process:
// in this small process most of what a texture change costs above is llvmpipe's per-draw state
// written into memory the allocator gave back to the system after the last frame, faulted in again.
void picturesKeepingHeap(benchmark::State& state, bool ownTextures)
{
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    drawPictures(state, ownTextures);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
}
void BM_PicturesOwnTexturesHeapKept(benchmark::State& state) { picturesKeepingHeap(state, true); }
void BM_PicturesOneTextureHeapKept(benchmark::State& state) { picturesKeepingHeap(state, false); }

// Six window-sized pictures of half-transparent texels, blended, beside the same six opaque
// (drawn unblended): what a window of blended fill costs against an opaque one. The six lie side by
// side on a surface of six windows' size, none over another: stacked, the rasteriser would drop
// the tiles an opaque window covers whole, and the opaque case would fill one window, not six.
void drawWindows(benchmark::State& state, bool blended)
{
    Surface s(960 * 3, 640 * 2);
    if (!s.ready) {
        state.SkipWithError("no headless GL surface");
        return;
    }
    EMTexture2D* texture = makePicture(960, 640, 0, blended);
    EMNode* root = EMNode::create();
    for (int i = 0; i < 6; ++i) {
        EMSprite* sprite = EMSprite::createFromTexture(texture);
        sprite->setAnchorPoint(EMCoord(0, 0));
        sprite->setPosition(EMCoord(float(i % 3 * 960), float(i / 3 * 640)));
        if (!blended) {
            sprite->setBlendFunc({ GL_ONE, GL_ZERO });
        }
        root->addChild(sprite);
    }
    frameWith(state, root, nullptr);
}

void BM_WindowsBlended(benchmark::State& state) { drawWindows(state, true); }
void BM_WindowsOpaque(benchmark::State& state) { drawWindows(state, false); }

// Frame times of the SDL2 reference by sprite count (mean over its runs, ms), empty when it could
// not run (no SDL offscreen driver, no EGL).
std::map<int, double> runReference(int runs, bool quiet)
{
    std::map<int, double> out;
#ifdef EM_SDL_SPRITES
    const std::string command = std::string("'") + EM_SDL_SPRITES + "' runs=" + std::to_string(runs) + " 1000 10000";
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        return out;
    }
    char line[256];
    while (std::fgets(line, sizeof(line), p)) {
        int count = 0;
        double mean = 0, best = 0;
        if (std::sscanf(line, "sdl_sprites %d %lf %lf", &count, &mean, &best) == 3) {
            out[count] = mean;
            if (quiet) {
                continue;
            }
            std::printf("SDL2 renderer, %d sprites: %.3f ms per frame (mean of %d x %d frames, best run %.3f)\n",
                        count, mean, kRuns, kFrames, best);
        }
    }
    pclose(p);
#endif
    return out;
}

// One run of kFrames frames of `count` moving sprites, the mean frame in ms: in a batch node, or
// (baseline) the hand-written floor, each on a surface of its own as the cases above.
double engineRun(int count, bool baseline)
{
    Surface s;
    if (!s.ready) {
        return 0;
    }
    EMTexture2D* texture = makeTexture();
    if (baseline) {
        BaselineFloor hand(count);
        const auto begin = std::chrono::steady_clock::now();
        for (int frame = 1; frame <= kFrames; ++frame) {
            hand.draw(frame, texture);
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        return ms / kFrames;
    }
    EMSpriteBatchNode* batch = EMSpriteBatchNode::create(texture, count);
    for (int i = 0; i < count; ++i) {
        batch->addChild(EMSprite::createFromTexture(texture));
    }
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 1; frame <= kFrames; ++frame) {
        moveSprites(batch->getChildren(), frame);
        glClear(GL_COLOR_BUFFER_BIT);
        batch->visit();
        glFinish();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / kFrames;
}

// The console output as usual, and the mean real time of every case kept by name and sprite count.
class KeepingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "mean" && !run.error_occurred) {
                means[{ run.run_name.function_name, std::atoi(run.run_name.args.c_str()) }] =
                    run.GetAdjustedRealTime();
            }
        }
    }
    std::map<std::pair<std::string, int>, double> means;
};

} // namespace

BENCHMARK(BM_BaselineVBO)->Arg(1000)->Arg(10000)->Iterations(kFrames)->Repetitions(kRuns)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchNode)->Arg(1000)->Arg(10000)->Iterations(kFrames)->Repetitions(kRuns)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnbatchedSprites)->Arg(1000)->Arg(10000)->Iterations(kFrames)->Repetitions(kRuns)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_PicturesOwnTextures)->Iterations(kFrames)->Repetitions(kRuns)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PicturesOneTexture)->Iterations(kFrames)->Repetitions(kRuns)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PicturesOwnTexturesHeapKept)->Iterations(kFrames)->Repetitions(kRuns)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PicturesOneTextureHeapKept)->Iterations(kFrames)->Repetitions(kRuns)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowsBlended)->Iterations(kFrames)->Repetitions(kRuns)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowsOpaque)->Iterations(kFrames)->Repetitions(kRuns)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The reference once in full, in its own process and on its own surface, so the two never share
    // the CPU.
    runReference(kRuns, false);
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratio in alternated rounds: the SDL2 program's run, the batch node's, the floor's.
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::map<int, std::vector<double>> sdlRuns, batchRuns, floorRuns;
    for (int round = 0; round < kRuns; ++round) {
        for (const auto& run : runReference(1, true)) {
            sdlRuns[run.first].push_back(run.second);
        }
        for (int count : { 1000, 10000 }) {
            batchRuns[count].push_back(engineRun(count, false));
            floorRuns[count].push_back(engineRun(count, true));
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    for (int count : { 1000, 10000 }) {
        const double sdl = median(sdlRuns[count]);
        const double batch = median(batchRuns[count]);
        const double floor = median(floorRuns[count]);
        if (sdl <= 0 || batch <= 0) {
            std::printf("sprites %d: no ratio (%s)\n", count,
                        sdl <= 0 ? "the SDL2 reference did not run" : "the batch node did not run");
            continue;
        }
        std::printf("sprites %d, %s llvmpipe threads, median of %d alternated rounds: batch node %.3f ms, SDL2 "
                    "renderer %.3f ms, GLES2 floor %.3f ms per frame: ratio to SDL2 %.2f (goal <= 1.0), floor "
                    "to SDL2 %.2f\n",
                    count, threads ? threads : "default", kRuns, batch, sdl, floor, batch / sdl, floor / sdl);
    }
    const auto mean = [&](const char* name) {
        auto it = reporter.means.find({ name, 0 });
        return it == reporter.means.end() ? 0.0 : it->second;
    };
    const double own = mean("BM_PicturesOwnTextures");
    const double one = mean("BM_PicturesOneTexture");
    if (own > 0 && one > 0) {
        std::printf("%d pictures: a texture each %.3f ms, one shared texture %.3f ms per frame: ratio %.2f\n",
                    kPictures, own, one, own / one);
    }
    const double ownKept = mean("BM_PicturesOwnTexturesHeapKept");
    const double oneKept = mean("BM_PicturesOneTextureHeapKept");
    if (ownKept > 0 && oneKept > 0) {
        std::printf("%d pictures, freed memory kept: a texture each %.3f ms, one shared texture %.3f ms per frame: "
                    "ratio %.2f\n",
                    kPictures, ownKept, oneKept, ownKept / oneKept);
    }
    const double blended = mean("BM_WindowsBlended");
    const double opaque = mean("BM_WindowsOpaque");
    if (blended > 0 && opaque > 0) {
        std::printf("6 windows of fill: blended %.3f ms, opaque %.3f ms per frame: ratio %.2f\n", blended, opaque,
                    blended / opaque);
    }
    benchmark::Shutdown();
    return 0;
}
