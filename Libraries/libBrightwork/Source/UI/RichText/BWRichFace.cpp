#include "BWRichFace.h"

#include <algorithm>
#include <cstdlib>

#include "BWLog.h"
#include "BWRichBitmap.h"
#include "BWRichFontFactory.h"

NS_EM_BEGIN
namespace brightwork {

BWRichFace::~BWRichFace()
{
    delete m_renderer;
    if (m_face) {
        FT_Done_Face(m_face);
    }
}

BWRichFace* BWRichFace::Create(FT_Library library, const std::string& path, long faceIndex, float width, float height)
{
    if (!library || path.empty()) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), faceIndex, &face) != 0) {
        BW_LOG_ERROR("rich text: cannot open font %s", path.c_str());
        return nullptr;
    }
    float s = BWRichFontFactory::GetInstance()->GetUIScale();
    unsigned pixelWidth = static_cast<unsigned>((width != 0 ? width : height) * s);
    unsigned pixelHeight = static_cast<unsigned>((height != 0 ? height : width) * s);
    if (FT_Set_Pixel_Sizes(face, pixelWidth, pixelHeight) != 0) {
        BW_LOG_ERROR("rich text: font %s has no size %u x %u", path.c_str(), pixelWidth, pixelHeight);
        FT_Done_Face(face);
        return nullptr;
    }
    BWRichFace* result = new BWRichFace();
    result->m_path = path;
    result->m_library = library;
    result->m_face = face;
    result->m_pixelWidth = pixelWidth;
    result->m_pixelHeight = pixelHeight;
    return result;
}

void BWRichFace::AddPass(const BWRichPassParams& params)
{
    if (!m_renderer) {
        m_renderer = new BWRichGlyphRenderer();
    }
    m_renderer->AddPass(params);
    unsigned margin = m_margin;
    if (params.outline) {
        margin = std::max<unsigned>(margin, static_cast<unsigned>((params.width + 64) / 64));
    }
    margin = std::max<unsigned>(margin, static_cast<unsigned>(std::abs(params.offsetX)));
    margin = std::max<unsigned>(margin, static_cast<unsigned>(std::abs(params.offsetY)));
    m_margin = margin;
}

bool BWRichFace::RenderGlyph(uint16_t character, BWRichBitmap** bitmap, BWRichGlyphMetrics& metrics)
{
    if (!m_face || !m_renderer || !bitmap) {
        return false;
    }
    FT_UInt index = FT_Get_Char_Index(m_face, character);
    if (index == 0) {
        return false;
    }
    if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT) != 0) {
        return false;
    }
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(m_face->glyph, &glyph) != 0) {
        return false;
    }
    FT_Vector offset{0, 0};
    FT_Vector advance{0, 0};
    int error = m_renderer->RenderGlyph(glyph, bitmap, offset, advance);
    FT_Done_Glyph(glyph);
    if (error || !*bitmap) {
        delete *bitmap;
        *bitmap = nullptr;
        return false;
    }
    metrics.offsetX = static_cast<int32_t>(offset.x);
    metrics.offsetY = static_cast<int32_t>(offset.y) + static_cast<int32_t>(m_margin);
    metrics.width = (*bitmap)->GetInnerWidth();
    metrics.height = (*bitmap)->GetInnerHeight();
    metrics.advanceX = static_cast<int32_t>(advance.x);
    metrics.boxHeight = static_cast<int32_t>(advance.y);
    return true;
}

} // namespace brightwork
NS_EM_END
