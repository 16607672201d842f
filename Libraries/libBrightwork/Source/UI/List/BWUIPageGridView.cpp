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
    SetDelegate(this);
    return true;
}

BWUIPageGridView::~BWUIPageGridView()
{
    std::vector<BWUIPageGridCell*> cells(m_freeCells.begin(), m_freeCells.end());
    cells.insert(cells.end(), m_visibleCells.begin(), m_visibleCells.end());
    m_freeCells.clear();
    m_visibleCells.clear();
    for (BWUIPageGridCell* c : cells) {
        c->removeFromParentAndCleanup(true);
        c->release();
    }
    EM_SAFE_RELEASE(m_templateCell);
    m_lines.clear();
    m_pageRanges.clear();
    m_visibleIndexes.clear();
}

void BWUIPageGridView::SetTemplateCell(BWUIPageGridCell* cell)
{
    if (!cell) {
        return;
    }
    cell->retain();
    EM_SAFE_RELEASE(m_templateCell);
    m_templateCell = cell;
    if (cell->getParent()) {
        cell->removeFromParentAndCleanup(false);
    }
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
        if (!m_visibleCells.empty()) {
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
    RecycleAllCells();
    m_lineCount = 0;
    m_cellCount = 0;
    m_pageCount = 0;
    m_cellSize = EMExtent(0, 0);
    m_pageSize = EMExtent(0, 0);
    m_lines.clear();
    m_pageRanges.clear();
    m_visibleIndexes.clear();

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
    BuildLines();
    SizeContainer();
    BuildPages();
    ShowVisibleCells();
}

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
    if (m_lines.size() < 2) {
        return -1;
    }
    int low = 0;
    int high = int(m_lines.size()) - 1;
    int mid = 0;
    while (low < high) {
        mid = low + (high - low - 1) / 2;
        if (c < m_lines[size_t(mid)].position) {
            high = mid;
        } else if (c > m_lines[size_t(mid) + 1].position) {
            low = mid + 1;
        } else {
            return mid;
        }
    }
    return mid;
}

int BWUIPageGridView::LineAtPoint(const EMCoord& point)
{
    if (!m_container) {
        return 0;
    }
    const float c = m_horizontalLayout ? point.x : m_container->getContentSize().height - point.y;
    return FindLine(c);
}

void BWUIPageGridView::ShowVisibleCells()
{
    if (!m_container || m_lines.size() < 2) {
        return;
    }
    const EMCoord p = m_container->getPosition();
    const EMExtent& view = getContentSize();
    int first = 0;
    int last = 0;
    if (m_horizontalLayout) {
        first = LineAtPoint(EMCoord(-p.x, -p.y));
        last = LineAtPoint(EMCoord(-p.x + view.width, -p.y));
    } else {
        first = LineAtPoint(EMCoord(-p.x, -p.y + view.height));
        last = LineAtPoint(EMCoord(-p.x, -p.y));
    }
    const int lastLine = int(m_lines.size()) - 2;
    if (first < 0) {
        first = lastLine;
    }
    if (last < 0) {
        last = lastLine;
    }
    while (!m_visibleCells.empty() && m_visibleCells.front()->GetLine() < first) {
        RecycleCell(m_visibleCells.front());
    }
    while (!m_visibleCells.empty()) {
        const int line = m_visibleCells.back()->GetLine();
        if (line <= last || line > lastLine) {
            break;
        }
        RecycleCell(m_visibleCells.back());
    }
    for (int i = first; i <= last; ++i) {
        // Checked each time: the data source may reload from inside GetCell.
        if (size_t(i) + 1 >= m_lines.size()) {
            return;
        }
        const int page = m_lines[size_t(i)].page;
        if (m_horizontalLayout) {
            for (int r = 0; r < m_rows; ++r) {
                const int index = i + m_columns * (r + page * (m_rows - 1));
                if (index < m_cellCount && !m_visibleIndexes.count(index)) {
                    PlaceCell(page, r, i, index);
                }
            }
        } else {
            for (int c = 0; c < m_columns; ++c) {
                const int index = c + i * m_columns;
                if (index < m_cellCount && !m_visibleIndexes.count(index)) {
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
    if (m_visibleIndexes.count(index)) {
        RecycleCell(CellAtIndex(index));
    }
    BWUIPageGridCell* cell = dynamic_cast<BWUIPageGridCell*>(m_dataSource->GetCell(this, page, row, column, index));
    if (!cell || !m_container || line > int(m_lines.size()) - 2) {
        return;
    }
    const float w = m_cellSize.width;
    const float h = m_cellSize.height;
    const float height = m_container->getContentSize().height;
    EMCoord at;
    if (m_horizontalLayout) {
        at.x = m_lines[size_t(column)].position;
        at.y = height - (m_rowSpace + row * (m_rowSpace + h)) - h;
    } else {
        at.y = height - m_lines[size_t(row)].position - h;
        at.x = m_colSpace + column * (w + m_colSpace);
    }
    cell->setPosition(at);
    cell->SetFields(line, page, index, row, column);
    cell->SetVisible(true);
    if (cell->GetParentWidget()) {
        cell->removeFromParentAndCleanup(false);
    }
    AddWidget(cell);
    auto pos = std::upper_bound(m_visibleCells.begin(), m_visibleCells.end(), cell,
                                [](BWUIPageGridCell* a, BWUIPageGridCell* b) { return a->GetLine() < b->GetLine(); });
    m_visibleCells.insert(pos, cell);
    m_visibleIndexes.insert(index);
}

BWUIPageGridCell* BWUIPageGridView::CellAtIndex(int index)
{
    if (!m_visibleIndexes.count(index)) {
        return nullptr;
    }
    for (BWUIPageGridCell* c : m_visibleCells) {
        if (c->GetIndex() == index) {
            return c;
        }
    }
    return nullptr;
}

BWUIPageGridCell* BWUIPageGridView::DequeueCell(int, int, int, int)
{
    BWUIPageGridCell* cell = nullptr;
    if (!m_freeCells.empty()) {
        cell = m_freeCells.front();
        m_freeCells.pop_front();
    } else {
        if (m_templateCell) {
            cell = dynamic_cast<BWUIPageGridCell*>(m_templateCell->Clone());
        } else {
            cell = BWUIPageGridCell::create();
        }
        if (!cell) {
            return nullptr;
        }
        // This reference moves with the cell between the free and the visible list.
        cell->retain();
    }
    cell->SetSize(m_cellSize);
    if (cell->GetParentWidget()) {
        cell->removeFromParentAndCleanup(false);
    }
    AddWidget(cell);
    return cell;
}

void BWUIPageGridView::RecycleCell(BWUIPageGridCell* cell)
{
    if (!cell) {
        return;
    }
    if (m_dataSource) {
        m_dataSource->OnCellRecycled(this, cell);
    }
    m_freeCells.push_back(cell);
    m_visibleIndexes.erase(cell->GetIndex());
    auto it = std::find(m_visibleCells.begin(), m_visibleCells.end(), cell);
    if (it != m_visibleCells.end()) {
        m_visibleCells.erase(it);
    }
    cell->ResetFields();
    if (cell->GetParentWidget()) {
        cell->removeFromParentAndCleanup(false);
    }
}

void BWUIPageGridView::RecycleAllCells()
{
    std::vector<BWUIPageGridCell*> cells;
    cells.swap(m_visibleCells);
    for (BWUIPageGridCell* c : cells) {
        if (m_dataSource) {
            m_dataSource->OnCellRecycled(this, c);
        }
        m_freeCells.push_back(c);
        m_visibleIndexes.erase(c->GetIndex());
        c->ResetFields();
        c->SetVisible(false);
        if (c->GetParentWidget()) {
            c->removeFromParentAndCleanup(false);
        }
    }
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
    if (line + 1 >= m_lines.size()) {
        return;
    }
    EMCoord offset = m_container->getPosition();
    if (m_horizontalLayout) {
        offset.x = -m_lines[line].position;
    } else {
        offset.y = getContentSize().height - m_container->getContentSize().height + m_lines[line].position;
    }
    SetContentOffset(offset, animated);
}

} // namespace brightwork
} // namespace ember
