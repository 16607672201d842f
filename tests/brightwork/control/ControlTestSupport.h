// Shared pieces of the control tests: a headless surface with a running scene, PNG fixtures made
// in memory and registered with the texture cache, and colour checks on read-back pixels.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "BWUISystem.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMResourceManager.h"
#include "EMScene.h"
#include "EMTestGL.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

namespace controltest {

inline void putBE32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<unsigned char>(v >> s));
    }
}

inline void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    putBE32(out, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBE32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Registers an RGBA PNG of w x h under `name`; `rgba` holds 0xRRGGBBAA per pixel, top row first.
inline bool addPng(const char* name, int w, int h, const std::vector<uint32_t>& rgba)
{
    std::vector<unsigned char> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            const uint32_t c = rgba[size_t(y * w + x)];
            raw.insert(raw.end(), { static_cast<unsigned char>(c >> 24), static_cast<unsigned char>(c >> 16),
                                    static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c) });
        }
    }
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> z(zlen);
    if (compress(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
        return false;
    }
    z.resize(zlen);
    std::vector<unsigned char> png = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    std::vector<unsigned char> ihdr;
    putBE32(ihdr, static_cast<uint32_t>(w));
    putBE32(ihdr, static_cast<uint32_t>(h));
    ihdr.insert(ihdr.end(), { 8, 6, 0, 0, 0 });
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    ember::EMTexture2D* t = ember::EMResourceManager::sharedResourceManager()->createTextureFromData(
        name, png.data(), static_cast<unsigned>(png.size()));
    if (!t) {
        return false;
    }
    t->setResourceName(name);
    ember::EMTextureCache::sharedTextureCache()->addTextureForName(t, name);
    return true;
}

inline bool near(const std::array<uint8_t, 4>& p, int r, int g, int b, int tol = 3)
{
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

// A surface of `size` x `size`, the director on it with a 2D projection, a scene to draw.
struct SceneFixture : ::testing::Test
{
    // The frame defaults to the surface; a larger frame keeps points and pixels equal near the origin.
    explicit SceneFixture(int size = 64, float frameWidth = 0, float frameHeight = 0)
        : gl(size, size), size(size), frameWidth(frameWidth > 0 ? frameWidth : float(size)),
          frameHeight(frameHeight > 0 ? frameHeight : float(size))
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        ember::EMEGLView::sharedOpenGLView()->setFrameSize(frameWidth, frameHeight);
        director = ember::EMDirector::sharedDirector();
        director->setOpenGLView(ember::EMEGLView::sharedOpenGLView());
        director->setProjection(ember::emProjection2D);
        scene = ember::EMScene::create();
        scene->retain();
    }
    void TearDown() override
    {
        if (scene->isRunning()) {
            scene->onExit();
        }
        scene->release();
        ember::brightwork::BWUISystem::DestroyInstance();
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        director->end();
        director->mainLoop();
    }
    void drawFrame()
    {
        glClearColor(0, 0, 1, 1);
        if (!scene->isRunning()) {
            director->runWithScene(scene);
        }
        director->drawScene();
        glFinish();
    }

    ember::test::EMTestGL gl;
    int size;
    float frameWidth;
    float frameHeight;
    ember::EMDirector* director = nullptr;
    ember::EMScene* scene = nullptr;
};

} // namespace controltest
