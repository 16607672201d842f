// Textures on the headless GL surface: pixel-format choice and conversion, unpack alignment,
// size limits and filters; uploads are read back through a framebuffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "EMConfiguration.h"
#include "EMFontDefinition.h"
#include "EMGLStateCache.h"
#include "EMImage.h"
#include "EMTestGL.h"
#include "EMTexture2D.h"
#include "../images/ImageFixtures.h"

using namespace ember;

namespace {

// Uploads small images and raw buffers to a headless GL surface and checks the resulting texture
// objects. The fixture owns the surface, gathers the driver's limits before each test and restores
// the shared default pixel format afterwards. A typical test builds an image, initialises a
// texture from it, then draws the pixels back through a temporary framebuffer, so the bytes that
// GL holds are compared and not just the getters. Objects made with new carry one reference, which
// the test gives up with release. The math and limit tests stand outside the fixture because they
// need no surface or a different setup order.
class EMTexture2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        EMConfiguration::sharedConfiguration()->gatherGPUInfo();
    }
    // The default alpha format is static and outlives a test, so it is put back for whichever test
    // runs next.
    void TearDown() override { EMTexture2D::setDefaultAlphaPixelFormat(kEMPixelFormat_RGBA8888); }

    // Level 0 of the texture as RGBA8 through a framebuffer, rows bottom first as GL reads them.
    std::vector<unsigned char> readBack(EMTexture2D* texture)
    {
        // The surface's own framebuffer binding is remembered here and restored below, so later GL
        // calls in the test do not hit the deleted one.
        GLint window = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
        // Four bytes per pixel whatever the texture's own format, because glReadPixels is asked
        // for RGBA bytes: a 2x2 texture gives 16.
        std::vector<unsigned char> px(size_t(texture->getPixelsWide()) * texture->getPixelsHigh() * 4);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glReadPixels(0, 0, GLsizei(texture->getPixelsWide()), GLsizei(texture->getPixelsHigh()), GL_RGBA,
                         GL_UNSIGNED_BYTE, px.data());
        } else {
            // A format the driver cannot attach gives an empty vector, so the callers' size
            // assertion fails instead of zeros being compared.
            px.clear();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(window));
        glDeleteFramebuffers(1, &fbo);
        return px;
    }

    // Fills w * h pixels with one RGBA colour. The caller receives the sole reference from new and
    // must release it.
    EMImage* rawImage(int w, int h, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
    {
        std::vector<unsigned char> px;
        for (int i = 0; i < w * h; ++i) {
            px.insert(px.end(), {r, g, b, a});
        }
        EMImage* image = new EMImage();
        image->initWithRawData(px.data(), w, h, 8);
        return image;
    }

    // A member, so it is constructed before SetUp runs and destroyed after TearDown; GL calls in
    // both have a surface.
    test::EMTestGL gl{16, 16};
};

} // namespace

TEST(EMTextureMath, NextPowerOfTwo)
{
    // Powers of two map to themselves and 513 rounds up to 1024. Above 0x80000000 no larger power
    // fits in 32 bits, so the result is 0, as it is for 0 itself.
    struct Case { uint32_t in, out; } cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 4}, {513, 1024}, {1024, 1024}, {1025, 2048}, {0x80000000u, 0x80000000u},
        {0x80000001u, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.out, emNextPOT(c.in)) << c.in;
    }
}

TEST(EMTextureMath, ConversionsOfOnePixel)
{
    const unsigned char px[4] = {255, 128, 0, 255};
    // Green 128 shows the packing. RGB565 keeps 128 >> 2 = 32 and shifts it by 5 to 0x0400, which
    // with red 31 << 11 = 0xF800 gives 0xFC00. RGB5A1 keeps 128 >> 3 = 16, shifts it by 6 to the
    // same 0x0400 and adds the alpha bit, giving 0xFC01.
    struct Case { EMPixelFormat format; uint32_t value; unsigned bytes; } cases[] = {
        {kEMPixelFormat_RGBA4444, 0xF80F, 2},
        {kEMPixelFormat_RGB565, 0xFC00, 2},
        {kEMPixelFormat_RGB5A1, 0xFC01, 2},
        {kEMPixelFormat_A8, 0xFF, 1},
        {kEMPixelFormat_RGB888, 0x0080FF, 3},
    };
    for (const Case& c : cases) {
        unsigned char* out = EMTexture2D::convertRGBA8888(px, 1, c.format);
        ASSERT_NE(nullptr, out) << c.format;
        uint32_t v = 0;
        // Two-byte formats are read as one native 16-bit number, the way GL takes packed shorts;
        // RGB888 is a byte sequence and is put together with red lowest, hence 0x0080FF.
        if (c.bytes == 2) v = *reinterpret_cast<uint16_t*>(out);
        else if (c.bytes == 1) v = out[0];
        else v = uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16;
        EXPECT_EQ(c.value, v) << c.format;
        // The converted buffer belongs to the caller and is given back with free, not delete[].
        std::free(out);
    }
    // RGBA4444 of (255,128,0,255) packs red 15, green 8, blue 0, alpha 15.
    unsigned char* out = EMTexture2D::convertRGBA8888(px, 1, kEMPixelFormat_RGBA4444);
    uint16_t v = *reinterpret_cast<uint16_t*>(out);
    EXPECT_EQ(15, v >> 12);
    EXPECT_EQ(8, (v >> 8) & 15);
    EXPECT_EQ(0, (v >> 4) & 15);
    EXPECT_EQ(15, v & 15);
    std::free(out);
    // The source is already RGBA8888, so there is nothing to convert and no buffer is made;
    // callers must be ready for null here.
    EXPECT_EQ(nullptr, EMTexture2D::convertRGBA8888(px, 1, kEMPixelFormat_RGBA8888));
}

TEST_F(EMTexture2DTest, FormatFollowsAlphaAndTheDefault)
{
    struct Case {
        const char* what;
        bool opaqueJPEGLike;
        EMPixelFormat defaultAlpha;
        EMPixelFormat expected;
        // Green loses low bits on packing and is stretched again on reading: 4 bits give 8 * 255 /
        // 15 = 136, 5 bits give 16 * 255 / 31, about 132, and 6 bits give 32 * 255 / 63, about
        // 130.
        unsigned char r, g, b, a; // expected read-back
    } cases[] = {
        {"alpha, default RGBA8888", false, kEMPixelFormat_RGBA8888, kEMPixelFormat_RGBA8888, 255, 128, 0, 255},
        {"alpha, RGBA4444", false, kEMPixelFormat_RGBA4444, kEMPixelFormat_RGBA4444, 255, 136, 0, 255},
        {"alpha, RGB5A1", false, kEMPixelFormat_RGB5A1, kEMPixelFormat_RGB5A1, 255, 132, 0, 255},
        {"alpha, RGB565", false, kEMPixelFormat_RGB565, kEMPixelFormat_RGB565, 255, 130, 0, 255},
    };
    for (const Case& c : cases) {
        // Has to come before initWithImage, which picks the texture's format from this default.
        EMTexture2D::setDefaultAlphaPixelFormat(c.defaultAlpha);
        EMImage* image = rawImage(2, 2, 255, 128, 0, 255);
        EMTexture2D* texture = new EMTexture2D();
        ASSERT_TRUE(texture->initWithImage(image)) << c.what;
        EXPECT_EQ(c.expected, texture->getPixelFormat()) << c.what;
        EXPECT_EQ(1.0f, texture->getMaxS());
        EXPECT_EQ(2u, texture->getPixelsWide());
        std::vector<unsigned char> px = readBack(texture);
        ASSERT_EQ(16u, px.size()) << c.what;
        // Two steps of tolerance, since drivers may round the widening from 4, 5 or 6 bits
        // differently. Alpha is compared exactly because full alpha widens to 255 in each format.
        EXPECT_NEAR(c.r, px[0], 2) << c.what;
        EXPECT_NEAR(c.g, px[1], 2) << c.what;
        EXPECT_NEAR(c.b, px[2], 2) << c.what;
        EXPECT_EQ(c.a, px[3]) << c.what;
        texture->release();
        image->release();
    }
}

TEST_F(EMTexture2DTest, PremultipliedFlagComesFromTheImage)
{
    std::vector<unsigned char> px = imgtest::solid(2, 2, 200, 100, 50, 128);
    struct Case { bool alpha; bool premultiplied; } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        // With alpha false the PNG is written without an alpha channel, so the 128 is lost and the
        // decoded image is opaque.
        std::vector<unsigned char> png = imgtest::encodePNG(px, 2, 2, c.alpha);
        EMImage* image = new EMImage();
        ASSERT_TRUE(image->initWithImageData(png.data(), int32_t(png.size()), kEMImageFormatPNG, 0, 0, 8));
        EMTexture2D* texture = new EMTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        EXPECT_EQ(c.premultiplied, texture->hasPremultipliedAlpha());
        EXPECT_NE(0u, texture->getName());
        EXPECT_NE(nullptr, texture->getShaderProgram());
        std::vector<unsigned char> back = readBack(texture);
        ASSERT_EQ(16u, back.size());
        // Premultiplying scales red by alpha: 200 * 128 / 255 is about 100. The opaque image keeps
        // 200 and reads back alpha 255.
        EXPECT_NEAR(c.alpha ? 100 : 200, back[0], 1);
        EXPECT_EQ(c.alpha ? 128 : 255, back[3]);
        texture->release();
        image->release();
    }
}

TEST_F(EMTexture2DTest, UnpackAlignmentFollowsTheRowLength)
{
    // The expected alignment is the largest of 8, 4, 2 and 1 that divides the row's byte length.
    // Three RGBA8888 pixels make 12 bytes, so 4; three RGB888 pixels make 9, so 1; two RGBA8888
    // pixels make 8, so 8. A larger value would make GL skip padding bytes that the rows do not
    // have.
    struct Case { EMPixelFormat format; unsigned width; GLint alignment; } cases[] = {
        {kEMPixelFormat_RGBA8888, 3, 4}, {kEMPixelFormat_RGB888, 3, 1}, {kEMPixelFormat_RGB565, 2, 4},
        {kEMPixelFormat_RGBA8888, 2, 8}, {kEMPixelFormat_A8, 2, 2},
    };
    std::vector<unsigned char> zeros(64, 0);
    for (const Case& c : cases) {
        EMTexture2D* texture = new EMTexture2D();
        EXPECT_TRUE(texture->initWithData(zeros.data(), c.format, c.width, 1, EMExtent(float(c.width), 1)));
        GLint alignment = 0;
        // Unpack alignment is context state, not texture state, so it is read straight after the
        // upload that set it.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(c.alignment, alignment) << c.format << " x" << c.width;
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        texture->release();
    }
}

TEST_F(EMTexture2DTest, ContentSizeAndCoveredFraction)
{
    std::vector<unsigned char> zeros(128 * 64 * 4, 0);
    EMTexture2D* texture = new EMTexture2D();
    // The content covers part of the texture: 100 / 128 = 0.78125 across and 48 / 64 = 0.75 down
    // are the largest texture coordinates that still hit it.
    texture->initWithData(zeros.data(), kEMPixelFormat_RGBA8888, 128, 64, EMExtent(100, 48));
    EXPECT_FLOAT_EQ(100.0f / 128.0f, texture->getMaxS());
    EXPECT_FLOAT_EQ(48.0f / 64.0f, texture->getMaxT());
    EXPECT_EQ(100.0f, texture->getContentSizeInPixels().width);
    texture->release();
}

// Brings its own surface and does not use the fixture, whose SetUp would call gatherGPUInfo before
// the oversized image could be made.
TEST(EMTexture2DLimits, ImageOneBeyondTheMaximumIsRefused)
{
    test::EMTestGL gl(4, 4);
    ASSERT_TRUE(gl.isReady());
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Made before the configuration knows the maximum, so the decoder's own limit lets it through.
    std::vector<unsigned char> px(size_t(maxSize + 1) * 4, 255);
    EMImage* image = new EMImage();
    ASSERT_TRUE(image->initWithRawData(px.data(), maxSize + 1, 1, 8));
    EMConfiguration::sharedConfiguration()->gatherGPUInfo();
    EMTexture2D* texture = new EMTexture2D();
    EXPECT_FALSE(texture->initWithImage(image));
    // A refused image leaves the texture without a GL name or size, yet it is still an object that
    // has to be released.
    EXPECT_EQ(0u, texture->getName());
    EXPECT_EQ(0u, texture->getPixelsWide());
    texture->release();
    image->release();
    // Once the configuration knows it, the decoders refuse such sizes themselves.
    EMImage* again = new EMImage();
    EXPECT_FALSE(again->initWithRawData(px.data(), maxSize + 1, 1, 8));
    again->release();
}

TEST_F(EMTexture2DTest, AliasParametersAndDeletion)
{
    EMImage* image = rawImage(2, 2, 1, 2, 3, 4);
    EMTexture2D* texture = new EMTexture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    texture->setAliasTexParameters();
    GLint minFilter = 0, magFilter = 0;
    // GL reports on whatever texture is bound, so these queries rely on setAliasTexParameters
    // leaving this texture bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(GL_NEAREST, minFilter);
    EXPECT_EQ(GL_NEAREST, magFilter);
    // Copied out while the texture is alive, because the release below destroys the object that
    // holds it.
    GLuint name = texture->getName();
    EXPECT_TRUE(glIsTexture(name));
    // Clears the counters so that the single glDeleteTextures counted below can come from nothing
    // but the release.
    test::EMTestGL::resetCallCounts();
    texture->release();
    EXPECT_EQ(1u, test::EMTestGL::callCount("glDeleteTextures"));
    EXPECT_FALSE(glIsTexture(name));
    image->release();
}

TEST_F(EMTexture2DTest, TextTexturesFollowTheFontDefinition)
{
    _emFontDefinition definition;
    definition.m_fontName = "fonts/DejaVu Sans.ttf";
    definition.m_fontSize = 20;
    definition.m_alignment = kEMTextAlignmentLeft;
    definition.m_fontFillColor = {255, 0, 0};
    EMTexture2D* texture = new EMTexture2D();
    ASSERT_TRUE(texture->initWithString("Hi", definition));
    // The definition names a font file by path while the measuring call uses the bare font name;
    // equal sizes show that both lead to the same font and layout.
    EMExtent size = emMeasureMultilineText("Hi", "DejaVu Sans", 20, 0, 0);
    EXPECT_EQ(unsigned(size.width), texture->getPixelsWide());
    EXPECT_EQ(unsigned(size.height), texture->getPixelsHigh());
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    std::vector<unsigned char> px = readBack(texture);
    // At least one fully covered pixel must turn up, otherwise a blank texture would pass the
    // loop.
    bool red = false;
    for (size_t i = 0; i < px.size(); i += 4) {
        // For pure red fill, premultiplied red is 255 * alpha / 255, which is alpha itself, on
        // soft glyph edges and empty pixels as well.
        ASSERT_EQ(px[i + 3], px[i]); // premultiplied red
        red |= px[i + 3] == 255;
    }
    EXPECT_TRUE(red);
    texture->release();

    // Stroke values reach the image only when the stroke is on.
    definition.m_strokeSize = 4.0f;
    EMTexture2D* plain = new EMTexture2D();
    ASSERT_TRUE(plain->initWithString("Hi", definition));
    EXPECT_EQ(unsigned(size.width), plain->getPixelsWide());
    definition.m_strokeEnabled = true;
    EMTexture2D* stroked = new EMTexture2D();
    ASSERT_TRUE(stroked->initWithString("Hi", definition));
    // The stroke of 4 makes the image 4 pixels wider than the same text without one.
    EXPECT_EQ(unsigned(size.width) + 4, stroked->getPixelsWide());
    plain->release();
    stroked->release();

    // A vertical alignment value that initWithString turns down: it returns false and creates no
    // GL texture.
    definition.m_vertAlignment = EMTextVAlign(3);
    EMTexture2D* refused = new EMTexture2D();
    EXPECT_FALSE(refused->initWithString("Hi", definition));
    EXPECT_EQ(0u, refused->getName());
    refused->release();
}
