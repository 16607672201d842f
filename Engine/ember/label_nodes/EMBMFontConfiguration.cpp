/*
 * Reads a bitmap font's text description into lookup tables for glyphs, kerning and the atlas
 * image, and caches the result for each file. emLoadBMFontConfiguration() is the cached way in: on
 * a miss it creates a configuration, which loads the file and parses it line by line. Lines are
 * told apart by how they begin, and values are found by key rather than by position. The cache
 * holds its entries until purgeCachedData() empties it.
 */
#include "EMBMFontConfiguration.h"

#include <cstdio>
#include <cstring>

#include "EMDictionary.h"
#include "EMFileUtils.h"
#include "EMString.h"

NS_EM_BEGIN

namespace {

EMDictionary* s_configurations = nullptr;

bool startsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, strlen(prefix), prefix) == 0;
}

// The text of a key's first occurrence up to the next space, or empty when the key is absent.
std::string keyValue(const std::string& line, const char* key)
{
    size_t at = line.find(key);
    if (at == std::string::npos) {
        return std::string();
    }
    size_t end = line.find(' ', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// For the line "char id=65 x=10 y=4", the key "x=" yields the text "x=10", and the format reads 10
// from it. When the key is absent the target keeps its earlier value.
template <typename T> void scanKey(const std::string& line, const char* key, const char* format, T* value)
{
    std::string text = keyValue(line, key);
    if (!text.empty()) {
        sscanf(text.c_str(), format, value);
    }
}

} // namespace

EMBMFontConfiguration* EMBMFontConfiguration::create(const char* fntFile)
{
    EMBMFontConfiguration* configuration = new EMBMFontConfiguration();
    if (configuration->initWithFNTfile(fntFile)) {
        configuration->autorelease();
        return configuration;
    }
    delete configuration;
    return nullptr;
}

// Succeeds once the file has been read; lines that the parser does not recognise are skipped.
bool EMBMFontConfiguration::initWithFNTfile(const char* fntFile)
{
    if (!fntFile || !*fntFile) {
        return false;
    }
    EMString* contents = EMString::createWithContentsOfFile(fntFile);
    if (!contents) {
        return false;
    }
    parseFntFile(contents->getString(), fntFile);
    return true;
}

void EMBMFontConfiguration::parseFntFile(const std::string& text, const char* fntFile)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A carriage return stays at the line's end: every value stops at a space or a non-digit.
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A last line without a newline is still parsed, and moving start to the end of the text
        // then stops the loop.
        start = end == std::string::npos ? text.size() : end + 1;

        if (startsWith(line, "info face")) {
            // Read into temporaries, because sscanf may fill some values before it fails; the
            // padding changes only when all four are present.
            int top = m_padding.top, right = m_padding.right, bottom = m_padding.bottom, left = m_padding.left;
            std::string value = keyValue(line, "padding=");
            if (!value.empty() && sscanf(value.c_str(), "padding=%d,%d,%d,%d", &top, &right, &bottom, &left) == 4) {
                m_padding.top = top, m_padding.right = right, m_padding.bottom = bottom, m_padding.left = left;
            }
        } else if (startsWith(line, "common lineHeight")) {
            scanKey(line, "lineHeight=", "lineHeight=%d", &m_commonHeight);
        } else if (startsWith(line, "page id")) {
            // The page name is taken between its quotes, so it may contain spaces, which
            // keyValue() would cut at.
            size_t open = line.find('"');
            size_t close = open == std::string::npos ? std::string::npos : line.find('"', open + 1);
            if (close == std::string::npos) {
                m_atlasName.clear();
            } else {
                std::string page = line.substr(open + 1, close - open - 1);
                // The name is resolved together with the font file's path. With several page lines
                // the last one wins.
                m_atlasName = EMFileUtils::sharedFileUtils()->fullPathFromRelativeFile(page.c_str(), fntFile);
            }
        } else if (startsWith(line, "chars c")) {
            // The character count is not needed.
        } else if (startsWith(line, "char")) {
            emBMFontDef def;
            scanKey(line, "id=", "id=%u", &def.charID);
            scanKey(line, "x=", "x=%f", &def.rect.origin.x);
            scanKey(line, "y=", "y=%f", &def.rect.origin.y);
            scanKey(line, "width=", "width=%f", &def.rect.size.width);
            scanKey(line, "height=", "height=%f", &def.rect.size.height);
            scanKey(line, "xoffset=", "xoffset=%hd", &def.xOffset);
            scanKey(line, "yoffset=", "yoffset=%hd", &def.yOffset);
            scanKey(line, "xadvance=", "xadvance=%hd", &def.xAdvance);
            // A later definition of the same code replaces the earlier one.
            m_fontDefinitions[def.charID] = def;
            m_characterSet.insert(def.charID);
        } else if (startsWith(line, "kerning first")) {
            int first = 0, second = 0, amount = 0;
            scanKey(line, "first=", "first=%d", &first);
            scanKey(line, "second=", "second=%d", &second);
            scanKey(line, "amount=", "amount=%d", &amount);
            // A pair listed twice keeps its last amount.
            m_kerningAmounts[kerningKey(uint32_t(first), uint32_t(second))] = amount;
        }
    }
}

// Null means the font has no such glyph. The pointer leads into this object's table, so it must
// not outlive the configuration.
const emBMFontDef* EMBMFontConfiguration::fontDefinition(uint32_t code) const
{
    auto it = m_fontDefinitions.find(code);
    return it == m_fontDefinitions.end() ? nullptr : &it->second;
}

// Expects a key built by kerningKey(), as the parser stores it; a pair without an entry has no
// adjustment.
int32_t EMBMFontConfiguration::kerningAmount(uint32_t key) const
{
    auto it = m_kerningAmounts.find(key);
    return it == m_kerningAmounts.end() ? 0 : it->second;
}

void EMBMFontConfiguration::purgeCachedData()
{
    if (s_configurations) {
        s_configurations->removeAllObjects();
        // Clearing the pointer lets the next load build a new cache.
        EM_SAFE_RELEASE_NULL(s_configurations);
    }
}

EMBMFontConfiguration* emLoadBMFontConfiguration(const char* fntFile)
{
    if (!fntFile) {
        return nullptr;
    }
    if (!s_configurations) {
        s_configurations = EMDictionary::create();
        // The cache outlives the call that creates it, so it needs a reference of its own.
        s_configurations->retain();
    }
    // The path text itself is the key, so two spellings of one path are loaded and kept
    // separately.
    EMBMFontConfiguration* configuration =
        static_cast<EMBMFontConfiguration*>(s_configurations->objectForKey(std::string_view(fntFile)));
    if (configuration) {
        return configuration;
    }
    configuration = EMBMFontConfiguration::create(fntFile);
    // A failed load is not remembered, so the next request tries the file again.
    if (configuration) {
        s_configurations->setObject(configuration, std::string_view(fntFile));
    }
    return configuration;
}

NS_EM_END
