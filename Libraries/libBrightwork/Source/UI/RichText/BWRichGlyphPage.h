// A 512 by 512 RGBA texture page of equal glyph cells and the cells themselves. Cells are handed
// out by reference count; a free cell keeps its glyph until another character is rendered into it.
// Main thread (GL uploads in Commit).
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "BWRichFace.h"

NS_EM_BEGIN
class EMTexture2D;
namespace brightwork {

class BWRichGlyphPage;

class BWRichGlyphCell
{
public:
    struct Rect
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    // Glyphs take and drop cells by the hundred per layout: only the first and last reference reach
    // the page's free set.
    void Retain()
    {
        if (m_referenceCount++ == 0) {
            TakeFromFreeSet();
        }
    }
    void Release()
    {
        if (--m_referenceCount == 0) {
            ReturnToFreeSet();
        }
    }

    BWRichGlyphPage* GetPage() const { return m_page; }
    const Rect& GetRect() const { return m_rect; }
    const BWRichGlyphMetrics& GetMetrics() const { return m_metrics; }
    uint16_t GetCharacter() const { return m_character; }
    int32_t GetReferenceCount() const { return m_referenceCount; }
    int32_t GetIndex() const { return m_index; }

private:
    friend class BWRichGlyphPage;
    void TakeFromFreeSet();
    void ReturnToFreeSet();

    BWRichGlyphPage* m_page = nullptr;
    BWRichBitmap* m_bitmap = nullptr; // until uploaded
    Rect m_rect;
    BWRichGlyphMetrics m_metrics;
    uint16_t m_character = 0;
    int32_t m_referenceCount = 0;
    int32_t m_index = 0;
};

class BWRichGlyphPage
{
public:
    BWRichGlyphPage(BWRichFace* face, int32_t width, int32_t height, int32_t cellWidth, int32_t cellHeight);
    ~BWRichGlyphPage();
    BWRichGlyphPage(const BWRichGlyphPage&) = delete;
    BWRichGlyphPage& operator=(const BWRichGlyphPage&) = delete;

    bool HasFreeCell() const { return !m_freeCells.empty(); }
    // The lowest free cell, now holding the character; null when none is free or rendering fails.
    BWRichGlyphCell* RenderGlyph(uint16_t character);
    void ReleaseCell(BWRichGlyphCell* cell);
    void Commit();

    EMTexture2D* GetTexture() const { return m_texture; }
    int32_t GetCellCount() const { return m_cellCount; }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    size_t GetFreeCellCount() const { return m_freeCells.size(); }

private:
    friend class BWRichGlyphCell;

    std::vector<BWRichGlyphCell*> m_pendingCells;
    std::set<int32_t> m_freeCells; // cell indexes, so the lowest goes first
    BWRichFace* m_face = nullptr;
    BWRichGlyphCell* m_cells = nullptr;
    EMTexture2D* m_texture = nullptr;
    int32_t m_cellCount = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
};

} // namespace brightwork
NS_EM_END
