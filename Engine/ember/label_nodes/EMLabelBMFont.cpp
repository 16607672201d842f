/*
 * Lays out a UTF-16 text as child sprites cut from a bitmap-font atlas, then wraps and aligns it.
 * The text as set is kept in m_initialString, and the text as laid out, with added line feeds, in
 * m_string. A change of text, width, alignment or scale ends in updateLabel, which starts again
 * from m_initialString: layoutGlyphs places the sprites, wrapLines measures them and lays out the
 * broken text, and alignLines shifts the finished lines. A sprite's tag is its character's index
 * in m_string, and all three steps rely on that match.
 */
#include "EMLabelBMFont.h"

#include <algorithm>
#include <cstring>

#include "EMArray.h"
#include "EMBMFontConfiguration.h"
#include "EMDirector.h"
#include "EMResourceManager.h"
#include "EMSprite.h"
#include "EMTexture2D.h"
#include "EMUTF8.h"

NS_EM_BEGIN

namespace {

// Returns a new zero-terminated array that the caller must free with delete[]; an empty text still
// gets its terminator.
uint16_t* copyUTF16(const uint16_t* text)
{
    int n = emUTF16Length(text);
    uint16_t* copy = new uint16_t[size_t(n) + 1];
    if (n) {
        memcpy(copy, text, size_t(n) * sizeof(uint16_t));
    }
    copy[n] = 0;
    return copy;
}

} // namespace

// Frees both text copies and gives back the reference that initWithString took on the shared
// configuration.
EMLabelBMFont::~EMLabelBMFont()
{
    delete[] m_string;
    delete[] m_initialString;
    EM_SAFE_RELEASE(m_configuration);
}

EMLabelBMFont* EMLabelBMFont::create()
{
    EMLabelBMFont* label = new EMLabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

bool EMLabelBMFont::init()
{
    // A width of -1 turns wrapping off, since updateLabel wraps only for widths above 0.
    return initWithString(nullptr, nullptr, -1.0f, kEMTextAlignmentLeft, EMCoord());
}

bool EMLabelBMFont::initWithString(const char* text, const char* fntFile, float width, EMTextHAlign alignment,
                                   const EMCoord& imageOffset)
{
    EMTexture2D* texture = nullptr;
    if (fntFile && *fntFile) {
        EMBMFontConfiguration* configuration = emLoadBMFontConfiguration(fntFile);
        if (!configuration) {
            return false;
        }
        // Looked up before anything changes, so a missing atlas leaves the label as it was.
        texture = EMResourceManager::sharedResourceManager()->getTexture(configuration->m_atlasName.c_str());
        if (!texture) {
            return false;
        }
        // Retained before the old one is released: initialising again with the same font file
        // gives the same cached object, which the release could otherwise destroy.
        configuration->retain();
        EM_SAFE_RELEASE(m_configuration);
        m_configuration = configuration;
        m_fntFile = fntFile;
    } else {
        texture = new EMTexture2D();
        texture->autorelease();
    }
    if (!text) {
        text = "";
    }
    // Glyph sprites of an earlier font live in the atlas the batch re-initialisation replaces.
    if (m_children && m_children->count()) {
        removeAllChildrenWithCleanup(true);
    }
    // The byte length is enough as a capacity, because UTF-8 never needs fewer bytes than UTF-16
    // needs units: a three-byte character is one unit, a four-byte one is two.
    if (!initWithTexture(texture, unsigned(strlen(text)))) {
        return false;
    }
    m_width = width;
    m_alignment = alignment;
    m_displayedOpacity = m_realOpacity = 255;
    m_displayedColor = m_realColor = emRgb8{255, 255, 255};
    m_cascadeOpacityEnabled = true;
    m_cascadeColorEnabled = true;
    m_contentSize = EMExtentZero;
    m_isOpacityModifyRGB = texture->hasPremultipliedAlpha();
    // Assigned directly: with a zero content size there is nothing to recompute.
    m_anchorPoint = EMCoord(0.5f, 0.5f);
    m_imageOffset = imageOffset;
    // Comes last, because the layout it starts reads the width, alignment, image offset, colour
    // and opacity set above.
    setString(text, true);
    return true;
}

void EMLabelBMFont::setString(const char* text)
{
    setString(text, true);
}

// With update the text becomes the label's source text. Without it only the laid-out text changes,
// and the next updateLabel puts the source text back.
void EMLabelBMFont::setString(const char* text, bool update)
{
    if (!text) {
        text = "";
    }
    if (update) {
        m_initialStringUTF8 = text;
    }
    uint16_t* units = emUTF8ToUTF16(text, -1);
    setUTF16String(units, update);
    delete[] units;
}

// With update the copy goes to m_initialString, and updateLabel then calls back with update false
// to carry it into m_string. The call with false never reaches updateLabel, which is what ends the
// recursion.
void EMLabelBMFont::setUTF16String(const uint16_t* text, bool update)
{
    // Copied before the replaced array is freed: the text may be one of this label's own.
    uint16_t* copy = copyUTF16(text);
    if (update) {
        delete[] m_initialString;
        m_initialString = copy;
    } else {
        delete[] m_string;
        m_string = copy;
    }
    // Hides the sprites first; layoutGlyphs shows again just those whose character needs one, so
    // leftovers of a longer text stay hidden.
    if (m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            static_cast<EMNode*>(m_children->objectAtIndex(i))->setVisible(false);
        }
    }
    layoutGlyphs();
    if (update) {
        updateLabel();
    }
}

std::vector<uint16_t> EMLabelBMFont::getDisplayedText() const
{
    return emUTF16VectorFromString(m_string);
}

int32_t EMLabelBMFont::kerningBetween(uint16_t first, uint16_t second) const
{
    if (!m_configuration) {
        return 0;
    }
    // The key holds the first character in the upper 16 bits: 65 followed by 86 gives 65 * 65536 +
    // 86 = 4259926.
    return m_configuration->kerningAmount(EMBMFontConfiguration::kerningKey(first, second));
}

// Places a sprite for each character of m_string that the font has, reusing the one with the same
// tag, and sets the content size. The pen moves in pixels, as the font file gives its metrics;
// results are divided by the content scale factor to get points.
void EMLabelBMFont::layoutGlyphs()
{
    if (!m_configuration || !m_string) {
        return;
    }
    const int n = emUTF16Length(m_string);
    // An empty text leaves before the content size is set, so the previous size stays.
    if (n == 0) {
        return;
    }
    const float csf = EMDirector::sharedDirector()->getContentScaleFactor();
    const int32_t commonHeight = m_configuration->m_commonHeight;
    int32_t lines = 1;
    // The last character is left out, so a closing line feed adds no height: "a\nb" counts two
    // lines, "ab\n" one.
    for (int i = 0; i < n - 1; ++i) {
        if (m_string[i] == '\n') {
            ++lines;
        }
    }
    const unsigned int totalHeight = unsigned(commonHeight * lines);
    // The pen starts at the bottom of the top line and moves down per line feed: with a line
    // height of 30 and three lines it takes 60, 30 and 0.
    int32_t penY = int32_t(totalHeight) - commonHeight;
    int32_t penX = 0;
    // Stands for no previous character when the first kerning pair is looked up.
    uint16_t previous = 0xFFFF;
    int32_t longestLine = 0;
    const emBMFontDef* lastPlaced = nullptr;
    EMTexture2D* texture = getTexture();
    // Sprites by tag, so each character finds its sprite without walking the children.
    std::vector<EMSprite*> byTag(size_t(n), nullptr);
    if (m_children) {
        for (uint32_t k = 0; k < m_children->count(); ++k) {
            EMSprite* child = static_cast<EMSprite*>(m_children->objectAtIndex(k));
            // Tags past the end belong to a longer earlier text; those sprites are already hidden
            // and stay so.
            if (child->getTag() >= 0 && child->getTag() < n) {
                byTag[size_t(child->getTag())] = child;
            }
        }
    }

    for (int i = 0; i < n; ++i) {
        uint16_t c = m_string[i];
        if (c == '\n') {
            penX = 0;
            penY -= commonHeight;
            continue;
        }
        // A character the font lacks takes no space and does not become the previous one, so
        // kerning applies between the drawn characters on either side of it.
        if (!m_configuration->hasCharacter(c)) {
            continue;
        }
        int32_t kerning = kerningBetween(previous, c);
        const emBMFontDef* def = m_configuration->fontDefinition(c);
        if (!def) {
            continue;
        }
        EMBounds rect(def->rect.origin.x / csf, def->rect.origin.y / csf, def->rect.size.width / csf,
                      def->rect.size.height / csf);
        // Added after the division, so the offset counts in points; it moves the cut-out when the
        // glyphs do not start at the image's origin.
        rect.origin.x += m_imageOffset.x;
        rect.origin.y += m_imageOffset.y;

        EMSprite* sprite = byTag[size_t(i)];
        if (sprite) {
            sprite->setVisible(true);
        } else {
            sprite = new EMSprite();
            sprite->initWithTexture(texture, rect);
            addChild(sprite, i, i);
            // Gives up the reference from new; the label's child list keeps the sprite alive.
            sprite->release();
            // updateDisplayedColor and its counterparts reach only sprites that exist when they
            // run, so a new one has to take over the current state here.
            sprite->setOpacityModifyRGB(m_isOpacityModifyRGB);
            sprite->updateDisplayedColor(m_displayedColor);
            sprite->updateDisplayedOpacity(m_displayedOpacity);
        }
        // Needed for reused sprites too, which may still show the glyph of another character.
        sprite->setTextureRect(rect, false, rect.size);

        // The glyph's centre in pixels. Pen 20, offset 2, width 10 and kerning -1 give x = 20 + 2
        // + 5 - 1 = 26; rect is already in points, hence the factor csf in y.
        float x = float(penX) + float(def->xOffset) + def->rect.size.width * 0.5f + float(kerning);
        float y = float(penY) + float(commonHeight - def->yOffset) - (rect.size.height * 0.5f * csf);
        sprite->setPosition(EMCoord(x / csf, y / csf));

        penX += def->xAdvance + kerning;
        longestLine = std::max(longestLine, penX);
        previous = c;
        lastPlaced = def;
    }

    float width = 0.0f;
    if (lastPlaced) {
        width = float(longestLine);
        // A last glyph wider than its advance would stick out of the content size. With a longest
        // line of 100, an advance of 8 and a glyph width of 12 the width becomes 104.
        if (lastPlaced->xAdvance < lastPlaced->rect.size.width) {
            width = float(longestLine) + lastPlaced->rect.size.width - float(lastPlaced->xAdvance);
        }
    }
    setContentSize(EMExtent(width / csf, float(totalHeight) / csf));
}

// The result is sized by the highest tag, not by the text length, so callers must check the range
// before indexing. Hidden sprites count as missing.
std::vector<EMSprite*> EMLabelBMFont::visibleGlyphsByTag()
{
    std::vector<EMSprite*> byTag;
    if (!m_children) {
        return byTag;
    }
    int highest = -1;
    for (uint32_t i = 0; i < m_children->count(); ++i) {
        highest = std::max(highest, static_cast<EMNode*>(m_children->objectAtIndex(i))->getTag());
    }
    byTag.assign(size_t(highest + 1), nullptr);
    for (uint32_t i = 0; i < m_children->count(); ++i) {
        EMSprite* sprite = static_cast<EMSprite*>(m_children->objectAtIndex(i));
        if (sprite->getTag() >= 0 && sprite->isVisible()) {
            byTag[size_t(sprite->getTag())] = sprite;
        }
    }
    return byTag;
}

// Restarts from the source text, because m_string may hold line feeds from an earlier wrap at
// another width. The new layout also resets the positions, so alignment shifts do not add up. Left
// alignment needs no step of its own, as layoutGlyphs starts lines at x 0.
void EMLabelBMFont::updateLabel()
{
    setUTF16String(m_initialString, false);
    if (m_width > 0 && m_children && m_children->count()) {
        wrapLines();
    }
    if (m_alignment != kEMTextAlignmentLeft) {
        alignLines();
    }
}

// Characters are paired with their glyph sprites by index (the tag), so characters without a
// visible sprite - line feeds, characters missing from the font - never put text and sprites
// out of step: they join the word unmeasured and every line feed is kept.
void EMLabelBMFont::wrapLines()
{
    const std::vector<EMSprite*> glyphs = visibleGlyphsByTag();
    // Edges are measured with the label's horizontal scale, so m_width limits the width after
    // scaling. This is why the scale setters lay the text out again.
    const float scale = getScaleX();
    // Glyph positions are centres: x 40 and width 20 at scale 2 give a left edge of 60 and a right
    // edge of 100.
    auto left = [scale](EMSprite* g) {
        return g->getPosition().x * scale - g->getContentSize().width * scale * g->getAnchorPoint().x;
    };
    auto right = [scale](EMSprite* g) {
        return g->getPosition().x * scale + g->getContentSize().width * scale * g->getAnchorPoint().x;
    };

    const std::vector<uint16_t> text = emUTF16VectorFromString(m_string);
    const int n = int(text.size());
    // Finished words, with their spaces and line feeds, collect in result; word holds the one
    // being read, so a break can still be put before it.
    std::vector<uint16_t> result;
    std::vector<uint16_t> word;
    float startOfWord = -1.0f;
    float startOfLine = -1.0f;
    bool wordStarted = false;
    bool lineStarted = false;
    bool afterLineFeed = false;

    auto breakLine = [&]() {
        emTrimUTF16TrailingSpaces(word);
        word.push_back('\n');
        result.insert(result.end(), word.begin(), word.end());
        word.clear();
        wordStarted = lineStarted = false;
        startOfWord = startOfLine = -1.0f;
    };

    for (int i = 0; i < n; ++i) {
        const uint16_t c = text[size_t(i)];
        if (c == '\n') {
            breakLine();
            // The character after a line feed is measured against no line start; the line's
            // start comes from the character after it.
            afterLineFeed = true;
            continue;
        }
        bool skipStart = afterLineFeed;
        afterLineFeed = false;
        EMSprite* g = size_t(i) < glyphs.size() ? glyphs[size_t(i)] : nullptr;
        if (!g && !emIsUnicodeSpace(c)) {
            word.push_back(c);
            continue;
        }
        // The loop runs at most twice per character: once more after a forced break, to measure
        // the character as the start of the new line.
        bool retried = false;
        for (;;) {
            if (g && !skipStart) {
                if (!wordStarted) {
                    startOfWord = left(g);
                    wordStarted = true;
                }
                if (!lineStarted) {
                    startOfLine = startOfWord;
                    lineStarted = true;
                }
            }
            // A space closes the word but is never tested for overflow. The line start is kept, so
            // the next word is measured from the same edge.
            if (emIsUnicodeSpace(c)) {
                word.push_back(c);
                result.insert(result.end(), word.begin(), word.end());
                word.clear();
                wordStarted = false;
                startOfWord = -1.0f;
                break;
            }
            // Sprites still stand where the unwrapped layout put them, so the line's start is
            // subtracted: start 100 and right edge 260 make 160, which breaks at a width of 150.
            if (right(g) - startOfLine > m_width) {
                if (!m_lineBreakWithoutSpaces) {
                    word.push_back(c);
                    // The whole word moves down by turning the spaces before it into a line feed:
                    // "hello world" overflowing within "world" becomes "hello\nworld". If only
                    // spaces precede the word they are dropped, and no break is added.
                    if (emUTF16FindLastNotChar(result, ' ') == -1) {
                        result.clear();
                    } else {
                        emTrimUTF16TrailingSpaces(result);
                        if (!result.empty()) {
                            result.push_back('\n');
                        }
                    }
                    // The word's start is kept, so the next measured glyph of this word makes it
                    // the start of the new line.
                    lineStarted = false;
                    startOfLine = -1.0f;
                    break;
                }
                // A character overflowing an empty line stays on it: breaking there would only
                // put an empty line before it.
                const bool lineEmpty = word.empty() && (result.empty() || result.back() == '\n');
                if (!retried && !lineEmpty) {
                    breakLine();
                    retried = true;
                    skipStart = false;
                    continue;
                }
            }
            word.push_back(c);
            break;
        }
    }
    result.insert(result.end(), word.begin(), word.end());
    // setUTF16String reads up to a zero, which the vector does not have by itself.
    result.push_back(0);
    // Update is false so that m_initialString keeps the text without the added breaks; the call
    // also gives the sprites their new tags and positions.
    setUTF16String(result.data(), false);
}

// Shifts the glyphs of each line within the content width. The first tag of a line is aligned plus
// lineNumber, as each earlier line feed took an index too: in "ab\ncde" the second line has
// aligned 2 and lineNumber 1, so tags 3 to 5.
void EMLabelBMFont::alignLines()
{
    if (!m_string) {
        return;
    }
    const std::vector<EMSprite*> glyphs = visibleGlyphsByTag();
    auto glyph = [&glyphs](int tag) { return tag >= 0 && size_t(tag) < glyphs.size() ? glyphs[size_t(tag)] : nullptr; };
    const int n = emUTF16Length(m_string);
    int lineCount = 0;
    int aligned = 0;
    int lineNumber = 0;
    // Runs up to and including the terminator, which closes the last line just as a line feed
    // would.
    for (int index = 0; index <= n; ++index) {
        uint16_t c = m_string[index];
        if (c != '\n' && c != 0) {
            ++lineCount;
            continue;
        }
        if (lineCount == 0) {
            ++lineNumber;
            continue;
        }
        EMSprite* last = glyph(aligned + lineCount - 1 + lineNumber);
        if (last) {
            float lineWidth = last->getPosition().x + last->getContentSize().width * 0.5f;
            float shift = 0.0f;
            if (m_alignment == kEMTextAlignmentCenter) {
                shift = getContentSize().width * 0.5f - lineWidth * 0.5f;
            } else if (m_alignment == kEMTextAlignmentRight) {
                shift = getContentSize().width - lineWidth;
            }
            if (shift != 0.0f) {
                for (int q = 0; q < lineCount; ++q) {
                    if (EMSprite* sprite = glyph(aligned + q + lineNumber)) {
                        sprite->setPosition(sprite->getPosition() + EMCoord(shift, 0.0f));
                    }
                }
            }
        }
        aligned += lineCount;
        ++lineNumber;
        lineCount = 0;
    }
}

void EMLabelBMFont::setAlignment(EMTextHAlign alignment)
{
    m_alignment = alignment;
    updateLabel();
}

void EMLabelBMFont::setWidth(float width)
{
    m_width = width;
    updateLabel();
}

void EMLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_lineBreakWithoutSpaces = breakWithoutSpace;
    updateLabel();
}

void EMLabelBMFont::setScaleX(float scaleX)
{
    EMSpriteBatchNode::setScaleX(scaleX);
    updateLabel();
}

void EMLabelBMFont::setScaleY(float scaleY)
{
    EMSpriteBatchNode::setScaleY(scaleY);
    updateLabel();
}

void EMLabelBMFont::setScale(float scale)
{
    EMSpriteBatchNode::setScale(scale);
    updateLabel();
}

void EMLabelBMFont::setAnchorPoint(const EMCoord& anchor)
{
    if (anchor.equals(m_anchorPoint)) {
        return;
    }
    EMSpriteBatchNode::setAnchorPoint(anchor);
    updateLabel();
}

// Uses the parent's displayed colour only if that parent cascades; otherwise white, which changes
// nothing. With this label's own cascade flag off, the colour is stored but existing glyphs are
// not recoloured.
void EMLabelBMFont::setColor(const emRgb8& color)
{
    m_displayedColor = m_realColor = color;
    if (m_cascadeColorEnabled) {
        emRgb8 parentColor = {255, 255, 255};
        EMRGBAProtocol* parent = dynamic_cast<EMRGBAProtocol*>(m_parent);
        if (parent && parent->isCascadeColorEnabled()) {
            parentColor = parent->getDisplayedColor();
        }
        updateDisplayedColor(parentColor);
    }
}

// Multiplies the label's own colour by the parent's, always from m_realColor, so repeated calls do
// not darken it further.
void EMLabelBMFont::updateDisplayedColor(const emRgb8& parentColor)
{
    m_displayedColor.r = uint8_t(m_realColor.r * parentColor.r / 255.0);
    m_displayedColor.g = uint8_t(m_realColor.g * parentColor.g / 255.0);
    m_displayedColor.b = uint8_t(m_realColor.b * parentColor.b / 255.0);
    if (m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            if (EMRGBAProtocol* child = dynamic_cast<EMRGBAProtocol*>(m_children->objectAtIndex(i))) {
                child->updateDisplayedColor(m_displayedColor);
            }
        }
    }
}

void EMLabelBMFont::setOpacity(unsigned char opacity)
{
    m_displayedOpacity = m_realOpacity = opacity;
    if (m_cascadeOpacityEnabled) {
        unsigned char parentOpacity = 255;
        EMRGBAProtocol* parent = dynamic_cast<EMRGBAProtocol*>(m_parent);
        if (parent && parent->isCascadeOpacityEnabled()) {
            parentOpacity = parent->getDisplayedOpacity();
        }
        updateDisplayedOpacity(parentOpacity);
    }
}

void EMLabelBMFont::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // The product is cut down to a whole number: parent 128 and own 200 give 100.39, stored as
    // 100.
    m_displayedOpacity = uint8_t(parentOpacity * m_realOpacity / 255.0);
    if (m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            if (EMRGBAProtocol* child = dynamic_cast<EMRGBAProtocol*>(m_children->objectAtIndex(i))) {
                child->updateDisplayedOpacity(m_displayedOpacity);
            }
        }
    }
}

void EMLabelBMFont::setOpacityModifyRGB(bool modify)
{
    // Kept as well as passed on, because layoutGlyphs hands it to sprites created later.
    m_isOpacityModifyRGB = modify;
    if (m_children) {
        for (uint32_t i = 0; i < m_children->count(); ++i) {
            if (EMRGBAProtocol* child = dynamic_cast<EMRGBAProtocol*>(m_children->objectAtIndex(i))) {
                child->setOpacityModifyRGB(modify);
            }
        }
    }
}

NS_EM_END
