// Value types of the view toolkit: colours, fonts, the text measure the labels lay out by, and the
// event handed with touches and control actions. Main thread only, but for UIColor and UIFont,
// which are plain values.
#pragma once

#include "EMGeometry.h"
#include "emColorTypes.h"

#include <string>

NS_EM_BEGIN

// A colour of components 0...1; the toolkit's texts give them as RGB out of 255.
class UIColor
{
public:
    UIColor() {}
    UIColor(float r, float g, float b, float a) : m_rgba{ r, g, b, a } {}
    static UIColor colorWithRed(float r, float g, float b, float alpha) { return UIColor(r, g, b, alpha); }
    // Components out of 255 (the form every caller uses).
    static UIColor colorWithRGB255(int r, int g, int b, float alpha = 1.0f)
    {
        return UIColor(r / 255.0f, g / 255.0f, b / 255.0f, alpha);
    }
    static UIColor clearColor() { return UIColor(0, 0, 0, 0); }
    static UIColor whiteColor() { return UIColor(1, 1, 1, 1); }
    static UIColor blackColor() { return UIColor(0, 0, 0, 1); }
    static UIColor grayColor() { return UIColor(0.5f, 0.5f, 0.5f, 1); }
    static UIColor redColor() { return UIColor(1, 0, 0, 1); }
    UIColor colorWithAlphaComponent(float alpha) const { return UIColor(m_rgba.r, m_rgba.g, m_rgba.b, alpha); }

    const emRgbaF& rgba() const { return m_rgba; }
    operator const emRgbaF&() const { return m_rgba; }
    bool operator==(const UIColor& o) const
    {
        return m_rgba.r == o.m_rgba.r && m_rgba.g == o.m_rgba.g && m_rgba.b == o.m_rgba.b && m_rgba.a == o.m_rgba.a;
    }
    bool operator!=(const UIColor& o) const { return !(*this == o); }

private:
    emRgbaF m_rgba = { 0, 0, 0, 0 };
};

// A font by name and point size. The system font is the platform's CJK sans (it has the Latin
// letters too); "Helvetica-Bold" and any name ending in "-Bold" are the bold sans.
class UIFont
{
public:
    UIFont() {}
    static UIFont systemFontOfSize(float size) { return UIFont(std::string(), size); }
    static UIFont boldSystemFontOfSize(float size) { return UIFont("Helvetica-Bold", size); }
    static UIFont fontWithName(const std::string& name, float size) { return UIFont(name, size); }
    UIFont fontWithSize(float size) const { return UIFont(m_name, size); }

    const std::string& fontName() const { return m_name; }
    float pointSize() const { return m_size; }
    bool isBold() const;
    // The font file the text raster opens; empty when the platform has none.
    std::string filePath() const;
    bool operator==(const UIFont& o) const { return m_name == o.m_name && m_size == o.m_size; }
    bool operator!=(const UIFont& o) const { return !(*this == o); }

private:
    UIFont(const std::string& name, float size) : m_name(name), m_size(size) {}
    std::string m_name;
    float m_size = 17.0f;
};

// Text sizes as the labels lay text out: the width on one line, and the height wrapped at a width
// (words move to the next line, ideographs break anywhere), both rounded up to whole points.
class UITextMeasure
{
public:
    static float singleLineWidth(const std::string& text, const UIFont& font);
    // 0 for no text or a width of 0 or less.
    static float wrappedHeight(const std::string& text, const UIFont& font, float width);
    // Height of one line of the font.
    static float lineHeight(const UIFont& font);
    // Wrapped size (width of the widest line) at a width; lines beyond maxLines (0: all) are cut.
    static EMExtent wrappedSize(const std::string& text, const UIFont& font, float width, int maxLines);

    // Layout tests measure with a fixed advance: a character from U+2E80 up is one size wide, any
    // other UTF-16 unit half a size, a line 1.2 sizes high; wrapping and rounding as above.
    static void setFixedAdvance(bool on);
    static bool fixedAdvance();
};

// The event that travels with touches and control actions; this platform sends touches one by one.
class UIEvent
{
public:
    double timestamp = 0;
};

NS_EM_END
