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
    EMCoord from, to;
    float width = 1;
    UIColor colour = UIColor::colorWithRGB255(199, 199, 199);
    void drawRect(CGContext* c, const EMBounds& rect) override
    {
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
    red->layer()->setMasksToBounds(true);
    // A child filling the view is cut by the same corners.
    red->addSubview(plain(EMBounds(0, 0, 100, 60), UIColor::colorWithRGB255(0, 255, 0)));
    frame();
    EXPECT_TRUE(isScene(21, 21));
    EXPECT_TRUE(isScene(118, 78));
    EXPECT_TRUE(near(70, 50, 0, 255, 0));
    EXPECT_TRUE(near(21, 50, 0, 255, 0));  // the edges between the corners stay
}

TEST_F(KitTest, CornerSetMaskCutsOnlyTheBottomCorners)
{
    UIView* red = add(plain(EMBounds(20, 20, 100, 60), UIColor::redColor()));
    CAShapeLayer* mask = CAShapeLayer::layer();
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
        if (!c.scene) {
            EXPECT_TRUE(near(c.x, c.y, 255, 0, 0)) << c.x << "," << c.y;
        }
    }
}

TEST_F(KitTest, GradientShowsBothColoursAtItsEnds)
{
    UIView* host = add(plain(EMBounds(0, 0, 200, 100), UIColor::clearColor()));
    CAGradientLayer* g = CAGradientLayer::layer();
    g->setFrame(EMBounds(10, 10, 100, 80));
    g->setColors(UIColor::colorWithRGB255(180, 203, 220), UIColor::colorWithRGB255(86, 116, 149));
    host->layer()->addSublayer(g);
    frame();
    EXPECT_TRUE(near(50, 10, 180, 203, 220, 3));
    EXPECT_TRUE(near(50, 89, 86, 116, 149, 3));
    EXPECT_TRUE(near(50, 50, (180 + 86) / 2, (203 + 116) / 2, (220 + 149) / 2, 4));
    EXPECT_TRUE(isScene(50, 92));
}

TEST_F(KitTest, LinesOfOnePointAndOfWidthZero)
{
    struct Case { bool retina; float width; int rows; };
    // A one-point line covers one point; width 0 is one pixel at any scale.
    const Case cases[] = { { false, 1, 1 }, { false, 0, 1 }, { true, 1, 2 }, { true, 0, 1 }, { false, 0.3f, 1 } };
    for (const Case& c : cases) {
        view->setRetina(c.retina);
        LineView* line = new LineView();
        line->initWithFrame(EMBounds(10, 10, 100, 40));
        line->from = EMCoord(0, 39.5f);
        line->to = EMCoord(100, 39.5f);
        line->width = c.width;
        add(line);
        line->release();
        frame();
        const int s = c.retina ? 2 : 1;
        int inked = 0;
        for (int y = 40 * s; y < 52 * s; ++y) {
            if (near(50 * s, y, 199, 199, 199, 2)) {
                ++inked;
            }
        }
        EXPECT_EQ(inked, c.rows) << "retina " << c.retina << " width " << c.width;
        // Only the bottom of the view: at its last pixel row.
        EXPECT_TRUE(near(50 * s, 50 * s - 1, 199, 199, 199, 2)) << "retina " << c.retina << " width " << c.width;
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
    face->setAnchorPoint(EMCoord(0, 0));
    face->setBounds(EMBounds(0, 0, 100, 40));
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
    pages->addSubview(plain(EMBounds(100, 0, 100, 100), UIColor::colorWithRGB255(0, 255, 0)));
    frame();
    EXPECT_TRUE(near(50, 50, 255, 0, 0));
    EXPECT_TRUE(isScene(150, 50));
    pages->setContentOffset(EMCoord(100, 0));
    frame();
    EXPECT_TRUE(near(50, 50, 0, 255, 0));
    EXPECT_TRUE(isScene(150, 50));
}
