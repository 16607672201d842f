/*
 * Breaks a rich text's drawables into lines that fit the label's limits and positions them,
 * keeping a style stack and a small font cache on the way. Reset must run first: it takes the
 * scale and base style and empties the line lists. LayoutRoot then lets the root lay itself out,
 * breaks the drawables into lines and places those lines. Breaking works in pixels (points times
 * the UI scale), and BreakLines turns its totals back into points before PositionLines reads them.
 * m_lines and m_lineMetrics run in parallel, one entry per committed line.
 */
#include "BWRichLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "BWRichFontFactory.h"
#include "BWRichLabel.h"
#include "BWUISystem.h"

NS_EM_BEGIN
namespace brightwork {

namespace {

// The drawables' kinds, as cached when they entered the layout.
bool isSpace(const BWRichElement* e)
{
    return e->HasLayoutKind(BWRichElement::kLayoutSpace);
}

bool isGlyph(const BWRichElement* e)
{
    return e->HasLayoutKind(BWRichElement::kLayoutGlyph);
}

// These elements carry some metrics in points instead of pixels, so line breaking scales them up
// while PositionLines takes them unconverted.
bool hasPoints(const BWRichElement* e)
{
    return e->HasLayoutKind(BWRichElement::kLayoutPointMetrics);
}

} // namespace

BWRichLayout::BWRichLayout(BWRichLabel* label) : m_label(label) {}

float BWRichLayout::Scale() const
{
    return m_scale;
}

// Falls back to 1 without a UI system or for a scale of zero or less, because the layout divides
// by the result.
float BWRichLayout::UIScale()
{
    const float s = BWUISystem::HasInstance() ? BWUISystem::GetInstance()->GetUIScale() : 1.0f;
    return s > 0.0f ? s : 1.0f;
}

// The numbers follow the file name in the order style, size, colour: "a.ttf" with style 0, size 18
// and colour 0xFFFFFFFF gives "a.ttf_0_18_4294967295". Three 32-bit numbers need at most 34
// characters with underscores and terminator, so the buffer never truncates.
std::string BWRichLayout::MakeFontKey(const std::string& fontFile, uint32_t style, uint32_t size, uint32_t color)
{
    char numbers[48];
    std::snprintf(numbers, sizeof(numbers), "_%u_%u_%u", style, size, color);
    return fontFile + numbers;
}

void BWRichLayout::Reset()
{
    m_drawables.clear();
    for (std::vector<BWRichElement*>& line : m_lines) {
        // Cleared vectors keep their storage, which CommitLine reuses for the lines of the next
        // text.
        line.clear();
        m_spareLines.push_back(std::move(line));
    }
    m_lines.clear();
    m_lineMetrics.clear();
    m_widest = 0;
    m_total = 0;
    m_width = 0.0f;
    m_height = 0.0f;
    m_styleDepth = 0;
    ++m_styleSerial;
    DropStaleFonts();
    m_scale = UIScale();
    int exponent = 0;
    // frexp returns a mantissa of exactly 0.5 only for powers of two: 2 is 0.5 * 4, while 1.5 is
    // 0.75 * 2. For such scales the reciprocal below is exact.
    m_scaleIsPowerOfTwo = std::frexp(m_scale, &exponent) == 0.5f;
    m_inverseScale = 1.0f / m_scale;
    if (m_label) {
        const emRgba8& c = m_label->GetFontColor();
        // Packed as 0xAARRGGBB, so opaque red becomes 0xFFFF0000.
        m_baseStyle.color = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
        m_baseStyle.size = m_label->GetFontSize();
        m_baseStyle.style = m_label->GetFontStyle();
        m_baseStyle.fontFile = m_label->GetFontFile();
    }
}

void BWRichLayout::LayoutRoot(BWRichElement* root)
{
    if (!root) {
        return;
    }
    root->Layout(this);
    // FindOrCreateFont commits a font when its slot moves on to another, so only the fonts still
    // in the two slots are left to commit here.
    if (m_currentFont) {
        m_currentFont->CommitPages();
    }
    if (m_fallbackFont) {
        m_fallbackFont->CommitPages();
    }
    BreakLines();
    PositionLines();
}

void BWRichLayout::PushStyle()
{
    // PopStyle lowers only the depth, so entries above it are leftovers that are overwritten here
    // instead of growing the vector.
    if (m_styleDepth < m_styles.size()) {
        m_styles[m_styleDepth] = ReadCurrentStyle();
    } else {
        BWRichStyle copy = ReadCurrentStyle(); // the stack may move as it grows
        m_styles.push_back(copy);
    }
    ++m_styleDepth;
    ++m_styleSerial;
}

void BWRichLayout::PopStyle()
{
    if (m_styleDepth > 0) {
        --m_styleDepth;
        ++m_styleSerial;
    }
}

// Counts as a style change even if the caller only reads, since the reference is writable. Fetch
// it again for each change: a file name written after a later font look-up goes unnoticed while
// the serial stands still, and a PushStyle that grows the stack can invalidate the reference.
BWRichStyle& BWRichLayout::GetCurrentStyle()
{
    ++m_styleSerial;
    return m_styleDepth == 0 ? m_baseStyle : m_styles[m_styleDepth - 1];
}

// The last four parameters form one cache slot, updated in place. A look-up tries that slot, then
// the recent fonts, then the factory, and returns null if the factory cannot create the font.
BWRichGlyphFont* BWRichLayout::FindOrCreateFont(const BWRichStyle& style, const std::string& fontFile,
                                                BWRichGlyphFont*& font, std::string& key, BWRichStyle& keyStyle,
                                                uint32_t& keySerial)
{
    // The key is a function of these four fields, so comparing them spares a format per glyph; the
    // file name is compared again only after the style may have changed.
    if (font && !key.empty() && keyStyle.color == style.color && keyStyle.style == style.style &&
        keyStyle.size == style.size && (keySerial == m_styleSerial || keyStyle.fontFile == fontFile)) {
        keySerial = m_styleSerial;
        return font;
    }
    keySerial = m_styleSerial;
    // Has to precede the commit below: after a generation change it nulls the layout's font slots,
    // so CommitPages is not called through a pointer from an earlier generation.
    DropStaleFonts();
    if (font) {
        font->CommitPages();
    }
    keyStyle = style;
    keyStyle.fontFile = fontFile;
    for (const RecentFont& recent : m_recentFonts) {
        if (recent.font && recent.style == keyStyle) {
            key = recent.key;
            font = recent.font;
            return font;
        }
    }
    key = MakeFontKey(fontFile, style.style, style.size, style.color);
    BWRichFontFactory* factory = BWRichFontFactory::GetInstance();
    // Faces are opened at the UI system's scale; font keys hold no scale.
    factory->SetUIScale(m_scale);
    font = factory->FindFont(key);
    if (!font) {
        font = factory->CreateFont(key, fontFile, style.color, style.size, style.style);
    }
    if (!font) {
        // With no font in the slot, the next call misses the shortcut and tries the factory again.
        key.clear();
        return nullptr;
    }
    // The recent fonts form a ring in which the oldest entry is replaced first; a hit in the loop
    // above does not renew an entry's place.
    RecentFont& slot = m_recentFonts[m_nextRecentFont];
    m_nextRecentFont = (m_nextRecentFont + 1) % kRecentFonts;
    slot.style = keyStyle;
    slot.key = key;
    slot.font = font;
    return font;
}

void BWRichLayout::DropStaleFonts()
{
    const uint32_t generation = BWRichFontFactory::GetGeneration();
    if (generation == m_fontGeneration) {
        return;
    }
    m_fontGeneration = generation;
    m_currentFont = nullptr;
    m_currentKey.clear();
    m_fallbackFont = nullptr;
    m_fallbackKey.clear();
    for (RecentFont& recent : m_recentFonts) {
        recent.font = nullptr;
        recent.key.clear();
    }
}

// Keeps the current size, style and colour but swaps in the default file. Its own slot means that
// alternating with the current font does not evict either one.
BWRichGlyphFont* BWRichLayout::GetFallbackFont()
{
    static const std::string kFallbackFile = BWRichFontFactory::GetDefaultFontName();
    return FindOrCreateFont(ReadCurrentStyle(), kFallbackFile, m_fallbackFont,
                            m_fallbackKey, m_fallbackKeyStyle, m_fallbackKeySerial);
}

float BWRichLayout::GetMinWidth() const
{
    if (m_label && m_label->GetMinSize().width > 0.0f) {
        const BWRichPadding& p = m_label->GetTextPadding();
        return m_label->GetMinSize().width - p.left - p.right;
    }
    return kNoLimit;
}

// The maximum counts only when a minimum is set as well; with a minimum width of 0, a maximum of
// 200 still yields no limit. Padding is taken off, so 200 with 10 on either side leaves 180 for
// the text.
float BWRichLayout::GetMaxWidth() const
{
    if (m_label && m_label->GetMinSize().width > 0.0f && m_label->GetMaxSize().width > 0.0f) {
        const BWRichPadding& p = m_label->GetTextPadding();
        return m_label->GetMaxSize().width - p.left - p.right;
    }
    return kNoLimit;
}

float BWRichLayout::GetMinHeight() const
{
    if (m_label && m_label->GetMinSize().height > 0.0f) {
        const BWRichPadding& p = m_label->GetTextPadding();
        return m_label->GetMinSize().height - p.top - p.bottom;
    }
    return kNoLimit;
}

float BWRichLayout::GetMaxHeight() const
{
    if (m_label && m_label->GetMinSize().height > 0.0f && m_label->GetMaxSize().height > 0.0f) {
        const BWRichPadding& p = m_label->GetTextPadding();
        return m_label->GetMaxSize().height - p.top - p.bottom;
    }
    return kNoLimit;
}

// Fills each line until the pen reaches the limit, then breaks after the last space where it can,
// or else right at the overflowing element. Stops at the first line that CommitLine refuses or
// after which it reports no more room.
void BWRichLayout::BreakLines()
{
    if (m_drawables.empty()) {
        return;
    }
    const float s = Scale();
    const int n = static_cast<int>(m_drawables.size());
    const float limit = std::ceil(s * GetMaxWidth());
    int i = 0;
    int start = 0;
    int space = 0;
    int32_t x = 0;
    std::vector<BWRichElement*>& line = m_workLine;
    line.clear();
    auto scaledAdvance = [s](const BWRichElement* e) {
        return hasPoints(e) ? static_cast<int32_t>(std::ceil(s * e->GetMetrics().advanceX))
                                    : e->GetMetrics().advanceX;
    };
    while (i < n) {
        BWRichElement* c = m_drawables[i];
        BWRichElement* next = i + 1 < n ? m_drawables[i + 1] : nullptr;
        if (isSpace(c)) {
            space = i;
        }
        line.push_back(c);
        if (x == 0) {
            // While the pen stands at 0, the first element's own offset is cancelled.
            const int32_t ox = c->GetMetrics().offsetX;
            x = -(hasPoints(c) ? static_cast<int32_t>(std::ceil(s * ox)) : ox);
        }
        const int32_t e = x + c->GetMetrics().advanceX;
        if (static_cast<float>(e) >= limit) {
            // An element too wide for any line goes alone on its own line (the width is capped
            // later), rather than ending the text there.
            const bool alone = line.size() == 1;
            // An element ending exactly on the limit stays; one past it is handed back for the
            // next line. A lone element is never handed back, otherwise the loop would retry it
            // for ever.
            if (static_cast<float>(e) > limit && !alone) {
                line.pop_back();
                --i;
            }
            // space is not reset between lines, so the comparison with start rejects one from an
            // earlier line. A space that opens the line is no break point either, as breaking
            // there would leave only that space.
            if (!alone && space > start) {
                for (int k = space; k >= start; --k) {
                    const BWRichElement* g = m_drawables[k];
                    if (!isGlyph(g) || isSpace(g)) {
                        continue;
                    }
                    const BWRichElement* after = i + 1 < n ? m_drawables[i + 1] : nullptr;
                    // Rewinds only when the break would split a word. In "ab cd" with d
                    // overflowing, d is popped and i becomes 3; one more element, c, is removed, i
                    // returns to the space at 2, and the next line starts with c.
                    if (!c->IsBreakable() && after && isGlyph(after) && !after->IsBreakable() && !isSpace(after)) {
                        for (int removed = i - space; removed > 0 && !line.empty(); --removed) {
                            x -= scaledAdvance(line.back());
                            line.pop_back();
                        }
                        i = space;
                    }
                    break;
                }
            }
            if (!CommitLine(line, x)) {
                break;
            }
            ++i;
            if (next) {
                start = i;
            }
            continue;
        }
        if (!next || c->HasLayoutKind(BWRichElement::kLayoutLineBreak)) {
            const bool more = CommitLine(line, x);
            if (!next || !more) {
                break;
            }
            start = i;
        }
        x += scaledAdvance(c);
        ++i;
    }
    // From here on both totals are in points, rounded up so that the text is not measured too
    // small.
    m_widest = static_cast<int32_t>(std::ceil(m_widest / s));
    m_total = static_cast<int32_t>(std::ceil(m_total / s));
    // Whatever no committed line holds is never drawn.
    for (BWRichElement* d : m_drawables) {
        d->SetRenderDirty(false);
    }
    // Has to follow the loop above, which would otherwise wipe these marks. Committed elements
    // that are not of the batched kind stay unmarked.
    for (const auto& committed : m_lines) {
        for (BWRichElement* d : committed) {
            d->SetRenderDirty(d->HasLayoutKind(BWRichElement::kLayoutBatched));
        }
    }
}

// Measures the line, stores it with its metrics and empties the work line. False means that no
// further line fits, not that this one was dropped: it is also returned after a stored line when
// the spacing no longer fits.
bool BWRichLayout::CommitLine(std::vector<BWRichElement*>& line, int32_t& penX)
{
    if (line.empty()) {
        return false;
    }
    const float s = Scale();
    const float maxHeight = std::ceil(s * GetMaxHeight());
    const int32_t spacing = m_label ? static_cast<int32_t>(std::ceil(s * m_label->GetLineSpace())) : 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t descent = 0;
    for (const BWRichElement* e : line) {
        const BWRichMetrics& m = e->GetMetrics();
        const int32_t hp = hasPoints(e) ? static_cast<int32_t>(std::ceil(s * m.height)) : m.height;
        // Every element is measured from the pen at the end of the line.
        const int32_t l = penX + m.offsetX;
        const int32_t newLeft = std::min(left, l);
        const int32_t right = std::max(left + width, l + m.width);
        width = right - newLeft;
        left = newLeft;
        // The box starts at the baseline and only grows. An element with offset 15 and height 20
        // spans 15 to -5, height 20; a second with offset 18 and height 18 lifts the top to 18,
        // making the height 23.
        const int32_t newTop = std::max(top, m.offsetY);
        const int32_t bottom = std::min(top - height, m.offsetY - hp);
        height = newTop - bottom;
        top = newTop;
        if (m.offsetY < 0) {
            descent = std::min(descent, m.offsetY);
        }
        // As the height never shrinks, the first element to exceed the limit settles it, and the
        // whole line is discarded before m_widest or the line lists change.
        if (static_cast<float>(m_total + height) > maxHeight) {
            line.clear();
            if (static_cast<float>(m_total + spacing) <= maxHeight) {
                m_total += spacing;
            }
            return false;
        }
    }
    m_widest = std::max(m_widest, width);
    m_total += height;
    if (m_spareLines.empty()) {
        m_lines.push_back(line);
    } else {
        m_lines.push_back(std::move(m_spareLines.back()));
        m_spareLines.pop_back();
        m_lines.back().assign(line.begin(), line.end());
    }
    BWRichLineMetrics metrics;
    // Rounding up moves negative values towards zero: at scale 2 a width of 41 becomes 21, but a
    // descent of -3 becomes -1.
    metrics.left = static_cast<int32_t>(std::ceil(left / s));
    metrics.top = static_cast<int32_t>(std::ceil(top / s));
    metrics.width = static_cast<int32_t>(std::ceil(width / s));
    metrics.height = static_cast<int32_t>(std::ceil(height / s));
    metrics.descent = static_cast<int32_t>(std::ceil(descent / s));
    m_lineMetrics.push_back(metrics);
    line.clear();
    // A pen at 0 makes BreakLines cancel the offset of the next line's first element.
    penX = 0;
    // Spacing is added after every stored line if it fits, the last included: two 20-pixel lines
    // with spacing 5 total 50.
    if (static_cast<float>(m_total + spacing) <= maxHeight) {
        m_total += spacing;
        return true;
    }
    return false;
}

// Raises the text size to the minimum, then caps it at the maximum, padding excluded. With limits
// 100 and 120, a text 80 wide gives 100 and one 150 wide gives 120.
void BWRichLayout::ComputeSize()
{
    float width = static_cast<float>(m_widest);
    const float minWidth = GetMinWidth();
    if (minWidth != kNoLimit) {
        width = std::max(width, minWidth);
        const float maxWidth = GetMaxWidth();
        if (width > minWidth && maxWidth != kNoLimit && maxWidth < width) {
            width = maxWidth;
        }
    }
    float height = static_cast<float>(m_total);
    const float minHeight = GetMinHeight();
    if (minHeight != kNoLimit) {
        height = std::max(height, minHeight);
        const float maxHeight = GetMaxHeight();
        if (height > minHeight && maxHeight != kNoLimit && maxHeight < height) {
            height = maxHeight;
        }
    }
    m_width = width;
    m_height = height;
}

// 2 centres, 3 aligns right and other values align left. For a width of 200 and a line of 150, x
// is 25, 50 or 0 before the left padding is added.
int32_t BWRichLayout::GetStartX(int32_t lineWidth, int h) const
{
    const int32_t base = static_cast<int32_t>(std::ceil(m_width));
    int32_t x = 0;
    if (h == 2) {
        x = (base - lineWidth) / 2;
    } else if (h == 3) {
        x = base - lineWidth;
    }
    if (m_label) {
        x += static_cast<int32_t>(std::ceil(m_label->GetTextPadding().left));
    }
    return x;
}

// y grows upwards, so 1 puts the text at the top, 2 in the middle and other values at the bottom.
// For height 100 and total 50 that is 50, 25 or 0 before the bottom padding.
int32_t BWRichLayout::GetStartY(int v) const
{
    const int32_t base = static_cast<int32_t>(std::ceil(m_height));
    int32_t y = 0;
    if (v == 2) {
        y = (base - m_total) / 2;
    } else if (v == 1) {
        y = base - m_total;
    }
    if (m_label) {
        y += static_cast<int32_t>(std::ceil(m_label->GetTextPadding().bottom));
    }
    return y;
}

void BWRichLayout::PositionLines()
{
    // With no lines the size stays at the zero set by Reset, even if the label has a minimum.
    if (m_lines.empty() || m_lineMetrics.empty() || m_lines.size() != m_lineMetrics.size()) {
        return;
    }
    ComputeSize();
    const int32_t lineSpace = m_label ? static_cast<int32_t>(m_label->GetLineSpace()) : 0;
    const int h = m_label ? m_label->GetHorizontalAlign() : 1;
    const int v = m_label ? m_label->GetVerticalAlign() : 1;
    int32_t y = GetStartY(v);
    // Runs from the last line to the first because y climbs from the bottom; counting down inside
    // the condition keeps the unsigned index from wrapping in the body.
    for (size_t li = m_lines.size(); li-- > 0;) {
        const BWRichLineMetrics& metrics = m_lineMetrics[li];
        int32_t x = GetStartX(metrics.width, h);
        for (BWRichElement* e : m_lines[li]) {
            const BWRichMetrics& m = e->GetMetrics();
            const bool points = hasPoints(e);
            const int32_t t = points ? m.offsetY : static_cast<int32_t>(std::ceil(PixelsToPoints(m.offsetY)));
            int32_t py = y + t;
            // Glyphs rise by the line's deepest descent.
            if (isGlyph(e) && metrics.descent < 0) {
                // Subtracting a negative descent raises the glyph: -4 moves it up by 4. Other
                // elements keep their height.
                py -= metrics.descent;
            }
            e->SetPosition(x, py);
            x += points ? m.advanceX : static_cast<int32_t>(std::floor(PixelsToPoints(m.advanceX)));
        }
        y += lineSpace + metrics.height;
    }
}

} // namespace brightwork
NS_EM_END
