// The rich-text font factory: owns the FreeType library, the pixel blenders and every font
// instance, found by font key. Fonts live until the process ends. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "BWRichGlyphFont.h"
#include "BWSingletonClass.h"

NS_EM_BEGIN
namespace brightwork {

// Style bits of a rich-text font; 1, 2 and 4 only tell keys apart.
enum BWRichFontStyle : uint32_t
{
    BWRichFontStyleBold = 1,
    BWRichFontStyleItalic = 2,
    BWRichFontStyleUnderline = 4,
    BWRichFontStyleBorder = 8,
    BWRichFontStyleShadow = 16,
};

class BWRichFontFactory : public BWSingletonClass<BWRichFontFactory>
{
public:
    // Fills path and face index for the platform's default font; false when there is none.
    using SystemFontLocator = bool (*)(std::string& path, long& faceIndex);

    BWRichFontFactory();
    ~BWRichFontFactory() override;

    BWRichGlyphFont* FindFont(const std::string& key) const;
    // colour 0xAARRGGBB; size in points. Null on failure; a failed key is tried again next time.
    BWRichGlyphFont* CreateFont(const std::string& key, const std::string& fontName, uint32_t color, unsigned size,
                                uint32_t style, long faceIndex = 0);
    std::string ResolveFontPath(const std::string& fontName) const;
    const BWRichPixelBlender* GetBlender(int32_t index) const;
    void Purge();

    static const char* GetSystemFontDirectory() { return "/System/Library/Fonts/Cache/"; }
    static const char* GetDefaultFontName() { return "STHeiti-Medium.ttc"; }

    // Points to pixels for new faces; the UI system sets it once at start.
    void SetUIScale(float scale) { m_uiScale = scale > 0.0f ? scale : 1.0f; }
    float GetUIScale() const { return m_uiScale; }
    // The platform layer maps the logical system font to a real file and face index.
    void SetSystemFontLocator(SystemFontLocator locator) { m_systemFontLocator = locator; }
    size_t GetFontCount() const { return m_fonts.size(); }
    // Changes whenever fonts may have been deleted (a purge, a factory made or destroyed), so a
    // holder of font pointers knows to let go of them.
    static uint32_t GetGeneration() { return s_generation; }

private:
    std::map<std::string, BWRichGlyphFont*> m_fonts;
    BWRichPixelBlender* m_blenders[3] = {nullptr, nullptr, nullptr};
    FT_Library m_library = nullptr;
    float m_uiScale = 1.0f;
    SystemFontLocator m_systemFontLocator = nullptr;
    // The locator answers once; later fonts reuse the match.
    mutable bool m_systemFontLocated = false;
    mutable std::string m_systemFontPath;
    mutable long m_systemFontIndex = 0;
    static inline uint32_t s_generation = 0;
};

} // namespace brightwork
NS_EM_END
