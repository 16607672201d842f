// The reference for the sprite benchmark: the same moving sprites drawn through SDL2's batched 2-D
// renderer (OpenGL ES 2 back end) on a 960x640 EGL surface of the offscreen video driver. One
// half-transparent 32x32 texture with linear filtering, the sprites placed as the engine benchmark
// places them, 5 runs of 60 frames, each frame flushed and finished with glFinish. Prints one line
// per sprite count: "sdl_sprites <count> <mean ms per frame> <min ms per frame>". The engine benchmark
// (bench_sprites) runs it and prints the ratio. SDL_VIDEODRIVER=offscreen is set here when unset.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int kWidth = 960, kHeight = 640, kSize = 32, kRuns = 5, kFrames = 60;

// Identical to the engine benchmark's placement: centre of sprite i in frame `frame`.
inline void placeOf(int i, int frame, float* x, float* y)
{
    const float phase = float(frame) * 0.05f + float(i) * 0.01f;
    *x = float((i * 37) % 944) + 8.0f * std::cos(phase);
    *y = float((i * 53) % 624) + 8.0f * std::sin(phase);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_sprites: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("sprites", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "sdl_sprites: %s\n", SDL_GetError());
        return 1;
    }
    auto glFinishFn = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    if (!glFinishFn) {
        std::fprintf(stderr, "sdl_sprites: no glFinish\n");
        return 1;
    }
    // The engine benchmark's texture: a pattern at alpha 128, not premultiplied.
    std::vector<unsigned char> px(size_t(kSize) * kSize * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<unsigned char>(i % 251);
        px[i + 1] = 128;
        px[i + 2] = 200;
        px[i + 3] = 128;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
    if (!texture || SDL_UpdateTexture(texture, nullptr, px.data(), kSize * 4) != 0) {
        std::fprintf(stderr, "sdl_sprites: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);

    // "runs=N" sets the runs of each count (5); the other arguments are the counts.
    std::vector<int> counts;
    int runs = kRuns;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "runs=", 5) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 5));
        } else {
            counts.push_back(std::atoi(argv[i]));
        }
    }
    if (counts.empty()) {
        counts = { 1000, 10000 };
    }
    for (int count : counts) {
        double total = 0, best = 1e30;
        int frame = 0;
        for (int run = 0; run < runs; ++run) {
            const auto start = std::chrono::steady_clock::now();
            for (int f = 0; f < kFrames; ++f) {
                ++frame;
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
                for (int i = 0; i < count; ++i) {
                    float x, y;
                    placeOf(i, frame, &x, &y);
                    // The engine's y axis points up; the sprite's centre is its position.
                    const SDL_FRect dst = { x - kSize / 2.0f, float(kHeight) - y - kSize / 2.0f, float(kSize),
                                            float(kSize) };
                    SDL_RenderCopyF(renderer, texture, nullptr, &dst);
                }
                SDL_RenderFlush(renderer);
                glFinishFn();
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
            total += ms;
            best = std::min(best, ms);
        }
        std::printf("sdl_sprites %d %.4f %.4f\n", count, total / runs, best);
        std::fflush(stdout);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
