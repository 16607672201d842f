/*
 * Asks fontconfig for the installed font that best fits a query and hands back its file path, with
 * the face index for the CJK font. Each public function runs matchSystemFont once and keeps the
 * outcome, found or not, in its own static for the life of the process. Output arguments are
 * written only on success.
 */
#include "EMSystemFontLinux.h"

#include <mutex>

#include <fontconfig/fontconfig.h>

#include "EMCommon.h"

NS_EM_BEGIN

namespace {

struct SystemFontMatch
{
    bool found = false;
    std::string path;
    long faceIndex = 0;
};

SystemFontMatch matchSystemFont(const char* query)
{
    SystemFontMatch out;
    if (!FcInit()) {
        EMLog("system font: fontconfig cannot start");
        return out;
    }
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(query));
    if (!pattern) {
        EMLog("system font: no fontconfig pattern");
        return out;
    }
    // Glyph pages are filled at any pixel size: a bitmap strike would only serve one.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The configuration's rules and then the defaults have to be applied before FcFontMatch, which
    // expects a completed pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    // The match is a separate pattern, so the query can go now, while the match needs its own
    // destroy below.
    FcPatternDestroy(pattern);
    if (!match) {
        EMLog("system font: fontconfig matched no font for %s", query);
        return out;
    }
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    int index = 0;
    // fontconfig returns the nearest font rather than an exact fit, so the outline property is
    // checked again on the result.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file && *file &&
        FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
        // The file text belongs to the match pattern, so it must be copied before that is
        // destroyed.
        out.path = reinterpret_cast<const char*>(file);
        // One file can hold several faces; without an index in the match, face 0 is kept.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
            out.faceIndex = index;
        }
        out.found = true;
    } else {
        EMLog("system font: fontconfig matched no outline font for %s", query);
    }
    FcPatternDestroy(match);
    return out;
}

} // namespace

bool emLocateSystemCJKFont(std::string& path, long& faceIndex)
{
    static std::once_flag once;
    static SystemFontMatch match;
    // Callers arriving at the same time wait here until the one query is done, so the match is
    // complete when read. A font installed later is not noticed until the program restarts.
    std::call_once(once, [] { match = matchSystemFont("sans-serif:lang=zh-cn"); });
    if (!match.found) {
        return false;
    }
    path = match.path;
    faceIndex = match.faceIndex;
    return true;
}

bool emLocateSystemBoldFont(std::string& path)
{
    static std::once_flag once;
    static SystemFontMatch match;
    // Has its own flag and result, so this query runs independently of the CJK one.
    std::call_once(once, [] { match = matchSystemFont("sans-serif:bold"); });
    if (!match.found) {
        return false;
    }
    path = match.path;
    return true;
}

NS_EM_END
