// The built-in programs: all compile and link on the headless context, and the system's own gray and
// HSL programs give the colours they promise when drawn and read back.
#include "EMShaderCache.h"
#include "ProgramDrawFixture.h"
#include "matrix.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ember;

namespace {

// Draws the shared built-in programs over a 4x4 surface and compares the pixels read back with
// colours worked out by hand. A test uploads one Texel as a 1x1 texture, sets the program's own
// uniforms, draws with drawQuad() and reads a pixel. Texel's four bytes are handed to GL as they
// lie in memory, so their order must stay red, green, blue, alpha. Programs are borrowed from the
// shared cache, while each texture belongs to the test that made it. Other tests check the cache's
// keys, reference counts and purging.
struct Texel { uint8_t r, g, b, a; };

// The base fixture supplies the context and identity matrices, and purges the shared programs
// after each test, so no uniform value carries over to the next one.
struct ShaderCacheTest : ProgramDrawTest<4>
{
    // A raw 1x1 texture (the engine's texture class is not needed to test the programs).
    GLuint texture(Texel t)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        emGLBindTexture2D(name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &t);
        // The default minifying filter wants mipmaps. With only level 0 uploaded, the texture
        // would be incomplete and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return name;
    }

    // Clears to transparent black and draws one quad over the whole surface, vertex colour `color`.
    void drawQuad(EMGLProgram* p, GLuint tex, const float color[4])
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // With identity matrices these are clip coordinates, so the strip's four corners cover
        // every pixel and a test may read any of them.
        static const float pos[] = { -1, -1, 1, -1, -1, 1, 1, 1 };
        static const float uv[] = { 0, 0, 1, 0, 0, 1, 1, 1 };
        const float colors[] = { color[0], color[1], color[2], color[3], color[0], color[1], color[2], color[3],
                                 color[0], color[1], color[2], color[3], color[0], color[1], color[2], color[3] };
        // The program must be current before its uniforms are set, because glUniform calls write
        // to the current program.
        p->use();
        p->setBuiltinUniforms();
        // Blending is off with this pair, so the pixel holds the shader's output as it is, alpha
        // included.
        emGLBlendFunc(GL_ONE, GL_ZERO);
        emGLBindTexture2D(tex);
        emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
        // The pointers refer to client memory, which needs no array buffer bound and needs the
        // arrays to live until the draw call returns.
        glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, pos);
        glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colors);
        glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, uv);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // A failed ASSERT leaves only this helper, and the calling test goes on to its own checks.
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Hue, saturation and lightness are offsets that are neutral at 0, while the red, green, blue
    // and alpha values are neutral at 1, as the "no change" cases show. The values stay in the
    // program until set again, so all seven are passed each time.
    void setHSL(EMGLProgram* p, float hue, float sat, float lig, float red, float green, float blue, float alpha)
    {
        GLuint name = p->getProgram();
        p->use();
        p->setUniformFloat(glGetUniformLocation(name, "AddHue"), hue);
        p->setUniformFloat(glGetUniformLocation(name, "AddSat"), sat);
        p->setUniformFloat(glGetUniformLocation(name, "AddLig"), lig);
        p->setUniformFloat(glGetUniformLocation(name, "AddRed"), red);
        p->setUniformFloat(glGetUniformLocation(name, "AddGreen"), green);
        p->setUniformFloat(glGetUniformLocation(name, "AddBlue"), blue);
        p->setUniformFloat(glGetUniformLocation(name, "AddAlpha"), alpha);
    }

    // Neutral vertex colour, so that only the texel and the uniforms decide the result.
    const float white[4] = { 1, 1, 1, 1 };
};

} // namespace

TEST_F(ShaderCacheTest, BuildsElevenLinkedProgramsUnderTheirKeys)
{
    EMShaderCache* cache = EMShaderCache::sharedShaderCache();
    EXPECT_EQ(cache->count(), 11u);
    // The keys are spelled out instead of using the constants, so a change to a constant's text
    // shows up here.
    const char* keys[] = {
        "ShaderPositionTextureColor", "ShaderPositionTextureColorAlphaTest", "ShaderPositionColor",
        "ShaderPositionTexture", "ShaderPositionTexture_uColor", "ShaderPositionTextureA8Color",
        "ShaderPosition_uColor", "ShaderPositionLengthTextureColor", "Shader_ControlSwitch",
        "ShaderPositionTextureGray", "KEMShader_Position_hsl",
    };
    for (const char* key : keys) {
        EMGLProgram* p = cache->programForKey(key);
        ASSERT_NE(p, nullptr) << key;
        GLint linked = 0;
        glGetProgramiv(p->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << key;
        // A count of 1 means the cache is the only owner: programForKey() adds no reference, and
        // callers must not release what it returns.
        EXPECT_EQ(p->retainCount(), 1u) << key;
        EXPECT_NE(p->getUniformLocation(kEMUniformMVPMatrix), -1) << key;
    }
    // One letter too many finds nothing, so keys must match in full.
    EXPECT_EQ(cache->programForKey("ShaderPositionTextureColorX"), nullptr);
    EXPECT_EQ(cache->programForKey(nullptr), nullptr);
    // The length program binds its own spelling of the texture coordinate to index 2.
    GLuint length = cache->programForKey("ShaderPositionLengthTextureColor")->getProgram();
    EXPECT_EQ(glGetAttribLocation(length, "a_texcoord"), 2);
    EXPECT_EQ(glGetAttribLocation(length, "a_color"), 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ShaderCacheTest, HSLProgramLightensMidGreyToSevenTenths)
{
    EMGLProgram* p = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_HSL);
    ASSERT_NE(p, nullptr);
    GLuint tex = texture({ 128, 128, 128, 255 });
    // The texel's lightness is 128/255, about 0.502. Adding 0.2 gives 0.702, which is within one
    // 255th of 0.7.
    setHSL(p, 0.0f, 0.0f, 0.2f, 1.0f, 1.0f, 1.0f, 1.0f);
    drawQuad(p, tex, white);
    auto px = gl.pixel(1, 1);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(px[c] / 255.0, 0.7, 1.0 / 255.0 + 1e-6) << c;
    }
    EXPECT_EQ(px[3], 255);
    emGLDeleteTexture(tex);
}

TEST_F(ShaderCacheTest, HSLProgramCases)
{
    // Saturation is left alone in all cases. For the first texel the lightness is (200 + 30) / 2 /
    // 255, about 0.45, so adding -1 takes it below zero and the result must stop at black. Hue is
    // counted in whole turns, so 0.5 takes red to cyan and a third takes it to green.
    struct Case { const char* what; Texel in; float hue, lig; Texel want; } cases[] = {
        { "no change", { 200, 60, 30, 255 }, 0.0f, 0.0f, { 200, 60, 30, 255 } },
        { "lightness -1 is black", { 200, 60, 30, 255 }, 0.0f, -1.0f, { 0, 0, 0, 255 } },
        { "half a turn makes red cyan", { 255, 0, 0, 255 }, 0.5f, 0.0f, { 0, 255, 255, 255 } },
        // Green and blue the largest channel, a light colour (lightness over a half) and a grey.
        { "green largest, no change", { 40, 210, 90, 255 }, 0.0f, 0.0f, { 40, 210, 90, 255 } },
        { "blue largest, no change", { 50, 70, 220, 255 }, 0.0f, 0.0f, { 50, 70, 220, 255 } },
        { "light, no change", { 240, 200, 170, 255 }, 0.0f, 0.0f, { 240, 200, 170, 255 } },
        { "a grey turns no hue", { 90, 90, 90, 255 }, 0.25f, 0.0f, { 90, 90, 90, 255 } },
        { "a third of a turn makes red green", { 255, 0, 0, 255 }, 1.0f / 3.0f, 0.0f, { 0, 255, 0, 255 } },
    };
    EMGLProgram* p = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_HSL);
    for (const Case& c : cases) {
        GLuint tex = texture(c.in);
        setHSL(p, c.hue, 0.0f, c.lig, 1.0f, 1.0f, 1.0f, 1.0f);
        drawQuad(p, tex, white);
        auto px = gl.pixel(2, 2);
        EXPECT_NEAR(px[0], c.want.r, 1) << c.what;
        EXPECT_NEAR(px[1], c.want.g, 1) << c.what;
        EXPECT_NEAR(px[2], c.want.b, 1) << c.what;
        EXPECT_EQ(px[3], c.want.a) << c.what;
        // Deleting through the state cache matters in this loop, since the next texture may get
        // the same name and must be bound again.
        emGLDeleteTexture(tex);
    }
}

TEST_F(ShaderCacheTest, GrayIgnoresTheVertexColourAndColorProgramTintsAgain)
{
    EMShaderCache* cache = EMShaderCache::sharedShaderCache();
    GLuint tex = texture({ 200, 100, 50, 255 });
    // Would remove green and blue and halve alpha if a program applied it, so the two draws below
    // are easy to tell apart.
    const float halfRed[4] = { 1.0f, 0.0f, 0.0f, 0.5f };
    drawQuad(cache->programForKey(kEMShader_PositionTextureGray), tex, halfRed);
    auto grey = gl.pixel(0, 0);
    // 59.8 + 58.7 + 5.7 = 124.2, so 124 is expected in all three channels.
    int want = int(std::lround((0.299 * 200 + 0.587 * 100 + 0.114 * 50)));
    EXPECT_NEAR(grey[0], want, 1);
    EXPECT_NEAR(grey[1], want, 1);
    EXPECT_NEAR(grey[2], want, 1);
    EXPECT_EQ(grey[3], 255);

    drawQuad(cache->programForKey(kEMShader_PositionTextureColor), tex, halfRed);
    auto tinted = gl.pixel(0, 0);
    // Red is 200 times 1, green and blue are multiplied by 0, and alpha is 255 times 0.5, about
    // 128.
    EXPECT_NEAR(tinted[0], 200, 1);
    EXPECT_EQ(tinted[1], 0);
    EXPECT_EQ(tinted[2], 0);
    EXPECT_NEAR(tinted[3], 128, 1);
    emGLDeleteTexture(tex);
}

TEST_F(ShaderCacheTest, AlphaTestDiscardsTexelsAtTheThreshold)
{
    EMGLProgram* p = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColorAlphaTest);
    GLint threshold = glGetUniformLocation(p->getProgram(), kEMUniformAlphaTestValue);
    ASSERT_NE(threshold, -1);
    p->use();
    // 128/255 is the texel's alpha exactly as the sampler returns it.
    p->setUniformFloat(threshold, 128.0f / 255.0f);
    GLuint tex = texture({ 255, 255, 255, 128 });
    drawQuad(p, tex, white);
    // An alpha equal to the threshold is discarded too, so the pixel keeps the cleared 0.
    EXPECT_EQ(gl.pixel(1, 1)[3], 0);
    // The program is still current from the draw before, so this reaches it. The texel's alpha of
    // about 0.502 is now above the threshold, and the pixel is written.
    p->setUniformFloat(threshold, 0.25f);
    drawQuad(p, tex, white);
    EXPECT_EQ(gl.pixel(1, 1)[3], 128);
    emGLDeleteTexture(tex);
}

TEST_F(ShaderCacheTest, PurgeBuildsAFreshSetAndHeldProgramsStayAlive)
{
    EMShaderCache* first = EMShaderCache::sharedShaderCache();
    EMGLProgram* held = first->programForKey(kEMShader_PositionColor);
    // This makes two references, the cache's and the test's. The purge gives up the cache's,
    // leaving 1.
    held->retain();
    GLuint heldName = held->getProgram();
    EMShaderCache::purgeSharedShaderCache();
    EXPECT_EQ(held->retainCount(), 1u);
    EXPECT_TRUE(glIsProgram(heldName));
    EMShaderCache* second = EMShaderCache::sharedShaderCache();
    // The held program is still alive, so its address cannot have been reused and different
    // pointers do mean different programs.
    EXPECT_NE(second->programForKey(kEMShader_PositionColor), held);
    held->release();
    // GL drops the name at once only because this program was never made current here.
    EXPECT_FALSE(glIsProgram(heldName));
}
