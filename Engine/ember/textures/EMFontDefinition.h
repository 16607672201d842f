// What rendering a text needs: font, size, alignment, box, fill colour, shadow and stroke. TTF
// labels fill it; EMTexture2D::initWithString turns it into a text bitmap.
#pragma once

#include <cstdint>
#include <string>

#include "EMGeometry.h"
#include "EMRGBAProtocol.h"

NS_EM_BEGIN

typedef enum {
    kEMTextAlignmentLeft = 0,
    kEMTextAlignmentCenter = 1,
    kEMTextAlignmentRight = 2,
} EMTextHAlign;

typedef enum {
    kEMVerticalTextAlignmentTop = 0,
    kEMVerticalTextAlignmentCenter = 1,
    kEMVerticalTextAlignmentBottom = 2,
} EMTextVAlign;

struct _emFontDefinition
{
    _emFontDefinition() {}

    std::string m_fontName;
    int32_t m_fontSize = 0;
    EMTextHAlign m_alignment = kEMTextAlignmentCenter;
    EMTextVAlign m_vertAlignment = kEMVerticalTextAlignmentTop;
    EMExtent m_dimensions = EMExtentZero;
    emRgb8 m_fontFillColor = {255, 255, 255};
    bool m_shadowEnabled = false;
    EMExtent m_shadowOffset = EMExtentZero;
    // Read only while the shadow is enabled.
    float m_shadowBlur = 0.0f;
    float m_shadowOpacity = 0.0f;
    bool m_strokeEnabled = false;
    // Read only while the stroke is enabled.
    emRgb8 m_strokeColor = {0, 0, 0};
    float m_strokeSize = 0.0f;
};

NS_EM_END
