// Widgets drawn into the headless surface and read back: colour quads, gradients, visibility,
// nested stencil clips up to the stencil depth, nested scissor boxes, and a modal window's shade.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../BWUITestScene.h"

#include "BWUIFrame.h"
#include "BWUILayerNode.h"
#include "BWUIScreen.h"
#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "BWUIWindow.h"
#include "EMGLStateCache.h"
#include "EMScene.h"
#include "EMStencilTarget.h"

using namespace ember;
using namespace ember::brightwork;
using ember::test::EMTestGL;

namespace {

const int kSize = 64;

struct RenderTest : uitest::UISceneFixture
{
    RenderTest() : UISceneFixture(kSize, kSize) {}
    static bool near(const std::array<uint8_t, 4>& p, int r, int g, int b) { return test::EMTestNear(p, r, g, b); }
    static BWUIWidget* quad(float x, float y, float w, float h, const char* colour)
    {
        BWUIWidget* q = BWUIWidget::create();
        q->setPosition(x, y);
        q->SetSize(w, h);
        q->SetColor(HexToColor4B(colour));
        q->SetRenderType(kBWRenderColor);
        return q;
    }
};

// One draw a visible colour quad; the quad at alpha 0 (an invisible frame) is not drawn at all.
TEST_F(RenderTest, ColourQuadsOneDrawEachAndNoneAtAlphaZero)
{
    scene->addChild(quad(0, 0, 32, 32, "FF000000"));
    scene->addChild(quad(32, 0, 32, 32, "000000"));
    scene->addChild(quad(0, 32, 32, 32, "FFFF0000"));
    drawFrame(0, 0, 1);
    EXPECT_TRUE(near(gl.pixel(10, 10), 0, 0, 0));
    EXPECT_TRUE(near(gl.pixel(40, 10), 0, 0, 255));  // alpha 0: nothing drawn
    EXPECT_TRUE(near(gl.pixel(10, 40), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(40, 40), 0, 0, 255));
    EMTestGL::resetCallCounts();
    drawFrame();
    EXPECT_EQ(EMTestGL::callCount("glDrawElements"), 2u);
}

// A colour quad that is opaque at every corner is drawn unblended (the same pixels, and the
// rasteriser drops whatever it wholly covers); any corner below alpha 255, or another blend, blends.
TEST_F(RenderTest, AnOpaqueColourQuadIsDrawnUnblended)
{
    struct Case { const char* start; const char* end; bool gradient; bool additive; bool blends; };
    const Case cases[] = {
        { "FF204060", nullptr, false, false, false },
        { "F0204060", nullptr, false, false, true },
        { "FFFF0000", "FF0000FF", true, false, false },
        { "FFFF0000", "800000FF", true, false, true },
        { "FF204060", nullptr, false, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        scene->removeAllChildren();
        BWUIWidget* q = quad(0, 0, kSize, kSize, c.start);
        if (c.gradient) {
            q->SetRenderType(kBWRenderGradient);
            q->SetGradient(HexToColor4B(c.start), HexToColor4B(c.end), EMCoord(0, 1));
        }
        if (c.additive) {
            q->setBlendFunc({ GL_ONE, GL_ONE });
        }
        scene->addChild(q);
        drawFrame(0, 0, 1);
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.blends);
        if (!c.gradient && !c.blends) {
            EXPECT_TRUE(near(gl.pixel(32, 32), 0x20, 0x40, 0x60));
        }
    }
}

TEST_F(RenderTest, GradientAndFlatGradient)
{
    BWUIWidget* g = BWUIWidget::create();
    g->SetSize(64, 32);
    g->SetRenderType(kBWRenderGradient);
    g->SetGradient(HexToColor4B("FFFF0000"), HexToColor4B("FF0000FF"), EMCoord(0, 1));
    BWUIWidget* flat = BWUIWidget::create();
    flat->setPosition(0, 32);
    flat->SetSize(64, 32);
    flat->SetRenderType(kBWRenderGradient);
    flat->SetGradient(HexToColor4B("FFFF0000"), HexToColor4B("FF0000FF"), EMCoord(0, 0));
    scene->addChild(g);
    scene->addChild(flat);
    drawFrame(0, 0, 0);
    const auto bottom = gl.pixel(32, 1);
    const auto top = gl.pixel(32, 30);
    EXPECT_GT(bottom[0], 240);
    EXPECT_GT(top[2], 240);
    // A zero vector keeps the node's flat colour (white) on every corner.
    EXPECT_TRUE(near(gl.pixel(2, 34), 255, 255, 255));
    EXPECT_TRUE(near(gl.pixel(62, 62), 255, 255, 255));
}

TEST_F(RenderTest, InvisibleWidgetHidesVisibleChildren)
{
    BWUIWidget* parent = quad(0, 0, 32, 32, "FFFF0000");
    BWUIWidget* child = quad(32, 32, 16, 16, "FF00FF00");
    parent->AddWidget(child);
    scene->addChild(parent);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(40, 40), 0, 255, 0));
    parent->setVisible(false);
    EXPECT_TRUE(child->IsVisible());
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(40, 40), 0, 0, 255));
    EXPECT_TRUE(near(gl.pixel(10, 10), 0, 0, 255));
}

TEST_F(RenderTest, StencilClipsNestUpToTheStencilDepth)
{
    ASSERT_EQ(ember::EMStencilTarget::stencilBits(), 8);
    // Nine clipping widgets, each 2 points inside its parent: the 8th covers 14..46, the 9th 16..44.
    BWUIWidget* outer = nullptr;
    BWUIWidget* parent = nullptr;
    for (int i = 1; i <= 9; ++i) {
        BWUIWidget* w = BWUIWidget::create();
        const float size = 64.0f - 4 * i;
        w->setPosition(i == 1 ? 2.0f : 2.0f, 2.0f);
        w->SetSize(size, size);
        w->SetClipType(kBWClipStencil);
        w->SetClip(true);
        if (parent) {
            parent->AddWidget(w);
        } else {
            outer = w;
        }
        parent = w;
    }
    // A red quad over everything inside the 9th.
    parent->AddWidget(quad(-20, -20, 100, 100, "FFFF0000"));
    scene->addChild(outer);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(30, 30), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(15, 15), 255, 0, 0));  // inside the 8th, outside the 9th: the 9th does not clip
    EXPECT_TRUE(near(gl.pixel(12, 12), 0, 0, 255));  // outside the 8th
    EXPECT_TRUE(near(gl.pixel(50, 50), 0, 0, 255));
    EXPECT_EQ(BWUIRenderer::GetStencilLayer(), -1);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(RenderTest, NestedScissorNarrowsToTheAncestor)
{
    BWUIWidget* panel = BWUIWidget::create();
    panel->SetSize(40, 40);
    panel->SetClip(true);
    BWUIWidget* view = BWUIWidget::create();
    view->setPosition(10, 10);
    view->SetSize(10, 10);
    view->SetClip(true);
    view->AddWidget(quad(-10, -10, 64, 64, "FFFF0000"));
    panel->AddWidget(view);
    BWUIWidget* sibling = quad(0, 30, 40, 10, "FF00FF00");  // drawn after the inner view, still in the panel's box
    panel->AddWidget(sibling);
    scene->addChild(panel);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(15, 15), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(25, 25), 0, 0, 255));  // outside the inner view: cut
    EXPECT_TRUE(near(gl.pixel(5, 35), 0, 255, 0));   // the ancestor's box was restored
    EXPECT_TRUE(near(gl.pixel(45, 35), 0, 0, 255));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(RenderTest, ScissorUnderAStencilClipperUsesItsOwnRectangle)
{
    BWUIWidget* stencil = BWUIWidget::create();
    stencil->SetSize(40, 40);
    stencil->SetClipType(kBWClipStencil);
    stencil->SetClip(true);
    BWUIWidget* view = BWUIWidget::create();
    view->setPosition(10, 10);
    view->SetSize(20, 20);
    view->SetClip(true);
    view->AddWidget(quad(-10, -10, 64, 64, "FFFF0000"));
    stencil->AddWidget(view);
    scene->addChild(stencil);
    drawFrame();
    EXPECT_TRUE(near(gl.pixel(20, 20), 255, 0, 0));
    EXPECT_TRUE(near(gl.pixel(35, 35), 0, 0, 255));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(RenderTest, ModalWindowShadesTheUI)
{
    BWUISystem* sys = BWUISystem::GetInstance();
    ASSERT_TRUE(sys->Initialize(kSize, kSize, 0));
    EMNode* root = BWUILayerAsNode(sys->GetRootLayer());
    scene->addChild(root, 200000);
    BWUIWindow* window = BWUIWindow::create();
    window->AddWidget(BWUIFrame::create());
    sys->GetScreens()[0]->AddWidget(window);
    EXPECT_FALSE(window->IsAcceptEvent());
    drawFrame(1, 1, 1);
    EXPECT_TRUE(near(gl.pixel(32, 32), 255, 255, 255));  // not modal: draws nothing
    window->SetModal(true);
    EXPECT_TRUE(window->IsAcceptEvent());
    window->SetAcceptEvent(false);  // the window's own setter does nothing
    EXPECT_TRUE(window->IsAcceptEvent());
    drawFrame(1, 1, 1);
    EXPECT_TRUE(near(gl.pixel(32, 32), 127, 127, 127));
    EXPECT_TRUE(near(gl.pixel(1, 1), 127, 127, 127));
    window->SetModal(false);
    drawFrame(1, 1, 1);
    EXPECT_TRUE(near(gl.pixel(32, 32), 255, 255, 255));
    // A second modal turn shows the mask again.
    window->SetModal(true);
    drawFrame(1, 1, 1);
    EXPECT_TRUE(near(gl.pixel(32, 32), 127, 127, 127));
}

} // namespace
