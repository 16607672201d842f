// The headless surface every GL test draws into, and the call-counting shim.
#include "EMTestGL.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstring>

using ember::test::EMTestGL;

TEST(EMHeadlessGLSurface, GivesTheRequestedFormatAndReadsBackAClear)
{
    EMTestGL gl(40, 24);
    ASSERT_TRUE(gl.isReady());
    EXPECT_EQ(gl.width(), 40);
    EXPECT_EQ(gl.height(), 24);
    struct Bits { GLenum name; GLint want; } bits[] = {
        { GL_RED_BITS, 8 }, { GL_GREEN_BITS, 8 }, { GL_BLUE_BITS, 8 }, { GL_ALPHA_BITS, 8 },
        // No depth or stencil (llvmpipe draws faster without); a clip takes the stencil framebuffer.
        { GL_DEPTH_BITS, 0 }, { GL_STENCIL_BITS, 0 },
    };
    for (const Bits& b : bits) {
        GLint v = 0;
        glGetIntegerv(b.name, &v);
        EXPECT_EQ(v, b.want) << std::hex << b.name;
    }
    // Frames go to the surface's framebuffer; its stencil framebuffer shares the colour buffer.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), gl.surface().getFramebuffer());
    ASSERT_NE(gl.surface().getStencilFramebuffer(), 0u);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.surface().getStencilFramebuffer());
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(stencil, 8);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    EXPECT_EQ(gl.pixel(0, 0)[2], 255);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 40);
    EXPECT_EQ(viewport[3], 24);

    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    auto px = gl.pixel(39, 23);
    EXPECT_EQ(px[0], 255);
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(gl.pixels().size(), 40u * 24u * 4u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The colour buffer is stored as B8G8R8A8 where the driver takes BGRA textures (llvmpipe's fast
// fill paths draw only into that order): the driver's own read format says so, and a picture read
// back as RGBA has its channels where they were drawn, through either framebuffer.
TEST(EMHeadlessGLSurface, ItsColourBufferIsBgraAndReadsBackInRgbaOrder)
{
    EMTestGL gl(16, 8);
    ASSERT_TRUE(gl.isReady());
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr);
    if (std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") &&
        std::strstr(extensions, "GL_EXT_read_format_bgra")) {
        GLint format = 0, type = 0;
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
        EXPECT_EQ(GLenum(format), GLenum(GL_BGRA_EXT));
        EXPECT_EQ(GLenum(type), GLenum(GL_UNSIGNED_BYTE));
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 8);
    glClearColor(1.0f, 0.0f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.surface().getStencilFramebuffer());
    glScissor(8, 0, 8, 8);
    glClearColor(0.0f, 0.5f, 1.0f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.surface().getFramebuffer());
    auto left = gl.pixel(3, 3);
    auto right = gl.pixel(12, 3);
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[1], 0);
    EXPECT_NEAR(left[2], 64, 1);
    EXPECT_EQ(left[3], 255);
    EXPECT_EQ(right[0], 0);
    EXPECT_NEAR(right[1], 128, 1);
    EXPECT_EQ(right[2], 255);
    EXPECT_NEAR(right[3], 128, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(EMHeadlessGLSurface, RefusesABadSizeAndCanBeMadeAgain)
{
    ember::EMHeadlessGLSurface s;
    EXPECT_FALSE(s.create(0, 10));
    EXPECT_FALSE(s.create(10, -1));
    EXPECT_FALSE(s.isReady());
    ASSERT_TRUE(s.create(8, 8));
    EXPECT_EQ(ember::EMHeadlessGLSurface::sharedSurface(), &s);
    ASSERT_TRUE(s.create(16, 4));
    EXPECT_EQ(s.getWidth(), 16);
    s.destroy();
    EXPECT_EQ(ember::EMHeadlessGLSurface::sharedSurface(), nullptr);
}

TEST(EMTestGLShim, CountsCallsThatReachTheDriver)
{
    EMTestGL gl(4, 4);
    ASSERT_TRUE(gl.isReady());
    EMTestGL::resetCallCounts();
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(EMTestGL::callCount("glBlendFunc"), 2u);
    EXPECT_EQ(EMTestGL::enableCount(GL_BLEND), 1u);
    EXPECT_EQ(EMTestGL::disableCount(GL_DEPTH_TEST), 1u);
    EXPECT_EQ(EMTestGL::callCount("glUseProgram"), 0u);
    // The calls were forwarded, not swallowed.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    EXPECT_EQ(src, GL_ONE);
    EMTestGL::resetCallCounts();
    EXPECT_EQ(EMTestGL::callCount("glBlendFunc"), 0u);
}
