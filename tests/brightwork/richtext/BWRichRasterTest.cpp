// Glyph rasteriser and blenders: real FreeType glyphs from the fixture fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BWRichBitmap.h"
#include "BWRichFace.h"
#include "BWRichFontFactory.h"
#include "BWRichGlyphRenderer.h"

using namespace ember::brightwork;

namespace {

// Draws glyphs through faces built from lists of paint passes and checks the pixels and metrics
// they give. The helpers describe a text, border or shadow pass, and makeFace opens a font and
// adds the passes in order, shade before text. RenderGlyph then fills the metrics and hands over a
// bitmap, which the test deletes along with the face. Expected values come from FreeType itself,
// from worked numbers, or from a second face set up differently.
const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// A bitmap font, used for the monochrome ring; the test that needs it skips when the file cannot
// be opened.
const char* kMono = "/usr/share/fonts/X11/misc/10x20.pcf.gz";

// Positions count from the corner of the glyph's box, not of the bitmap, so -1 and the box's width
// or height reach the one-pixel ring around it. The copy takes the four bytes as they lie in
// memory, with no shifts that depend on byte order.
BWRichColor colorAt(const BWRichBitmap& b, int x, int y)
{
    uint32_t p = b.GetPixel(x, y);
    BWRichColor c;
    std::memcpy(&c, &p, 4);
    return c;
}

bool same(const BWRichColor& a, const BWRichColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Returns null when the font cannot be opened, so callers check before use; the caller deletes the
// face. The passes are painted in list order. The library is created once and shared by the faces,
// so it has to stay alive as long as they do and is not closed here.
BWRichFace* makeFace(const char* path, float size, std::initializer_list<BWRichPassParams> passes)
{
    static FT_Library lib = nullptr;
    if (!lib) {
        FT_Init_FreeType(&lib);
    }
    BWRichFace* face = BWRichFace::Create(lib, path, 0, size, size);
    if (face) {
        for (const auto& p : passes) {
            face->AddPass(p);
        }
    }
    return face;
}

// Blender 0 replaces what is there and suits a lone pass; blender 1 lays the text over the shade
// painted before it.
BWRichPassParams textPass(BWRichColor c, int blender)
{
    BWRichPassParams p;
    p.color = c;
    p.blender = blender;
    return p;
}

// A ring of black at alpha 204, four fifths of 255. The monochrome test below sees it as one pixel
// on each side of the ink.
BWRichPassParams borderPass()
{
    BWRichPassParams p;
    p.color = BWRichColor{0, 0, 0, 204};
    p.outline = 1;
    p.width = 64;
    return p;
}

// Offsets count upwards in y, so -1 puts the shadow one pixel below the text, as the metrics test
// checks.
BWRichPassParams shadowPass()
{
    BWRichPassParams p;
    p.color = BWRichColor{0, 0, 0, 204};
    p.offsetX = 1;
    p.offsetY = -1;
    return p;
}

} // namespace

// Blender 0 copies the source. Blender 1 mixes by the source alpha and adds the alphas, but takes
// the source unchanged where nothing was painted: white under black at 100 gives 255 - 255 * 100 /
// 255 = 155, with alpha 200. Blender 2 mixes in the same way but keeps the source alpha: red at
// 128 over blue gives 128, 0, 127 with alpha 128.
TEST(BWRichBlender, Table)
{
    struct Case
    {
        int index;
        BWRichColor source, existing, expected;
    } cases[] = {
        {0, {10, 20, 30, 40}, {1, 2, 3, 4}, {10, 20, 30, 40}},
        {1, {255, 0, 0, 255}, {0, 0, 0, 204}, {255, 0, 0, 255}},
        {1, {255, 0, 0, 255}, {0, 0, 0, 0}, {255, 0, 0, 255}},
        {1, {200, 100, 50, 128}, {0, 0, 0, 0}, {200, 100, 50, 128}},
        // 0 + 200 * 128 / 255 = 100.39; alpha sums and saturates.
        {1, {200, 100, 50, 128}, {0, 0, 0, 204}, {100, 50, 25, 255}},
        {1, {0, 0, 0, 100}, {255, 255, 255, 100}, {155, 155, 155, 200}},
        {2, {255, 0, 0, 128}, {0, 0, 255, 255}, {128, 0, 127, 128}},
    };
    for (const auto& c : cases) {
        const BWRichPixelBlender* blender = BWRichFontFactory::GetInstance()->GetBlender(c.index);
        ASSERT_NE(blender, nullptr);
        BWRichColor out;
        blender->Blend(out, c.source, c.existing);
        EXPECT_TRUE(same(out, c.expected)) << "blender " << c.index << " gave " << int(out.r) << "," << int(out.g)
                                           << "," << int(out.b) << "," << int(out.a);
    }
    // Indexes on either side of 0 to 2 give null, not a default blender.
    EXPECT_EQ(BWRichFontFactory::GetInstance()->GetBlender(3), nullptr);
    EXPECT_EQ(BWRichFontFactory::GetInstance()->GetBlender(-1), nullptr);
}

TEST(BWRichRaster, SpaceIsTwoByTwoWithTheSpaceAdvance)
{
    BWRichFace* face = makeFace(kSans, 18, {textPass({255, 255, 255, 255}, 0)});
    ASSERT_NE(face, nullptr);
    BWRichBitmap* bitmap = nullptr;
    BWRichGlyphMetrics m;
    ASSERT_TRUE(face->RenderGlyph(' ', &bitmap, m));
    // The metrics are 0 by 0, so the two pixels each way are just the ring, one on each side of an
    // empty box.
    EXPECT_EQ(bitmap->GetWidth(), 2);
    EXPECT_EQ(bitmap->GetHeight(), 2);
    EXPECT_EQ(m.width, 0);
    EXPECT_EQ(m.height, 0);

    // A second library and face, so that the expected advance comes from FreeType alone and not
    // from the face under test.
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face ft = nullptr;
    ASSERT_EQ(FT_New_Face(lib, kSans, 0, &ft), 0);
    FT_Set_Pixel_Sizes(ft, 18, 18);
    FT_Load_Char(ft, ' ', FT_LOAD_DEFAULT);
    FT_Glyph g = nullptr;
    FT_Get_Glyph(ft->glyph, &g);
    // A glyph's advance is in 16.16 fixed point; the shift leaves whole pixels.
    EXPECT_EQ(m.advanceX, g->advance.x >> 16);
    EXPECT_GT(m.advanceX, 0);
    // The glyph is a copy the test owns, released before its face and library.
    FT_Done_Glyph(g);
    FT_Done_Face(ft);
    FT_Done_FreeType(lib);
    delete bitmap;
    delete face;
}

TEST(BWRichRaster, PlainPassPaintsCoverageAsAlpha)
{
    BWRichFace* face = makeFace(kSans, 24, {textPass({255, 40, 20, 255}, 0)});
    ASSERT_NE(face, nullptr);
    BWRichBitmap* bitmap = nullptr;
    BWRichGlyphMetrics m;
    ASSERT_TRUE(face->RenderGlyph('O', &bitmap, m));

    // FreeType's own grey rendering of the same glyph gives the coverage sum to match.
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    FT_Face ft = nullptr;
    ASSERT_EQ(FT_New_Face(lib, kSans, 0, &ft), 0);
    FT_Set_Pixel_Sizes(ft, 24, 24);
    FT_Load_Char(ft, 'O', FT_LOAD_RENDER);
    long expected = 0;
    for (unsigned y = 0; y < ft->glyph->bitmap.rows; ++y) {
        for (unsigned x = 0; x < ft->glyph->bitmap.width; ++x) {
            // Rows are pitch bytes apart, which may be more than the width.
            expected += ft->glyph->bitmap.buffer[y * ft->glyph->bitmap.pitch + x];
        }
    }
    long sum = 0;
    bool partial = false;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            BWRichColor c = colorAt(*bitmap, x, y);
            sum += c.a;
            // Where there is ink the colour is the full pass colour, even at a partly covered
            // edge; coverage shows in the alpha only.
            if (c.a > 0) {
                EXPECT_EQ(c.r, 255);
                EXPECT_EQ(c.g, 40);
                EXPECT_EQ(c.b, 20);
                partial = partial || c.a < 255;
            }
        }
    }
    EXPECT_TRUE(partial);
    // The sums may differ by one per cent plus one, so a sum of 20000 allows 201.
    EXPECT_NEAR(sum, expected, expected / 100 + 1);
    // The ring of a plain glyph stays empty.
    for (int x = -1; x <= m.width; ++x) {
        // Row -1 is the ring above the glyph; the loop takes in both its corners.
        EXPECT_EQ(colorAt(*bitmap, x, -1).a, 0);
    }
    FT_Done_Face(ft);
    FT_Done_FreeType(lib);
    delete bitmap;
    delete face;
}

TEST(BWRichRaster, HalfCoverageAtFullAlphaGivesHalfAlpha)
{
    // A pass colour with coverage 128 through the replace blender.
    BWRichFace* face = makeFace(kSans, 24, {textPass({255, 255, 255, 255}, 0)});
    BWRichFace* halfFace = makeFace(kSans, 24, {textPass({255, 255, 255, 128}, 0)});
    ASSERT_NE(face, nullptr);
    BWRichBitmap* full = nullptr;
    BWRichBitmap* half = nullptr;
    // Both renders fill the same metrics, which works because the text's alpha does not change the
    // size of the glyph.
    BWRichGlyphMetrics m;
    ASSERT_TRUE(face->RenderGlyph('O', &full, m));
    ASSERT_TRUE(halfFace->RenderGlyph('O', &half, m));
    // Solid ink at alpha 255 text gives 255; at text alpha 128, 128 × 255 / 255.
    int solid = 0;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            int a = colorAt(*full, x, y).a;
            // The product is cut to a whole number: coverage 100 gives 128 * 100 / 255 = 50.
            EXPECT_EQ(colorAt(*half, x, y).a, 128 * a / 255);
            solid += a == 255;
        }
    }
    // Two empty bitmaps would also pass the comparison, so some solid ink must be there.
    EXPECT_GT(solid, 0);
    delete full;
    delete half;
    delete face;
    delete halfFace;
}

TEST(BWRichRaster, BorderAddsTwoPixelsOfAdvanceShadowNone)
{
    BWRichFace* plain = makeFace(kSans, 18, {textPass({255, 255, 255, 255}, 0)});
    BWRichFace* border = makeFace(kSans, 18, {borderPass(), textPass({255, 255, 255, 255}, 1)});
    BWRichFace* shadow = makeFace(kSans, 18, {shadowPass(), textPass({255, 255, 255, 255}, 1)});
    ASSERT_TRUE(plain && border && shadow);
    EXPECT_EQ(plain->GetMargin(), 0u);
    EXPECT_EQ(border->GetMargin(), 2u);
    EXPECT_EQ(shadow->GetMargin(), 1u);
    BWRichBitmap* a = nullptr;
    BWRichBitmap* b = nullptr;
    BWRichBitmap* c = nullptr;
    BWRichGlyphMetrics ma, mb, mc;
    ASSERT_TRUE(plain->RenderGlyph('H', &a, ma));
    ASSERT_TRUE(border->RenderGlyph('H', &b, mb));
    ASSERT_TRUE(shadow->RenderGlyph('H', &c, mc));
    // The border needs a pixel on each side and moves the next glyph on by 2; a shadow leaves the
    // spacing alone although its margin is 1.
    EXPECT_EQ(mb.advanceX, ma.advanceX + 2);
    EXPECT_EQ(mc.advanceX, ma.advanceX);
    EXPECT_GT(mb.width, ma.width);
    // The shadow reaches one pixel right and one below the text.
    EXPECT_EQ(mc.width, ma.width + 1);
    EXPECT_EQ(mc.height, ma.height + 1);
    // Black shade under white text: the shadow's bottom-right corner pixel is pure shade.
    BWRichColor corner = colorAt(*c, mc.width - 1, mc.height - 1);
    // The text does not reach the last column and row, so only the shadow pass painted this pixel;
    // red 0 shows that no white got in.
    EXPECT_EQ(corner.r, 0);
    EXPECT_GT(corner.a, 0);
    delete a;
    delete b;
    delete c;
    delete plain;
    delete border;
    delete shadow;
}

TEST(BWRichRaster, MonochromeRingNeverCoversInk)
{
    BWRichFace* ink = makeFace(kMono, 20, {textPass({255, 255, 255, 255}, 0)});
    BWRichFace* ring = makeFace(kMono, 20, {borderPass()});
    // The bitmap font is optional on a machine, so its absence is a skip and not a failure.
    if (!ink || !ring) {
        GTEST_SKIP() << "no monochrome strike font";
    }
    BWRichBitmap* a = nullptr;
    BWRichBitmap* b = nullptr;
    BWRichGlyphMetrics ma, mb;
    ASSERT_TRUE(ink->RenderGlyph('A', &a, ma));
    ASSERT_TRUE(ring->RenderGlyph('A', &b, mb));
    // One pixel more on each side than the ink, across and down.
    EXPECT_EQ(mb.width, ma.width + 2);
    EXPECT_EQ(mb.height, ma.height + 2);
    int inkCount = 0;
    int ringCount = 0;
    for (int y = -1; y <= mb.height; ++y) {
        for (int x = -1; x <= mb.width; ++x) {
            // The ring's box begins one pixel left of and above the ink's, so ring pixel (1, 1)
            // lies over ink pixel (0, 0). The bounds are tested first to keep colorAt within the
            // ink's box.
            bool inked = x - 1 >= 0 && y - 1 >= 0 && x - 1 < ma.width && y - 1 < ma.height &&
                         colorAt(*a, x - 1, y - 1).a == 255;
            bool ringed = colorAt(*b, x, y).a != 0;
            inkCount += inked;
            ringCount += ringed;
            EXPECT_FALSE(inked && ringed) << x << "," << y;
        }
    }
    // Without ink or without a ring the overlap check would pass on nothing.
    EXPECT_GT(inkCount, 0);
    EXPECT_GT(ringCount, 0);
    // Monochrome ink is all or nothing.
    for (int y = 0; y < ma.height; ++y) {
        for (int x = 0; x < ma.width; ++x) {
            int alpha = colorAt(*a, x, y).a;
            EXPECT_TRUE(alpha == 0 || alpha == 255);
        }
    }
    delete a;
    delete b;
    delete ink;
    delete ring;
}

// Both ways give 6 pixels, 12 * 0.5 and 6 * 1.0, so only the UI scale can make the difference.
// Bordered text must come out fuller at the small scale, while plain text must not change.
TEST(BWRichRaster, AWindowUnderTheDesignSizeDrawsFullerStrokes)
{
    // The same 6 pixels of a bordered text: 12 points in a window of half the design size, and 6
    // points at the design size.
    struct Ink {
        long sum = 0;
        int solid = 0;
    };
    auto inkOf = [](float scale, float size, bool border = true) {
        // The scale is set before the face is made, because the face's pixel size depends on it.
        BWRichFontFactory::GetInstance()->SetUIScale(scale);
        BWRichFace* face = border ? makeFace(kSans, size, {borderPass(), textPass({255, 255, 255, 255}, 1)})
                                  : makeFace(kSans, size, {textPass({255, 255, 255, 255}, 0)});
        Ink ink;
        EXPECT_NE(face, nullptr);
        if (!face) {
            return ink;
        }
        EXPECT_EQ(face->GetPixelHeight(), 6u);
        for (char c : std::string("Mail 60/60")) {
            BWRichBitmap* bitmap = nullptr;
            BWRichGlyphMetrics m;
            if (c == ' ' || !face->RenderGlyph(uint16_t(c), &bitmap, m)) {
                continue;
            }
            for (int y = 0; y < m.height; ++y) {
                for (int x = 0; x < m.width; ++x) {
                    // The text's own white over its dark ring.
                    const BWRichColor c = colorAt(*bitmap, x, y);
                    // The ring is black, so its red is 0 and it adds nothing; the sum is the white
                    // text weighted by alpha.
                    ink.sum += c.r * c.a / 255;
                    // Solid means nearly white and nearly opaque, at least 224 of 255 in both.
                    ink.solid += c.r >= 0xE0 && c.a >= 0xE0;
                }
            }
            delete bitmap;
        }
        delete face;
        return ink;
    };
    const Ink design = inkOf(1.0f, 6);
    const Ink small = inkOf(0.5f, 12);
    // Plain text that small keeps its shape: its spaces are a pixel or two.
    const Ink plainDesign = inkOf(1.0f, 6, false);
    const Ink plainSmall = inkOf(0.5f, 12, false);
    // Drops the factory whose scale was changed, so that a later test starts from the default
    // scale its sizes assume.
    BWRichFontFactory::DestroyInstance();
    // At least a quarter more is asked for, so a rounding difference would not pass.
    EXPECT_GT(small.sum, design.sum * 5 / 4);
    EXPECT_GT(small.solid, design.solid * 5 / 4);
    EXPECT_EQ(plainSmall.sum, plainDesign.sum);
}
