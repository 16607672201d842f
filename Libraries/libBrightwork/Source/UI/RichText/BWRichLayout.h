// The typesetter of one rich label: the style stack of "font" elements, the glyph font of each style,
// the drawables in document order, line breaking at the wrap width, line metrics, the content size
// within the label's limits and every element's position. Glyph metrics are pixels; everything else
// is points (pixels = points x UI scale). Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BWRichElement.h"

NS_EM_BEGIN
namespace brightwork {

class BWRichGlyphFont;
class BWRichLabel;

struct BWRichStyle
{
    uint32_t color = 0xFFFFFFFF; // 0xAARRGGBB
    uint32_t style = 0;          // BWRichFontStyle bits
    uint32_t size = 18;          // points
    std::string fontFile = "STHeiti-Medium.ttc";

    bool operator==(const BWRichStyle& o) const
    {
        return color == o.color && style == o.style && size == o.size && fontFile == o.fontFile;
    }
    bool operator!=(const BWRichStyle& o) const { return !(*this == o); }
};

// One committed line, in points.
struct BWRichLineMetrics
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t descent = 0;
};

class BWRichLayout
{
public:
    // A limit that is no limit.
    static constexpr float kNoLimit = 2147483648.0f;

    // The label may be null: every label value then takes its default.
    explicit BWRichLayout(BWRichLabel* label);
    BWRichLayout(const BWRichLayout&) = delete;
    BWRichLayout& operator=(const BWRichLayout&) = delete;

    void Reset();
    void LayoutRoot(BWRichElement* root);

    void PushStyle();
    void PopStyle();
    // For change: the fonts look at the style again at their next call.
    BWRichStyle& GetCurrentStyle();
    // For reading only.
    const BWRichStyle& ReadCurrentStyle() const { return m_styleDepth == 0 ? m_baseStyle : m_styles[m_styleDepth - 1]; }
    void AddDrawable(BWRichElement* element)
    {
        element->CacheLayoutKinds();
        m_drawables.push_back(element);
    }
    // Null when no font can be made for the current style; a failed key is tried again next call.
    BWRichGlyphFont* GetCurrentFont()
    {
        // Asked once per glyph: the font of the last glyph, while the style has not been touched since.
        const BWRichStyle& style = ReadCurrentStyle();
        if (m_currentFont && m_currentKeySerial == m_styleSerial && m_currentKeyStyle.color == style.color &&
            m_currentKeyStyle.style == style.style && m_currentKeyStyle.size == style.size) {
            return m_currentFont;
        }
        return FindOrCreateFont(style, style.fontFile, m_currentFont, m_currentKey, m_currentKeyStyle,
                                m_currentKeySerial);
    }
    BWRichGlyphFont* GetFallbackFont();
    BWRichLabel* GetLabel() const { return m_label; }

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetMinWidth() const;
    float GetMaxWidth() const;
    float GetMinHeight() const;
    float GetMaxHeight() const;

    const std::vector<BWRichElement*>& GetDrawables() const { return m_drawables; }
    const std::vector<std::vector<BWRichElement*>>& GetLines() const { return m_lines; }
    const std::vector<BWRichLineMetrics>& GetLineMetrics() const { return m_lineMetrics; }
    const BWRichStyle& GetBaseStyle() const { return m_baseStyle; }

    // The UI system's scale, 1 while there is no UI system (none is made for asking).
    static float UIScale();
    static std::string MakeFontKey(const std::string& fontFile, uint32_t style, uint32_t size, uint32_t color);

private:
    BWRichGlyphFont* FindOrCreateFont(const BWRichStyle& style, const std::string& fontFile, BWRichGlyphFont*& font,
                                      std::string& key, BWRichStyle& keyStyle, uint32_t& keySerial);
    // Forgets every font pointer once the factory may have deleted fonts.
    void DropStaleFonts();
    void BreakLines();
    // False when no further line fits under the maximum height.
    bool CommitLine(std::vector<BWRichElement*>& line, int32_t& penX);
    void ComputeSize();
    void PositionLines();
    int32_t GetStartX(int32_t lineWidth, int h) const;
    int32_t GetStartY(int v) const;
    float Scale() const;
    // value / UI scale
    float PixelsToPoints(int32_t value) const
    {
        return m_scaleIsPowerOfTwo ? static_cast<float>(value) * m_inverseScale : static_cast<float>(value) / m_scale;
    }

    std::vector<BWRichElement*> m_drawables;
    std::vector<std::vector<BWRichElement*>> m_lines;
    std::vector<BWRichLineMetrics> m_lineMetrics;
    // The style stack is the first m_styleDepth entries; popped entries stay so that pushing
    // again reuses their file name's storage.
    std::vector<BWRichStyle> m_styles;
    size_t m_styleDepth = 0;
    // The working line of BreakLines and the storage of emptied lines, kept between layouts.
    std::vector<BWRichElement*> m_workLine;
    std::vector<std::vector<BWRichElement*>> m_spareLines;
    BWRichStyle m_baseStyle;
    float m_width = 0.0f;
    float m_height = 0.0f;
    BWRichGlyphFont* m_currentFont = nullptr;
    std::string m_currentKey;
    BWRichStyle m_currentKeyStyle; // the style m_currentKey was made from
    uint32_t m_currentKeySerial = 0;
    BWRichGlyphFont* m_fallbackFont = nullptr;
    std::string m_fallbackKey;
    BWRichStyle m_fallbackKeyStyle;
    uint32_t m_fallbackKeySerial = 0;
    // Raised whenever the current style may change: push, pop, reset and every access for change.
    uint32_t m_styleSerial = 1;
    // The fonts this layout switched to lately, so switching back (a "font" element ends) needs no
    // key format and no factory look-up.
    struct RecentFont
    {
        BWRichStyle style; // with the file the key was made from
        std::string key;
        BWRichGlyphFont* font = nullptr;
    };
    static constexpr size_t kRecentFonts = 4;
    RecentFont m_recentFonts[kRecentFonts];
    size_t m_nextRecentFont = 0;
    uint32_t m_fontGeneration = 0;
    BWRichLabel* m_label = nullptr;
    int32_t m_widest = 0;
    int32_t m_total = 0;
    float m_scale = 1.0f; // the UI scale of the running layout
    // Scales 1 and 2 divide as a multiplication by their exact reciprocal, to the same bits.
    float m_inverseScale = 1.0f;
    bool m_scaleIsPowerOfTwo = true;
};

} // namespace brightwork
NS_EM_END
