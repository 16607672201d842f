/*
 * Computes one output pixel from a pass colour and the pixel already there, in straight 8-bit
 * channels.
 */
#include "BWRichPixelBlender.h"

#include <algorithm>

NS_EM_BEGIN
namespace brightwork {

void BWRichReplaceBlender::Blend(BWRichColor& out, const BWRichColor& source, const BWRichColor&) const
{
    out = source;
}

void BWRichAdditiveBlender::Blend(BWRichColor& out, const BWRichColor& source, const BWRichColor& existing) const
{
    // An empty pixel takes the source unchanged; mixing with its black would turn a red of 200 at
    // alpha 128 into 100.
    if (existing.r == 0 && existing.g == 0 && existing.b == 0 && existing.a == 0) {
        out = source;
        return;
    }
    float k = source.a / 255.0f;
    out.r = static_cast<uint8_t>(existing.r + (source.r - existing.r) * k);
    out.g = static_cast<uint8_t>(existing.g + (source.g - existing.g) * k);
    out.b = static_cast<uint8_t>(existing.b + (source.b - existing.b) * k);
    out.a = static_cast<uint8_t>(std::min(source.a + existing.a, 255));
}

// Red 200 at alpha 51 over 100 gives (10200 + 20400) / 255 = 120. The result keeps the source's
// alpha.
void BWRichAlphaBlender::Blend(BWRichColor& out, const BWRichColor& source, const BWRichColor& existing) const
{
    int a = source.a;
    out.r = static_cast<uint8_t>((source.r * a + existing.r * (255 - a)) / 255.0f);
    out.g = static_cast<uint8_t>((source.g * a + existing.g * (255 - a)) / 255.0f);
    out.b = static_cast<uint8_t>((source.b * a + existing.b * (255 - a)) / 255.0f);
    out.a = source.a;
}

} // namespace brightwork
NS_EM_END
