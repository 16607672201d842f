// Clipping layouts read back from the surface: stencil layouts (alone, nested, past the stencil's
// eight bits), the switch between stencil and scissor, and nested scissor layouts that cut to the
// intersection and give the box back to their outer layout's later children.
#include "GUIFixture.h"

#include "EMStencilTarget.h"
#include "EMTestGL.h"

namespace guitest {
namespace {

using ember::test::EMTestGL;

class ClippingTest : public GUIFixture
{
};

Layout* clipping(float x, float y, float w, float h, LayoutClippingType type)
{
    Layout* layout = Layout::create();
    layout->setSize(EMExtent(w, h));
    layout->setPosition(EMCoord(x, y));
    layout->setClippingType(type);
    layout->setClippingEnabled(true);
    return layout;
}

TEST_F(ClippingTest, StencilLayoutShowsAChildOnlyInsideItself)
{
    Layout* clip = clipping(16, 16, 16, 16, LayoutClippingStencil);
    clip->addChild(solidLayout(-16, -16, 64, 64, emRgb8{ 255, 0, 0 }));
    group->addWidget(clip);
    draw();
    EXPECT_EQ(red(20, 20), 255);
    EXPECT_EQ(red(31, 31), 255);
    EXPECT_EQ(red(8, 8), 0);
    EXPECT_EQ(red(40, 20), 0);
    EXPECT_EQ(Layout::currentStencilLevel(), -1);
}

TEST_F(ClippingTest, NestedStencilLayoutsShowTheIntersection)
{
    Layout* outer = clipping(0, 0, 32, 64, LayoutClippingStencil);
    Layout* inner = clipping(0, 0, 64, 32, LayoutClippingStencil);
    outer->addChild(inner);
    inner->addChild(solidLayout(0, 0, 64, 64, emRgb8{ 255, 0, 0 }));
    group->addWidget(outer);
    draw();
    EXPECT_EQ(red(10, 10), 255);
    EXPECT_EQ(red(40, 10), 0);
    EXPECT_EQ(red(10, 40), 0);
    EXPECT_EQ(red(40, 40), 0);
    EXPECT_EQ(Layout::currentStencilLevel(), -1);
}

TEST_F(ClippingTest, NinthNestedStencilSkipsItsClipButStaysInsideTheEight)
{
    ASSERT_EQ(ember::EMStencilTarget::stencilBits(), 8);
    Layout* root = clipping(0, 0, 32, 32, LayoutClippingStencil);
    Layout* parent = root;
    for (int i = 1; i < 8; ++i) {
        Layout* next = clipping(0, 0, 32, 32, LayoutClippingStencil);
        parent->addChild(next);
        parent = next;
    }
    // No bit is left for the ninth: its one-pixel clip is skipped, the eight around it still hold.
    Layout* ninth = clipping(0, 0, 1, 1, LayoutClippingStencil);
    parent->addChild(ninth);
    ninth->addChild(solidLayout(0, 0, 64, 64, emRgb8{ 255, 0, 0 }));
    group->addWidget(root);
    for (int frame = 0; frame < 2; ++frame) {
        draw();
        EXPECT_EQ(red(20, 20), 255) << frame;
        EXPECT_EQ(red(40, 40), 0) << frame;
        EXPECT_EQ(red(20, 40), 0) << frame;
        EXPECT_EQ(Layout::currentStencilLevel(), -1);
    }
}

TEST_F(ClippingTest, ClippingTypeDecidesBetweenStencilAndScissor)
{
    Layout* clip = clipping(0, 0, 16, 16, LayoutClippingScissor);
    clip->addChild(solidLayout(0, 0, 64, 64, emRgb8{ 255, 0, 0 }));
    group->addWidget(clip);
    EMTestGL::resetCallCounts();
    draw();
    EXPECT_EQ(EMTestGL::enableCount(GL_STENCIL_TEST), 0u);
    EXPECT_EQ(EMTestGL::enableCount(GL_SCISSOR_TEST), 1u);
    EXPECT_EQ(red(8, 8), 255);
    EXPECT_EQ(red(20, 20), 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    clip->setClippingType(LayoutClippingStencil);
    EXPECT_TRUE(clip->isClippingEnabled());
    EMTestGL::resetCallCounts();
    draw();
    EXPECT_EQ(EMTestGL::enableCount(GL_STENCIL_TEST), 1u);
    EXPECT_EQ(EMTestGL::enableCount(GL_SCISSOR_TEST), 0u);
    EXPECT_EQ(red(8, 8), 255);
    EXPECT_EQ(red(20, 20), 0);

    clip->setClippingEnabled(false);
    draw();
    EXPECT_EQ(red(20, 20), 255);
}

TEST_F(ClippingTest, NestedScissorLayoutsCutToTheIntersectionAndRestoreTheBox)
{
    // Outer (8, 8)-(40, 40); the inner one starts 10 points below the outer bottom; a sibling of
    // the inner one drawn after it fills the outer again.
    Layout* outer = clipping(8, 8, 32, 32, LayoutClippingScissor);
    Layout* inner = clipping(12, -10, 40, 20, LayoutClippingScissor);
    inner->addChild(solidLayout(-20, -20, 64, 64, emRgb8{ 255, 0, 0 }));
    outer->addChild(inner, 1);
    Layout* later = solidLayout(0, 0, 64, 64, emRgb8{ 0, 255, 0 });
    later->setOpacity(255);
    outer->addChild(later, 0);
    Layout* after = Layout::create();
    after->setSize(EMExtent(64, 64));
    after->setPosition(EMCoord(-8, -8));
    after->setBackGroundColorType(LayoutBackGroundColorSolid);
    after->setBackGroundColor(emRgb8{ 0, 0, 255 });
    after->setBackGroundColorOpacity(128);
    outer->addChild(after, 2);
    group->addWidget(outer);
    draw();
    const EMBounds rect = inner->getClippingRect();
    EXPECT_FLOAT_EQ(rect.origin.x, 20);
    EXPECT_FLOAT_EQ(rect.origin.y, 8);
    EXPECT_FLOAT_EQ(rect.size.width, 20);
    EXPECT_FLOAT_EQ(rect.size.height, 10);
    // Inside the intersection the inner red shows (under the half-transparent blue).
    EXPECT_GT(red(25, 12), 100);
    // The later sibling's blue covers the whole outer box, not just the inner one.
    EXPECT_GT(gl.pixel(10, 35)[2], 100);
    EXPECT_GT(gl.pixel(38, 30)[2], 100);
    // Nothing outside the outer box.
    EXPECT_EQ(gl.pixel(4, 4)[1], 0);
    EXPECT_EQ(gl.pixel(45, 12)[0], 0);
    EXPECT_EQ(gl.pixel(45, 12)[2], 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

} // namespace
} // namespace guitest
