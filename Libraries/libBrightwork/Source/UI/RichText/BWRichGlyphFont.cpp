/*
 * Hands out glyph cells for one face, rendering a character only when no cell still holds it. The
 * code map finds the cell of a character and the cell map finds the character of a cell; both
 * change together when a free cell is reused. Callers take cells with GetGlyph, and CommitPages
 * then uploads what was newly rendered.
 */
#include "BWRichGlyphFont.h"

#include <algorithm>

NS_EM_BEGIN
namespace brightwork {

BWRichGlyphFont::BWRichGlyphFont(BWRichFace* face, int32_t pageWidth, int32_t pageHeight, int32_t maxPages)
    : m_face(face), m_pageWidth(pageWidth), m_pageHeight(pageHeight), m_maxPages(maxPages)
{
    if (face) {
        m_cellWidth = static_cast<int32_t>(std::max(face->GetPixelWidth(), face->GetPixelHeight()) + face->GetMargin());
        m_cellHeight = m_cellWidth;
    }
}

BWRichGlyphFont::~BWRichGlyphFont()
{
    for (BWRichGlyphPage* page : m_pages) {
        delete page;
    }
    delete m_face;
}

BWRichGlyphCell* BWRichGlyphFont::GetGlyph(uint16_t character)
{
    BWRichGlyphCell* cell = FindCode(character);
    if (!cell) {
        bool tried = false;
        for (BWRichGlyphPage* page : m_pages) {
            // Only the first page with room is tried: if rendering fails there, the character gets
            // null and no page is added.
            if (page->HasFreeCell()) {
                cell = page->RenderGlyph(character);
                tried = true;
                break;
            }
        }
        if (!tried) {
            if (!m_face || static_cast<int32_t>(m_pages.size()) >= m_maxPages) {
                return nullptr;
            }
            BWRichGlyphPage* page = new BWRichGlyphPage(m_face, m_pageWidth, m_pageHeight, m_cellWidth + 2,
                                                        m_cellHeight + 2);
            m_pages.push_back(page);
            cell = page->RenderGlyph(character);
        }
        if (!cell) {
            return nullptr;
        }
        // A free cell may still be mapped to its former character. That entry must go, or a later
        // lookup of the old character would return the new glyph.
        auto previous = m_cellMap.find(cell);
        if (previous != m_cellMap.end()) {
            SetCode(previous->second, nullptr);
            m_cellMap.erase(previous);
        }
        SetCode(character, cell);
        m_cellMap[cell] = character;
    }
    cell->Retain();
    return cell;
}

void BWRichGlyphFont::SetCode(uint16_t character, BWRichGlyphCell* cell)
{
    std::unique_ptr<BWRichGlyphCell*[]>& row = m_codeMap[character >> 8];
    if (!row) {
        if (!cell) {
            return;
        }
        // The parentheses zero the row, so characters not yet set read as null.
        row.reset(new BWRichGlyphCell*[256]());
    }
    row[character & 0xFF] = cell;
}

void BWRichGlyphFont::CommitPages()
{
    for (BWRichGlyphPage* page : m_pages) {
        page->Commit();
    }
}

} // namespace brightwork
NS_EM_END
