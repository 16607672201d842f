// The parsed content of one bitmap-font description (.fnt, text format): glyph rectangles and
// metrics, line height, kerning pairs and the atlas image name; cached process-wide by file name
// so every label of one font shares it. Main thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "EMGeometry.h"
#include "EMObject.h"

NS_EM_BEGIN

struct emBMFontDef
{
    uint32_t charID = 0;
    // Pixels in the atlas image, as the file gives them.
    EMBounds rect;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
};

struct emBMFontPadding
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class EMBMFontConfiguration : public EMObject
{
public:
    EMBMFontConfiguration() {}
    ~EMBMFontConfiguration() override {}

    // Autoreleased; null when the file cannot be read.
    static EMBMFontConfiguration* create(const char* fntFile);
    bool initWithFNTfile(const char* fntFile);
    // Empties and drops the cache of emLoadBMFontConfiguration.
    static void purgeCachedData();

    static uint32_t kerningKey(uint32_t first, uint32_t second) { return (first << 16) | (second & 0xFFFF); }
    bool hasCharacter(uint32_t code) const { return m_characterSet.count(code) != 0; }
    const emBMFontDef* fontDefinition(uint32_t code) const;
    // 0 when the pair has none.
    int32_t kerningAmount(uint32_t key) const;

    std::unordered_map<uint32_t, emBMFontDef> m_fontDefinitions;
    int32_t m_commonHeight = 0;
    emBMFontPadding m_padding;
    std::string m_atlasName;
    std::unordered_map<uint32_t, int32_t> m_kerningAmounts;
    std::set<uint32_t> m_characterSet;

private:
    void parseFntFile(const std::string& text, const char* fntFile);
};

// The cached configuration for the file name exactly as passed, parsed on first use; null when
// unreadable (failures are not cached). The caller owns no reference.
EMBMFontConfiguration* emLoadBMFontConfiguration(const char* fntFile);

NS_EM_END
