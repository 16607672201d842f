/*
 * Lays a flat run of cells out as equal pages and works out which of them the view needs.
 * ReloadData asks the data source for the count and the cell size, builds the line table, sizes
 * the container from it, derives the page ranges and places the first cells. After that, scrolling
 * reaches ShowVisibleCells, which recycles lines that left the view and asks the data source for
 * missing cells through PlaceCell; the source can take them from DequeueCell. When scrolling ends,
 * GetCurrentPage looks the scroll offset up in the page ranges for the delegate.
 */
#include "BWUIPageGridView.h"

#include <algorithm>

namespace ember {
namespace brightwork {

// ---- cell ----

BWUIPageGridCell* BWUIPageGridCell::create()
{
    BWUIPageGridCell* c = new BWUIPageGridCell();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

bool BWUIPageGridCell::init()
{
    if (!BWUIPanel::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EMCoord(0, 0));
    return true;
}

void BWUIPageGridCell::SetFields(int line, int page, int index, int row, int column)
{
    m_line = line;
    m_page = page;
    m_index = index;
    m_row = row;
    m_column = column;
}

// ---- data source defaults ----

EMExtent BWUIPageGridViewDataSource::GetHorizontalGridSize(BWUIPageGridView* pageGrid)
{
    return pageGrid ? pageGrid->GetHorizontalGridSize() : EMExtent(0, 0);
}

EMExtent BWUIPageGridViewDataSource::GetVerticalGridSize(BWUIPageGridView* pageGrid)
{
    return pageGrid ? pageGrid->GetVerticalGridSize() : EMExtent(0, 0);
}

// ---- page grid ----

BWUIPageGridView* BWUIPageGridView::create()
{
    BWUIPageGridView* g = new BWUIPageGridView();
    if (g->init()) {
        g->autorelease();
        return g;
    }
    delete g;
    return nullptr;
}

bool BWUIPageGridView::init()
{
    if (!BWUIScrollView::init()) {
        return false;
    }
    // The view listens to its own scrolling; with another delegate set in its place, OnScrolled
    // would no longer fill in cells.
    SetDelegate(this);
    return true;
}

// StopScroll stays the scroll view's: the cells go only with the page grid itself.
BWUIPageGridView::~BWUIPageGridView()
{
    m_cells.DropAll();
    m_cells.ReleaseTemplate();
}

void BWUIPageGridView::SetDirection(int direction)
{
    if (direction == kBWScrollBoth) {
        return;
    }
    BWUIScrollView::SetDirection(direction);
    const int flag = direction == kBWScrollHorizontal ? 1 : 0;
    if (flag != m_horizontalLayout) {
        m_horizontalLayout = flag;
        // The old offset means nothing along the new axis, so the reload goes back to the start.
        // With no visible cells nothing is reloaded here, and the line table stays as it was.
        if (m_cells.HasVisible()) {
            ReloadData(false);
        }
    }
}

std::vector<float> BWUIPageGridView::GetLinePositions() const
{
    std::vector<float> out;
    for (const Line& l : m_lines) {
        out.push_back(l.position);
    }
    return out;
}

// ---- reload ----

void BWUIPageGridView::ReloadData(bool keepOffset)
{
    // Comes first, while the cells still carry their old indexes for OnCellRecycled. The tables
    // are then cleared before the checks below, so an early return leaves no lines for
    // ShowVisibleCells to fill.
    RecycleAllCells();
    m_lineCount = 0;
    m_cellCount = 0;
    m_pageCount = 0;
    m_cellSize = EMExtent(0, 0);
    m_pageSize = EMExtent(0, 0);
    m_lines.clear();
    m_pageRanges.clear();
    m_cells.ForgetAll();

    // Negative counts would size the line table below zero.
    if (m_rows <= 0 || m_columns <= 0 || !m_dataSource) {
        return;
    }
    const int count = m_dataSource->GetCellCount(this);
    if (count <= 0) {
        return;
    }
    m_keepOffset = keepOffset;
    m_cellCount = count;
    const int perPage = m_rows * m_columns;
    // Rounds up, so a partly filled page counts: 7 cells at 6 per page give (7 + 5) / 6 = 2.
    m_pageCount = (count + perPage - 1) / perPage;
    if (m_horizontalLayout) {
        m_lineCount = m_columns * m_pageCount;
        m_cellSize = m_dataSource->GetHorizontalGridSize(this);
    } else {
        m_lineCount = m_rows * m_pageCount;
        m_cellSize = m_dataSource->GetVerticalGridSize(this);
    }
    m_pageSize = EMExtent(m_cellSize.width * m_columns + (m_columns + 1) * m_colSpace,
                          m_cellSize.height * m_rows + (m_rows + 1) * m_rowSpace);
    if (m_lineCount == 0 || m_cellSize.width <= 0 || m_cellSize.height <= 0) {
        return;
    }
    // The order matters: SizeContainer reads the end of the line table, BuildPages reads the
    // content size set by SizeContainer, and ShowVisibleCells needs both the lines and the
    // container in place.
    BuildLines();
    SizeContainer();
    BuildPages();
    ShowVisibleCells();
}

// Positions grow from the left edge, or from the top edge in a vertical layout. With 2 lines per
// page, an extent of 100 and a spacing of 10, two pages give 10, 120, 240, 350 and the end at 460,
// which is twice the page extent of 2 * 100 + 3 * 10 = 230.
void BWUIPageGridView::BuildLines()
{
    const int perPage = m_horizontalLayout ? m_columns : m_rows;
    const float spacing = m_horizontalLayout ? m_colSpace : m_rowSpace;
    const float extent = m_horizontalLayout ? m_cellSize.width : m_cellSize.height;
    float pos = 0.0f;
    m_lines.reserve(size_t(m_lineCount) + 1);
    for (int i = 0; i < m_lineCount; ++i) {
        // Each page starts with its own spacing, so a page spans exactly one page extent.
        if (i % perPage == 0) {
            pos += spacing;
        }
        m_lines.push_back(Line{ pos, i / perPage });
        pos += extent + spacing;
    }
    // The terminator belongs to no page. Its position is the whole content extent, used by
    // SizeContainer and as the far end of the last line, which is why the last real line is at
    // size - 2.
    m_lines.push_back(Line{ pos, -1 });
}

void BWUIPageGridView::SizeContainer()
{
    if (!m_container) {
        return;
    }
    const float extent = m_lines.back().position;
    SetContentSize(m_horizontalLayout ? EMExtent(extent, m_pageSize.height) : EMExtent(m_pageSize.width, extent));
    SetContentOffset(m_keepOffset ? m_container->getPosition() : GetStartLimit(), false);
}

void BWUIPageGridView::BuildPages()
{
    if (!m_container) {
        return;
    }
    const EMExtent& view = getContentSize();
    const EMExtent& content = m_container->getContentSize();
    // Each range is compared with the scroll offset plus half a page. For a vertical view 230 high
    // with two pages of 230, the content is 460: page 0 gets -230 to 0 and page 1 gets 0 to 230.
    // At the top the offset is -230, and -230 + 115 = -115 falls in page 0.
    for (int i = 0; i < m_pageCount; ++i) {
        PageRange r;
        if (m_horizontalLayout) {
            // The container moves left to show later pages: the ranges count from the right.
            r.start = view.width - content.width + (m_pageCount - 1 - i) * m_pageSize.width;
            r.end = r.start + m_pageSize.width;
        } else {
            r.start = view.height - content.height + i * m_pageSize.height;
            r.end = r.start + m_pageSize.height;
        }
        r.page = i;
        m_pageRanges.push_back(r);
    }
}

// ---- visible window ----

int BWUIPageGridView::FindLine(float c) const
{
    // The terminator closes the last line.
    return BWUIFindLine(c, int(m_lines.size()) - 1, [this](int i) { return m_lines[size_t(i)].position; });
}

int BWUIPageGridView::LineAtPoint(const EMCoord& point)
{
    if (!m_container) {
        return 0;
    }
    return FindLine(BWUILineCoordinate(m_container, m_horizontalLayout != 0, point));
}

void BWUIPageGridView::ShowVisibleCells()
{
    if (!m_container || m_lines.size() < 2) {
        return;
    }
    const int lastLine = int(m_lines.size()) - 2;
    int first = 0;
    int last = 0;
    BWUIVisibleLines(this, m_horizontalLayout != 0, lastLine, [this](const EMCoord& p) { return LineAtPoint(p); },
                     first, last);
    // Recycling comes before placing, so the cells that just left are in the free pool when the
    // data source asks for new ones.
    m_cells.RecycleOutside(first, last, lastLine, [](BWUIPageGridCell* c) { return c->GetLine(); },
                           [this](BWUIPageGridCell* c) { RecycleCell(c); });
    for (int i = first; i <= last; ++i) {
        // Checked each time: the data source may reload from inside GetCell.
        if (size_t(i) + 1 >= m_lines.size()) {
            return;
        }
        const int page = m_lines[size_t(i)].page;
        if (m_horizontalLayout) {
            for (int r = 0; r < m_rows; ++r) {
                // Here i counts columns over all pages, while indexes run row by row inside a
                // page. With 2 rows and 3 columns, column 4 on page 1 at row 1 gives 4 + 3 * (1 +
                // 1 * 1) = 10, the same as 6 + 3 + 1.
                const int index = i + m_columns * (r + page * (m_rows - 1));
                if (index < m_cellCount && !m_cells.IsShown(index)) {
                    PlaceCell(page, r, i, index);
                }
            }
        } else {
            for (int c = 0; c < m_columns; ++c) {
                const int index = c + i * m_columns;
                if (index < m_cellCount && !m_cells.IsShown(index)) {
                    PlaceCell(page, i, c, index);
                }
            }
        }
    }
}

void BWUIPageGridView::PlaceCell(int page, int row, int column, int index)
{
    const int line = m_horizontalLayout ? column : row;
    if (index == -1 || !m_dataSource || m_lines.size() < 2 || line < 0 || line > int(m_lines.size()) - 2) {
        return;
    }
    if (m_cells.IsShown(index)) {
        RecycleCell(CellAtIndex(index));
    }
    BWUIPageGridCell* cell = dynamic_cast<BWUIPageGridCell*>(m_dataSource->GetCell(this, page, row, column, index));
    // GetCell may have reloaded the grid and shortened the line table, so the line is checked
    // again before it is used below. A null or a widget of another type leaves the place empty.
    if (!cell || !m_container || line > int(m_lines.size()) - 2) {
        return;
    }
    const float w = m_cellSize.width;
    const float h = m_cellSize.height;
    const float height = m_container->getContentSize().height;
    EMCoord at;
    if (m_horizontalLayout) {
        at.x = m_lines[size_t(column)].position;
        // Rows count from the top but y grows upward from the bottom. With a height of 230, cells
        // 100 high and a spacing of 10, row 1 sits at 230 - (10 + 110) - 100 = 10.
        at.y = height - (m_rowSpace + row * (m_rowSpace + h)) - h;
    } else {
        at.y = height - m_lines[size_t(row)].position - h;
        at.x = m_colSpace + column * (w + m_colSpace);
    }
    cell->setPosition(at);
    // Has to precede Show, which sorts the cell by its line and records its index as shown.
    cell->SetFields(line, page, index, row, column);
    m_cells.Show(cell, [](BWUIPageGridCell* c) { return c->GetLine(); });
}

// The place is not used, since all cells share one size. The cell is already in the container when
// the data source gets it, but it counts as visible only after PlaceCell has shown it. Null if the
// template's clone is not a page grid cell.
BWUIPageGridCell* BWUIPageGridView::DequeueCell(int, int, int, int)
{
    BWUIPageGridCell* cell = m_cells.Take();
    if (!cell) {
        return nullptr;
    }
    cell->SetSize(m_cellSize);
    m_cells.Attach(cell);
    return cell;
}

// The data source hears of it first, while the cell still has its fields and its parent. Null is
// accepted because CellAtIndex can return it.
void BWUIPageGridView::RecycleCell(BWUIPageGridCell* cell)
{
    if (!cell) {
        return;
    }
    if (m_dataSource) {
        m_dataSource->OnCellRecycled(this, cell);
    }
    m_cells.Recycle(cell, [](BWUIPageGridCell* c) { c->ResetFields(); });
}

// Unlike the grid, each index leaves the visible indexes as its cell goes.
void BWUIPageGridView::RecycleAllCells()
{
    m_cells.RecycleAll(
        [this](BWUIPageGridCell* c) {
            if (m_dataSource) {
                m_dataSource->OnCellRecycled(this, c);
            }
            // Has to happen before the reset callback, which turns the index into -1.
            m_cells.Forget(c->GetIndex());
        },
        [](BWUIPageGridCell* c) { c->ResetFields(); });
}

// ---- pages ----

int BWUIPageGridView::GetCurrentPage()
{
    if (m_pageRanges.empty()) {
        return 0;
    }
    // The scroll offset (the sum of moves), not the container position.
    const float c = m_horizontalLayout ? m_scrollOffset.x + m_pageSize.width * 0.5f
                                       : m_scrollOffset.y + m_pageSize.height * 0.5f;
    for (const PageRange& r : m_pageRanges) {
        if (r.start <= c && c <= r.end) {
            return r.page;
        }
    }
    // Also the answer when the offset lies outside all ranges, so 0 does not prove that the first
    // page is in view.
    return 0;
}

void BWUIPageGridView::NotifyPageChanged()
{
    if (m_pageGridDelegate) {
        m_pageGridDelegate->OnPageChanged(this, GetCurrentPage());
    }
}

void BWUIPageGridView::ScrollToPage(int page, bool animated)
{
    if (m_direction == kBWScrollBoth || page < 0 || page >= m_pageCount || !m_container) {
        return;
    }
    const size_t line = size_t(page) * size_t(m_horizontalLayout ? m_columns : m_rows);
    // The page count can be set while the line table is empty: ReloadData counts the pages before
    // it gives up on a cell size that is not positive.
    if (line + 1 >= m_lines.size()) {
        return;
    }
    EMCoord offset = m_container->getPosition();
    if (m_horizontalLayout) {
        offset.x = -m_lines[line].position;
    } else {
        // At the top of the content the container's y is the view height less the content height,
        // and moving down the pages raises it. Horizontally the container moves left instead,
        // hence the negative x above.
        offset.y = getContentSize().height - m_container->getContentSize().height + m_lines[line].position;
    }
    SetContentOffset(offset, animated);
}

} // namespace brightwork
} // namespace ember
