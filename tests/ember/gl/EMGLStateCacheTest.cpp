// The GL state cache: repeated state costs no GL call, and the cache's view matches GL's.
#include "EMGLStateCache.h"
#include "EMTestGL.h"

#include <gtest/gtest.h>

using ember::test::EMTestGL;
using namespace ember;

namespace {

// Calls the state cache's functions with repeated, changed and forgotten values, and compares the
// number of GL calls they cause with the state GL itself reports. The counts show that a repeat is
// skipped, and the glGet queries show that skipping left GL in the wanted state. Each test starts
// from an invalidated cache and zeroed counts, so the totals in it are absolute and build up from
// line to line.
struct GLStateCacheTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        emGLInvalidateStateCache();
        // Reset last, so calls made while creating the context or invalidating the cache are not
        // in the totals.
        EMTestGL::resetCallCounts();
    }
    EMTestGL gl{ 8, 8 };
};

} // namespace

TEST_F(GLStateCacheTest, EqualBlendPairsReachGLOnceAndOneZeroSwitchesBlendingOff)
{
    emGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    emGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(EMTestGL::callCount("glBlendFunc"), 1u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // One and zero copy the source unchanged, which equals no blending: the cache disables
    // GL_BLEND and leaves the glBlendFunc count at 1.
    emGLBlendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(EMTestGL::callCount("glBlendFunc"), 1u);
    EXPECT_EQ(EMTestGL::disableCount(GL_BLEND), 1u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // Leaving the switched-off state must both enable blending again and send the new pair, so the
    // count goes from 1 to 2.
    emGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(EMTestGL::callCount("glBlendFunc"), 2u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(GLStateCacheTest, DeletingTheBoundTextureForgetsItSoAReusedNameBindsAgain)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    emGLBindTexture2D(tex);
    emGLBindTexture2D(tex);
    EXPECT_EQ(EMTestGL::callCount("glBindTexture"), 1u);
    emGLDeleteTexture(tex);
    EXPECT_EQ(EMTestGL::callCount("glDeleteTextures"), 1u);
    // GL may hand out the name just deleted. A cache that still held it would skip the bind, while
    // GL has already gone back to texture 0.
    GLuint again = 0;
    glGenTextures(1, &again);
    emGLBindTexture2D(again);
    EXPECT_EQ(EMTestGL::callCount("glBindTexture"), 2u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), again);

    // Units are tracked apart; a unit past the 16 is refused without a GL call.
    emGLBindTexture2DN(3, again);
    EXPECT_EQ(EMTestGL::callCount("glBindTexture"), 3u);
    // Units run from 0 to 15, so 16 is the first one out of range and the count stays at 3.
    emGLBindTexture2DN(16, again);
    EXPECT_EQ(EMTestGL::callCount("glBindTexture"), 3u);
    emGLDeleteTexture(again);
}

TEST_F(GLStateCacheTest, AttributeArraysFollowTheFlags)
{
    emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
    EXPECT_EQ(EMTestGL::callCount("glEnableVertexAttribArray"), 3u);
    emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
    EXPECT_EQ(EMTestGL::callCount("glEnableVertexAttribArray"), 3u);
    // Going from three arrays to position alone turns off two, colour and texture coordinate.
    emGLEnableVertexAttribs(kEMVertexAttribFlag_Position);
    EXPECT_EQ(EMTestGL::callCount("glDisableVertexAttribArray"), 2u);
    struct Want { GLuint index; GLint enabled; } wants[] = { { 0, GL_TRUE }, { 1, GL_FALSE }, { 2, GL_FALSE } };
    for (const Want& w : wants) {
        // Starts at -1 so that a query that writes nothing cannot pass for GL_FALSE.
        GLint v = -1;
        glGetVertexAttribiv(w.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &v);
        EXPECT_EQ(v, w.enabled) << w.index;
    }
}

TEST_F(GLStateCacheTest, AnyAttributeCallUnbindsAVertexArrayObject)
{
    const emGLExtensions& ext = emGLGetExtensions();
    if (!ext.hasVertexArrays()) {
        GTEST_SKIP() << "driver without vertex array objects";
    }
    GLuint vao = 0;
    ext.genVertexArrays(1, &vao);
    emGLBindVAO(vao);
    GLint bound = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(GLuint(bound), vao);
    // Even a request for no arrays has to bind object 0, since the enabled flags belong to
    // whichever vertex array object is bound.
    emGLEnableVertexAttribs(kEMVertexAttribFlag_None);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING_OES, &bound);
    EXPECT_EQ(bound, 0);
    ext.deleteVertexArrays(1, &vao);
}

TEST_F(GLStateCacheTest, InvalidateMakesTheNextCallsReachGLAgain)
{
    GLuint program = glCreateProgram();
    emGLUseProgram(program);
    emGLUseProgram(program);
    EXPECT_EQ(EMTestGL::callCount("glUseProgram"), 1u);
    emGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    emGLInvalidateStateCache();
    emGLUseProgram(program);
    emGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(EMTestGL::callCount("glUseProgram"), 2u);
    EXPECT_EQ(EMTestGL::callCount("glBlendFunc"), 2u);
    // Deleting the current program forgets it too.
    emGLDeleteProgram(program);
    // Whether or not the driver reuses the name, the next use must reach GL and take the count
    // from 2 to 3.
    GLuint other = glCreateProgram();
    emGLUseProgram(other);
    EXPECT_EQ(EMTestGL::callCount("glUseProgram"), 3u);
    // GL only marks a current program for deletion, so it is made not current first.
    emGLUseProgram(0);
    emGLDeleteProgram(other);
    // Using a program that never linked is a GL error; only the calls were under test.
    while (glGetError() != GL_NO_ERROR) {
    }
}
