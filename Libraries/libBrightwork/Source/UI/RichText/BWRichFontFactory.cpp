/*
 * Builds rich-text fonts on request and keeps them by key until a purge. A request for a new key
 * checks that a glyph cell fits a page, turns the font name into a file path, opens a face there,
 * gives it one or two paint passes according to the style, and stores the glyph font that wraps
 * it. The generation counter rises when the factory starts and at each purge, destruction
 * included, so a holder of font pointers can tell that they are stale.
 */
#include "BWRichFontFactory.h"

#include "BWLog.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceManager.h"
#include "EMSystemFontLinux.h"

NS_EM_BEGIN
namespace brightwork {

namespace {
const int32_t kPageSize = 512;
const int32_t kMaxPages = 2147483647;
const uint8_t kShadeAlpha = 204;
} // namespace

BWRichFontFactory::BWRichFontFactory()
{
    ++s_generation;
    m_blenders[0] = new BWRichReplaceBlender();
    m_blenders[1] = new BWRichAdditiveBlender();
    m_blenders[2] = new BWRichAlphaBlender();
    m_systemFontLocator = emLocateSystemCJKFont;
    if (FT_Init_FreeType(&m_library) != 0) {
        BW_LOG_ERROR("rich text: FreeType cannot start");
        m_library = nullptr;
    }
}

BWRichFontFactory::~BWRichFontFactory()
{
    // FT_Done_FreeType also destroys the faces still open in its library, so the fonts, which own
    // their faces, have to be deleted before it runs.
    Purge();
    for (BWRichPixelBlender*& blender : m_blenders) {
        delete blender;
        blender = nullptr;
    }
    if (m_library) {
        FT_Done_FreeType(m_library);
    }
}

BWRichGlyphFont* BWRichFontFactory::FindFont(const std::string& key) const
{
    if (key.empty()) {
        return nullptr;
    }
    auto it = m_fonts.find(key);
    return it == m_fonts.end() ? nullptr : it->second;
}

BWRichGlyphFont* BWRichFontFactory::CreateFont(const std::string& key, const std::string& fontName, uint32_t color,
                                               unsigned size, uint32_t style, long faceIndex)
{
    if (key.empty()) {
        return nullptr;
    }
    // The key alone decides: for a known key the other arguments are ignored and the existing font
    // comes back.
    if (BWRichGlyphFont* known = FindFont(key)) {
        return known;
    }
    // A cell wider than a page minus its 2-pixel frame leaves a page with no cell, and every glyph
    // request would then make another 1 MiB page; checked in floating point before any cast.
    unsigned margin = (style & BWRichFontStyleBorder) ? 2 : ((style & BWRichFontStyleShadow) ? 1 : 0);
    double pixels = static_cast<double>(size) * m_uiScale;
    // With a border the limit is 509: 508 pixels, margin 2 and frame 2 make one cell of exactly
    // 512. The negated comparison also turns away a NaN.
    if (!(pixels < static_cast<double>(kPageSize - 2 - margin + 1))) {
        BW_LOG_ERROR("rich text: font size %u is too large for a glyph page", size);
        return nullptr;
    }
    std::string path = ResolveFontPath(fontName);
    if (path.empty()) {
        return nullptr;
    }
    // An empty name and an unresolved one both end at this logical path. The located file then
    // replaces the caller's face index too; if nothing is located, the logical path itself is
    // tried.
    if (path == std::string(GetSystemFontDirectory()) + GetDefaultFontName()) {
        if (!m_systemFontLocated && m_systemFontLocator) {
            m_systemFontLocated = m_systemFontLocator(m_systemFontPath, m_systemFontIndex);
        }
        if (m_systemFontLocated) {
            path = m_systemFontPath;
            faceIndex = m_systemFontIndex;
        }
    }
    BWRichFace* face = BWRichFace::Create(m_library, path, faceIndex, static_cast<float>(size),
                                          static_cast<float>(size));
    if (!face) {
        return nullptr;
    }
    BWRichPassParams text;
    text.color = BWRichColor{static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                             static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 24)};
    BWRichPassParams shade;
    shade.color = BWRichColor{0, 0, 0, kShadeAlpha};
    shade.blender = 0;
    // Passes paint in the order they are added, so the shade goes down first and the text is added
    // onto it. With both style bits set the border wins.
    if (style & BWRichFontStyleBorder) {
        shade.outline = 1;
        // 64 is one pixel in FreeType's 26.6 fixed-point units.
        shade.width = 64;
        face->AddPass(shade);
        text.blender = 1;
        face->AddPass(text);
    } else if (style & BWRichFontStyleShadow) {
        shade.offsetX = 1;
        shade.offsetY = -1;
        face->AddPass(shade);
        text.blender = 1;
        face->AddPass(text);
    } else {
        text.blender = 0;
        face->AddPass(text);
    }
    BWRichGlyphFont* font = new BWRichGlyphFont(face, kPageSize, kPageSize, kMaxPages);
    m_fonts[key] = font;
    return font;
}

std::string BWRichFontFactory::ResolveFontPath(const std::string& fontName) const
{
    std::string result = std::string(GetSystemFontDirectory()) + GetDefaultFontName();
    if (fontName.empty()) {
        return result;
    }
    const EMResourceInfo* info = EMResourceManager::sharedResourceManager()->findResource(fontName.c_str());
    // An unknown resource, or a source path that fails the relative-name check, falls back to the
    // system font.
    if (!info || !EMPlatformFileUtils::isSafeRelativeName(info->sourcePath.c_str())) {
        return result;
    }
    EMPlatformFileUtils* files = EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
    // The package directory is looked at before the bundle, so a file present in both is taken
    // from the package.
    std::string candidate = files->getResourceRootPath() + files->getPackageDirectory(5) + info->sourcePath;
    if (files->isFileExist(candidate.c_str())) {
        return candidate;
    }
    candidate = files->getBundleRootPath() + info->sourcePath;
    if (files->isFileExist(candidate.c_str())) {
        return candidate;
    }
    return result;
}

const BWRichPixelBlender* BWRichFontFactory::GetBlender(int32_t index) const
{
    if (index < 0 || index > 2) {
        return nullptr;
    }
    return m_blenders[index];
}

void BWRichFontFactory::Purge()
{
    ++s_generation;
    for (auto& entry : m_fonts) {
        delete entry.second;
    }
    m_fonts.clear();
}

} // namespace brightwork
NS_EM_END
