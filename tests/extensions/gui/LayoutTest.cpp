// The layout pass: linear lines with margins and gravities, relative aligns against the container
// and a named sibling (with the later passes and the pass that ends a cycle), the lookups by relative
// name, and the background layers following the layout's size.
#include "GUIFixture.h"

#include "EMLayerColor.h"
#include "EMScale9Sprite.h"
#include "EMTestTextures.h"

namespace guitest {
namespace {

class LayoutTest : public GUIFixture
{
};

// The name is the widget's own name, not the relative name that sibling aligns refer to. The
// returned pointer is for setting the child up; the test does not release it.
Widget* child(Layout* layout, const char* name, float w, float h)
{
    Widget* widget = sizedWidget(name, w, h);
    layout->addChild(widget);
    return widget;
}

// The tests use the result without a null check and never create a parameter themselves. They set
// the layout's type first and add the child afterwards; keep that order in new tests.
LinearLayoutParameter* linear(Widget* w)
{
    return static_cast<LinearLayoutParameter*>(w->getLayoutParameter(LayoutParameterLinear));
}

// The cast relies on the type asked for in the same line; as with linear, the layout's type is set
// before the child is added.
RelativeLayoutParameter* relative(Widget* w)
{
    return static_cast<RelativeLayoutParameter*>(w->getLayoutParameter(LayoutParameterRelative));
}

// Margins are given as left, top, right, bottom. The first child's top is 100 - 5 = 95 and its
// bottom 85; the second starts below both margins between them, at 85 - 10 - 3 = 72, so
// neighbouring margins add up and do not overlap.
TEST_F(LayoutTest, VerticalLinePutsEachChildBelowThePreviousOneWithMargins)
{
    Layout* layout = Layout::create();
    layout->setSize(EMExtent(100, 100));
    layout->setLayoutType(LayoutTypeLinearVertical);
    Widget* first = child(layout, "first", 20, 10);
    // A plain node among the widget children neither moves nor moves the line.
    EMNode* plain = EMNode::create();
    plain->setPosition(EMCoord(3, 3));
    layout->addChild(plain);
    Widget* second = child(layout, "second", 20, 10);
    linear(first)->setMargin(Margin(0, 5, 0, 10));
    linear(second)->setMargin(Margin(2, 3, 0, 0));
    layout->doLayout();
    EXPECT_FLOAT_EQ(first->getTopInParent(), 95);
    EXPECT_FLOAT_EQ(first->getBottomInParent(), 85);
    EXPECT_FLOAT_EQ(second->getTopInParent(), 85 - 10 - 3);
    EXPECT_FLOAT_EQ(second->getLeftInParent(), 2);
    EXPECT_FLOAT_EQ(plain->getPositionX(), 3);
}

// Gravity works across the line only. In the 100 x 80 layout a 20 x 10 child of a vertical line
// goes to x 0, 100 - 20 = 80 or (100 - 20) / 2 = 40; in a horizontal line its bottom goes to 80 -
// 10 = 70, 0 or (80 - 10) / 2 = 35. A case without gravity gives the same place as left or top.
TEST_F(LayoutTest, LinearGravities)
{
    struct Case {
        LayoutType type;
        LinearGravity gravity;
        float left, bottom;
    } cases[] = {
        { LayoutTypeLinearVertical, LinearGravityNone, 0, 70 },
        { LayoutTypeLinearVertical, LinearGravityLeft, 0, 70 },
        { LayoutTypeLinearVertical, LinearGravityRight, 80, 70 },
        { LayoutTypeLinearVertical, LinearGravityCenterHorizontal, 40, 70 },
        { LayoutTypeLinearHorizontal, LinearGravityNone, 0, 70 },
        { LayoutTypeLinearHorizontal, LinearGravityTop, 0, 70 },
        { LayoutTypeLinearHorizontal, LinearGravityBottom, 0, 0 },
        { LayoutTypeLinearHorizontal, LinearGravityCenterVertical, 0, 35 },
    };
    for (const Case& c : cases) {
        Layout* layout = Layout::create();
        layout->setSize(EMExtent(100, 80));
        layout->setLayoutType(c.type);
        Widget* a = child(layout, "a", 20, 10);
        Widget* b = child(layout, "b", 20, 10);
        // An uneven anchor on the second child shows that the line places edges: the expected
        // edges are the same as for the first child, though its position differs from them.
        b->setAnchorPoint(EMCoord(0.2f, 0.7f));
        linear(a)->setGravity(c.gravity);
        linear(b)->setGravity(c.gravity);
        layout->doLayout();
        EXPECT_FLOAT_EQ(a->getLeftInParent(), c.left) << c.type << " " << c.gravity;
        EXPECT_FLOAT_EQ(a->getBottomInParent(), c.bottom) << c.type << " " << c.gravity;
        if (c.type == LayoutTypeLinearHorizontal) {
            // Along the line the second child starts where the first one ends, whatever the
            // gravity is.
            EXPECT_FLOAT_EQ(b->getLeftInParent(), a->getRightInParent()) << c.gravity;
            EXPECT_FLOAT_EQ(b->getBottomInParent(), c.bottom) << c.gravity;
        } else {
            EXPECT_FLOAT_EQ(b->getTopInParent(), a->getBottomInParent()) << c.gravity;
            EXPECT_FLOAT_EQ(b->getLeftInParent(), c.left) << c.gravity;
        }
    }
}

// Against a sibling the margins of both widgets count. Align 10 puts the child above R: y = 45 + 6
// (R's top margin) + 4 (its own bottom margin) + 3 (half its height) = 58, and x = 40 + 1 + 5 =
// 46. Align 19 puts it below: y = 35 - 8 - 2 - 3 = 22. With R itself at align 7, R's bottom is 8
// and its margin is left out: y = 8 - 2 - 3 = 3.
TEST_F(LayoutTest, RelativeAlignsAgainstParentAndSibling)
{
    // Layout 100 x 80; child 10 x 6 with anchor (0.5, 0.5) and margin (1, 2, 3, 4); R is 20 x 10
    // with anchor (0, 0) and margin (5, 6, 7, 8), centred (40, 35)-(60, 45), or bottom left when
    // its align is 7.
    struct Case {
        // Kept as a plain number so that the table can also run 22, which leaves the child at (0,
        // 0) with no margin added.
        int align;
        const char* relativeTo;
        int rAlign;
        // Where the child's anchor point, its centre, is expected; not its left and bottom edges.
        float x, y;
    } cases[] = {
        { 0, "", 5, 6, 75 },   { 1, "", 5, 6, 75 },     { 2, "", 5, 50, 75 },    { 3, "", 5, 92, 75 },
        { 4, "", 5, 6, 40 },   { 5, "", 5, 50, 40 },    { 6, "", 5, 92, 40 },    { 7, "", 5, 6, 7 },
        { 8, "", 5, 50, 7 },   { 9, "", 5, 92, 7 },     { 10, "R", 5, 46, 58 },  { 11, "R", 5, 50, 58 },
        { 12, "R", 5, 52, 58 }, { 13, "R", 5, 27, 40 }, { 14, "R", 5, 27, 40 },  { 15, "R", 5, 27, 42 },
        { 16, "R", 5, 73, 40 }, { 17, "R", 5, 73, 40 }, { 18, "R", 5, 73, 42 },  { 19, "R", 5, 46, 22 },
        { 20, "R", 5, 50, 22 }, { 21, "R", 5, 52, 22 }, { 22, "R", 5, 0, 0 },
        // R at its own align 7 (or 0): in the unless set of "below" (or "above"), its margin is not added.
        { 19, "R", 7, 11, 3 },  { 10, "R", 0, 11, 81 },
        // No sibling of that relative name: (0, 0) and the child's own margin.
        { 10, "missing", 5, 1, 4 },  { 11, "missing", 5, 0, 4 },  { 12, "missing", 5, -3, 4 },
        { 13, "missing", 5, -3, -2 }, { 14, "missing", 5, -3, 0 }, { 15, "missing", 5, -3, 4 },
        { 16, "missing", 5, 1, -2 },  { 17, "missing", 5, 1, 0 },  { 18, "missing", 5, 1, 4 },
        { 19, "missing", 5, 1, -2 },  { 20, "missing", 5, 0, -2 }, { 21, "missing", 5, -3, -2 },
    };
    for (const Case& c : cases) {
        Layout* layout = Layout::create();
        layout->setSize(EMExtent(100, 80));
        layout->setLayoutType(LayoutTypeRelative);
        Widget* w = child(layout, "child", 10, 6);
        // Added after the child that refers to it, so the child can be placed only once the pass
        // has reached this later sibling.
        Widget* r = child(layout, "sibling", 20, 10);
        r->setAnchorPoint(EMCoord(0, 0));
        // Differs from the widget name "sibling", so a lookup by the wrong name would fall into
        // the "missing" results.
        relative(r)->setRelativeName("R");
        relative(r)->setAlign(RelativeAlign(c.rAlign));
        relative(r)->setMargin(Margin(5, 6, 7, 8));
        relative(w)->setAlign(RelativeAlign(c.align));
        relative(w)->setRelativeToWidgetName(c.relativeTo);
        relative(w)->setMargin(Margin(1, 2, 3, 4));
        layout->doLayout();
        EXPECT_FLOAT_EQ(w->getPositionX(), c.x) << "align " << c.align << " to " << c.relativeTo << " " << c.rAlign;
        EXPECT_FLOAT_EQ(w->getPositionY(), c.y) << "align " << c.align << " to " << c.relativeTo << " " << c.rAlign;
    }
}

// The children are added in the reverse of the order they depend on: a needs B, b needs C, and
// only c aligns to the parent. One doLayout call must still place all three, each 10 points below
// the one it refers to: tops at 100, 90 and 80.
TEST_F(LayoutTest, RelativeChainWaitsForLaterSiblingsAndACycleEnds)
{
    Layout* layout = Layout::create();
    layout->setSize(EMExtent(100, 100));
    layout->setLayoutType(LayoutTypeRelative);
    Widget* a = child(layout, "a", 10, 10);
    Widget* b = child(layout, "b", 10, 10);
    Widget* c = child(layout, "c", 10, 10);
    relative(a)->setAlign(RelativeAlignBelowLeft);
    relative(a)->setRelativeToWidgetName("B");
    relative(b)->setRelativeName("B");
    relative(b)->setAlign(RelativeAlignBelowLeft);
    relative(b)->setRelativeToWidgetName("C");
    relative(c)->setRelativeName("C");
    relative(c)->setAlign(RelativeAlignParentTopLeft);
    layout->doLayout();
    EXPECT_FLOAT_EQ(c->getTopInParent(), 100);
    EXPECT_FLOAT_EQ(b->getTopInParent(), 90);
    EXPECT_FLOAT_EQ(a->getTopInParent(), 80);
    EXPECT_TRUE(relative(a)->isPlaced());

    // A below B and B below A: neither can be placed; the pass ends and both stay.
    Layout* cycle = Layout::create();
    cycle->setSize(EMExtent(100, 100));
    cycle->setLayoutType(LayoutTypeRelative);
    Widget* x = child(cycle, "x", 10, 10);
    Widget* y = child(cycle, "y", 10, 10);
    // Positions other than 0 make it visible that the pass leaves the two alone and does not reset
    // them.
    x->setPosition(EMCoord(7, 7));
    y->setPosition(EMCoord(9, 9));
    relative(x)->setRelativeName("X");
    relative(y)->setRelativeName("Y");
    relative(x)->setAlign(RelativeAlignBelowLeft);
    relative(x)->setRelativeToWidgetName("Y");
    relative(y)->setAlign(RelativeAlignBelowLeft);
    relative(y)->setRelativeToWidgetName("X");
    cycle->doLayout();
    EXPECT_FLOAT_EQ(x->getPositionX(), 7);
    EXPECT_FLOAT_EQ(y->getPositionX(), 9);
    // The flag tells a widget the pass has placed from one it gave up on; in the chain above it is
    // true.
    EXPECT_FALSE(relative(x)->isPlaced());
}

// The lookup compares relative names, not widget names, and does not go down into nested layouts:
// "deep" is found from inner but not from root. A null layout gives null.
TEST_F(LayoutTest, FindChildByRelativeNameLooksAtDirectChildrenOwnNames)
{
    Layout* root = Layout::create();
    root->setLayoutType(LayoutTypeRelative);
    Layout* inner = Layout::create();
    inner->setLayoutType(LayoutTypeRelative);
    root->addChild(inner);
    Widget* deep = child(inner, "deep", 1, 1);
    relative(deep)->setRelativeName("deep");
    Widget* named = child(root, "widgetName", 1, 1);
    relative(named)->setRelativeName("own");
    EXPECT_EQ(findChildByRelativeName(root, "own"), named);
    EXPECT_EQ(findChildByRelativeName(root, "widgetName"), nullptr);
    EXPECT_EQ(findChildByRelativeName(root, "deep"), nullptr);
    EXPECT_EQ(findChildByRelativeName(inner, "deep"), deep);
    EXPECT_EQ(findChildByRelativeName(nullptr, "own"), nullptr);
}

// Nothing here calls doLayout; drawing runs the pass when the layout has changed. The child asks
// for (40, 40) but is put at the top left, 64 - 16 = 48 being its bottom.
TEST_F(LayoutTest, LayoutPassRunsBeforeDrawingOnlyAfterAChange)
{
    Layout* layout = Layout::create();
    layout->setSize(EMExtent(64, 64));
    layout->setLayoutType(LayoutTypeLinearVertical);
    Layout* a = solidLayout(40, 40, 64, 16, emRgb8{ 255, 0, 0 });
    layout->addChild(a);
    group->addWidget(layout);
    draw();
    EXPECT_FLOAT_EQ(a->getBottomInParent(), 48);
    // The pixel is read from the same draw, so the pass must have run before the drawing and not
    // after it.
    EXPECT_EQ(red(5, 60), 255);
    EXPECT_EQ(red(5, 40), 0);
    // Moved by hand, it stays until something changes the layout again.
    a->setPosition(EMCoord(0, 0));
    draw();
    // The child still lies at the bottom, so this draw did not run the pass again.
    EXPECT_EQ(red(5, 5), 255);
    layout->setSize(EMExtent(64, 32));
    draw();
    // The new height marks the layout as changed, and the child goes back to the top: 32 - 16 =
    // 16.
    EXPECT_FLOAT_EQ(a->getBottomInParent(), 16);
}

// The colour type decides which background layer exists: switching it removes the layer of the old
// type, and no type leaves neither. A layer that is there follows setSize, and one made later
// starts with the current size.
TEST_F(LayoutTest, BackgroundLayersFollowTheSizeAndType)
{
    Layout* layout = Layout::create();
    layout->setSize(EMExtent(20, 10));
    // The colours are set before there is a layer to show them, so the layout has to keep them
    // until the type asks for one.
    layout->setBackGroundColor(emRgb8{ 0, 0, 255 }, emRgb8{ 255, 0, 0 });
    layout->setBackGroundColorType(LayoutBackGroundColorGradient);
    ASSERT_NE(layout->getGradientLayer(), nullptr);
    EXPECT_EQ(layout->getColorLayer(), nullptr);
    layout->setSize(EMExtent(64, 64));
    EXPECT_FLOAT_EQ(layout->getGradientLayer()->getContentSize().width, 64);
    EXPECT_FLOAT_EQ(layout->getGradientLayer()->getContentSize().height, 64);
    group->addWidget(layout);
    draw();
    // The default vector (0, -1) runs from the start colour at the top to the end colour below.
    EXPECT_GT(gl.pixel(32, 60)[2], 200);
    // Row 3 is as close to the end colour as row 60 is to the start colour. A linear run over 64
    // rows gives about 241 at both, so the bound of 200 leaves room for rounding.
    EXPECT_GT(gl.pixel(32, 3)[0], 200);
    layout->setBackGroundColorType(LayoutBackGroundColorSolid);
    EXPECT_EQ(layout->getGradientLayer(), nullptr);
    ASSERT_NE(layout->getColorLayer(), nullptr);
    EXPECT_FLOAT_EQ(layout->getColorLayer()->getContentSize().width, 64);
    layout->setBackGroundColorType(LayoutBackGroundColorNone);
    EXPECT_EQ(layout->getColorLayer(), nullptr);
    // The child array may be null, which counts as no children here; either way the removed layers
    // must not stay behind as nodes.
    EXPECT_EQ(layout->getNodeChildren() ? layout->getNodeChildren()->count() : 0u, 0u);
}

// The plain 8 x 8 image keeps its size and is centred at (20, 10), covering x 16..24 and y 6..14,
// so (5, 5) stays black. With nine-slice on, the same frame is stretched over the whole 40 x 20
// layout and no further.
TEST_F(LayoutTest, BackgroundImageSitsCentredAndFillsTheLayoutWhenNineSliced)
{
    ember::test::EMTestAddSpriteFrame("bg", ember::test::EMTestSolidTexture(8, 8, 0, 255, 0), 0, 0, 8, 8);
    Layout* layout = Layout::create();
    layout->setSize(EMExtent(40, 20));
    layout->setBackGroundImage("bg", TextureResSpriteFrame);
    ASSERT_NE(layout->getBackGroundImage(), nullptr);
    EXPECT_FLOAT_EQ(layout->getBackGroundImageTextureSize().width, 8);
    EXPECT_FLOAT_EQ(layout->getBackGroundImage()->getPositionX(), 20);
    EXPECT_FLOAT_EQ(layout->getBackGroundImage()->getPositionY(), 10);
    group->addWidget(layout);
    draw();
    EXPECT_EQ(gl.pixel(20, 10)[1], 255);
    EXPECT_EQ(gl.pixel(5, 5)[1], 0);

    layout->setBackGroundImageScale9Enabled(true);
    EXPECT_NE(dynamic_cast<ember::extension::EMScale9Sprite*>(layout->getBackGroundImage()), nullptr);
    draw();
    EXPECT_EQ(gl.pixel(2, 2)[1], 255);
    // Near the far corner; together with (2, 2) it shows the stretch in both directions, and x 45
    // below lies outside the layout.
    EXPECT_EQ(gl.pixel(38, 18)[1], 255);
    EXPECT_EQ(gl.pixel(45, 10)[1], 0);

    // An empty name keeps the image; a size change re-centres and stretches it.
    EMNode* image = layout->getBackGroundImage();
    layout->setBackGroundImage("", TextureResSpriteFrame);
    EXPECT_EQ(layout->getBackGroundImage(), image);
    layout->setSize(EMExtent(60, 30));
    // The pointer taken before the size change is still the layout's image, moved to the new
    // centre 60 / 2 = 30.
    EXPECT_FLOAT_EQ(image->getPositionX(), 30);
    draw();
    // This point lay outside the old 40 x 20 layout, so green here needs the stretch to follow the
    // new size.
    EXPECT_EQ(gl.pixel(58, 28)[1], 255);
}

} // namespace
} // namespace guitest
