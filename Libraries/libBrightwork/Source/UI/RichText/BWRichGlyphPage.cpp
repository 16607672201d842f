#include "BWRichGlyphPage.h"

#include <algorithm>
#include <vector>

#include "BWRichBitmap.h"
#include "EMGLStateCache.h"
#include "EMGeometry.h"
#include "EMTexture2D.h"

NS_EM_BEGIN
namespace brightwork {

void BWRichGlyphCell::TakeFromFreeSet()
{
    if (m_page) {
        m_page->m_freeCells.erase(m_index);
    }
}

void BWRichGlyphCell::ReturnToFreeSet()
{
    if (m_page) {
        m_page->m_freeCells.insert(m_index);
    }
}

BWRichGlyphPage::BWRichGlyphPage(BWRichFace* face, int32_t width, int32_t height, int32_t cellWidth,
                                 int32_t cellHeight)
    : m_face(face), m_width(width), m_height(height), m_cellWidth(cellWidth), m_cellHeight(cellHeight)
{
    if (cellWidth > 0 && cellHeight > 0) {
        m_columns = width / cellWidth;
        m_rows = height / cellHeight;
    }
    m_cellCount = m_columns * m_rows;
    if (m_cellCount > 0) {
        m_cells = new BWRichGlyphCell[m_cellCount];
    }
    for (int32_t i = 0; i < m_cellCount; ++i) {
        BWRichGlyphCell& cell = m_cells[i];
        cell.m_page = this;
        cell.m_index = i;
        cell.m_rect = BWRichGlyphCell::Rect{cellWidth * (i % m_columns), cellHeight * (i / m_columns), cellWidth,
                                            cellHeight};
        m_freeCells.insert(i);
    }
    // The page starts clear: a glyph drawn off whole pixels samples the texel row or column just past
    // its cell's rectangle, which must hold nothing.
    const std::vector<uint32_t> clear(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
    m_texture = new EMTexture2D();
    m_texture->initWithData(clear.empty() ? nullptr : clear.data(), kEMPixelFormat_RGBA8888, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), EMExtent(static_cast<float>(width), static_cast<float>(height)));
    m_texture->setAliasTexParameters();
}

BWRichGlyphPage::~BWRichGlyphPage()
{
    for (int32_t i = 0; i < m_cellCount; ++i) {
        delete m_cells[i].m_bitmap;
    }
    delete[] m_cells;
    EM_SAFE_RELEASE(m_texture);
}

BWRichGlyphCell* BWRichGlyphPage::RenderGlyph(uint16_t character)
{
    if (m_freeCells.empty() || !m_face) {
        return nullptr;
    }
    BWRichGlyphCell& cell = m_cells[*m_freeCells.begin()];
    BWRichBitmap* bitmap = nullptr;
    BWRichGlyphMetrics metrics;
    if (!m_face->RenderGlyph(character, &bitmap, metrics) || !bitmap) {
        return nullptr;
    }
    if (cell.m_bitmap) {
        // Overwritten before its upload: only the newest bitmap goes to the texture.
        m_pendingCells.erase(std::remove(m_pendingCells.begin(), m_pendingCells.end(), &cell), m_pendingCells.end());
        delete cell.m_bitmap;
    }
    cell.m_character = character;
    cell.m_bitmap = bitmap;
    cell.m_metrics = metrics;
    // A bitmap taller or wider than its cell is cut to the cell, so it never spills into its
    // neighbours: rows go from the top and columns from the right, keeping the bottom (offset y) true.
    cell.m_rect.width = std::min(bitmap->GetWidth(), m_cellWidth);
    cell.m_rect.height = std::min(bitmap->GetHeight(), m_cellHeight);
    m_pendingCells.push_back(&cell);
    return &cell;
}

void BWRichGlyphPage::ReleaseCell(BWRichGlyphCell* cell)
{
    if (cell && cell->m_page == this) {
        cell->Release();
    }
}

void BWRichGlyphPage::Commit()
{
    if (!m_texture || m_pendingCells.empty()) {
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    emGLBindTexture2D(m_texture->getName());
    // The whole cell is written, the bitmap in its top left and clear texels around it, so nothing of
    // a bigger glyph the cell held before lies beside the new one.
    std::vector<uint32_t> texels(static_cast<size_t>(m_cellWidth) * static_cast<size_t>(m_cellHeight));
    for (BWRichGlyphCell* cell : m_pendingCells) {
        BWRichBitmap* bitmap = cell->m_bitmap;
        if (!bitmap) {
            continue;
        }
        const int32_t w = cell->m_rect.width;
        const int32_t h = cell->m_rect.height;
        const int32_t skipRows = bitmap->GetHeight() - h;
        const uint32_t* pixels = bitmap->GetPixels();
        std::fill(texels.begin(), texels.end(), 0u);
        for (int32_t y = 0; y < h; ++y) {
            std::copy_n(pixels + static_cast<size_t>(y + skipRows) * bitmap->GetWidth(), w,
                        texels.begin() + static_cast<ptrdiff_t>(y) * m_cellWidth);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, cell->m_rect.x, cell->m_rect.y, m_cellWidth, m_cellHeight, GL_RGBA,
                        GL_UNSIGNED_BYTE, texels.data());
        delete bitmap;
        cell->m_bitmap = nullptr;
    }
    m_pendingCells.clear();
}

} // namespace brightwork
NS_EM_END
