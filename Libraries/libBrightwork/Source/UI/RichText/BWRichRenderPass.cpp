/*
 * Paints a glyph in one pass: Prepare copies the glyph and computes its box, and Render draws the
 * copy into a bitmap whose top left corner is the box passed in, then frees it. Outline glyphs are
 * stroked and shifted while the box is computed and reach the bitmap through FreeType's span
 * callback. One-bit glyphs are left unchanged and are placed by comparing their own box with the
 * bitmap's. Both kinds blend through the pass's blender, and Render without a prior Prepare
 * returns -1.
 */
#include "BWRichRenderPass.h"

#include <cstring>

#include FT_STROKER_H
#include FT_OUTLINE_H

#include "BWRichBitmap.h"
#include "BWRichFontFactory.h"

NS_EM_BEGIN
namespace brightwork {

namespace {

// Copies the bytes in memory order, so red is the pixel's first byte whatever the byte order of
// the machine.
BWRichColor colorOf(uint32_t pixel)
{
    BWRichColor c;
    std::memcpy(static_cast<void*>(&c), &pixel, sizeof(pixel));
    return c;
}

uint32_t pixelOf(const BWRichColor& c)
{
    uint32_t pixel = 0;
    std::memcpy(&pixel, &c, sizeof(pixel));
    return pixel;
}

struct SpanTarget
{
    BWRichOutlineRenderPass* pass = nullptr;
    BWRichBitmap* bitmap = nullptr;
    FT_BBox box{0, 0, 0, 0};
    BWRichColor color;
    const BWRichPixelBlender* blender = nullptr;
};

// Turns FreeType's y-up spans into top-down rows: with yMax 640, y 9 is row 0 and y 0 is row 9.
// Division by 64 truncates toward zero, so the mapping is exact for a box with edges on whole
// pixels. Nothing else clips the spans, so rows and columns are checked here.
void spanCallback(int y, int count, const FT_Span* spans, void* user)
{
    SpanTarget* target = static_cast<SpanTarget*>(user);
    BWRichBitmap& bitmap = *target->bitmap;
    int32_t row = static_cast<int32_t>(target->box.yMax / 64) - 1 - y;
    if (row < 0 || row >= bitmap.GetInnerHeight() || !target->blender) {
        return;
    }
    int32_t left = static_cast<int32_t>(target->box.xMin / 64);
    for (int s = 0; s < count; ++s) {
        for (int i = 0; i < spans[s].len; ++i) {
            int32_t column = spans[s].x + i - left;
            if (column < 0) {
                continue;
            }
            // x only grows within a span, so the rest of it lies outside too.
            if (column >= bitmap.GetInnerWidth()) {
                break;
            }
            BWRichColor source = target->color;
            // Coverage scales the colour's alpha to smooth the edges: alpha 128 at coverage 127
            // gives 16256 / 255, cut to 63.
            source.a = static_cast<uint8_t>(target->color.a * spans[s].coverage / 255);
            BWRichColor out;
            target->blender->Blend(out, source, colorOf(bitmap.GetPixel(column, row)));
            bitmap.SetPixel(column, row, pixelOf(out));
        }
    }
}

} // namespace

BWRichRenderPass::BWRichRenderPass() = default;

BWRichRenderPass::~BWRichRenderPass()
{
    ReleaseGlyph();
}

// FT_Done_Glyph works through the glyph's library, so a pass holding a copy must release it before
// that FreeType library is closed.
void BWRichRenderPass::ReleaseGlyph()
{
    if (m_glyph) {
        FT_Done_Glyph(m_glyph);
        m_glyph = nullptr;
    }
}

// Leaves no blender, so the pass paints nothing until one is set. m_width keeps its value, but it
// is read for stroking only while the outline is on.
void BWRichRenderPass::Reset()
{
    m_color = BWRichColor{255, 255, 255, 255};
    m_box = FT_BBox{0, 0, 0, 0};
    ReleaseGlyph();
    m_offsetX = 0;
    m_offsetY = 0;
    m_blender = nullptr;
    m_outline = false;
}

void BWRichRenderPass::Setup(const BWRichPassParams& params)
{
    SetColor(params.color);
    SetBlender(params.blender);
    SetOffset(params.offsetX, params.offsetY);
    SetOutline(params.outline != 0);
    SetWidth(params.width);
}

void BWRichRenderPass::SetBlender(int32_t index)
{
    m_blender = BWRichFontFactory::GetInstance()->GetBlender(index);
}

// Works on a copy because stroking and shifting change the glyph; the caller's glyph stays as it
// was and can be given to further passes.
int BWRichRenderPass::Prepare(FT_Glyph glyph)
{
    ReleaseGlyph();
    int error = FT_Glyph_Copy(glyph, &m_glyph);
    if (error) {
        m_glyph = nullptr;
        return error;
    }
    return ComputeBox();
}

// The copy is dropped even when drawing fails, so another Render needs a new Prepare. m_box stays
// readable.
int BWRichRenderPass::Render(BWRichBitmap& bitmap, const FT_BBox& box)
{
    int result = Draw(bitmap, box);
    ReleaseGlyph();
    return result;
}

void BWRichRenderPass::BlendAt(BWRichBitmap& bitmap, int32_t x, int32_t y, const BWRichColor& color) const
{
    if (!m_blender) {
        return;
    }
    BWRichColor out;
    m_blender->Blend(out, color, colorOf(bitmap.GetPixel(x, y)));
    bitmap.SetPixel(x, y, pixelOf(out));
}

// Strokes first, as that can replace m_glyph, and measures last so the box includes the border and
// the offset. A second call on the same copy would stroke and shift it again. The box is not
// rounded to whole pixels.
int BWRichOutlineRenderPass::ComputeBox()
{
    if (!m_glyph || m_glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return -1;
    }
    int error = Stroke();
    if (error) {
        return error;
    }
    error = Translate();
    if (error) {
        return error;
    }
    FT_Outline_Get_CBox(&reinterpret_cast<FT_OutlineGlyph>(m_glyph)->outline, &m_box);
    return 0;
}

// Replaces the glyph with its outer border, a shape that also covers the glyph's body. A width of
// 64 is a radius of one pixel, so the shape grows by about one pixel on each side.
int BWRichOutlineRenderPass::Stroke()
{
    if (!m_outline) {
        return 0;
    }
    FT_Stroker stroker = nullptr;
    int error = FT_Stroker_New(m_glyph->library, &stroker);
    if (error) {
        return error;
    }
    FT_Stroker_Set(stroker, m_width, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    // Destroy flag set: the unstroked copy is released once its border replaces it.
    error = FT_Glyph_StrokeBorder(&m_glyph, stroker, 0, 1);
    FT_Stroker_Done(stroker);
    return error;
}

int BWRichOutlineRenderPass::Translate()
{
    if (!m_glyph || m_glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return -1;
    }
    FT_Outline_Translate(&reinterpret_cast<FT_OutlineGlyph>(m_glyph)->outline, m_offsetX * 64, m_offsetY * 64);
    return 0;
}

int BWRichOutlineRenderPass::Draw(BWRichBitmap& bitmap, const FT_BBox& box)
{
    if (!m_glyph || m_glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return -1;
    }
    // FT_Outline_Render calls back before it returns, so the target can live on the stack.
    SpanTarget target;
    target.pass = this;
    target.bitmap = &bitmap;
    target.box = box;
    target.color = m_color;
    target.blender = m_blender;
    FT_Raster_Params params;
    std::memset(&params, 0, sizeof(params));
    // Direct mode has no target bitmap and hands the spans to the callback instead.
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT;
    params.gray_spans = spanCallback;
    params.user = &target;
    return FT_Outline_Render(m_glyph->library, &reinterpret_cast<FT_OutlineGlyph>(m_glyph)->outline, &params);
}

// With left 1, top 10, width 8, 12 rows and no offset, x runs from 64 to 576 and y from -64 to
// 704. The outline adds 64, one pixel, on each side for the ring.
int BWRichBitmapRenderPass::ComputeBox()
{
    if (!m_glyph || m_glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        return -1;
    }
    FT_BitmapGlyph glyph = reinterpret_cast<FT_BitmapGlyph>(m_glyph);
    m_box.xMin = (glyph->left + m_offsetX) * 64;
    m_box.xMax = m_box.xMin + static_cast<FT_Pos>(glyph->bitmap.width) * 64;
    m_box.yMax = (m_offsetY + glyph->top + 1) * 64;
    m_box.yMin = m_box.yMax - static_cast<FT_Pos>(glyph->bitmap.rows) * 64;
    if (m_outline) {
        m_box.xMin -= 64;
        m_box.yMin -= 64;
        m_box.xMax += 64;
        m_box.yMax += 64;
    }
    return 0;
}

int BWRichBitmapRenderPass::Draw(BWRichBitmap& bitmap, const FT_BBox& box)
{
    if (!m_glyph || m_glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        return -1;
    }
    const FT_Bitmap& source = reinterpret_cast<FT_BitmapGlyph>(m_glyph)->bitmap;
    // Blit reads single bits, so other pixel modes are refused.
    if (source.pixel_mode != FT_PIXEL_MODE_MONO) {
        return -1;
    }
    return Blit(bitmap, box, source, m_outline);
}

int BWRichBitmapRenderPass::Blit(BWRichBitmap& bitmap, const FT_BBox& box, const FT_Bitmap& source, bool ring)
{
    // A ring pass's box was widened by one pixel, so the glyph itself starts one pixel further in.
    // The rows are measured down from the top edge, yMax.
    int32_t startColumn = static_cast<int32_t>((m_box.xMin - box.xMin) / 64) + (ring ? 1 : 0);
    int32_t startRow = static_cast<int32_t>((box.yMax - m_box.yMax) / 64) + (ring ? 1 : 0);
    const int32_t rows = static_cast<int32_t>(source.rows);
    const int32_t columns = static_cast<int32_t>(source.width);
    // Eight pixels share a byte, leftmost in the highest bit: x 10 is byte 1, mask 0x20. The pitch
    // is signed, hence the signed row offset.
    auto inked = [&](int32_t x, int32_t y) {
        const unsigned char* line = source.buffer + static_cast<ptrdiff_t>(y) * source.pitch;
        return (line[x / 8] & (0x80 >> (x % 8))) != 0;
    };
    static const int32_t kNeighbours[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int32_t y = 0; y < rows && startRow + y < bitmap.GetInnerHeight(); ++y) {
        for (int32_t x = 0; x < columns && startColumn + x < bitmap.GetInnerWidth(); ++x) {
            if (!inked(x, y)) {
                continue;
            }
            int32_t tx = startColumn + x;
            int32_t ty = startRow + y;
            if (!ring) {
                if (bitmap.Contains(tx, ty)) {
                    BlendAt(bitmap, tx, ty, m_color);
                }
                continue;
            }
            // The ring covers blank neighbours of inked pixels, not the ink itself. A blank pixel
            // beside several inked ones is blended once for each, so with the additive blender its
            // alpha adds up: 100, then 200.
            for (const auto& n : kNeighbours) {
                int32_t sx = x + n[0];
                int32_t sy = y + n[1];
                if (sx >= 0 && sx < columns && sy >= 0 && sy < rows && inked(sx, sy)) {
                    continue;
                }
                if (!bitmap.Contains(tx + n[0], ty + n[1])) {
                    continue;
                }
                BlendAt(bitmap, tx + n[0], ty + n[1], m_color);
            }
        }
    }
    return 0;
}

} // namespace brightwork
NS_EM_END
