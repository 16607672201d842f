// One font instance (file, style, size, colour): its face and the pages caching its glyphs.
// Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "BWRichGlyphPage.h"

NS_EM_BEGIN
namespace brightwork {

class BWRichGlyphFont
{
public:
    // Takes ownership of the face.
    BWRichGlyphFont(BWRichFace* face, int32_t pageWidth, int32_t pageHeight, int32_t maxPages);
    ~BWRichGlyphFont();
    BWRichGlyphFont(const BWRichGlyphFont&) = delete;
    BWRichGlyphFont& operator=(const BWRichGlyphFont&) = delete;

    // A retained cell holding the character, or null; the caller releases it.
    BWRichGlyphCell* GetGlyph(uint16_t character);
    void CommitPages();

    BWRichFace* GetFace() const { return m_face; }
    const std::vector<BWRichGlyphPage*>& GetPages() const { return m_pages; }
    int32_t GetCellWidth() const { return m_cellWidth; }
    int32_t GetCellHeight() const { return m_cellHeight; }

private:
    // The code map, looked up for every glyph of every layout: 256 lazily made rows of 256 cells
    // indexed by the character's high and low byte.
    BWRichGlyphCell* FindCode(uint16_t character) const
    {
        const std::unique_ptr<BWRichGlyphCell*[]>& row = m_codeMap[character >> 8];
        return row ? row[character & 0xFF] : nullptr;
    }
    void SetCode(uint16_t character, BWRichGlyphCell* cell);

    std::unique_ptr<BWRichGlyphCell*[]> m_codeMap[256];
    std::map<BWRichGlyphCell*, uint16_t> m_cellMap;
    std::vector<BWRichGlyphPage*> m_pages;
    BWRichFace* m_face = nullptr;
    int32_t m_pageWidth = 512;
    int32_t m_pageHeight = 512;
    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
    int32_t m_maxPages = 2147483647;
};

} // namespace brightwork
NS_EM_END
