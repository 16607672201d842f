/*
 * Turns one FreeType glyph into an RGBA bitmap by running a list of passes over it twice. The
 * first round prepares the passes and joins their boxes, which fixes the bitmap size; the second
 * paints them in the order they were added, so later passes land on earlier ones. AddPass fills
 * the outline and bitmap lists side by side, and the glyph's format picks the one used.
 */
#include "BWRichGlyphRenderer.h"

#include <algorithm>

#include "BWRichBitmap.h"

NS_EM_BEGIN
namespace brightwork {

BWRichGlyphRenderer::~BWRichGlyphRenderer()
{
    ClearPasses();
}

void BWRichGlyphRenderer::AddPass(const BWRichPassParams& params)
{
    BWRichRenderPass* outline = new BWRichOutlineRenderPass();
    outline->Setup(params);
    m_outlinePasses.push_back(outline);
    // A bitmap ring is always one pixel, whatever the stroke radius.
    BWRichPassParams bitmapParams = params;
    if (bitmapParams.width > 0) {
        bitmapParams.width = 64;
    }
    BWRichRenderPass* bitmap = new BWRichBitmapRenderPass();
    bitmap->Setup(bitmapParams);
    m_bitmapPasses.push_back(bitmap);
}

void BWRichGlyphRenderer::ClearPasses()
{
    for (BWRichRenderPass* pass : m_outlinePasses) {
        delete pass;
    }
    for (BWRichRenderPass* pass : m_bitmapPasses) {
        delete pass;
    }
    m_outlinePasses.clear();
    m_bitmapPasses.clear();
}

int BWRichGlyphRenderer::RenderGlyph(FT_Glyph glyph, BWRichBitmap** bitmap, FT_Vector& offset, FT_Vector& advance)
{
    if (!glyph || !bitmap) {
        return -1;
    }
    std::vector<BWRichRenderPass*>* passes = nullptr;
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        passes = &m_outlinePasses;
    } else if (glyph->format == FT_GLYPH_FORMAT_BITMAP) {
        passes = &m_bitmapPasses;
    } else {
        return -1;
    }
    FT_BBox box{0, 0, 0, 0};
    FT_Pos margin = 0;
    for (BWRichRenderPass* pass : *passes) {
        margin = std::max<FT_Pos>(margin, pass->GetWidth());
        int error = pass->Prepare(glyph);
        // Leaving here comes before any allocation, so *bitmap is still as the caller passed it.
        if (error) {
            return error;
        }
        const FT_BBox& b = pass->GetBox();
        box.xMin = std::min(box.xMin, b.xMin);
        box.yMin = std::min(box.yMin, b.yMin);
        box.xMax = std::max(box.xMax, b.xMax);
        box.yMax = std::max(box.yMax, b.yMax);
    }
    // Boxes are in 1/64 pixel and are widened outwards to whole pixels: xMin -70 becomes -128 and
    // xMax 130 becomes 192, so the width is 5 pixels, plus 2 for the border.
    box.xMin &= ~static_cast<FT_Pos>(63);
    box.yMin &= ~static_cast<FT_Pos>(63);
    box.xMax = (box.xMax + 63) & ~static_cast<FT_Pos>(63);
    box.yMax = (box.yMax + 63) & ~static_cast<FT_Pos>(63);
    if (!*bitmap) {
        *bitmap = new BWRichBitmap(static_cast<int32_t>((box.xMax - box.xMin) / 64) + 2,
                                   static_cast<int32_t>((box.yMax - box.yMin) / 64) + 2, 1);
    }
    int result = 0;
    for (BWRichRenderPass* pass : *passes) {
        result = pass->Render(**bitmap, box);
    }
    offset.x = box.xMin / 64;
    offset.y = box.yMin / 64;
    // The glyph's own advance is 16.16 fixed point while the margin is 26.6. A ring of width 64
    // adds 2 pixels, one for either side, so an advance of 10 becomes 12.
    advance.x = (glyph->advance.x >> 16) + Round64(2 * margin) / 64;
    advance.y = (box.yMax - box.yMin) / 64;
    return result;
}

} // namespace brightwork
NS_EM_END
