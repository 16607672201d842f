/*
 * Checks how opacity and colour pass from RGBA nodes to their children. A node keeps its own value
 * beside a displayed one; a set on a cascading parent recomputes the child's displayed value as a
 * product over 255 and leaves the child's own value alone. The recursive helpers instead overwrite
 * the own values throughout a subtree.
 */
#include "NodeTestSupport.h"

#include "EMNodeRGBA.h"

using namespace emtest;

namespace {
class NodeRGBA : public EngineFixture {};
}

TEST_F(NodeRGBA, CascadingOpacityFlowsToChildrenWithoutChangingTheirOwn)
{
    struct Case {
        bool parentCascades;
        unsigned char childDisplayed;
    };
    // With cascading the child shows 255 × 128 / 255 = 128; without it the parent's 128 stays with
    // the parent.
    for (const Case& c : {Case{true, 128}, Case{false, 255}}) {
        EMNodeRGBA* parent = EMNodeRGBA::create();
        EMNodeRGBA* child = EMNodeRGBA::create();
        parent->addChild(child);
        child->setCascadeOpacityEnabled(true);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        parent->setOpacity(128);
        EXPECT_EQ(parent->getDisplayedOpacity(), 128);
        EXPECT_EQ(child->getDisplayedOpacity(), c.childDisplayed);
        EXPECT_EQ(child->getOpacity(), 255);
    }

    // A child added to a cascading parent keeps displayed = own until something sets it; its
    // own set then combines with the parent's displayed value (128 × 128 / 255).
    EMNodeRGBA* parent = EMNodeRGBA::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    EMNodeRGBA* child = EMNodeRGBA::create();
    parent->addChild(child);
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(NodeRGBA, ColourProductPerChannel)
{
    EMNodeRGBA* parent = EMNodeRGBA::create();
    EMNodeRGBA* child = EMNodeRGBA::create();
    parent->addChild(child);
    parent->setCascadeColorEnabled(true);
    child->setCascadeColorEnabled(true);
    child->setColor(emRgb8{255, 128, 0});
    // Set after the child's colour, so the change has to travel down. Per channel it gives 255 ×
    // 128 / 255 = 128, then 128 × 128 / 255 = 64 with the fraction dropped, and 0.
    parent->setColor(emRgb8{128, 128, 128});
    const emRgb8 d = child->getDisplayedColor();
    EXPECT_EQ(d.r, 128);
    EXPECT_EQ(d.g, 64);
    EXPECT_EQ(d.b, 0);
    EXPECT_TRUE(child->getColor() == (emRgb8{255, 128, 0}));
    EXPECT_FALSE(child->isOpacityModifyRGB());
}

TEST_F(NodeRGBA, RecursiveSettersReachEveryDescendant)
{
    EMNodeRGBA* root = EMNodeRGBA::create();
    EMNode* plain = EMNode::create();
    EMNodeRGBA* deep = EMNodeRGBA::create();
    EMNodeRGBA* sibling = EMNodeRGBA::create();
    root->addChild(plain);
    root->addChild(sibling);
    // deep hangs below a node without colour or opacity, so the helpers must walk through such
    // nodes and not stop at them.
    plain->addChild(deep);
    emSetOpacityRecursively(root, 0);
    emSetColorRecursively(root, emRgb8{1, 2, 3});
    for (EMNodeRGBA* n : {root, deep, sibling}) {
        EXPECT_EQ(n->getOpacity(), 0);
        EXPECT_EQ(n->getDisplayedOpacity(), 0);
        EXPECT_TRUE(n->getDisplayedColor() == (emRgb8{1, 2, 3}));
    }
    // A null root is accepted and simply ends the walk.
    emSetOpacityRecursively(nullptr, 0);
}
