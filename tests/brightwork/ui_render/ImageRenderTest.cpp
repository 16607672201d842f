// Image backgrounds drawn into the headless surface and read back: one stretched image and a
// nine-slice image from small PNG files written by the test, their auto size, and the gray and
// dark looks of a disabled widget.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BWUIRenderer.h"
#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMResourceManager.h"
#include "EMScene.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"
#include "EMTestGL.h"

using namespace ember;
using namespace ember::brightwork;
using ember::test::EMTestGL;

namespace {

const int kSize = 64;

void putBE32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) {
        out.push_back(static_cast<unsigned char>(v >> s));
    }
}

void putChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    putBE32(out, static_cast<uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBE32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// Registers an RGBA PNG of w x h under `name`, decoded as a packaged file would be; `rgba` gives
// the colour of each pixel, top row first.
bool addPng(const char* name, int w, int h, const std::vector<uint32_t>& rgba)
{
    std::vector<unsigned char> raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (int x = 0; x < w; ++x) {
            const uint32_t c = rgba[y * w + x];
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
    EMTexture2D* t = EMResourceManager::sharedResourceManager()->createTextureFromData(
        name, png.data(), static_cast<unsigned>(png.size()));
    if (!t) {
        return false;
    }
    t->setResourceName(name);
    EMTextureCache::sharedTextureCache()->addTextureForName(t, name);
    return true;
}

struct ImageRenderTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        EMEGLView::sharedOpenGLView()->setFrameSize(float(kSize), float(kSize));
        director = EMDirector::sharedDirector();
        director->setOpenGLView(EMEGLView::sharedOpenGLView());
        director->setProjection(emProjection2D);
        scene = EMScene::create();
        scene->retain();
        // Textures are made once the director has set up the GL state.
        ASSERT_TRUE(addPng(solid.c_str(), 4, 4, std::vector<uint32_t>(16, 0xFF0000FFu)));
        // 6 x 6: a green frame two pixels wide around a red 2 x 2 centre.
        std::vector<uint32_t> framed(36, 0x00FF00FFu);
        for (int y = 2; y < 4; ++y) {
            for (int x = 2; x < 4; ++x) {
                framed[y * 6 + x] = 0xFF0000FFu;
            }
        }
        ASSERT_TRUE(addPng(nine.c_str(), 6, 6, framed));
    }
    void TearDown() override
    {
        if (scene->isRunning()) {
            scene->onExit();
        }
        scene->release();
        BWUISystem::DestroyInstance();
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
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
    static bool near(const std::array<uint8_t, 4>& p, int r, int g, int b, int tol = 3)
    {
        return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
    }
    static bool gray(const std::array<uint8_t, 4>& p)
    {
        return std::abs(p[0] - p[1]) <= 3 && std::abs(p[1] - p[2]) <= 3 && p[0] > 20 && p[0] < 235;
    }
    BWUIWidget* imageWidget(int type, const std::string& file, bool autoSize)
    {
        BWUIWidget* w = BWUIWidget::create();
        w->SetSize(32, 32);
        w->SetAutoSize(autoSize);
        if (type == kBWRenderSingleSprite) {
            w->SetSingleSpriteImage(file.c_str());
        } else {
            w->SetNineSprite(file.c_str(), EMBounds(2, 2, 2, 2));
        }
        w->SetRenderType(type);
        scene->addChild(w);
        return w;
    }

    EMTestGL gl{ kSize, kSize };
    EMDirector* director = nullptr;
    EMScene* scene = nullptr;
    std::string solid = "ui/red.png";
    std::string nine = "ui/frame.png";
};

TEST_F(ImageRenderTest, SingleImageStretchesToTheWidgetOrSizesIt)
{
    BWUIWidget* stretched = imageWidget(kBWRenderSingleSprite, solid, false);
    BWUIWidget* sized = imageWidget(kBWRenderSingleSprite, solid, true);
    sized->setPosition(40, 40);
    EXPECT_FLOAT_EQ(stretched->GetSize().width, 32);
    EXPECT_FLOAT_EQ(sized->GetSize().width, 4);
    EXPECT_FLOAT_EQ(sized->GetSize().height, 4);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(1, 1), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(30, 30), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(34, 34), 0, 0, 255));
    EXPECT_TRUE(near(gl.pixel(41, 41), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(46, 46), 0, 0, 255));  // auto size: the image's own 4 x 4
}

TEST_F(ImageRenderTest, NineSliceKeepsItsFrameAndStretchesTheCentre)
{
    imageWidget(kBWRenderNineSprite, nine, false);
    BWUIWidget* sized = imageWidget(kBWRenderNineSprite, nine, true);
    sized->setPosition(40, 40);
    EXPECT_FLOAT_EQ(sized->GetSize().width, 6);
    EXPECT_FLOAT_EQ(sized->GetSize().height, 6);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(0, 0), 0, 255, 0));
    EXPECT_TRUE(near(gl.pixel(31, 16), 0, 255, 0));   // the frame stays two pixels wide
    EXPECT_TRUE(near(gl.pixel(16, 31), 0, 255, 0));
    EXPECT_TRUE(near(gl.pixel(16, 16), 255, 0, 0));   // the centre fills the rest
    EXPECT_TRUE(near(gl.pixel(10, 22), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(34, 16), 0, 0, 255));
    EXPECT_TRUE(near(gl.pixel(40, 40), 0, 255, 0));
    EXPECT_TRUE(near(gl.pixel(47, 47), 0, 0, 255));  // auto size: the image's own 6 x 6
}

TEST_F(ImageRenderTest, GrayAndDarkLooksAndBack)
{
    for (int type : { int(kBWRenderSingleSprite), int(kBWRenderNineSprite) }) {
        SCOPED_TRACE(type);
        BWUIWidget* w = imageWidget(type, type == kBWRenderSingleSprite ? solid : nine, false);
        w->ApplyGrayShader();
        drawFrame();
        EXPECT_TRUE(gray(gl.pixel(16, 16)));
        w->ApplyNormalShader();
        w->ApplyDarkColor();
        drawFrame();
        EXPECT_TRUE(near(gl.pixel(16, 16), 128, 0, 0));
        w->ApplyNormalShader();
        drawFrame();
        EXPECT_TRUE(near(gl.pixel(16, 16), 255, 0, 0));
        w->removeFromParentAndCleanup(true);
    }
}

} // namespace
