// Paints one FreeType glyph into a new bordered RGBA bitmap through the face's passes, one list
// for outline glyphs and one for embedded bitmap glyphs. Main thread.
#pragma once

#include <vector>

#include "BWRichRenderPass.h"

NS_EM_BEGIN
namespace brightwork {

class BWRichGlyphRenderer
{
public:
    BWRichGlyphRenderer() = default;
    ~BWRichGlyphRenderer();
    BWRichGlyphRenderer(const BWRichGlyphRenderer&) = delete;
    BWRichGlyphRenderer& operator=(const BWRichGlyphRenderer&) = delete;

    void AddPass(const BWRichPassParams& params);
    void ClearPasses();
    // 0 on success, else the failing pass's error. *bitmap is made unless supplied; the caller owns it.
    // offset: left and bottom of the box in pixels; advance: pen advance and box height in pixels.
    int RenderGlyph(FT_Glyph glyph, BWRichBitmap** bitmap, FT_Vector& offset, FT_Vector& advance);

    static FT_Pos Round64(FT_Pos v) { return (v + 32) & ~static_cast<FT_Pos>(63); }

private:
    std::vector<BWRichRenderPass*> m_outlinePasses;
    std::vector<BWRichRenderPass*> m_bitmapPasses;
};

} // namespace brightwork
NS_EM_END
