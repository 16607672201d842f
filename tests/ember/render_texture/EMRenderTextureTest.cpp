/*
 * Draws into an offscreen target and reads the pixels back to check row order, pixel size and what
 * the target leaves behind. Drawing goes between begin and end, while clear can be called alone
 * and does its own binding. Both work on GL state shared with the screen (frame buffer, viewport,
 * matrices, clear colour), so the tests record that state first and compare it afterwards. A
 * target that cannot be created must leave the binding untouched as well.
 */
#include "../sprites/SpriteFixture.h"

#include <memory>

#include "EMImage.h"
#include "EMDrawNode.h"
#include "EMRenderTexture.h"
#include "EMSprite.h"
#include "GL/matrix.h"

using namespace ember;

namespace {

class RenderTextureTest : public spritetest::Fixture
{
};

// Draws red into the top four rows of a 32x16 target (one point per pixel inside the target).
EMRenderTexture* redTopRows()
{
    EMRenderTexture* rt = EMRenderTexture::create(32, 16, kEMPixelFormat_RGBA8888);
    EXPECT_NE(rt, nullptr);
    rt->clear(0, 0, 0, 0);
    EMDrawNode* red = EMDrawNode::create();
    // The y axis points up, so 12 to 16 is the top quarter of a target 16 points high.
    const EMCoord points[4] = { EMCoord(0, 12), EMCoord(32, 12), EMCoord(32, 16), EMCoord(0, 16) };
    red->drawPolygon(points, 4, emRgbaF{ 1, 0, 0, 1 }, 0, emRgbaF{ 1, 0, 0, 1 });
    rt->begin();
    red->visit();
    rt->end();
    return rt;
}

TEST_F(RenderTextureTest, NewImageFlipGivesTopRowFirst)
{
    EMRenderTexture* rt = redTopRows();
    ASSERT_NE(rt, nullptr);
    // Unflipped, the image has GL's order with the bottom row first, so the red top row is row 15;
    // flipped, it is row 0.
    struct Case {
        bool flip;
        int redRow;
        int clearRow;
    } cases[] = { { true, 0, 15 }, { false, 15, 0 } };
    for (const Case& c : cases) {
        EMImage* image = rt->newImage(c.flip);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->getWidth(), 32);
        ASSERT_EQ(image->getHeight(), 16);
        // Samples column 5 at four bytes per pixel: row 15 starts at byte 15 * 32 * 4 = 1920, and
        // the pixel at 1940.
        const unsigned char* red = image->getData() + c.redRow * 32 * 4 + 5 * 4;
        const unsigned char* clear = image->getData() + c.clearRow * 32 * 4 + 5 * 4;
        EXPECT_EQ(red[0], 255) << c.flip;
        EXPECT_EQ(red[1], 0);
        EXPECT_EQ(red[3], 255);
        EXPECT_EQ(clear[0], 0) << c.flip;
        EXPECT_EQ(clear[3], 0);
        // newImage hands its reference to the caller, so each image is released here.
        image->release();
    }
}

TEST_F(RenderTextureTest, BeginEndRestoresBindingsMatricesAndClearColour)
{
    // This colour differs from the red passed to clear below, so a clear colour left behind by the
    // target would show.
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    mkMat4 projBefore, mvBefore;
    mkGLGetMatrix(MK_GL_PROJECTION, &projBefore);
    mkGLGetMatrix(MK_GL_MODELVIEW, &mvBefore);
    GLint fboBefore = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboBefore);

    EMRenderTexture* rt = EMRenderTexture::create(8, 8, kEMPixelFormat_RGBA8888);
    ASSERT_NE(rt, nullptr);
    rt->clear(1, 0, 0, 1);

    GLfloat colour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    GLint fbo = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_EQ(fbo, fboBefore);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], gl.width());
    mkMat4 projAfter, mvAfter;
    mkGLGetMatrix(MK_GL_PROJECTION, &projAfter);
    mkGLGetMatrix(MK_GL_MODELVIEW, &mvAfter);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(projAfter.mat[i], projBefore.mat[i]);
        EXPECT_FLOAT_EQ(mvAfter.mat[i], mvBefore.mat[i]);
    }
    // The red clear went into the target, not the screen.
    std::unique_ptr<EMImage, void (*)(EMImage*)> image(rt->newImage(true), [](EMImage* i) { i->release(); });
    // The holder releases the image even when an assertion leaves the test early.
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getData()[0], 255);
    EXPECT_EQ(gl.pixel(1, 1)[0], 0);
}

TEST_F(RenderTextureTest, ContentScaleDoublesPixelsAndSpriteIsFlipped)
{
    spritetest::DirectorScale::set(2.0f);
    EMRenderTexture* rt = EMRenderTexture::create(100, 50, kEMPixelFormat_RGBA8888);
    ASSERT_NE(rt, nullptr);
    // The size is given in points: at scale 2, 100 x 50 becomes 200 x 100 pixels.
    EMTexture2D* texture = rt->getSprite()->getTexture();
    EXPECT_EQ(texture->getPixelsWide(), 200u);
    EXPECT_EQ(texture->getPixelsHigh(), 100u);
    // The target's rows are stored bottom first, so its sprite is turned over to show them
    // upright. The GL_ONE source factor suits colours already multiplied by their alpha.
    EXPECT_FLOAT_EQ(rt->getSprite()->getScaleY(), -1.0f);
    EXPECT_EQ(rt->getSprite()->getBlendFunc().src, GLenum(GL_ONE));
}

TEST_F(RenderTextureTest, RefusesSizesGlCannotBack)
{
    // The binding is read before the refused sizes, as a failure halfway through the setup could
    // leave the new frame buffer bound.
    GLint window = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    EXPECT_EQ(EMRenderTexture::create(0, 10, kEMPixelFormat_RGBA8888), nullptr);
    // Larger than any GL maximum: the texture or the frame buffer fails, and create answers null.
    EXPECT_EQ(EMRenderTexture::create(100000, 4, kEMPixelFormat_RGBA8888), nullptr);
    GLint fbo = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    EXPECT_EQ(fbo, window);
}

} // namespace
