// Text rendering: measuring, vertical placement in a box, stroke and shadow margins, font
// resolution with fallback, and premultiplied output.
#include <gtest/gtest.h>

#include <vector>

#include "EMImage.h"

using namespace ember;

namespace {

// DejaVu Sans at 34 px has a 40-pixel line.
const char* kFont = "fonts/DejaVu Sans.ttf";
const int kSize = 34;

// Copy of a rendered image as RGBA bytes, read from the top row down. The two searches look at
// alpha alone, so they work for any text colour and count stroke and shadow as ink; a fully
// transparent image gives -1.
struct Raster
{
    bool ok = false;
    int w = 0, h = 0;
    bool premultiplied = false;
    std::vector<unsigned char> px;

    int firstInkedRow() const
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[size_t(y * w + x) * 4 + 3] > 0) return y;
        return -1;
    }
    // Walks column by column, so the result is the leftmost ink of the whole image, not that of
    // the first inked row.
    int firstInkedColumn() const
    {
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (px[size_t(y * w + x) * 4 + 3] > 0) return x;
        return -1;
    }
};

// The defaults draw plain white text. The stroke colour is fixed at 0, 0, 1, which the stroke test
// relies on when it looks for blue pixels.
Raster render(const char* text, int w, int h, emImageTextAlign align, const char* font = kFont, int size = kSize,
              bool stroke = false, float strokeSize = 0, bool shadow = false, float sx = 0, float sy = 0,
              float r = 1, float g = 1, float b = 1)
{
    EMImage* image = new EMImage();
    Raster out;
    out.ok = image->initWithString(text, w, h, align, font, size, r, g, b, shadow, sx, sy, 1.0f, 0.0f, stroke, 0,
                                   0, 1, strokeSize);
    out.w = image->getWidth();
    out.h = image->getHeight();
    out.premultiplied = image->isPremultipliedAlpha();
    if (image->getData()) out.px.assign(image->getData(), image->getData() + image->getDataLength());
    image->release();
    return out;
}

float lineHeight()
{
    return emMeasureMultilineText("Ag", kFont, kSize, 0, 0).height;
}

} // namespace

TEST(EMImageText, VerticalCodePlacesOneLineInTheBox)
{
    // The starts in the table below assume a 40-pixel line, so another font metric stops the test
    // here.
    ASSERT_EQ(40.0f, lineHeight());
    Raster top = render("Hg", 200, 100, 0x11);
    ASSERT_TRUE(top.ok);
    EXPECT_EQ(200, top.w);
    EXPECT_EQ(100, top.h);
    int inkOffset = top.firstInkedRow(); // the glyphs' own distance below the line top
    ASSERT_GE(inkOffset, 0);
    struct Case
    {
        emImageTextAlign align;
        int start;
    } cases[] = {{0x31, 30}, {0x21, 60}, {0x11, 0}, {0x33, 30}, {0x23, 60}};
    for (const Case& c : cases) {
        Raster r = render("Hg", 200, 100, c.align);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(c.start + inkOffset, r.firstInkedRow()) << std::hex << int(c.align);
        EXPECT_EQ(100, r.h);
    }
}

// The left-aligned render gives the glyph's own side gap. Right alignment adds the whole spare
// width to it and centring adds half; one pixel of tolerance covers a fractional text width.
TEST(EMImageText, HorizontalCodeAlignsTheLine)
{
    Raster left = render("Hi", 200, 50, 0x11);
    Raster right = render("Hi", 200, 50, 0x12);
    Raster centre = render("Hi", 200, 50, 0x13);
    float w = emMeasureMultilineText("Hi", kFont, kSize, 0, 0).width;
    int l = left.firstInkedColumn();
    EXPECT_NEAR(l + (200 - w), right.firstInkedColumn(), 1);
    EXPECT_NEAR(l + (200 - w) / 2, centre.firstInkedColumn(), 1);
}

TEST(EMImageText, TwoLinesFitTheirWidestLineAndSummedHeights)
{
    EMExtent one = emMeasureMultilineText("short", kFont, kSize, 0, 0);
    EMExtent two = emMeasureMultilineText("a wider line", kFont, kSize, 0, 0);
    EMExtent both = emMeasureMultilineText("short\na wider line", kFont, kSize, 0, 0);
    float w2 = two.width, h1 = one.height, h2 = two.height;
    ASSERT_GT(one.width, 0);
    EXPECT_EQ(w2, both.width);
    EXPECT_EQ(h1 + h2, both.height);
    // With a 0 x 0 box the image takes its size from the text, so it must agree with the
    // measurement.
    Raster r = render("short\na wider line", 0, 0, 0x11);
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(w2, r.w, 1);
    EXPECT_EQ(int(h1 + h2), r.h);
}

TEST(EMImageText, WordWrapKeepsLinesInsideTheWidth)
{
    EMExtent wrapped = emMeasureMultilineText("one two three four", kFont, kSize, 120, 0);
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, 3 * lineHeight());
    // A height constraint keeps only the lines that fit.
    EXPECT_EQ(2 * lineHeight(), emMeasureMultilineText("one two three four", kFont, kSize, 120, 85).height);
}

TEST(EMImageText, StrokeAddsItsCeilingAndDrawsAtStartMinusMargin)
{
    Raster plain = render("Hg", 0, 0, 0x11);
    Raster stroked = render("Hg", 0, 0, 0x11, kFont, kSize, true, 2.5f);
    ASSERT_TRUE(stroked.ok);
    // A stroke of 2.5 rounds up to 3 extra pixels in each dimension.
    EXPECT_EQ(plain.w + 3, stroked.w);
    EXPECT_EQ(plain.h + 3, stroked.h);
    // Drawn at y = start - 3 in text space, which the flip maps to the plain text's row; the
    // stroke reaches 1.25 px above the glyphs.
    EXPECT_NEAR(plain.firstInkedRow() - 1, stroked.firstInkedRow(), 1);
    // Stroke colour (blue) shows at the outline.
    bool blue = false;
    // White fill has as much red as blue, even at a soft edge, so the low red limit leaves it out.
    for (size_t i = 0; i < stroked.px.size(); i += 4) blue |= stroked.px[i + 2] > 200 && stroked.px[i] < 50;
    EXPECT_TRUE(blue);
}

TEST(EMImageText, ShadowMarginsFollowTheTruncatedOffsets)
{
    Raster plain = render("Hg", 0, 0, 0x11);
    // The offsets lose their fraction toward zero: -4.7 adds 4 to the width and 2.9 adds 2 to the
    // height. Rounding down would give 5 for the first.
    Raster shadow = render("Hg", 0, 0, 0x11, kFont, kSize, false, 0, true, -4.7f, 2.9f);
    ASSERT_TRUE(shadow.ok);
    EXPECT_EQ(plain.w + 4, shadow.w);
    EXPECT_EQ(plain.h + 2, shadow.h);
    // Negative x offset moves the text right by the margin; the shadow falls left of it.
    EXPECT_EQ(plain.firstInkedColumn(), shadow.firstInkedColumn());
}

// With colour 1, 0.5, 0, premultiplied red equals alpha, green is half of it and blue is 0. The
// partial flag makes sure that soft edge pixels were seen, since opaque ones look the same in
// either form.
TEST(EMImageText, OutputIsPremultiplied)
{
    Raster r = render("O", 0, 0, 0x11, kFont, kSize, false, 0, false, 0, 0, 1.0f, 0.5f, 0.0f);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.premultiplied);
    bool partial = false;
    for (size_t i = 0; i < r.px.size(); i += 4) {
        unsigned a = r.px[i + 3];
        ASSERT_EQ(a, r.px[i]);
        ASSERT_NEAR(a / 2.0, r.px[i + 1], 1.0);
        ASSERT_EQ(0, r.px[i + 2]);
        partial |= a > 0 && a < 255;
    }
    EXPECT_TRUE(partial);
}

// An unknown name must give the very pixels of the sans font. The serif render must differ, which
// shows that its path found a real face and did not fall back.
TEST(EMImageText, FontNamesResolveOrFallBackToSans)
{
    Raster sans = render("Ab", 0, 0, 0x11, "DejaVu Sans");
    Raster unknown = render("Ab", 0, 0, 0x11, "fonts/No Such Font.ttf");
    Raster serif = render("Ab", 0, 0, 0x11, "DejaVuSerif/DejaVu Serif.ttf");
    ASSERT_TRUE(sans.ok);
    ASSERT_TRUE(unknown.ok);
    ASSERT_TRUE(serif.ok);
    EXPECT_EQ(sans.px, unknown.px);
    EXPECT_NE(sans.px, serif.px);
}

TEST(EMImageText, NoTextOrNoSizeFails)
{
    EXPECT_FALSE(render(nullptr, 0, 0, 0x11).ok);
    EXPECT_FALSE(render("", 0, 0, 0x11).ok);
    EXPECT_FALSE(render("x", 0, 0, 0x11, kFont, 0).ok);
    // Text, font and size are valid here, so the width is what must cause the failure.
    EXPECT_FALSE(render("x", 70000, 10, 0x11).ok);
}
