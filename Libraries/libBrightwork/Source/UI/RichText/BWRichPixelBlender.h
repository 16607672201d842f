// The three ways a render pass combines its colour with a glyph bitmap's pixel: replace,
// additive (text over a border or shadow) and alpha. Stateless; shared by every font.
#pragma once

#include <cstdint>

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace brightwork {

// Bytes R, G, B, A.
struct BWRichColor
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

class BWRichPixelBlender
{
public:
    virtual ~BWRichPixelBlender() = default;
    virtual void Blend(BWRichColor& out, const BWRichColor& source, const BWRichColor& existing) const = 0;
};

class BWRichReplaceBlender : public BWRichPixelBlender
{
public:
    void Blend(BWRichColor& out, const BWRichColor& source, const BWRichColor& existing) const override;
};

class BWRichAdditiveBlender : public BWRichPixelBlender
{
public:
    void Blend(BWRichColor& out, const BWRichColor& source, const BWRichColor& existing) const override;
};

class BWRichAlphaBlender : public BWRichPixelBlender
{
public:
    void Blend(BWRichColor& out, const BWRichColor& source, const BWRichColor& existing) const override;
};

} // namespace brightwork
NS_EM_END
