// Font factory and glyph cache: instance sharing, cell sizes at UI scale 2, page growth, cell reuse
// and the refusal of sizes no page can hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BWRichBitmap.h"
#include "BWRichFontFactory.h"
#include "EMGL.h"
#include "EMTestGL.h"
#include "EMTexture2D.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Runs the font factory and its glyph cache against DejaVu Sans at UI scale 2. The fixture gives a
// test a GL context and a fresh factory, whose locator is this function. A test makes a font under
// a key, asks it for characters and gets back referenced cells on 512-texel pages. It then checks
// cell positions, reference counts or, after CommitPages, the texels themselves. A cell stays
// taken until its references are released, so the order of GetGlyph and Release decides which cell
// a later character gets.
bool locateSans(std::string& path, long& index)
{
    path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    index = 0;
    return true;
}

// 170 characters DejaVu Sans maps.
std::vector<uint16_t> distinctCharacters(size_t count)
{
    // The first loop gives 0x21 to 0x7E, 94 characters, and the second goes on from 0xC0. For 170
    // that means 76 more, ending at 0x10B. Space and the range from 0x7F to 0xBF are left out.
    // Only the count ends the second loop.
    std::vector<uint16_t> out;
    for (uint16_t c = 0x21; out.size() < count && c < 0x7f; ++c) {
        out.push_back(c);
    }
    for (uint16_t c = 0xC0; out.size() < count; ++c) {
        out.push_back(c);
    }
    return out;
}

class BWRichGlyphCacheTest : public ::testing::Test
{
protected:
    // The scale is set before a test makes a font because the expected sizes rest on it: 18 points
    // become 36 pixels. A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.isReady());
        factory = BWRichFontFactory::GetInstance();
        factory->SetUIScale(2.0f);
        factory->SetSystemFontLocator(locateSans);
    }
    // The factory is a singleton, so without this the fonts of one test would still be registered
    // in the next and counts such as GetFontCount() == 2 would be off. It runs before m_gl is
    // destroyed, while the GL context still exists.
    void TearDown() override { BWRichFontFactory::DestroyInstance(); }

    test::EMTestGL m_gl{16, 16};
    BWRichFontFactory* factory = nullptr;
};

} // namespace

TEST_F(BWRichGlyphCacheTest, SystemFontForANonResourceName)
{
    // Resolving and opening are separate steps. An unknown or empty name resolves to the system
    // path, yet the face made for the same name below reports the locator's file.
    EXPECT_EQ(factory->ResolveFontPath("NoSuchFont.ttf"), "/System/Library/Fonts/Cache/STHeiti-Medium.ttc");
    EXPECT_EQ(factory->ResolveFontPath(""), "/System/Library/Fonts/Cache/STHeiti-Medium.ttc");
    BWRichGlyphFont* font = factory->CreateFont("k", "NoSuchFont.ttf", 0xFFFFFFFF, 18, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFace()->GetPath(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

TEST_F(BWRichGlyphCacheTest, KeysShareInstancesAndColoursMakeNewOnes)
{
    BWRichGlyphFont* a = factory->CreateFont("white", "x", 0xFFFFFFFF, 18, 0);
    EXPECT_EQ(factory->CreateFont("white", "x", 0xFFFFFFFF, 18, 0), a);
    EXPECT_EQ(factory->FindFont("white"), a);
    BWRichGlyphFont* b = factory->CreateFont("red", "x", 0xFFFF0000, 18, 0);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The second request for "white" returned the existing font, so three successful CreateFont
    // calls leave two fonts.
    EXPECT_EQ(factory->GetFontCount(), 2u);
    // An empty key is refused, and looking it up finds nothing.
    EXPECT_EQ(factory->CreateFont("", "x", 0xFFFFFFFF, 18, 0), nullptr);
    EXPECT_EQ(factory->FindFont(""), nullptr);
}

TEST_F(BWRichGlyphCacheTest, CellSizesAtScaleTwo)
{
    struct Case
    {
        uint32_t style;
        // The cell is 18 * 2 = 36 pixels plus a margin: 1 for style 16 and 2 for style 8. Both
        // together give 38, not 39, so the larger margin counts and they do not add up.
        int32_t cell;
    } cases[] = {{0, 36}, {1, 36}, {2, 36}, {4, 36}, {16, 37}, {8, 38}, {8 | 16, 38}};
    for (const auto& c : cases) {
        BWRichGlyphFont* font = factory->CreateFont("s" + std::to_string(c.style), "x", 0xFFFFFFFF, 18, c.style);
        ASSERT_NE(font, nullptr);
        // The margin enlarges the cell only; the face keeps 36 pixels in all the styles.
        EXPECT_EQ(font->GetFace()->GetPixelWidth(), 36u);
        EXPECT_EQ(font->GetCellWidth(), c.cell) << c.style;
        // The glyph is asked for before the pages are read, so that page 0 is there to index. The
        // columns then come to 512 / 38 = 13 for cell 36, 512 / 39 = 13 for 37 and 512 / 40 = 12
        // for 38.
        BWRichGlyphCell* cell = font->GetGlyph('A');
        ASSERT_NE(cell, nullptr);
        // Page cells are the font's cells plus 2: 38 plain, 40 with a border.
        EXPECT_EQ(font->GetPages()[0]->GetColumns(), 512 / (c.cell + 2));
        cell->Release();
    }
}

TEST_F(BWRichGlyphCacheTest, StylesOneTwoFourPaintLikePlain)
{
    BWRichGlyphFont* plain = factory->CreateFont("p", "x", 0xFFFFFFFF, 18, 0);
    for (uint32_t style : {1u, 2u, 4u}) {
        BWRichGlyphFont* other = factory->CreateFont("o" + std::to_string(style), "x", 0xFFFFFFFF, 18, style);
        BWRichBitmap* a = nullptr;
        BWRichBitmap* b = nullptr;
        BWRichGlyphMetrics ma, mb;
        ASSERT_TRUE(plain->GetFace()->RenderGlyph('g', &a, ma));
        ASSERT_TRUE(other->GetFace()->RenderGlyph('g', &b, mb));
        // The sizes must match before the memcmp, which takes the byte count for both buffers from
        // the first bitmap.
        ASSERT_EQ(a->GetWidth(), b->GetWidth());
        ASSERT_EQ(a->GetHeight(), b->GetHeight());
        EXPECT_EQ(0, memcmp(a->GetPixels(), b->GetPixels(), 4u * a->GetWidth() * a->GetHeight()));
        // RenderGlyph hands the bitmap to the caller, who deletes it.
        delete a;
        delete b;
    }
}

// A plain page cell is 38 texels, so a page has 13 columns and 13 rows, 169 cells in 494 of its
// 512 texels. The cells are kept referenced in held; if they were released, the 170th character
// could reuse a free cell and no second page would be needed.
TEST_F(BWRichGlyphCacheTest, The170thHeldCharacterOpensASecondPage)
{
    BWRichGlyphFont* font = factory->CreateFont("k", "x", 0xFFFFFFFF, 18, 0);
    ASSERT_NE(font, nullptr);
    std::vector<BWRichGlyphCell*> held;
    for (uint16_t c : distinctCharacters(170)) {
        BWRichGlyphCell* cell = font->GetGlyph(c);
        ASSERT_NE(cell, nullptr) << c;
        held.push_back(cell);
        EXPECT_EQ(font->GetPages().size(), held.size() <= 169 ? 1u : 2u);
    }
    ASSERT_EQ(font->GetPages().size(), 2u);
    EXPECT_EQ(font->GetPages()[0]->GetCellCount(), 169);
    // Cells fill a row from the left: index 13 is the first cell of the second row, at x = 0 and y
    // = 38.
    EXPECT_EQ(held[13]->GetRect().x, 0);
    EXPECT_EQ(held[13]->GetRect().y, 38);
    EXPECT_EQ(held[169]->GetPage(), font->GetPages()[1]);
    // Asking again for a held character retains the same cell.
    BWRichGlyphCell* again = font->GetGlyph(held[5]->GetCharacter());
    EXPECT_EQ(again, held[5]);
    // One reference comes from the loop and one from this second request; the extra one is
    // released first, the loop's own below.
    EXPECT_EQ(again->GetReferenceCount(), 2);
    again->Release();
    for (BWRichGlyphCell* cell : held) {
        cell->Release();
    }
    font->CommitPages();
}

TEST_F(BWRichGlyphCacheTest, FreeCellsKeepTheirGlyphUntilOverwritten)
{
    BWRichGlyphFont* font = factory->CreateFont("k", "x", 0xFFFFFFFF, 18, 0);
    BWRichGlyphCell* a = font->GetGlyph('a');
    BWRichGlyphCell* b = font->GetGlyph('b');
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetIndex(), 0);
    EXPECT_EQ(b->GetIndex(), 1);
    a->Release();
    // Free but still mapped: the same cell comes back without another render.
    EXPECT_EQ(font->GetGlyph('a'), a);
    // This gives back the reference taken by the GetGlyph call inside the check above.
    a->Release();
    b->Release();
    // Lowest free cell first: 'c' overwrites cell 0, and 'a' loses it.
    BWRichGlyphCell* c = font->GetGlyph('c');
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->GetCharacter(), 'c');
    // Cell 0 is held by 'c' and 'a' is no longer mapped, so it is rendered anew into cell 1, which
    // drops 'b'.
    BWRichGlyphCell* a2 = font->GetGlyph('a');
    EXPECT_EQ(a2, b); // cell 1 was the lowest free one
    EXPECT_EQ(a2->GetCharacter(), 'a');
    // 'b' was overwritten in cell 1 and cells 0 and 1 are both held, so the next free one is 2.
    BWRichGlyphCell* b2 = font->GetGlyph('b');
    EXPECT_EQ(b2->GetIndex(), 2);
    c->Release();
    a2->Release();
    b2->Release();
    // An unmapped character gives no cell.
    EXPECT_EQ(font->GetGlyph(0xFFFF), nullptr);
}

TEST_F(BWRichGlyphCacheTest, SizesNoPageCanHoldAreRefused)
{
    struct Case
    {
        unsigned size;
        uint32_t style;
        // The limit is size * 2 + margin + 2 <= 512. Plain 255 gives exactly 512 and 256 gives
        // 514. With style 16, 255 gives 513 and 254 gives 511; with style 8, 255 gives 514 and 254
        // gives 512. The first size is the largest unsigned value, which must be refused and not
        // wrap round to something that fits.
        bool made;
    } cases[] = {{4294967295u, 0, false}, {300, 0, false}, {256, 0, false}, {255, 0, true},
                 {255, 8, false}, {255, 16, false}, {254, 16, true}, {254, 8, true}};
    for (const auto& c : cases) {
        std::string key = std::to_string(c.size) + "/" + std::to_string(c.style);
        BWRichGlyphFont* font = factory->CreateFont(key, "x", 0xFFFFFFFF, c.size, c.style);
        EXPECT_EQ(font != nullptr, c.made) << key;
        if (font) {
            BWRichGlyphCell* cell = font->GetGlyph('A');
            ASSERT_NE(cell, nullptr);
            EXPECT_GE(font->GetPages()[0]->GetCellCount(), 1);
            cell->Release();
        } else {
            // A refused font leaves no entry under its key.
            EXPECT_EQ(factory->FindFont(key), nullptr);
        }
    }
}

TEST_F(BWRichGlyphCacheTest, GlyphsTallerThanTheirCellAreCutToIt)
{
    BWRichGlyphFont* font = factory->CreateFont("k", "x", 0xFFFFFFFF, 18, 0);
    // The room a glyph has on the page: the font's cell height plus the 2 texels the page adds.
    const int32_t pageCell = font->GetCellHeight() + 2;
    int tall = 0;
    // Stacked-accent capitals and tall signs reach above the em box.
    for (uint16_t c : {0x01FA, 0x01D5, 0x01DB, 0x0226, 0x222B, 0x2320, 0x00C5, 0x1EA4}) {
        BWRichBitmap* bitmap = nullptr;
        BWRichGlyphMetrics m;
        // Characters the font cannot render are passed over; the list only offers candidates.
        if (!font->GetFace()->RenderGlyph(c, &bitmap, m)) {
            continue;
        }
        bool over = bitmap->GetHeight() > pageCell;
        delete bitmap;
        BWRichGlyphCell* cell = font->GetGlyph(c);
        ASSERT_NE(cell, nullptr);
        EXPECT_LE(cell->GetRect().height, pageCell);
        EXPECT_LE(cell->GetRect().width, pageCell);
        // Cutting the rectangle leaves the vertical offset as the rasteriser gave it, so the
        // visible part keeps its place on the line.
        EXPECT_EQ(cell->GetMetrics().offsetY, m.offsetY);
        tall += over;
        cell->Release();
    }
    font->CommitPages();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Without a glyph that exceeds its cell the cutting was never exercised, so the test reports a
    // skip instead of a pass.
    if (!tall) {
        GTEST_SKIP() << "no glyph of the fixture font is taller than its cell";
    }
}

namespace {

// The page texture's texels of one rectangle, read through a framebuffer.
std::vector<uint8_t> pageTexels(GLuint texture, int32_t x, int32_t y, int32_t w, int32_t h)
{
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    } else {
        // An incomplete framebuffer is reported as an empty vector, which the callers assert
        // against.
        out.clear();
    }
    // Framebuffer 0 is bound afterwards, not whatever was bound on entry.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return out;
}

} // namespace

// A glyph drawn half a pixel off samples the texel row or column just past its rectangle. A cell
// that held a bigger glyph before must keep nothing of it there, and an unused cell holds nothing.
TEST_F(BWRichGlyphCacheTest, ACellRewrittenForASmallerGlyphIsClearAroundIt)
{
    BWRichGlyphFont* font = factory->CreateFont("k", "x", 0xFFFFFFFF, 18, 0);
    ASSERT_NE(font, nullptr);
    BWRichGlyphCell* big = font->GetGlyph(0x00C5);
    ASSERT_NE(big, nullptr);
    // The big glyph has to reach the texture before its cell is reused; otherwise there would be
    // no old texels for the later check to find.
    font->CommitPages();
    big->Release();
    BWRichGlyphCell* dot = font->GetGlyph('.');
    ASSERT_EQ(dot, big) << "the lowest free cell takes the new character";
    font->CommitPages();

    const int32_t pageCell = font->GetCellHeight() + 2;
    const BWRichGlyphCell::Rect rect = dot->GetRect();
    // The dot must be smaller than the page cell, or there would be no area outside it to look at.
    ASSERT_LT(rect.height, pageCell);
    const GLuint texture = font->GetPages()[0]->GetTexture()->getName();
    std::vector<uint8_t> texels = pageTexels(texture, rect.x, rect.y, pageCell, pageCell);
    ASSERT_FALSE(texels.empty());
    int inkOutside = 0;
    int inkInside = 0;
    for (int32_t y = 0; y < pageCell; ++y) {
        for (int32_t x = 0; x < pageCell; ++x) {
            // The fourth byte of a texel is its alpha; the index walks the square read back row by
            // row.
            const bool lit = texels[4u * static_cast<size_t>(y * pageCell + x) + 3] != 0;
            const bool inside = x < rect.width && y < rect.height;
            (inside ? inkInside : inkOutside) += lit;
        }
    }
    EXPECT_GT(inkInside, 0) << "the dot itself is there";
    EXPECT_EQ(inkOutside, 0) << "what the bigger glyph left in the cell";

    // A corner no glyph was put in: with 38-texel cells it starts at y = 474 and covers the end of
    // the last row of cells, which stops at 494, and the strip left over below 512.
    texels = pageTexels(texture, 0, 512 - pageCell, pageCell, pageCell);
    ASSERT_FALSE(texels.empty());
    for (size_t i = 3; i < texels.size(); i += 4) {
        ASSERT_EQ(texels[i], 0u) << "an unused cell, texel " << i / 4;
    }
    dot->Release();
}
