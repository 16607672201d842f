#include "../sprites/SpriteFixture.h"

#include "EMClippingNode.h"
#include "EMDrawNode.h"
#include "EMGLStateCache.h"
#include "EMStencilTarget.h"

using namespace ember;

namespace {

class ClippingNodeTest : public spritetest::Fixture
{
};

// A solid rectangle drawn by a draw node (the stencils and layers of these tests).
EMDrawNode* rect(float x, float y, float w, float h, emRgbaF colour = { 1, 1, 1, 1 })
{
    EMDrawNode* node = EMDrawNode::create();
    const EMCoord points[4] = { EMCoord(x, y), EMCoord(x + w, y), EMCoord(x + w, y + h), EMCoord(x, y + h) };
    node->drawPolygon(points, 4, colour, 0, colour);
    return node;
}

EMDrawNode* fullRed()
{
    return rect(0, 0, 64, 64, { 1, 0, 0, 1 });
}

TEST_F(ClippingNodeTest, InvertedNodeShowsAHoleWhereTheStencilDraws)
{
    EMClippingNode* clip = EMClippingNode::create(rect(16, 16, 16, 16));
    clip->setInverted(true);
    clip->addChild(fullRed());
    clip->visit();
    EXPECT_EQ(gl.pixel(8, 8)[0], 255);
    EXPECT_EQ(gl.pixel(40, 40)[0], 255);
    EXPECT_EQ(gl.pixel(20, 20)[0], 0);
    EXPECT_EQ(gl.pixel(31, 31)[0], 0);
    EXPECT_EQ(EMClippingNode::currentStencilLayer(), -1);
}

TEST_F(ClippingNodeTest, NotInvertedDrawsOnlyInsideTheStencil)
{
    EMClippingNode* clip = EMClippingNode::create(rect(16, 16, 16, 16));
    clip->addChild(fullRed());
    clip->visit();
    EXPECT_EQ(gl.pixel(20, 20)[0], 255);
    EXPECT_EQ(gl.pixel(8, 8)[0], 0);
    EXPECT_EQ(gl.pixel(40, 40)[0], 0);
}

TEST_F(ClippingNodeTest, NestedNodesDrawOnlyWhereBothStencilsDrew)
{
    EMClippingNode* outer = EMClippingNode::create(rect(0, 0, 32, 64));
    EMClippingNode* inner = EMClippingNode::create(rect(0, 0, 64, 32));
    outer->addChild(inner);
    inner->addChild(fullRed());
    outer->visit();
    EXPECT_EQ(gl.pixel(10, 10)[0], 255);
    EXPECT_EQ(gl.pixel(40, 10)[0], 0);
    EXPECT_EQ(gl.pixel(10, 40)[0], 0);
    EXPECT_EQ(gl.pixel(40, 40)[0], 0);
}

// Nodes one after another in a frame: each starts its bit afresh with one clear, whatever bits
// and clear value the one before left (an inverted hole, then a plain window, then a hole again).
TEST_F(ClippingNodeTest, EachNodeStartsItsBitAfreshAfterTheOneBefore)
{
    EMClippingNode* hole = EMClippingNode::create(rect(16, 16, 16, 16));
    hole->setInverted(true);
    hole->addChild(fullRed());
    EMClippingNode* window = EMClippingNode::create(rect(40, 40, 16, 16));
    window->addChild(rect(0, 0, 64, 64, { 0, 1, 0, 1 }));
    EMClippingNode* second = EMClippingNode::create(rect(0, 0, 8, 8));
    second->setInverted(true);
    second->addChild(rect(0, 0, 64, 64, { 0, 0, 1, 1 }));
    hole->visit();
    window->visit();
    // Red around the hole, green only in the window; the hole itself stays clear.
    EXPECT_EQ(255, gl.pixel(8, 40)[0]);
    EXPECT_EQ(0, gl.pixel(8, 40)[1]);
    EXPECT_EQ(0, gl.pixel(20, 20)[0]);
    EXPECT_EQ(0, gl.pixel(20, 20)[1]);
    EXPECT_EQ(255, gl.pixel(44, 44)[1]);
    EXPECT_EQ(0, gl.pixel(10, 40)[1]) << "the window's green is clipped outside its stencil";
    second->visit();
    EXPECT_EQ(255, gl.pixel(20, 20)[2]) << "the second hole's layer covers the first hole";
    EXPECT_EQ(0, gl.pixel(4, 4)[2]) << "and leaves its own hole";
}

TEST_F(ClippingNodeTest, InvisibleOrMissingStencil)
{
    struct Case {
        bool inverted;
        bool stencil;
        unsigned char expected;
    } cases[] = { { false, true, 0 }, { true, true, 255 }, { false, false, 0 }, { true, false, 255 } };
    for (const Case& c : cases) {
        clear();
        EMDrawNode* stencil = rect(0, 0, 8, 8);
        stencil->setVisible(false);
        EMClippingNode* clip = EMClippingNode::create(c.stencil ? stencil : nullptr);
        clip->setInverted(c.inverted);
        clip->addChild(fullRed());
        clip->visit();
        EXPECT_EQ(gl.pixel(40, 40)[0], c.expected) << c.inverted << c.stencil;
    }
}

// A hidden node costs nothing: no stencil pass, no child, in either sense.
TEST_F(ClippingNodeTest, AHiddenNodeDrawsNeitherItsStencilNorItsChildren)
{
    for (bool inverted : { false, true }) {
        clear();
        EMClippingNode* clip = EMClippingNode::create(rect(0, 0, 32, 32));
        clip->setInverted(inverted);
        clip->addChild(fullRed());
        clip->setVisible(false);
        const unsigned int before = g_uNumberOfDraws;
        clip->visit();
        EXPECT_EQ(g_uNumberOfDraws, before) << inverted;
        EXPECT_EQ(gl.pixel(8, 8)[0], 0) << inverted;
        EXPECT_EQ(gl.pixel(40, 40)[0], 0) << inverted;
    }
}

TEST_F(ClippingNodeTest, NodeBeyondTheStencilBitsDrawsUnclippedEveryVisit)
{
    ASSERT_EQ(EMStencilTarget::stencilBits(), 8);
    EMClippingNode* root = EMClippingNode::create(rect(0, 0, 64, 64));
    EMClippingNode* parent = root;
    for (int i = 1; i < 8; ++i) {
        EMClippingNode* next = EMClippingNode::create(rect(0, 0, 64, 64));
        parent->addChild(next);
        parent = next;
    }
    // The ninth: its stencil covers one pixel, but no bit is left for it.
    EMClippingNode* ninth = EMClippingNode::create(rect(0, 0, 1, 1));
    parent->addChild(ninth);
    ninth->addChild(fullRed());
    for (int frame = 0; frame < 2; ++frame) {
        clear();
        root->visit();
        EXPECT_EQ(gl.pixel(40, 40)[0], 255) << frame;
        EXPECT_EQ(EMClippingNode::currentStencilLayer(), -1);
    }
}

// The surface's framebuffer has no stencil: a clip draws into the same colour buffer through the
// stencil framebuffer, so what was drawn before the clip, the clip's own pixels and what follows
// it all land in the one picture, and the surface's framebuffer is bound again after it.
TEST_F(ClippingNodeTest, AClipOnTheSurfaceWithoutStencilDrawsIntoTheSamePicture)
{
    GLint bits = -1;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    ASSERT_EQ(bits, 0);
    GLint window = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    rect(0, 0, 64, 8, { 0, 0, 1, 1 })->visit();
    EMClippingNode* outer = EMClippingNode::create(rect(0, 0, 64, 64));
    EMClippingNode* clip = EMClippingNode::create(rect(16, 16, 16, 16));
    outer->addChild(clip);
    clip->addChild(fullRed());
    outer->visit();
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, window);
    rect(0, 56, 64, 8, { 0, 1, 0, 1 })->visit();
    EXPECT_EQ(255, gl.pixel(40, 4)[2]) << "drawn before the clip";
    EXPECT_EQ(255, gl.pixel(20, 20)[0]) << "the clip's own";
    EXPECT_EQ(0, gl.pixel(40, 40)[0]) << "clipped";
    EXPECT_EQ(255, gl.pixel(40, 60)[1]) << "drawn after the clip";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ClippingNodeTest, StencilStateIsRestoredAfterVisit)
{
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_LEQUAL, 3, 0x0f);
    glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
    glStencilMask(0x3c);
    EMClippingNode* clip = EMClippingNode::create(rect(16, 16, 16, 16));
    clip->addChild(fullRed());
    clip->visit();
    // GL reads the reference clamped to the bound framebuffer's stencil bits: read it where there are some.
    GLint window = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    glBindFramebuffer(GL_FRAMEBUFFER, gl.surface().getStencilFramebuffer());
    GLint v = 0;
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    glGetIntegerv(GL_STENCIL_FUNC, &v);
    EXPECT_EQ(v, GL_LEQUAL);
    glGetIntegerv(GL_STENCIL_REF, &v);
    EXPECT_EQ(v, 3);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &v);
    EXPECT_EQ(v, 0x0f);
    glGetIntegerv(GL_STENCIL_FAIL, &v);
    EXPECT_EQ(v, GL_INCR);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &v);
    EXPECT_EQ(v, GL_DECR);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &v);
    EXPECT_EQ(v, GL_INVERT);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &v);
    EXPECT_EQ(v, 0x3c);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(window));
    glStencilMask(0xff);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

} // namespace
