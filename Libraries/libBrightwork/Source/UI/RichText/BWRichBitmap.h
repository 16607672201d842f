// An RGBA glyph bitmap with a one-pixel border ring that outline and shadow passes may paint into.
// Main thread.
#pragma once

#include <cstdint>

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace brightwork {

class BWRichBitmap
{
public:
    // Zeroed pixels; a non-positive size gives no pixels.
    BWRichBitmap(int32_t width, int32_t height, int32_t border);
    ~BWRichBitmap();
    BWRichBitmap(const BWRichBitmap&) = delete;
    BWRichBitmap& operator=(const BWRichBitmap&) = delete;

    // x and y count from the inner top-left corner; the ring itself is inside.
    bool Contains(int32_t x, int32_t y) const
    {
        return x + m_border >= 0 && x + m_border < m_width && y + m_border >= 0 && y + m_border < m_height;
    }
    // No bounds check: callers check with Contains.
    void SetPixel(int32_t x, int32_t y, uint32_t value) { m_pixels[(x + m_border) + m_width * (y + m_border)] = value; }
    uint32_t GetPixel(int32_t x, int32_t y) const { return m_pixels[(x + m_border) + m_width * (y + m_border)]; }

    uint32_t* GetPixels() const { return m_pixels; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetBorder() const { return m_border; }
    int32_t GetInnerWidth() const { return m_width - 2 * m_border; }
    int32_t GetInnerHeight() const { return m_height - 2 * m_border; }

private:
    uint32_t* m_pixels = nullptr; // bytes R, G, B, A in memory order, rows from the top
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_border = 0;
    bool m_ownsPixels = true;
};

} // namespace brightwork
NS_EM_END
