// Labels and the text measure: centred CJK ink, sizeToFit's width, a two-line cap, and the fixed
// advance the layout tests measure with.
#include "KitFixture.h"

#include "UIKitBase.h"
#include "UILabel.h"

#include <algorithm>
#include <cmath>

using namespace ember;
using kit::KitTest;

namespace {

// Checks text by the ink it leaves on screen and by the numbers of the text measure. The label
// cases go through LabelTest: label() puts a white label in the tree, frame() draws it, and ink()
// then scans a rectangle for dark pixels and returns the box around them. The measure cases need
// no view and call UITextMeasure directly. The fixed advance is a switch shared by the whole
// process, so the case that turns it on has to turn it off before it ends.
struct Ink
{
    // The limits start inside out, so the first dark pixel sets all four. With no ink maxX stays
    // at -1, which any() tests; the differences mean nothing until it has been asked.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};

}  // namespace

struct LabelTest : KitTest
{
    // Dark pixels (not the blue scene).
    Ink ink(const EMBounds& r)
    {
        Ink out;
        // The right and bottom edges are left out: a box from 10 to 70 is read in rows 10 to 69.
        for (int y = int(r.getMinY()); y < int(r.getMaxY()); ++y) {
            for (int x = int(r.getMinX()); x < int(r.getMaxX()); ++x) {
                auto p = pixel(x, y);
                // The scene fails on blue and the white ground on both, which leaves the dark core
                // of the glyphs; faint edge pixels are not counted.
                if (p[0] < 128 && p[2] < 128) {
                    out.minX = std::min(out.minX, x);
                    out.maxX = std::max(out.maxX, x);
                    out.minY = std::min(out.minY, y);
                    out.maxY = std::max(out.maxY, y);
                }
            }
        }
        return out;
    }
    UILabel* label(const EMBounds& frame, const std::string& text)
    {
        UILabel* l = add(UILabel::create(frame));
        l->setBackgroundColor(UIColor::whiteColor());
        l->setText(text);
        return l;
    }
};

TEST_F(LabelTest, CentredChineseTextHasCentredInk)
{
    const EMBounds r(10, 10, 200, 60);
    UILabel* l = label(r, "手游中心");
    l->setTextAlignment(kNSTextAlignmentCenter);
    frame();
    Ink i = ink(r);
    ASSERT_TRUE(i.any());
    // The frame's middle is 110 across and 40 down.
    EXPECT_NEAR((i.minX + i.maxX) / 2.0, (r.getMinX() + r.getMaxX()) / 2, 3.0);
    EXPECT_NEAR((i.minY + i.maxY) / 2.0, (r.getMinY() + r.getMaxY()) / 2, 4.0);
    EXPECT_GT(i.maxX - i.minX, 40);
}

TEST_F(LabelTest, SizeToFitTakesTheMeasuredWidth)
{
    // The frame starts at 10 by 10, too small for the text, so the width can only come out right
    // if sizeToFit replaces it.
    UILabel* l = label(EMBounds(10, 10, 10, 10), "手游中心 ab");
    l->setFont(UIFont::systemFontOfSize(14));
    l->sizeToFit();
    EXPECT_FLOAT_EQ(l->frame().size.width, UITextMeasure::singleLineWidth("手游中心 ab", UIFont::systemFontOfSize(14)));
    EXPECT_GT(l->frame().size.width, 4 * 12.0f);
    EXPECT_FLOAT_EQ(l->frame().origin.x, 10);
    frame();
    // The area scanned is wider than the label, so ink running past its right edge would be found.
    Ink i = ink(EMBounds(0, 0, 200, 60));
    ASSERT_TRUE(i.any());
    EXPECT_LE(i.maxX, int(10 + l->frame().size.width));
}

TEST_F(LabelTest, TwoAllowedLinesNeverShowAThird)
{
    const EMBounds r(10, 10, 90, 180);
    // These are 24 ideographs of about 16 points. Five fit in a width of 90, which makes about
    // five lines when nothing limits them.
    UILabel* l = label(r, "手游中心手游中心手游中心手游中心手游中心手游中心");
    l->setFont(UIFont::systemFontOfSize(16));
    l->setNumberOfLines(2);
    frame();
    Ink two = ink(r);
    ASSERT_TRUE(two.any());
    const float line = UITextMeasure::lineHeight(UIFont::systemFontOfSize(16));
    EXPECT_LE(two.maxY - two.minY, int(2 * line) + 1);
    EXPECT_GT(two.maxY - two.minY, int(line));  // two lines, not one
    // Zero lifts the limit, and the same text must now reach well past two lines, which shows that
    // the cap was what held it back.
    l->setNumberOfLines(0);
    frame();
    Ink all = ink(r);
    EXPECT_GT(all.maxY - all.minY, int(3 * line) - 2);
}

TEST(TextMeasure, FixedAdvance)
{
    UITextMeasure::setFixedAdvance(true);
    struct Case { const char* text; float size; float width; float w; float h; };
    // The numbers follow from half the size for a Latin letter, the full size for an ideograph and
    // 1.2 times the size for a line. At size 10, "ab手" is 5 + 5 + 10 = 20 wide and 12 high. A
    // width of 0 here means no limit.
    const Case cases[] = {
        { "ab手", 10, 0, 20, 12 },
        { "ab手", 10, 15, 10, 24 },       // the ideograph breaks off
        { "ab cd", 10, 12, 10, 24 },      // words move whole
        { "手手手", 10, 25, 20, 24 },
        { "abc", 9, 0, 14, 11 },          // 13.5 and 10.8 round up
        { "", 10, 0, 0, 0 },
        { "a\nb", 10, 0, 5, 24 },
    };
    for (const Case& c : cases) {
        EMExtent s = UITextMeasure::wrappedSize(c.text, UIFont::systemFontOfSize(c.size), c.width, 0);
        EXPECT_FLOAT_EQ(s.width, c.w) << c.text << " at " << c.width;
        EXPECT_FLOAT_EQ(s.height, c.h) << c.text << " at " << c.width;
    }
    EXPECT_FLOAT_EQ(UITextMeasure::singleLineWidth("ab手", UIFont::systemFontOfSize(10)), 20);
    EXPECT_FLOAT_EQ(UITextMeasure::wrappedHeight("ab手", UIFont::systemFontOfSize(10), 100), 12);
    // Unlike wrappedSize, where 0 leaves the width open, a width of 0 here gives no height.
    EXPECT_FLOAT_EQ(UITextMeasure::wrappedHeight("ab手", UIFont::systemFontOfSize(10), 0), 0);
    UITextMeasure::setFixedAdvance(false);
}

TEST(TextMeasure, SystemFontMeasuresWidthAndWrappedHeight)
{
    const UIFont f = UIFont::systemFontOfSize(16);
    float one = UITextMeasure::singleLineWidth("手游中心", f);
    EXPECT_GE(one, 4 * 14.0f);
    // The measured width is already rounded up to a whole point.
    EXPECT_EQ(one, std::ceil(one));
    float line = UITextMeasure::wrappedHeight("手游中心", f, 1000);
    // Ideographs break anywhere: half the width makes two lines.
    EXPECT_GT(UITextMeasure::wrappedHeight("手游中心", f, one / 2 + 1), line * 1.5f);
    EXPECT_FALSE(UIFont::fontWithName("Helvetica-Bold", 12).filePath().empty());
    EXPECT_TRUE(UIFont::fontWithName("Helvetica-Bold", 12).isBold());
    EXPECT_FLOAT_EQ(UIFont::systemFontOfSize(12).fontWithSize(20).pointSize(), 20);
}

TEST_F(LabelTest, TextIsRasterisedOnlyWhenItChanges)
{
    std::vector<UILabel*> labels;
    for (int i = 0; i < 20; ++i) {
        // Five labels to a row, 60 by 40 apart and 58 by 30 in size, so none overlap and all 20
        // fit the view; the number gives each its own text.
        labels.push_back(label(EMBounds(float(i % 5) * 60, float(i / 5) * 40, 58, 30), "手游 " + std::to_string(i)));
    }
    frame();
    // The count is taken after a first frame has drawn every label, so only later work shows up in
    // it.
    const unsigned made = UIOverlayText::bitmapsMade();
    for (int f = 0; f < 30; ++f) {
        frame();
    }
    EXPECT_EQ(UIOverlayText::bitmapsMade(), made);
    labels[3]->setText("中心");
    // The wording stays the same here, but a new colour needs a new bitmap as well.
    labels[4]->setTextColor(UIColor::redColor());
    frame();
    // The second frame must add nothing: each change costs one bitmap, not one a frame.
    frame();
    EXPECT_EQ(UIOverlayText::bitmapsMade(), made + 2);
}
