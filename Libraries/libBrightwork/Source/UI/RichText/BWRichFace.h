// One font file opened by FreeType at a pixel size, with the passes that paint its glyphs.
// Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "BWRichGlyphRenderer.h"

NS_EM_BEGIN
namespace brightwork {

// The box and pen figures of one rendered glyph, in pixels.
struct BWRichGlyphMetrics
{
    int32_t offsetX = 0; // left of the glyph box from the pen
    int32_t offsetY = 0; // bottom of the glyph box from the baseline
    int32_t width = 0;   // inner width
    int32_t height = 0;  // inner height
    int32_t advanceX = 0;
    int32_t boxHeight = 0;
};

class BWRichFace
{
public:
    ~BWRichFace();
    BWRichFace(const BWRichFace&) = delete;
    BWRichFace& operator=(const BWRichFace&) = delete;

    // width and height in points, scaled by the UI scale; null when the file or size fails.
    static BWRichFace* Create(FT_Library library, const std::string& path, long faceIndex, float width, float height);

    void AddPass(const BWRichPassParams& params);
    // False for an unmapped character or a failed render; *bitmap then stays null.
    bool RenderGlyph(uint16_t character, BWRichBitmap** bitmap, BWRichGlyphMetrics& metrics);
    unsigned GetPixelWidth() const { return m_pixelWidth; }
    unsigned GetPixelHeight() const { return m_pixelHeight; }
    unsigned GetMargin() const { return m_margin; }
    const std::string& GetPath() const { return m_path; }

private:
    BWRichFace() = default;

    std::string m_path;
    BWRichGlyphRenderer* m_renderer = nullptr;
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    unsigned m_pixelWidth = 0;
    unsigned m_pixelHeight = 0;
    unsigned m_margin = 0;
    // How far under the design size the window draws (0 at it and above): there a glyph's strokes
    // are thinner than a pixel and show only as a blur of the text's colour, so they are drawn
    // wider (RenderGlyph).
    float m_smallScale = 0.0f;
    // Whether a ring or a shadow pass is drawn under the text.
    bool m_shaded = false;
};

} // namespace brightwork
NS_EM_END
