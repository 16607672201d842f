// Linux text rendering behind EMImage::initWithString and emMeasureMultilineText: fontconfig
// resolves the font name, FreeType measures and rasterises, and the result is premultiplied RGBA.
// FreeType and the face cache are not thread-safe, so one mutex serialises every call.
#include "EMImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "EMCommon.h"

NS_EM_BEGIN

namespace {

// Held from faceFor until the last glyph is read. Cached faces are shared, and each has one
// current size and one glyph slot, so releasing the mutex earlier would let another thread resize
// the face under a half-built layout.
std::mutex gTextMutex;
// Null until the first faceFor call with a positive size. A failed start puts it back to null, so
// the next call tries again.
FT_Library gLibrary = nullptr;
// Font file per requested family and face per file; both live for the process.
std::map<std::string, std::string> gFontPaths;
// Keyed by file and not by family, so two names that resolve to one file share a face.
std::map<std::string, FT_Face> gFaces;

// "fonts/Marker Felt.ttf" asks for the family "Marker Felt".
std::string familyFromName(const char* fontName)
{
    std::string name = fontName ? fontName : "";
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    // Only the last dot counts, so "fonts/a.b.ttf" gives "a.b". A dot in first place is kept,
    // because cutting there would leave an empty name.
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return name;
}

// The file of the best match for `family`; with `exact`, only when the match really carries that
// family or full name (fontconfig always answers something).
std::string matchFont(const std::string& family, bool exact)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) {
        return std::string();
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions first: the configured aliases and rules, then
    // defaults for whatever the pattern still leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return std::string();
    }
    // Without `exact` the match is accepted here and both loops are skipped. With it, a font can
    // list several names, for instance one per language, so each index is tried until fontconfig
    // reports no more.
    bool accepted = !exact;
    FcChar8* value = nullptr;
    for (int i = 0; exact && !accepted && FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        accepted = strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0;
    }
    for (int i = 0; exact && !accepted && FcPatternGetString(match, FC_FULLNAME, i, &value) == FcResultMatch; ++i) {
        accepted = strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0;
    }
    std::string path;
    // The string belongs to `match`, so it is copied into `path` before the pattern is destroyed.
    if (accepted && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) {
        path = reinterpret_cast<const char*>(value);
    }
    FcPatternDestroy(match);
    return path;
}

// The face for the font name at the pixel size, or the system sans font when the platform has no
// such font; null when neither exists. Caller holds gTextMutex.
FT_Face faceFor(const char* fontName, int32_t fontSize)
{
    if (fontSize <= 0) {
        return nullptr;
    }
    if (!gLibrary) {
        if (!FcInit() || FT_Init_FreeType(&gLibrary) != 0) {
            gLibrary = nullptr;
            EMLog("EMImage: font system unavailable");
            return nullptr;
        }
    }
    std::string family = familyFromName(fontName);
    auto known = gFontPaths.find(family);
    std::string path;
    // A readable absolute path skips the family table. An unreadable one falls through to the
    // lookup by name, so "/x/Foo.ttf" then searches for the family "Foo".
    if (fontName && fontName[0] == '/' && access(fontName, R_OK) == 0) {
        // An absolute path is a font file already (the system font locator answers with one).
        path = fontName;
    } else if (known != gFontPaths.end()) {
        path = known->second;
    } else {
        path = family.empty() ? std::string() : matchFont(family, true);
        if (path.empty()) {
            path = matchFont("sans", false);
        }
        // An empty path is stored as well, so a family for which even the sans fallback failed is
        // not searched again.
        gFontPaths[family] = path;
    }
    if (path.empty()) {
        return nullptr;
    }
    FT_Face face = nullptr;
    auto cached = gFaces.find(path);
    if (cached != gFaces.end()) {
        face = cached->second;
    } else {
        // Opens the first face in the file. A failure is not cached, so a later request for the
        // same path tries to open it again.
        if (FT_New_Face(gLibrary, path.c_str(), 0, &face) != 0) {
            EMLog("EMImage: cannot open font file %s", path.c_str());
            return nullptr;
        }
        gFaces[path] = face;
    }
    // The size is state on the shared face, so it is set on each call, cached face or not;
    // otherwise the text would come out at the size of the previous caller. A width of 0 means the
    // same as the height.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(fontSize)) != 0) {
        return nullptr;
    }
    return face;
}

// Turns NUL-terminated UTF-8 into code points, with U+FFFD for a stray continuation byte or a
// sequence that breaks off. The bytes E2 82 AC go 0x2, 0x82, 0x20AC. `text` must not be null; both
// public entry points check that first.
std::vector<uint32_t> decodeUTF8(const char* text)
{
    std::vector<uint32_t> out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        uint32_t c = *s;
        int extra = 0;
        if (c >= 0xF0 && c < 0xF8) { c &= 0x07; extra = 3; }
        else if (c >= 0xE0) { c &= 0x0F; extra = 2; }
        else if (c >= 0xC0) { c &= 0x1F; extra = 1; }
        else if (c >= 0x80) { c = 0xFFFD; }
        ++s;
        for (int i = 0; i < extra; ++i) {
            // The offending byte is left unread, so it is decoded on its own in the next round.
            // This also keeps the loop from stepping over the terminating NUL when the text ends
            // inside a sequence.
            if ((*s & 0xC0) != 0x80) {
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (*s & 0x3F);
            ++s;
        }
        out.push_back(c);
    }
    return out;
}

// One per code point, at the same index as in the decoded text. The advance stays 0 for a line
// feed and for a glyph that fails to load.
struct Glyph
{
    FT_UInt index = 0;
    FT_Pos advance = 0; // 26.6
};

// A half-open range [begin, end) of indices into the decoded text; begin == end is an empty line
// that still takes up one line height.
struct Line
{
    size_t begin = 0;
    size_t end = 0;
    FT_Pos width = 0; // 26.6, trailing spaces excluded
};

// Measures and breaks text for a face at its current size. The face must already be sized, since
// the constructor reads the advances and line metrics once. Measuring and drawing both go through
// this class, so they share the same advances, kerning and break rules.
class Layout
{
public:
    Layout(FT_Face face, const std::vector<uint32_t>& text) : m_face(face), m_text(text)
    {
        m_glyphs.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            // A tab takes the glyph and the advance of a space; there are no tab stops.
            uint32_t c = text[i] == '\t' ? ' ' : text[i];
            m_glyphs[i].index = FT_Get_Char_Index(face, c);
            if (c != '\n' && FT_Load_Glyph(face, m_glyphs[i].index, FT_LOAD_DEFAULT) == 0) {
                m_glyphs[i].advance = face->glyph->advance.x;
            }
        }
        m_lineHeight = int32_t(std::lround(face->size->metrics.height / 64.0));
        m_ascender = int32_t(std::lround(face->size->metrics.ascender / 64.0));
    }

    // Width of [begin, end) with kerning, trailing spaces excluded.
    FT_Pos width(size_t begin, size_t end) const
    {
        while (end > begin && isSpace(end - 1)) {
            --end;
        }
        FT_Pos pen = 0;
        for (size_t i = begin; i < end; ++i) {
            pen += m_glyphs[i].advance + kerning(begin, i);
        }
        return pen;
    }

    // Adjustment between glyph i and the one before it, in 26.6. The first glyph of a line gets
    // none, because its predecessor sits on another line; hence the line start is a parameter.
    FT_Pos kerning(size_t lineBegin, size_t i) const
    {
        if (i == lineBegin || !FT_HAS_KERNING(m_face)) {
            return 0;
        }
        FT_Vector k = {0, 0};
        FT_Get_Kerning(m_face, m_glyphs[i - 1].index, m_glyphs[i].index, FT_KERNING_DEFAULT, &k);
        return k.x;
    }

    bool isSpace(size_t i) const { return m_text[i] == ' ' || m_text[i] == '\t'; }

    // Visual lines of the paragraph [begin, end) word-wrapped to maxWidth (26.6); a word wider
    // than the line is cut between characters.
    void wrap(size_t begin, size_t end, double maxWidth, std::vector<Line>& out) const
    {
        // An empty paragraph still yields a line, so blank lines keep their height.
        if (begin == end) {
            out.push_back(Line{begin, end, 0});
            return;
        }
        size_t i = begin;
        while (i < end) {
            size_t lineBegin = i;
            // Index of the latest space seen on this line; SIZE_MAX means there has been none yet.
            size_t lastBreak = SIZE_MAX;
            FT_Pos pen = 0;
            size_t j = lineBegin;
            size_t lineEnd = end;
            size_t next = end;
            for (; j < end; ++j) {
                FT_Pos step = m_glyphs[j].advance + kerning(lineBegin, j);
                // Spaces never trigger a break themselves. They may run past the edge, which does
                // no harm because width() leaves trailing spaces out.
                if (isSpace(j)) {
                    lastBreak = j;
                    pen += step;
                    continue;
                }
                // With 10-pixel glyphs and a limit of 35, "ab cd" overflows at c (40), so the line
                // is [0, 2) and the next starts at 3. "abcde" has no space and is cut before d.
                // Requiring j > lineBegin lets a single glyph wider than the limit stand alone, so
                // the outer loop moves forward.
                if (double(pen + step) > maxWidth && j > lineBegin) {
                    if (lastBreak != SIZE_MAX) {
                        lineEnd = lastBreak;
                        next = lastBreak + 1;
                    } else {
                        lineEnd = j;
                        next = j;
                    }
                    break;
                }
                pen += step;
            }
            while (next < end && isSpace(next) && next != lineEnd) {
                ++next;
            }
            // Measured again over the final range, because `pen` may include spaces or part of a
            // word that moved to the next line.
            out.push_back(Line{lineBegin, lineEnd, width(lineBegin, lineEnd)});
            i = next;
        }
    }

    // Each line feed starts a paragraph; every paragraph is wrapped. maxLines caps the lines per
    // paragraph (the constraint height), 0 = no cap.
    std::vector<Line> lines(double maxWidth, size_t maxLines) const
    {
        std::vector<Line> all;
        size_t start = 0;
        // Runs one step past the end so that the last paragraph is closed too. Empty text
        // therefore gives one empty line, and "a\n" gives two lines.
        for (size_t i = 0; i <= m_text.size(); ++i) {
            if (i == m_text.size() || m_text[i] == '\n') {
                std::vector<Line> para;
                wrap(start, i, maxWidth, para);
                if (maxLines > 0 && para.size() > maxLines) {
                    para.resize(maxLines);
                }
                all.insert(all.end(), para.begin(), para.end());
                start = i + 1;
            }
        }
        return all;
    }

    const Glyph& glyph(size_t i) const { return m_glyphs[i]; }
    int32_t lineHeight() const { return m_lineHeight; }
    int32_t ascender() const { return m_ascender; }

private:
    FT_Face m_face;
    // A reference, not a copy: the decoded vector has to outlive the layout.
    const std::vector<uint32_t>& m_text;
    std::vector<Glyph> m_glyphs;
    int32_t m_lineHeight = 0;
    int32_t m_ascender = 0;
};

// Stands for "unconstrained", in pixels. It is far wider than real text, yet times 64 it still
// fits a double exactly.
const double kNoLimit = 2147483648.0;

// Size in whole pixels of the wrapped text, without stroke or shadow margins. A constraint of 0 or
// less means no limit in that direction.
void measure(const Layout& layout, float constraintWidth, float constraintHeight, int32_t& outW, int32_t& outH)
{
    double maxWidth = constraintWidth > 0 ? double(constraintWidth) * 64.0 : kNoLimit * 64.0;
    double maxHeight = constraintHeight > 0 ? double(constraintHeight) : kNoLimit;
    size_t maxLines = 0;
    if (layout.lineHeight() > 0 && maxHeight < kNoLimit) {
        // A height of 50 with 20-pixel lines allows 2 lines. At least one is kept even when the
        // height is below a single line, because 0 would mean no cap.
        maxLines = std::max<size_t>(1, size_t(maxHeight / layout.lineHeight()));
    }
    std::vector<Line> lines = layout.lines(maxWidth, maxLines);
    FT_Pos widest = 0;
    for (const Line& l : lines) {
        widest = std::max(widest, l.width);
    }
    // Rounds 26.6 up to whole pixels, so 641 units give 11 and the widest line is not cut.
    outW = int32_t((widest + 63) / 64);
    outH = int32_t(lines.size()) * layout.lineHeight();
}

// Coverage `src` (pitch bytes per row) laid "over" the layer at (x, y).
void blit(std::vector<float>& layer, int32_t w, int32_t h, const FT_Bitmap& bm, int32_t x, int32_t y)
{
    for (unsigned row = 0; row < bm.rows; ++row) {
        int32_t ty = y + int32_t(row);
        if (ty < 0 || ty >= h) {
            continue;
        }
        const unsigned char* src = bm.buffer + int32_t(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; ++col) {
            int32_t tx = x + int32_t(col);
            if (tx < 0 || tx >= w || src[col] == 0) {
                continue;
            }
            float a = src[col] / 255.0f;
            float& d = layer[size_t(ty) * w + tx];
            // Glyphs that overlap build up without exceeding 1: coverage 0.5 over 0.5 gives 0.75.
            d = a + d * (1.0f - a);
        }
    }
}

// Three passes of a box filter, each horizontal and then vertical, which comes close to a Gaussian
// blur. Samples outside the layer count as 0 while the divisor stays 2 * radius + 1, so the result
// fades towards the edges. The cost grows with the radius.
void boxBlur(std::vector<float>& layer, int32_t w, int32_t h, int32_t radius)
{
    std::vector<float> tmp(layer.size());
    float norm = 1.0f / float(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                float s = 0;
                for (int32_t k = -radius; k <= radius; ++k) {
                    int32_t xx = x + k;
                    if (xx >= 0 && xx < w) s += layer[size_t(y) * w + xx];
                }
                tmp[size_t(y) * w + x] = s * norm;
            }
        }
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                float s = 0;
                for (int32_t k = -radius; k <= radius; ++k) {
                    int32_t yy = y + k;
                    if (yy >= 0 && yy < h) s += tmp[size_t(yy) * w + x];
                }
                layer[size_t(y) * w + x] = s * norm;
            }
        }
    }
}

// Clamps before scaling, because a value outside 0..1 would not fit the byte; 0.5 becomes 128.
unsigned char toByte(float v)
{
    v = std::min(1.0f, std::max(0.0f, v));
    return (unsigned char)std::lround(v * 255.0f);
}

} // namespace

// Uses the same measuring step as initWithString, but that function adds its stroke and shadow
// margins on top, so its bitmap can be larger than this extent. Null text, a size of 0 or less, or
// no usable font gives the zero extent.
EMExtent emMeasureMultilineText(const char* text, const char* fontName, int32_t fontSize, float constraintWidth,
                                float constraintHeight)
{
    if (!text) {
        return EMExtentZero;
    }
    std::lock_guard<std::mutex> lock(gTextMutex);
    FT_Face face = faceFor(fontName, fontSize);
    if (!face) {
        return EMExtentZero;
    }
    std::vector<uint32_t> cps = decodeUTF8(text);
    Layout layout(face, cps);
    int32_t w = 0, h = 0;
    measure(layout, constraintWidth, constraintHeight, w, h);
    return EMExtent(float(w), float(h));
}

// Measures the text, settles the bitmap size and margins, draws fill and stroke coverage into
// separate float layers, derives the shadow from both, and combines them into bytes at the end.
// Returns false for null text, no font, an empty or oversized bitmap, or failed allocation.
bool EMImage::initWithString(const char* text, int32_t width, int32_t height, emImageTextAlign align,
                             const char* fontName, int32_t fontSize, float fillR, float fillG, float fillB,
                             bool shadowEnabled, float shadowOffsetX, float shadowOffsetY, float shadowOpacity,
                             float shadowBlur, bool strokeEnabled, float strokeR, float strokeG, float strokeB,
                             float strokeSize)
{
    if (!text) {
        return false;
    }
    std::lock_guard<std::mutex> lock(gTextMutex);
    FT_Face face = faceFor(fontName, fontSize);
    if (!face) {
        EMLog("EMImage: no font for %s", fontName ? fontName : "(null)");
        return false;
    }
    std::vector<uint32_t> cps = decodeUTF8(text);
    Layout layout(face, cps);
    int32_t textW = 0, textH = 0;
    measure(layout, float(width), float(height), textW, textH);

    int32_t vStart = 0;
    if (height > textH) {
        // The alignment packs two codes: bits 4 to 7 are vertical (1 top, 3 centre, otherwise
        // bottom) and the low four bits are horizontal (2 right, 3 centre, otherwise left). 0x33
        // centres both ways.
        int vCode = (align >> 4) & 0x0F;
        if (vCode == 1) vStart = 0;
        else if (vCode == 3) vStart = (height - textH) / 2;
        else vStart = height - textH;
    }
    // The requested size is a minimum here: text that measures larger enlarges the bitmap.
    int32_t bitmapW = (width > textW && width > 0) ? width : textW;
    int32_t bitmapH = (height > textH && height > 0) ? height : textH;

    int32_t strokeMargin = strokeEnabled ? int32_t(std::ceil(strokeSize)) : 0;
    int32_t hMargin = strokeMargin;
    int32_t vMargin = strokeMargin;
    // Offsets are cut to whole pixels towards zero, so -1.5 moves the shadow by -1.
    int32_t shadowDX = int32_t(shadowOffsetX);
    int32_t shadowDY = int32_t(shadowOffsetY);
    if (shadowEnabled) {
        // The larger of the two margins, not their sum: a stroke of 3 with an offset of 5 adds 5
        // pixels to that dimension.
        hMargin = std::max(strokeMargin, std::abs(shadowDX));
        vMargin = std::max(strokeMargin, std::abs(shadowDY));
    }
    bitmapW += hMargin;
    bitmapH += vMargin;
    if (bitmapW <= 0 || bitmapH <= 0) {
        return false;
    }
    // Checked before the layers are allocated, and after the test for sizes of 0 or less, so the
    // unsigned casts hold the real value.
    uint32_t limit = maxDecodableSide();
    if (uint32_t(bitmapW) > limit || uint32_t(bitmapH) > limit) {
        EMLog("EMImage: text bitmap of %d x %d exceeds %u", bitmapW, bitmapH, limit);
        return false;
    }

    // The drawing rectangle in top-down text coordinates; row = y + vertical margin after the flip.
    int32_t rectX = (shadowEnabled && shadowDX < 0) ? hMargin : 0;
    // A positive vertical offset moves the shadow up, so the text starts vMargin rows lower to
    // leave room above it. Otherwise originRow comes out as vStart and the spare rows lie below.
    int32_t rectY = (shadowEnabled && shadowDY > 0) ? vStart : vStart - vMargin;
    int32_t rectW = bitmapW - hMargin;
    int32_t rectH = bitmapH - vMargin;
    int32_t originRow = rectY + vMargin;

    size_t pixels = size_t(bitmapW) * size_t(bitmapH);
    std::vector<float> fill(pixels, 0.0f);
    std::vector<float> stroke;
    FT_Stroker stroker = nullptr;
    // A stroke of size 0 leaves the layer empty, which the later steps read as no coverage.
    if (strokeEnabled && strokeSize > 0) {
        stroke.assign(pixels, 0.0f);
        if (FT_Stroker_New(gLibrary, &stroker) == 0) {
            // FreeType takes the radius in 26.6 units, half the stroke width: a size of 2 gives
            // 64, one pixel on each side of the outline.
            FT_Stroker_Set(stroker, FT_Fixed(strokeSize * 32.0f), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
        } else {
            stroker = nullptr;
        }
    }

    // Wrapped again to the final rectangle. With no width constraint that is the widest line
    // rounded up, so the lines break as they did when measured.
    std::vector<Line> lines = layout.lines(double(rectW) * 64.0, 0);
    int hCode = align & 0x0F;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        int32_t lineTop = int32_t(li) * layout.lineHeight();
        // Only whole lines that fit the rectangle are drawn.
        if (lineTop + layout.lineHeight() > rectH) {
            break;
        }
        FT_Pos free = FT_Pos(rectW) * 64 - line.width;
        FT_Pos penX = FT_Pos(rectX) * 64;
        if (hCode == 2) penX += free;
        else if (hCode == 3) penX += free / 2;
        int32_t baseline = originRow + lineTop + layout.ascender();
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = layout.glyph(i);
            penX += layout.kerning(line.begin, i);
            if (!layout.isSpace(i) && FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT) == 0) {
                FT_Glyph glyph = nullptr;
                if (FT_Get_Glyph(face->glyph, &glyph) == 0) {
                    // Only the drawing position is rounded to a pixel. penX keeps its fraction, so
                    // rounding errors do not add up along the line.
                    int32_t x = int32_t((penX + 32) >> 6);
                    if (stroker) {
                        FT_Glyph outline = nullptr;
                        // Stroking and rendering replace the glyph they are given, so the stroke
                        // works on a copy and `glyph` keeps its outline for the fill.
                        if (FT_Glyph_Copy(glyph, &outline) == 0) {
                            if (FT_Glyph_Stroke(&outline, stroker, 1) == 0 &&
                                FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                                FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(outline);
                                blit(stroke, bitmapW, bitmapH, bg->bitmap, x + bg->left, baseline - bg->top);
                            }
                            FT_Done_Glyph(outline);
                        }
                    }
                    // On success `glyph` points to a new bitmap glyph and the outline has been
                    // freed; on failure it is still the outline. Either way there is one object
                    // left to release below.
                    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                        FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
                        blit(fill, bitmapW, bitmapH, bg->bitmap, x + bg->left, baseline - bg->top);
                    }
                    FT_Done_Glyph(glyph);
                }
            }
            penX += g.advance;
        }
    }
    if (stroker) {
        FT_Stroker_Done(stroker);
    }

    unsigned char* out = static_cast<unsigned char*>(std::calloc(pixels, 4));
    if (!out) {
        return false;
    }
    // Text alpha: the stroke drawn over the fill.
    std::vector<float> textAlpha(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        float as = stroke.empty() ? 0.0f : stroke[i];
        textAlpha[i] = as + fill[i] * (1.0f - as);
    }
    std::vector<float> shadow;
    if (shadowEnabled) {
        // Black at a third of full alpha, the platform's default shadow colour; the opacity
        // argument is not used.
        shadow.assign(pixels, 0.0f);
        // Row y reads row y + shadowDY and column x reads x - shadowDX, so offsets (3, 2) move the
        // shadow 3 pixels right and 2 up. Pixels whose source lies outside the bitmap stay clear.
        for (int32_t y = 0; y < bitmapH; ++y) {
            int32_t sy = y + shadowDY;
            if (sy < 0 || sy >= bitmapH) continue;
            for (int32_t x = 0; x < bitmapW; ++x) {
                int32_t sx = x - shadowDX;
                if (sx < 0 || sx >= bitmapW) continue;
                shadow[size_t(y) * bitmapW + x] = textAlpha[size_t(sy) * bitmapW + sx] / 3.0f;
            }
        }
        int32_t radius = int32_t(std::ceil(shadowBlur / 2.0f));
        if (radius > 0) {
            boxBlur(shadow, bitmapW, bitmapH, radius);
        }
    }
    (void)shadowOpacity;
    for (size_t i = 0; i < pixels; ++i) {
        float as = stroke.empty() ? 0.0f : stroke[i];
        // The stroke hides the fill beneath it, so the fill counts only for what the stroke leaves
        // uncovered. Colours weighted this way are already premultiplied.
        float af = fill[i] * (1.0f - as);
        float a = textAlpha[i];
        float r = strokeR * as + fillR * af;
        float g = strokeG * as + fillG * af;
        float b = strokeB * as + fillB * af;
        // The shadow lies under the text and is black, so it adds alpha but no colour. Where there
        // is no text, a shadow of 1/3 gives the bytes 0, 0, 0, 85.
        if (!shadow.empty()) {
            a = a + shadow[i] * (1.0f - a);
        }
        unsigned char* p = out + i * 4;
        p[0] = toByte(r);
        p[1] = toByte(g);
        p[2] = toByte(b);
        p[3] = toByte(a);
    }
    (void)rectH;
    // The buffer is handed over here; this function neither frees nor touches it afterwards.
    adopt(out, uint32_t(bitmapW), uint32_t(bitmapH), true, true);
    return true;
}

NS_EM_END
