// The widget base: the touch state machine with its looks, hit tests with edges and clipping
// layouts, disabled widgets, sizes and positions that follow the parent, the widget-children array
// beside renderers and plain nodes, colour reaching renderers, and cloning.
#include "GUIFixture.h"

#include "EMLayerColor.h"

namespace guitest {
namespace {

// Checks the behaviour that widgets get from their common base. Input is tested by sending touches
// into the group and comparing the recorder's events with the looks the widget itself noted, and
// drawing by reading pixels back after a draw. Sizes, positions, child arrays and clones are read
// straight from the widgets. Where a loop attaches a new widget for each case, it clears the group
// first, so that one left from an earlier case cannot interfere.
class WidgetTest : public GUIFixture
{
};

TEST_F(WidgetTest, TouchStepsRaiseEventsAndLooksFollowFocus)
{
    // Phase 0 is a press, 1 a move, 2 a release and 3 a cancel.
    struct Step {
        int phase;
        float x, y;
    };
    // The widget covers 22 to 42 on both axes, so 50 and 55 are outside and 33 is inside. A finger
    // that leaves still raises its moves, but a release outside ends in the cancel event. Looks
    // are noted on a change only, so the second move outside adds none. A press that starts
    // outside is not claimed, even if the finger then comes in.
    struct Case {
        const char* name;
        bool enabled;
        std::vector<Step> steps;
        Log events;
        Log looks;
        bool claimed;
    } cases[] = {
        { "inside", true, { { 0, 32, 32 }, { 1, 35, 35 }, { 2, 35, 35 } }, { "w:t0", "w:t1", "w:t2" },
          { "pressed", "normal" }, true },
        { "leaves", true, { { 0, 32, 32 }, { 1, 50, 50 }, { 1, 55, 55 }, { 2, 55, 55 } },
          { "w:t0", "w:t1", "w:t1", "w:t3" }, { "pressed", "normal" }, true },
        { "returns", true, { { 0, 32, 32 }, { 1, 50, 50 }, { 1, 33, 33 }, { 2, 33, 33 } },
          { "w:t0", "w:t1", "w:t1", "w:t2" }, { "pressed", "normal", "pressed", "normal" }, true },
        { "outside", true, { { 0, 5, 5 }, { 1, 32, 32 }, { 2, 32, 32 } }, {}, {}, false },
        { "cancelled", true, { { 0, 32, 32 }, { 3, 32, 32 } }, { "w:t0", "w:t3" }, { "pressed", "normal" }, true },
        { "disabled", false, { { 0, 32, 32 }, { 2, 32, 32 } }, {}, {}, false },
    };
    for (const Case& c : cases) {
        group->clear();
        recorder->log.clear();
        LookWidget* w = LookWidget::create("w", 32, 32, 20, 20);
        recorder->listen(w);
        w->setEnabled(c.enabled);
        group->addWidget(w);
        for (const Step& s : c.steps) {
            send(s.phase, s.x, s.y);
            // The press decides whether the widget claims the touch, so the flag is read there and
            // not after the later steps.
            if (s.phase == 0) {
                EXPECT_EQ(w->isHit(), c.claimed) << c.name;
            }
        }
        EXPECT_EQ(recorder->log, c.events) << c.name;
        EXPECT_EQ(w->looks, c.looks) << c.name;
        EXPECT_EQ(w->getBrightStyle(), BrightStyleNormal) << c.name;
    }
}

TEST_F(WidgetTest, HitTestIncludesEdgesAndStartsAtTheAnchor)
{
    // The parent stands at the origin, so its coordinates are also the world's.
    Layout* parent = Layout::create();
    parent->setSize(EMExtent(64, 64));
    group->addWidget(parent);
    Widget* w = sizedWidget("w", 20, 10);
    w->setAnchorPoint(EMCoord(0.25f, 0.5f));
    w->setPosition(EMCoord(30, 30));
    parent->addChild(w);
    // Node space starts at the anchor: the box is (25, 25) to (45, 35) in the parent.
    struct Case {
        // The corners count as hits, and a tenth of a point beyond a side is a miss.
        float x, y;
        bool hit;
    } cases[] = { { 25, 25, true }, { 45, 35, true }, { 35, 30, true }, { 24.9f, 30, false },
                  { 45.1f, 30, false }, { 30, 35.1f, false } };
    for (const Case& c : cases) {
        EXPECT_EQ(w->hitTest(EMCoord(c.x, c.y)), c.hit) << c.x << "," << c.y;
    }
    EXPECT_FLOAT_EQ(w->getLeftInParent(), 25);
    EXPECT_FLOAT_EQ(w->getRightInParent(), 45);
    EXPECT_FLOAT_EQ(w->getBottomInParent(), 25);
    EXPECT_FLOAT_EQ(w->getTopInParent(), 35);
}

TEST_F(WidgetTest, PointInsideTheWidgetButOutsideItsClippingLayoutMisses)
{
    // The clipping layout is the grandparent, with a plain layout between, so the check has to
    // look past the direct parent.
    Layout* clip = Layout::create();
    clip->setSize(EMExtent(20, 20));
    clip->setClippingEnabled(true);
    Layout* plain = Layout::create();
    plain->setSize(EMExtent(64, 64));
    clip->addChild(plain);
    LookWidget* w = LookWidget::create("w", 20, 20, 30, 30);  // (5, 5) to (35, 35)
    recorder->listen(w);
    plain->addChild(w);
    group->addWidget(clip);
    // (30, 30) is inside the widget but outside the 20 x 20 clip; (10, 10) is inside both.
    send(0, 30, 30);
    EXPECT_FALSE(w->isHit());
    EXPECT_TRUE(w->isAffectedByClipping());
    send(2, 30, 30);
    send(0, 10, 10);
    EXPECT_TRUE(w->isHit());
    send(2, 10, 10);
    EXPECT_EQ(recorder->log, (Log{ "w:t0", "w:t2" }));
}

TEST_F(WidgetTest, DisabledWidgetIsNotDrawnWithItsSubtree)
{
    Widget* holder = Widget::create();
    holder->addChild(solidLayout(0, 0, 64, 64, emRgb8{ 255, 0, 0 }));
    group->addWidget(holder);
    draw();
    // Shows that the child is drawn to begin with, or the 0 after disabling would prove nothing.
    EXPECT_EQ(red(10, 10), 255);
    holder->setEnabled(false);
    // The child reports itself disabled too, though only its holder was set.
    EXPECT_FALSE(static_cast<Widget*>(holder->getChildren()->objectAtIndex(0))->isEnabled());
    draw();
    EXPECT_EQ(red(10, 10), 0);
}

TEST_F(WidgetTest, ColourAndOpacityReachTheRenderers)
{
    Layout* layout = solidLayout(0, 0, 64, 64, emRgb8{ 255, 255, 255 });
    group->addWidget(layout);
    // The colour layer is a renderer, not a widget child: the cascade must still reach it.
    ASSERT_EQ(layout->getChildrenCount(), 0u);
    layout->setColor(emRgb8{ 255, 0, 0 });
    // The displayed colour is the one that cascades; the white start makes the loss of green
    // visible.
    EXPECT_EQ(layout->getColorLayer()->getDisplayedColor().g, 0);
    draw();
    const auto p = gl.pixel(10, 10);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    layout->setOpacity(128);
    EXPECT_EQ(layout->getColorLayer()->getDisplayedOpacity(), 128);
    // The opacity also has to arrive in the vertex colours, as a fraction: 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(layout->getColorLayer()->getSquareColors()[0].a, 128 / 255.0f, 1e-6);
    // This sets the layer's own colour, while the checks above read its displayed one.
    emSetColorRecursively(layout, emRgb8{ 0, 0, 255 });
    EXPECT_EQ(layout->getColorLayer()->getColor().b, 255);
    EXPECT_EQ(layout->getColorLayer()->getColor().r, 0);
}

TEST_F(WidgetTest, SizeAndPositionFollowTheParent)
{
    // In the first case 10 of 40 is 0.25 and 10 of 20 is 0.5 for the absolute child, while the
    // percent child takes half of 40 x 20. A parent side of 0 cannot be divided by: the size
    // percent is then 0 on that axis alone, with 10 / 50 = 0.2 on the other, but the position
    // percent is 0 on both.
    struct Case {
        EMExtent parent;
        EMCoord sizePercent;     // of the absolute child
        EMCoord positionPercent; // of the absolute child
        EMExtent percentSize;    // of the percent child
        EMCoord percentPosition;
    } cases[] = {
        { EMExtent(40, 20), EMCoord(0.25f, 0.5f), EMCoord(0.125f, 0.25f), EMExtent(20, 10), EMCoord(10, 10) },
        { EMExtent(0, 50), EMCoord(0, 0.2f), EMCoord(0, 0), EMExtent(0, 25), EMCoord(0, 25) },
    };
    for (const Case& c : cases) {
        group->clear();
        Layout* parent = Layout::create();
        parent->setSize(c.parent);
        Widget* absolute = sizedWidget("a", 10, 10);
        absolute->setPosition(EMCoord(5, 5));
        parent->addChild(absolute);
        Widget* percent = sizedWidget("p", 1, 1);
        percent->setSizeType(SizeTypePercent);
        percent->setSizePercent(EMCoord(0.5f, 0.5f));
        percent->setPositionType(PositionTypePercent);
        percent->setPositionPercent(EMCoord(0.25f, 0.5f));
        parent->addChild(percent);
        group->addWidget(parent);
        EXPECT_FLOAT_EQ(absolute->getSizePercent().x, c.sizePercent.x);
        EXPECT_FLOAT_EQ(absolute->getSizePercent().y, c.sizePercent.y);
        EXPECT_FLOAT_EQ(absolute->getPositionPercent().x, c.positionPercent.x);
        EXPECT_FLOAT_EQ(absolute->getPositionPercent().y, c.positionPercent.y);
        EXPECT_FLOAT_EQ(percent->getSize().width, c.percentSize.width);
        EXPECT_FLOAT_EQ(percent->getSize().height, c.percentSize.height);
        EXPECT_FLOAT_EQ(percent->getPosition().x, c.percentPosition.x);
        EXPECT_FLOAT_EQ(percent->getPosition().y, c.percentPosition.y);
    }
    // A size change of the parent reaches the percent child.
    Layout* parent = static_cast<Layout*>(group->getRootWidget()->getChildren()->objectAtIndex(0));
    Widget* percent = parent->getChildByName("p");
    parent->setSize(EMExtent(80, 40));
    EXPECT_FLOAT_EQ(percent->getSize().width, 40);
    EXPECT_FLOAT_EQ(percent->getPosition().y, 20);
}

TEST_F(WidgetTest, WidgetChildrenStandApartFromRenderersAndNodes)
{
    Layout* layout = solidLayout(0, 0, 30, 30, emRgb8{ 0, 255, 0 });
    Widget* a = sizedWidget("a", 5, 5);
    a->setTag(7);
    Widget* b = sizedWidget("b", 5, 5);
    // Added first but with the higher order, so it has to come after b once sorted.
    layout->addChild(a, 3);
    layout->addChild(b, 1);
    EMNode* plain = EMNode::create();
    layout->addNode(plain, 0, 9);
    EXPECT_EQ(layout->getChildrenCount(), 2u);
    EXPECT_EQ(layout->getNodes()->count(), 1u);
    EXPECT_EQ(layout->getNodeByTag(9), plain);
    EXPECT_EQ(layout->getChildByTag(7), a);
    // Tag 9 belongs to a plain node, which the widget lookup does not see.
    EXPECT_EQ(layout->getChildByTag(9), nullptr);
    EXPECT_EQ(layout->getChildByName("b"), b);
    // Colour layer, two widgets and the node.
    EXPECT_EQ(layout->getNodeChildren()->count(), 4u);
    layout->sortAllChildren();
    EXPECT_EQ(layout->getChildren()->objectAtIndex(0), b);
    // A tag that no child carries removes nothing.
    layout->removeChildByTag(42, true);
    EXPECT_EQ(layout->getChildrenCount(), 2u);
    layout->removeChildByTag(7, true);
    EXPECT_EQ(layout->getChildrenCount(), 1u);
    EXPECT_EQ(a->getParent(), nullptr);
    layout->removeAllChildren();
    EXPECT_EQ(layout->getChildrenCount(), 0u);
    EXPECT_EQ(layout->getNodeChildren()->count(), 2u);  // the renderer and the node stay
    // Only the colour layer outlives both clean-ups, as it is the layout's own renderer.
    layout->removeAllNodes();
    EXPECT_EQ(layout->getNodeChildren()->count(), 1u);
    EXPECT_EQ(layout->getColorLayer()->getParent(), layout);
}

TEST_F(WidgetTest, CloneCopiesWidgetChildrenButNotParametersOrListener)
{
    Layout* model = solidLayout(0, 0, 40, 40, emRgb8{ 0, 0, 255 });
    model->setName("model");
    // Set before the child is added, since the linear layout is what gives the child its
    // parameter.
    model->setLayoutType(LayoutTypeLinearVertical);
    LookWidget* child = LookWidget::create("child", 20, 20, 10, 10);
    child->setActionTag(5);
    recorder->listen(child);
    model->addChild(child);
    ASSERT_NE(child->getLayoutParameter(LayoutParameterLinear), nullptr);

    Widget* copy = model->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDescription(), "Layout");
    EXPECT_EQ(copy->getName(), "model");
    EXPECT_FLOAT_EQ(copy->getSize().width, 40);
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    Widget* copiedChild = static_cast<Widget*>(copy->getChildren()->objectAtIndex(0));
    EXPECT_EQ(copiedChild->getName(), "child");
    EXPECT_EQ(copiedChild->getActionTag(), 5);
    EXPECT_TRUE(copiedChild->isTouchEnabled());
    EXPECT_FLOAT_EQ(copiedChild->getSize().width, 10);
    EXPECT_EQ(findWidgetByActionTag(copy, 5), copiedChild);
    EXPECT_EQ(findWidgetByActionTag(copy, 6), nullptr);
    // The copy's own layout supplies a fresh parameter; the model's one is not carried over.
    EXPECT_NE(copiedChild->getLayoutParameter(LayoutParameterLinear), child->getLayoutParameter(LayoutParameterLinear));
    // Only the copy is in the group, so the touch cannot reach the model's child; an entry in the
    // log would mean that the listener was copied.
    group->addWidget(copy);
    send(0, 20, 20);
    send(2, 20, 20);
    EXPECT_TRUE(recorder->log.empty());
}

} // namespace
} // namespace guitest
