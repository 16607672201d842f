// A sprite whose texture is its text rendered with a platform font; every change of text, font,
// size, box or alignment renders a new texture at once, equal values render nothing. Main thread only.
#pragma once

#include <string>

#include "EMFontDefinition.h"
#include "EMLabelAtlas.h"
#include "EMSprite.h"

NS_EM_BEGIN

class EMLabelTTF : public EMSprite, public EMLabelProtocol
{
public:
    EMLabelTTF() {}
    ~EMLabelTTF() override {}

    static EMLabelTTF* create();
    // Centred, top.
    static EMLabelTTF* create(const char* text, const char* fontName, float fontSize);
    static EMLabelTTF* create(const char* text, const char* fontName, float fontSize, const EMExtent& dimensions,
                              EMTextHAlign hAlignment, EMTextVAlign vAlignment);

    bool init() override;
    // Left, top.
    bool initWithStringFontSize(const char* text, const char* fontName, float fontSize);
    bool initWithString(const char* text, const char* fontName, float fontSize, const EMExtent& dimensions,
                        EMTextHAlign hAlignment, EMTextVAlign vAlignment);

    void setString(const char* text) override;
    const char* getString() override { return m_string.c_str(); }

    void setFontName(const char* fontName);
    const char* getFontName() const { return m_fontName.c_str(); }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    void setHorizontalAlignment(EMTextHAlign alignment);
    EMTextHAlign getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(EMTextVAlign alignment);
    EMTextVAlign getVerticalAlignment() const { return m_vAlignment; }
    void setDimensions(const EMExtent& dimensions);
    const EMExtent& getDimensions() const { return m_dimensions; }

    // With scaling, sizes and boxes are multiplied by the director's content scale factor.
    _emFontDefinition makeFontDefinition(bool scaled);

protected:
    void updateTexture();

    EMExtent m_dimensions;
    EMTextHAlign m_hAlignment = kEMTextAlignmentCenter;
    EMTextVAlign m_vAlignment = kEMVerticalTextAlignmentTop;
    std::string m_fontName;
    float m_fontSize = 0.0f;
    std::string m_string;
    bool m_shadowEnabled = false;
    EMExtent m_shadowOffset;
    float m_shadowOpacity = 0.0f;
    float m_shadowBlur = 0.0f;
    bool m_strokeEnabled = false;
    emRgb8 m_strokeColor = {0, 0, 0};
    float m_strokeSize = 0.0f;
    emRgb8 m_textFillColor = {255, 255, 255};
};

NS_EM_END
