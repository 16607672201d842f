// Layers and paths drawn over the scene: rounded and masked corners, the gradient's ends, a
// one-point line and a hairline, a face standing out of an unclipped button, a paged scroll view
// that shows nothing of its next page.
#include "KitFixture.h"

#include "CALayer.h"
#include "CGContext.h"
#include "UIButton.h"
#include "UIScrollView.h"

using namespace ember;
using kit::KitTest;

namespace {

// Builds small view and layer trees in the fixture's GL view, draws a frame and reads single
// pixels back to learn where a shape covers the blue scene and where it leaves it bare. The pixel
// checks see what the last frame() left behind, so a change to the tree shows in them only after
// another frame. The views from plain() are autoreleased and live on through the tree's own
// reference, while those made with new are released by hand once added. LineView and ShapesView
// paint through context calls in drawRect, the other cases through layer properties.
UIView* plain(const EMBounds& frame, const UIColor& colour)
{
    UIView* v = new UIView();
    v->initWithFrame(frame);
    v->setBackgroundColor(colour);
    v->autorelease();
    return v;
}

// A view that strokes one line of its drawRect:.
class LineView : public UIView
{
public:
    // Both ends are in the view's own points, not the screen's: in a view placed at y 10, a y of
    // 39.5 is drawn at 49.5.
    EMCoord from, to;
    float width = 1;
    UIColor colour = UIColor::colorWithRGB255(199, 199, 199);
    void drawRect(CGContext* c, const EMBounds& rect) override
    {
        // Colour and width go in before the stroke, which paints the path with whatever the
        // context holds at that moment.
        CGContextSetStrokeColorWithColor(c, colour);
        CGContextSetLineWidth(c, width);
        CGContextMoveToPoint(c, from.x, from.y);
        CGContextAddLineToPoint(c, to.x, to.y);
        CGContextStrokePath(c);
    }
    using UIView::drawRect;
};

} // namespace

TEST_F(KitTest, RoundedMaskedViewShowsTheSceneInItsCorners)
{
    UIView* red = add(plain(EMBounds(20, 20, 100, 60), UIColor::redColor()));
    red->layer()->setCornerRadius(6);
    // The radius alone rounds only the layer's own background; it takes this clip to keep the
    // square corners of the green child from filling the cut ones.
    red->layer()->setMasksToBounds(true);
    // A child filling the view is cut by the same corners.
    red->addSubview(plain(EMBounds(0, 0, 100, 60), UIColor::colorWithRGB255(0, 255, 0)));
    frame();
    // The corner's circle has its centre at 26, 26 and a radius of 6. The middle of pixel 21, 21
    // is about 6.4 away from it, so it falls just outside; 118, 78 mirrors it at the far corner.
    EXPECT_TRUE(isScene(21, 21));
    EXPECT_TRUE(isScene(118, 78));
    EXPECT_TRUE(near(70, 50, 0, 255, 0));
    EXPECT_TRUE(near(21, 50, 0, 255, 0));  // the edges between the corners stay
}

TEST_F(KitTest, CornerSetMaskCutsOnlyTheBottomCorners)
{
    UIView* red = add(plain(EMBounds(20, 20, 100, 60), UIColor::redColor()));
    CAShapeLayer* mask = CAShapeLayer::layer();
    // A mask's frame is in the space of the layer it cuts, so it starts at 0, 0 and not at the
    // view's 20, 20.
    mask->setFrame(EMBounds(0, 0, 100, 60));
    mask->setPath(UIBezierPath::bezierPathWithRoundedRect(EMBounds(0, 0, 100, 60),
                                                          kUIRectCornerBottomLeft | kUIRectCornerBottomRight,
                                                          EMExtent(3, 3)));
    red->layer()->setMask(mask);
    frame();
    struct Case { int x, y; bool scene; };
    const Case cases[] = {
        { 20, 20, false }, { 119, 20, false },  // top corners stay square
        { 20, 79, true }, { 119, 79, true },    // bottom corners are cut
        { 70, 50, false }, { 20, 50, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isScene(c.x, c.y), c.scene) << c.x << "," << c.y;
        // Not being scene is a weak check, since a half blended pixel passes it too, so the kept
        // points must also be full red.
        if (!c.scene) {
            EXPECT_TRUE(near(c.x, c.y, 255, 0, 0)) << c.x << "," << c.y;
        }
    }
}

TEST_F(KitTest, GradientShowsBothColoursAtItsEnds)
{
    // The host is clear, so the gradient is the only thing painted and the scene shows around it.
    UIView* host = add(plain(EMBounds(0, 0, 200, 100), UIColor::clearColor()));
    CAGradientLayer* g = CAGradientLayer::layer();
    g->setFrame(EMBounds(10, 10, 100, 80));
    g->setColors(UIColor::colorWithRGB255(180, 203, 220), UIColor::colorWithRGB255(86, 116, 149));
    host->layer()->addSublayer(g);
    frame();
    // The gradient covers rows 10 to 89. A row's middle lies only half a row inside the end, about
    // 0.6% of the way, so the end colours hold within the tolerance.
    EXPECT_TRUE(near(50, 10, 180, 203, 220, 3));
    EXPECT_TRUE(near(50, 89, 86, 116, 149, 3));
    EXPECT_TRUE(near(50, 50, (180 + 86) / 2, (203 + 116) / 2, (220 + 149) / 2, 4));
    // The host reaches down to row 99 but the gradient stops at 90, so row 92 is still scene.
    EXPECT_TRUE(isScene(50, 92));
}

TEST_F(KitTest, LinesOfOnePointAndOfWidthZero)
{
    // The 0.3 case wants one row at full strength: a line faded by how little of the pixel it
    // covers would count as no row at all.
    struct Case { bool retina; float width; int rows; };
    // A one-point line covers one point; width 0 is one pixel at any scale.
    const Case cases[] = { { false, 1, 1 }, { false, 0, 1 }, { true, 1, 2 }, { true, 0, 1 }, { false, 0.3f, 1 } };
    for (const Case& c : cases) {
        view->setRetina(c.retina);
        LineView* line = new LineView();
        line->initWithFrame(EMBounds(10, 10, 100, 40));
        line->from = EMCoord(0, 39.5f);
        // With the frame at y 10 the line's middle is at 49.5, so one point of width fills 49 to
        // 50: row 49 at scale 1, rows 98 and 99 at scale 2.
        line->to = EMCoord(100, 39.5f);
        line->width = c.width;
        add(line);
        line->release();
        frame();
        const int s = c.retina ? 2 : 1;
        int inked = 0;
        // The scan starts above the line and runs two points past the view's bottom at 50, so ink
        // spilling out on either side is counted too.
        for (int y = 40 * s; y < 52 * s; ++y) {
            if (near(50 * s, y, 199, 199, 199, 2)) {
                ++inked;
            }
        }
        EXPECT_EQ(inked, c.rows) << "retina " << c.retina << " width " << c.width;
        // Only the bottom of the view: at its last pixel row.
        EXPECT_TRUE(near(50 * s, 50 * s - 1, 199, 199, 199, 2)) << "retina " << c.retina << " width " << c.width;
        // The next case draws its line in the same place, and a view left here would add its rows
        // to that count.
        line->removeFromSuperview();
    }
}

TEST_F(KitTest, FaceStandsThreePointsAboveAnUnclippedButton)
{
    UIButton* button = add(UIButton::buttonWithType(kUIButtonTypeCustom));
    button->setFrame(EMBounds(50, 50, 100, 40));
    button->layer()->setBackgroundColor(UIColor::colorWithRGB255(29, 90, 144));
    button->layer()->setCornerRadius(4);
    CALayer* face = CALayer::layer();
    // With the anchor in the top left corner, the position below names that corner; the usual
    // anchor in the middle would put the face's centre there.
    face->setAnchorPoint(EMCoord(0, 0));
    face->setBounds(EMBounds(0, 0, 100, 40));
    // The button spans y 50 to 90, so the face spans 47 to 87 and leaves rows 87 to 89 of the
    // button showing. This works because the button does not mask to its bounds.
    face->setPosition(EMCoord(0, -3));
    face->setCornerRadius(4);
    face->setBackgroundColor(UIColor::colorWithRGB255(42, 133, 210));
    button->layer()->addSublayer(face);
    frame();
    EXPECT_TRUE(near(100, 47, 42, 133, 210));  // above the button's own top
    EXPECT_TRUE(near(100, 70, 42, 133, 210));
    EXPECT_TRUE(near(100, 88, 29, 90, 144));   // the band along the bottom
    EXPECT_TRUE(isScene(100, 46));
}

TEST_F(KitTest, PagedScrollViewShowsNothingOfItsNextPage)
{
    UIScrollView* pages = add(UIScrollView::create(EMBounds(0, 0, 100, 100)));
    pages->setPagingEnabled(true);
    pages->setContentSize(EMExtent(200, 100));
    pages->addSubview(plain(EMBounds(0, 0, 100, 100), UIColor::redColor()));
    // The second page lies at x 100 to 200, so without the scroll view's clip it would paint the
    // point at 150.
    pages->addSubview(plain(EMBounds(100, 0, 100, 100), UIColor::colorWithRGB255(0, 255, 0)));
    frame();
    EXPECT_TRUE(near(50, 50, 255, 0, 0));
    EXPECT_TRUE(isScene(150, 50));
    pages->setContentOffset(EMCoord(100, 0));
    frame();
    EXPECT_TRUE(near(50, 50, 0, 255, 0));
    // The offset has moved the second page to 0 to 100 and the content ends there, so 150 is bare
    // once more.
    EXPECT_TRUE(isScene(150, 50));
}

namespace {

// Fills and strokes one rectangle, and fills a half disc by an arc, in its drawRect:.
class ShapesView : public UIView
{
public:
    void drawRect(CGContext* c, const EMBounds&) override
    {
        CGContextSetRGBFillColor(c, 1, 0, 0, 1);
        CGContextSetRGBStrokeColor(c, 0, 1, 0, 1);
        CGContextSetLineWidth(c, 4);
        CGContextAddRect(c, EMBounds(10, 10, 60, 40));
        // The stroke goes over the fill and is centred on the edge: 4 wide, it covers x 8 to 12 on
        // the left and y 48 to 52 at the bottom.
        CGContextDrawPath(c, kCGPathFillStroke);
        CGContextSetRGBFillColor(c, 1, 1, 0, 1);
        // This is the arc's own starting point, at angle 0, so no extra line is drawn to reach it;
        // closing the path later adds the flat side from 70, 30 back to here.
        CGContextMoveToPoint(c, 130, 30);
        CGContextAddArc(c, 100, 30, 30, 0, 3.14159265f, 0);  // the lower half on screen
        CGContextClosePath(c);
        CGContextFillPath(c);
    }
    using UIView::drawRect;
};

}  // namespace

TEST_F(KitTest, ContextFillsStrokesAndArcs)
{
    ShapesView* v = new ShapesView();
    v->initWithFrame(EMBounds(0, 0, 200, 100));
    add(v);
    v->release();
    frame();
    EXPECT_TRUE(near(40, 30, 255, 0, 0));    // fill inside
    EXPECT_TRUE(near(10, 30, 0, 255, 0));    // stroke along the edge
    EXPECT_TRUE(near(40, 50, 0, 255, 0));
    EXPECT_TRUE(isScene(40, 55));
    EXPECT_TRUE(near(100, 45, 255, 255, 0));  // below the centre: the half drawn
    EXPECT_TRUE(isScene(100, 15));
}

TEST_F(KitTest, TextLayerAndPageControlDraw)
{
    UIView* host = add(plain(EMBounds(0, 0, 320, 200), UIColor::clearColor()));
    CATextLayer* text = CATextLayer::layer();
    text->setFrame(EMBounds(10, 10, 200, 40));
    text->setString("中心");
    text->setFontSize(24);
    text->setForegroundColor(UIColor::whiteColor());
    host->layer()->addSublayer(text);
    UIPageControl* pages = UIPageControl::create(EMBounds(0, 100, 320, 20));
    pages->setNumberOfPages(3);
    pages->setCurrentPage(1);
    pages->setPageIndicatorTintColor(UIColor::grayColor());
    pages->setCurrentPageIndicatorTintColor(UIColor::redColor());
    host->addSubview(pages);
    frame();
    int white = 0;
    for (int y = 10; y < 50; ++y) {
        for (int x = 10; x < 70; ++x) {
            auto p = pixel(x, y);
            // Only red and green are tested, as blue is high in the scene as well as in white ink.
            white += p[0] > 200 && p[1] > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 30);
    struct Dot { int page; int r, g, b; };
    const Dot dots[] = { { 0, 128, 128, 128 }, { 1, 255, 0, 0 }, { 2, 128, 128, 128 } };
    for (const Dot& d : dots) {
        // The centre is in the page control's own points, hence the 100 added to y below for where
        // the control sits.
        EMCoord c = pages->dotCentre(d.page);
        EXPECT_TRUE(near(int(c.x), 100 + int(c.y), d.r, d.g, d.b, 3)) << d.page;
    }
    EXPECT_TRUE(isScene(int(pages->dotCentre(0).x) - 8, 110));
    // Pages count from 0, so with three of them a request for 7 is held at the last one, 2.
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 2);
}
