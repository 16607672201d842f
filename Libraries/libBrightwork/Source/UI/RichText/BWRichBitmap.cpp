/*
 * Allocates and frees a glyph's pixels; a refused size or negative border leaves all dimensions 0,
 * so Contains rejects every coordinate.
 */
#include "BWRichBitmap.h"

#include <cstring>

NS_EM_BEGIN
namespace brightwork {

BWRichBitmap::BWRichBitmap(int32_t width, int32_t height, int32_t border)
{
    if (width > 0 && height > 0 && border >= 0) {
        // Widened before multiplying, so the product cannot overflow int32_t.
        m_pixels = new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)];
        std::memset(m_pixels, 0, sizeof(uint32_t) * static_cast<size_t>(width) * static_cast<size_t>(height));
        m_width = width;
        m_height = height;
        m_border = border;
    }
}

BWRichBitmap::~BWRichBitmap()
{
    if (m_ownsPixels) {
        delete[] m_pixels;
    }
}

} // namespace brightwork
NS_EM_END
