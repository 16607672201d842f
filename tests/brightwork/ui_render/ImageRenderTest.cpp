// Image backgrounds drawn into the headless surface and read back: one stretched image and a
// nine-slice image from small PNG files written by the test, their auto size, and the gray and
// dark looks of a disabled widget.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../BWUITestScene.h"

#include "BWUIRenderer.h"
#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "EMScene.h"
#include "EMTestTextures.h"

using namespace ember;
using namespace ember::brightwork;
using ember::test::EMTestAddPng;

namespace {

const int kSize = 64;

struct ImageRenderTest : uitest::UISceneFixture
{
    ImageRenderTest() : UISceneFixture(kSize, kSize) {}
    void SetUp() override
    {
        UISceneFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Textures are made once the director has set up the GL state.
        ASSERT_TRUE(EMTestAddPng(solid.c_str(), 4, 4, std::vector<uint32_t>(16, 0xFF0000FFu)));
        // 6 x 6: a green frame two pixels wide around a red 2 x 2 centre.
        std::vector<uint32_t> framed(36, 0x00FF00FFu);
        for (int y = 2; y < 4; ++y) {
            for (int x = 2; x < 4; ++x) {
                framed[y * 6 + x] = 0xFF0000FFu;
            }
        }
        ASSERT_TRUE(EMTestAddPng(nine.c_str(), 6, 6, framed));
    }
    static bool near(const std::array<uint8_t, 4>& p, int r, int g, int b, int tol = 3)
    {
        return test::EMTestNear(p, r, g, b, tol);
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
