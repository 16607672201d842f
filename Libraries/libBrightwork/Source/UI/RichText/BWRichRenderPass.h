// One painting step of a glyph: colour, offset, optional one-pixel outline and a pixel blender.
// Outline passes rasterise FreeType outlines through the span callback; bitmap passes copy
// embedded one-bit bitmaps (with a ring for the outline). Geometry in 26.6, y up. Main thread.
#pragma once

#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include "BWRichPixelBlender.h"

NS_EM_BEGIN
namespace brightwork {

class BWRichBitmap;

struct BWRichPassParams
{
    BWRichColor color;
    int32_t blender = 0; // 0 replace, 1 additive, 2 alpha
    int32_t width = 0;   // stroke radius, 26.6
    int32_t offsetX = 0; // whole pixels, y up
    int32_t offsetY = 0;
    uint8_t outline = 0;
};

class BWRichRenderPass
{
public:
    BWRichRenderPass();
    virtual ~BWRichRenderPass();
    BWRichRenderPass(const BWRichRenderPass&) = delete;
    BWRichRenderPass& operator=(const BWRichRenderPass&) = delete;

    virtual void Reset();
    virtual void Setup(const BWRichPassParams& params);
    virtual void SetBox(const FT_BBox& box) { m_box = box; }
    virtual void SetColor(const BWRichColor& color) { m_color = color; }
    virtual void SetColorBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { m_color = BWRichColor{r, g, b, a}; }
    virtual void SetOffset(int32_t x, int32_t y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    // An index outside 0..2 leaves the pass without a blender; it then paints nothing.
    virtual void SetBlender(int32_t index);
    virtual void SetOutline(bool outline) { m_outline = outline; }
    virtual void SetWidth(int32_t width) { m_width = width; }
    virtual bool IsOutline() const { return m_outline; }
    virtual const FT_BBox& GetBox() const { return m_box; }
    virtual const BWRichColor& GetColor() const { return m_color; }
    virtual void GetOffset(int32_t& x, int32_t& y) const
    {
        x = m_offsetX;
        y = m_offsetY;
    }
    virtual int32_t GetWidth() const { return m_width; }
    virtual const BWRichPixelBlender* GetBlender() const { return m_blender; }
    // Copies the glyph, then computes the box; a FreeType error or -1 on failure.
    virtual int Prepare(FT_Glyph glyph);
    // Draws, then drops the glyph copy.
    virtual int Render(BWRichBitmap& bitmap, const FT_BBox& box);
    virtual int ComputeBox() = 0;
    virtual int Draw(BWRichBitmap& bitmap, const FT_BBox& box) = 0;

protected:
    void BlendAt(BWRichBitmap& bitmap, int32_t x, int32_t y, const BWRichColor& color) const;
    void ReleaseGlyph();

    BWRichColor m_color{255, 255, 255, 255};
    FT_BBox m_box{0, 0, 0, 0};
    FT_Glyph m_glyph = nullptr;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    int32_t m_width = 0;
    const BWRichPixelBlender* m_blender = nullptr;
    bool m_outline = false;
};

class BWRichOutlineRenderPass : public BWRichRenderPass
{
public:
    int ComputeBox() override;
    int Draw(BWRichBitmap& bitmap, const FT_BBox& box) override;
    int Stroke();
    int Translate();
};

class BWRichBitmapRenderPass : public BWRichRenderPass
{
public:
    int ComputeBox() override;
    int Draw(BWRichBitmap& bitmap, const FT_BBox& box) override;
    int Blit(BWRichBitmap& bitmap, const FT_BBox& box, const FT_Bitmap& source, bool ring);
};

} // namespace brightwork
NS_EM_END
