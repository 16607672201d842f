/*
 * Measures text for layout and picks the font file to measure it with. The public measures end in
 * wrappedSize, which takes one of two paths by a process-wide switch: the system text measure with
 * the font's file, or a built-in layout that needs no font. The built-in path decodes UTF-8 to
 * code points, wraps them in layFixed and adds up line widths and heights.
 */
#include "UIKitBase.h"

#include "EMImage.h"
#include "EMSystemFontLinux.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

NS_EM_BEGIN

namespace {

std::atomic<bool> s_fixedAdvance{ false };

bool endsWith(const std::string& s, const char* tail)
{
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Code points of UTF-8 text; a broken byte is one unit of its own.
std::vector<uint32_t> codePoints(const std::string& text)
{
    std::vector<uint32_t> out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.c_str());
    size_t n = text.size(), i = 0;
    while (i < n) {
        uint32_t c = s[i];
        int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC0 && c < 0xE0 ? 1 : 0;
        // A stray continuation byte, or a lead byte from 0xF8 up, becomes one replacement
        // character.
        if (c >= 0x80 && extra == 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each continuation byte then adds six. For C3
        // A9: 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (s[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (s[j] & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is used up, so decoding resumes at the very next byte: E4 B8 41
            // gives U+FFFD, U+FFFD, 'A'.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i = j;
    }
    return out;
}

bool isIdeograph(uint32_t c)
{
    return c >= 0x2E80;
}

// The fixed-advance layout: advances in sizes, lines as (width) per wrapped line.
struct FixedLayout
{
    std::vector<float> lines;
};

float fixedAdvance(uint32_t c, float size)
{
    if (c == '\n') {
        return 0;
    }
    if (isIdeograph(c)) {
        return size;
    }
    return c > 0xFFFF ? size : 0.5f * size;  // a pair is two units
}

// Greedy wrapping, paragraph by paragraph, giving one width per line. At size 10 and width 20, "ab
// cd" reaches 25 with its last letter, so the line ends at the space and the result is 10 and 10.
// A maxWidth of 0 or less wraps nothing; no text gives no lines.
FixedLayout layFixed(const std::vector<uint32_t>& cps, float size, float maxWidth)
{
    FixedLayout out;
    size_t i = 0, n = cps.size();
    if (n == 0) {
        return out;
    }
    while (i <= n) {
        // One paragraph [i, end).
        size_t end = i;
        while (end < n && cps[end] != '\n') {
            ++end;
        }
        if (i == end) {
            out.lines.push_back(0);
        }
        size_t p = i;
        while (p < end) {
            float pen = 0;
            size_t lastBreak = SIZE_MAX;  // index after which the line may end
            size_t j = p;
            size_t next = end;
            size_t lineEnd = end;
            for (; j < end; ++j) {
                float step = fixedAdvance(cps[j], size);
                // A space never starts a new line, even past the width; it only marks a place to
                // break.
                if (cps[j] == ' ') {
                    lastBreak = j;
                    pen += step;
                    continue;
                }
                // The small tolerance keeps a line that fits exactly from wrapping on float error.
                // Needing j > p leaves at least one character on each line, so a width narrower
                // than a character cannot stall the loop.
                if (maxWidth > 0 && pen + step > maxWidth + 1e-4f && j > p) {
                    if (isIdeograph(cps[j]) || (j > p && isIdeograph(cps[j - 1]))) {
                        lineEnd = j;
                        next = j;
                    } else if (lastBreak != SIZE_MAX) {
                        lineEnd = lastBreak;
                        next = lastBreak + 1;
                    } else {
                        // A single word wider than the line is cut where it overflows.
                        lineEnd = j;
                        next = j;
                    }
                    break;
                }
                if (isIdeograph(cps[j])) {
                    lastBreak = SIZE_MAX;
                }
                pen += step;
            }
            // Summed again rather than taken from pen, which may include the start of a word that
            // moved to the next line and trailing spaces.
            float w = 0;
            size_t last = lineEnd;
            while (last > p && cps[last - 1] == ' ') {
                --last;
            }
            for (size_t k = p; k < last; ++k) {
                w += fixedAdvance(cps[k], size);
            }
            out.lines.push_back(w);
            while (next < end && cps[next] == ' ') {
                ++next;
            }
            p = next;
        }
        if (end >= n) {
            break;
        }
        i = end + 1;
        // A newline at the end opens an empty last line: "a\n" at size 10 gives widths 5 and 0.
        if (i == n) {
            out.lines.push_back(0);
            break;
        }
    }
    return out;
}

int pixelSize(const UIFont& font)
{
    return std::max(1, int(std::lround(font.pointSize())));
}

} // namespace

bool UIFont::isBold() const
{
    return m_name == "Helvetica-Bold" || endsWith(m_name, "-Bold") || endsWith(m_name, "-bold");
}

std::string UIFont::filePath() const
{
    std::string path;
    if (isBold() && emLocateSystemBoldFont(path)) {
        return path;
    }
    // Also reached by a bold font when no bold file is found, which then falls back to the regular
    // face.
    long index = 0;
    if (emLocateSystemCJKFont(path, index)) {
        return path;
    }
    return std::string();
}

void UITextMeasure::setFixedAdvance(bool on)
{
    s_fixedAdvance = on;
}

bool UITextMeasure::fixedAdvance()
{
    return s_fixedAdvance;
}

float UITextMeasure::lineHeight(const UIFont& font)
{
    if (s_fixedAdvance) {
        return 1.2f * font.pointSize();
    }
    std::string path = font.filePath();
    return emMeasureMultilineText("X", path.c_str(), pixelSize(font), 0, 0).height;
}

EMExtent UITextMeasure::wrappedSize(const std::string& text, const UIFont& font, float width, int maxLines)
{
    if (text.empty()) {
        return EMExtent(0, 0);
    }
    if (s_fixedAdvance) {
        FixedLayout l = layFixed(codePoints(text), font.pointSize(), width);
        size_t count = l.lines.size();
        if (maxLines > 0) {
            count = std::min(count, size_t(maxLines));
        }
        float w = 0;
        for (size_t i = 0; i < count; ++i) {
            w = std::max(w, l.lines[i]);
        }
        // The tolerance taken off before rounding up stops float noise from adding a point. Two
        // lines at size 10 are 24 high, not 25. Lines cut by maxLines count for neither width nor
        // height.
        return EMExtent(std::ceil(w - 1e-4f), std::ceil(1.2f * font.pointSize() * float(count) - 1e-4f));
    }
    std::string path = font.filePath();
    float height = 0;
    if (maxLines > 0) {
        // The system measure takes a height limit instead of a line count, so maxLines is
        // converted through the height of one line.
        height = lineHeight(font) * float(maxLines);
    }
    EMExtent s = emMeasureMultilineText(text.c_str(), path.c_str(), pixelSize(font), std::max(0.0f, width), height);
    return EMExtent(std::ceil(s.width), std::ceil(s.height));
}

float UITextMeasure::singleLineWidth(const std::string& text, const UIFont& font)
{
    std::string one = text;
    // Newlines become spaces, and the width of 0 passed below turns wrapping off, so the text
    // stays on one line.
    std::replace(one.begin(), one.end(), '\n', ' ');
    return wrappedSize(one, font, 0, 0).width;
}

float UITextMeasure::wrappedHeight(const std::string& text, const UIFont& font, float width)
{
    // Needed because wrappedSize takes such a width as "do not wrap" and would return the height
    // of unwrapped text.
    if (text.empty() || width <= 0) {
        return 0;
    }
    return wrappedSize(text, font, width, 0).height;
}

NS_EM_END
