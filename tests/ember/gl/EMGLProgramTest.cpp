// Programs built from the engine's shader texts: linking, built-in uniforms and the uniform cache.
#include "EMGLProgram.h"
#include "EMTestGL.h"
#include "emShaders.h"
#include "matrix.h"

#include <gtest/gtest.h>

using ember::test::EMTestGL;
using namespace ember;

namespace {

// Compiles and links small programs on an 8x8 headless context and checks what reaches GL through
// the call counts of EMTestGL. Most tests take a program from make(), assert the linked flag it
// leaves behind, then set uniforms and compare the counts with values read back from GL. The state
// cache is invalidated before and after each test, because it outlives the context that the
// fixture owns. Each heap-made program holds one reference, which its test must release.
struct GLProgramTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(gl.isReady());
        emGLInvalidateStateCache();
    }
    void TearDown() override { emGLInvalidateStateCache(); }

    // Attribute names go in before link() because GL applies attribute bindings only at link time,
    // and the uniforms are located afterwards because they have no locations until then. The link
    // result goes into the member instead of being asserted, so callers must check it themselves.
    // The caller owns the returned reference.
    EMGLProgram* make(const char* vert, const char* frag)
    {
        EMGLProgram* p = new EMGLProgram();
        EXPECT_TRUE(p->initWithShaderSources(vert, frag));
        p->addAttribute(kEMAttributeNamePosition, kEMVertexAttrib_Position);
        p->addAttribute(kEMAttributeNameColor, kEMVertexAttrib_Color);
        p->addAttribute(kEMAttributeNameTexCoord, kEMVertexAttrib_TexCoords);
        linked = p->link();
        p->locateBuiltinUniforms();
        return p;
    }
    EMTestGL gl{ 8, 8 };
    bool linked = false;
};

} // namespace

TEST_F(GLProgramTest, UniformCacheUploadsOnlyChangedValues)
{
    EMGLProgram* p = make(emPositionTextureColor_vert, emPositionTextureColorAlphaTest_frag);
    ASSERT_TRUE(linked);
    GLint alpha = glGetUniformLocation(p->getProgram(), kEMUniformAlphaTestValue);
    ASSERT_NE(alpha, -1);
    EMTestGL::resetCallCounts();
    // The size is taken as a baseline, so the test does not depend on how many entries building
    // the program left in the cache.
    size_t before = p->getUniformCacheSize();
    p->setUniformFloat(alpha, 0.5f);
    p->setUniformFloat(alpha, 0.5f);
    EXPECT_EQ(EMTestGL::callCount("glUniform1f"), 1u);
    p->setUniformFloat(alpha, 0.25f);
    EXPECT_EQ(EMTestGL::callCount("glUniform1f"), 2u);
    EXPECT_EQ(p->getUniformCacheSize(), before + 1);
    // A location the program lacks uploads nothing and keeps nothing.
    p->setUniformFloat(-1, 1.0f);
    EXPECT_EQ(EMTestGL::callCount("glUniform1f"), 2u);
    EXPECT_EQ(p->getUniformCacheSize(), before + 1);
    // Reading the value back from GL shows that the last upload landed, which the counts alone
    // could not prove.
    GLfloat v = 0;
    glGetUniformfv(p->getProgram(), alpha, &v);
    EXPECT_FLOAT_EQ(v, 0.25f);
    p->release();
}

TEST_F(GLProgramTest, BuiltinUniformsFollowTheMatrixStacksAndSkipTimeWhenUnused)
{
    EMGLProgram* p = make(emPositionTextureColor_vert, emPositionTextureColor_frag);
    ASSERT_TRUE(linked);
    EXPECT_FALSE(p->usesTime());
    EXPECT_EQ(p->getUniformLocation(kEMUniformTime), -1);
    EXPECT_NE(p->getUniformLocation(kEMUniformMVPMatrix), -1);
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLLoadIdentity();
    // The matrix is column-major, so this translation lands in elements 12 and 13 of the combined
    // matrix, as 3 and 4, while the projection is the identity.
    mkGLTranslatef(3.0f, 4.0f, 0.0f);
    p->use();
    EMTestGL::resetCallCounts();
    p->setBuiltinUniforms();
    p->setBuiltinUniforms();
    EXPECT_EQ(EMTestGL::callCount("glUniform4f"), 0u);
    // Only the model-view-projection matrix is declared and used by this text; the cache sends it once.
    unsigned firstUploads = EMTestGL::callCount("glUniformMatrix4fv");
    EXPECT_GE(firstUploads, 1u);
    p->setBuiltinUniforms();
    EXPECT_EQ(EMTestGL::callCount("glUniformMatrix4fv"), firstUploads);
    GLfloat mvp[16] = {};
    glGetUniformfv(p->getProgram(), p->getUniformLocation(kEMUniformMVPMatrix), mvp);
    EXPECT_FLOAT_EQ(mvp[12], 3.0f);
    EXPECT_FLOAT_EQ(mvp[13], 4.0f);
    // The matrix stack is not part of the fixture, so the translation has to be undone here.
    mkGLLoadIdentity();
    p->release();
}

TEST_F(GLProgramTest, ProgramWithOnlyCosTimeUploadsJustThatVector)
{
    // The text uses EM_CosTime without declaring it, so it compiles only if the program class
    // supplies the declaration.
    static const char* frag = R"(
        void main() { gl_FragColor = EM_CosTime; }
    )";
    EMGLProgram* p = make(emPositionColor_vert, frag);
    ASSERT_TRUE(linked);
    EXPECT_TRUE(p->usesTime());
    p->use();
    EMTestGL::resetCallCounts();
    p->setBuiltinUniforms();
    EXPECT_EQ(EMTestGL::callCount("glUniform4f"), 1u);
    p->release();
}

TEST_F(GLProgramTest, LinkFailureIsReported)
{
    // The vertex stage writes a varying the fragment stage reads with another type: compiles, never links.
    static const char* vert = R"(
        attribute vec4 a_position;
        varying vec4 v_x;
        void main() { v_x = a_position; gl_Position = a_position; }
    )";
    static const char* frag = R"(
        varying vec2 v_x;
        void main() { gl_FragColor = vec4(v_x, 0.0, 1.0); }
    )";
    // Built by hand instead of through make(), because here the compile must succeed and only the
    // link may fail.
    EMGLProgram* p = new EMGLProgram();
    ASSERT_TRUE(p->initWithShaderSources(vert, frag));
    p->addAttribute(kEMAttributeNamePosition, kEMVertexAttrib_Position);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(p->link());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Ember: EMGLProgram: failed to link program"), std::string::npos) << out;
    p->release();
}

TEST(GLProgramDeathTest, ShaderThatDoesNotCompileEndsTheRun)
{
    // The context is made inside the statement, so it lives in the child process that gtest
    // expects to die.
    EXPECT_DEATH(
        {
            EMTestGL gl(4, 4);
            EMGLProgram p;
            p.initWithShaderSources("void main() { this is not glsl; }", nullptr);
        },
        "shader did not compile");
}
