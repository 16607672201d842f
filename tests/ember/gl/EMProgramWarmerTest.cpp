// The program warmer: every built-in program is among its states, each state is drawn once in
// slices, and afterwards the frame's clear leaves nothing of it and the GL state the nodes rely on
// (bound framebuffer, stencil, colour writes, the state cache's program, blend and texture) draws
// a picture as before.
#include "EMProgramWarmer.h"
#include "EMShaderCache.h"
#include "ProgramDrawFixture.h"
#include "matrix.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace ember;

namespace {

struct ProgramWarmerTest : ProgramDrawTest<8>
{
};

} // namespace

TEST_F(ProgramWarmerTest, EveryBuiltInProgramIsAmongTheStatesWithEveryTextureClassOfTheUsualPicture)
{
    std::set<std::string> programs;
    std::set<std::pair<int, bool>> pictures;
    for (const EMProgramWarmer::State& s : EMProgramWarmer::defaultStates()) {
        ASSERT_NE(nullptr, s.program);
        programs.insert(s.program);
        if (!std::strcmp(s.program, kEMShader_PositionTextureColor) && s.blendSrc == GL_ONE &&
            s.blendDst == GL_ONE_MINUS_SRC_ALPHA && s.target == EMProgramWarmer::kTargetPlain) {
            pictures.insert({ s.texture, s.nearest });
        }
    }
    EMShaderCache* cache = EMShaderCache::sharedShaderCache();
    EXPECT_EQ(cache->count(), programs.size());
    for (const std::string& key : programs) {
        EXPECT_NE(nullptr, cache->programForKey(key.c_str())) << key;
    }
    EXPECT_EQ(size_t(2 * EMProgramWarmer::kTextureClassCount), pictures.size());
}

TEST_F(ProgramWarmerTest, DrawsEachStateOnceLeavingNothingAfterTheClearAndTheStateAsFound)
{
    EMProgramWarmer* warmer = EMProgramWarmer::create();
    ASSERT_NE(nullptr, warmer);
    ASSERT_GT(warmer->getStateCount(), 11u);
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);

    // No time at all still draws one state a call.
    EXPECT_FALSE(warmer->warm(0.0));
    EXPECT_EQ(1u, warmer->getDrawnCount());
    EXPECT_FALSE(warmer->warm(0.0));
    EXPECT_EQ(2u, warmer->getDrawnCount());
    EXPECT_TRUE(warmer->warm(600.0));
    EXPECT_TRUE(warmer->isDone());
    EXPECT_EQ(warmer->getStateCount(), warmer->getDrawnCount());
    EXPECT_TRUE(warmer->warm(600.0));
    EXPECT_EQ(warmer->getStateCount(), warmer->getDrawnCount());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

    GLint after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(framebuffer, after);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLboolean mask[4] = { GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE };
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(GL_TEXTURE0, unit);

    // The one pixel it drew goes with the clear.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ((std::array<uint8_t, 4>{ 0, 0, 0, 0 }), gl.pixel(0, 0));

    // A picture drawn through the state cache after it: a half-transparent red texel,
    // premultiplied, over the cleared surface.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    emGLBindTexture2D(texture);
    const uint8_t texel[4] = { 128, 0, 0, 128 };
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    EMGLProgram* p = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor);
    p->use();
    p->setBuiltinUniforms();
    emGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
    static const float pos[] = { -1, -1, 1, -1, -1, 1, 1, 1 };
    static const float uv[] = { 0, 0, 1, 0, 0, 1, 1, 1 };
    static const float colours[16] = { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
    glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, pos);
    glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, colours);
    glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    const std::array<uint8_t, 4> px = gl.pixel(3, 3);
    EXPECT_NEAR(px[0], 128, 1);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
    EXPECT_NEAR(px[3], 128, 1);
    emGLDeleteTexture(texture);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
