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

// A software driver builds a program's vertex stage anew for an atlas's buffers and array object:
// every program drawn as quads from client memory is drawn from buffers too, and the particle
// systems' two-float positions are among the states.
TEST_F(ProgramWarmerTest, EveryQuadProgramIsAlsoDrawnFromBuffers)
{
    std::set<std::string> client;
    std::set<std::string> buffered;
    bool particles = false;
    for (const EMProgramWarmer::State& s : EMProgramWarmer::defaultStates()) {
        if (s.layout == EMProgramWarmer::kLayoutQuad) {
            client.insert(s.program);
        } else if (s.layout == EMProgramWarmer::kLayoutQuadBuffer) {
            buffered.insert(s.program);
        } else if (s.layout == EMProgramWarmer::kLayoutParticle) {
            particles = particles || !std::strcmp(s.program, kEMShader_PositionTextureColor);
        }
    }
    ASSERT_FALSE(client.empty());
    EXPECT_EQ(client, buffered);
    EXPECT_TRUE(particles);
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
    // No buffer or array object of its own left bound for a node's client memory draw.
    GLint bound[2] = { -1, -1 };
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound[0]);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound[1]);
    EXPECT_EQ(0, bound[0]);
    EXPECT_EQ(0, bound[1]);
    if (emGLGetExtensions().hasVertexArrays()) {
        GLint array = -1;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &array);
        EXPECT_EQ(0, array);
    }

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
