#include "BWUIGridView.h"

#include <algorithm>
#include <cmath>

#include "EMScheduler.h"

namespace ember {
namespace brightwork {

// ---- cell ----

BWUIGridCell* BWUIGridCell::create()
{
    BWUIGridCell* c = new BWUIGridCell();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

bool BWUIGridCell::init()
{
    if (!BWUIPanel::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EMCoord(0, 0));
    return true;
}

void BWUIGridCell::SetIndexes(int section, int index, int indexInSection, int row, int column)
{
    m_section = section;
    m_index = index;
    m_indexInSection = indexInSection;
    m_row = row;
    m_column = column;
}

// ---- data source defaults ----

EMExtent BWUIGridViewDataSource::GetHorizontalGridSize(BWUIGridView* grid, int)
{
    return grid ? grid->GetHorizontalGridSize() : EMExtent(0, 0);
}

EMExtent BWUIGridViewDataSource::GetVerticalGridSize(BWUIGridView* grid, int)
{
    return grid ? grid->GetVerticalGridSize() : EMExtent(0, 0);
}

float BWUIGridViewDataSource::GetHorizontalTitleWidth(BWUIGridView* grid, int)
{
    return grid ? grid->GetHorizontalTitleWidth() : 0.0f;
}

float BWUIGridViewDataSource::GetVerticalTitleHeight(BWUIGridView* grid, int)
{
    return grid ? grid->GetVerticalTitleHeight() : 0.0f;
}

// ---- grid ----

BWUIGridView* BWUIGridView::create()
{
    BWUIGridView* g = new BWUIGridView();
    if (g->init()) {
        g->autorelease();
        return g;
    }
    delete g;
    return nullptr;
}

bool BWUIGridView::init()
{
    if (!BWUIScrollView::init()) {
        return false;
    }
    SetDelegate(this);
    return true;
}

BWUIGridView::~BWUIGridView()
{
    unschedule(schedule_selector(BWUIGridView::OnReloadTimer));
    BWUIGridView::StopScroll();
    EM_SAFE_RELEASE(m_templateCell);
}

void BWUIGridView::SetTemplateCell(BWUIGridCell* cell)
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

void BWUIGridView::SetDirection(int direction)
{
    if (direction == kBWScrollBoth) {
        return;
    }
    BWUIScrollView::SetDirection(direction);
    bool changed = false;
    if (direction == kBWScrollHorizontal && m_horizontalLayout != 1) {
        m_horizontalLayout = 1;
        changed = true;
    } else if (direction == kBWScrollVertical && m_horizontalLayout != 0) {
        m_horizontalLayout = 0;
        changed = true;
    }
    if (changed && !m_visibleCells.empty()) {
        ReloadData(false);
    }
}

void BWUIGridView::DropAllCells()
{
    std::vector<BWUIGridCell*> cells(m_freeCells.begin(), m_freeCells.end());
    cells.insert(cells.end(), m_visibleCells.begin(), m_visibleCells.end());
    m_freeCells.clear();
    m_visibleCells.clear();
    for (BWUIGridCell* c : cells) {
        c->removeFromParentAndCleanup(true);
        c->release();
    }
}

void BWUIGridView::StopScroll()
{
    BWUIScrollView::StopScroll();
    DropAllCells();
    m_sections.clear();
    m_lines.clear();
    m_visibleIndexes.clear();
    // The line count goes with the lines: the lookups index them by it.
    m_lineCount = 0;
}

void BWUIGridView::NotifyScrollEnd()
{
    if (m_gridDelegate) {
        m_gridDelegate->OnGridScrollEnd(this);
    }
}

// ---- reload ----

void BWUIGridView::ReloadData(bool keepOffset)
{
    m_keepOffset = keepOffset;
    m_reloadDelay = 0.0f;
    m_reloadElapsed = 0.0f;
    RecycleAllCells();
    m_lineCount = 0;
    m_indexCount = 0;
    m_sections.clear();
    m_lines.clear();
    m_visibleIndexes.clear();

    const bool horizontal = m_horizontalLayout == 1;
    const int perLine = horizontal ? m_rows : m_columns;
    // A negative count would make the line count wrap.
    if (perLine <= 0 || !m_dataSource) {
        return;
    }
    const int sections = m_dataSource->GetSectionCount(this);
    if (sections <= 0) {
        return;
    }
    const float spacing = horizontal ? m_colSpace : m_rowSpace;
    float pos = spacing;
    for (int s = 0; s < sections; ++s) {
        const int count = std::max(0, m_dataSource->GetCellCount(this, s));
        const bool title = m_dataSource->HasSectionTitle(this, s);
        int running = m_indexCount;
        if (title) {
            m_lines.push_back(Line{ pos, s, -1, running, 1, 1 });
        }
        Section info;
        info.cellSize = horizontal ? m_dataSource->GetHorizontalGridSize(this, s) : m_dataSource->GetVerticalGridSize(this, s);
        if (title) {
            if (horizontal) {
                info.titleWidth = m_dataSource->GetHorizontalTitleWidth(this, s);
                pos += info.titleWidth + spacing;
            } else {
                info.titleHeight = m_dataSource->GetVerticalTitleHeight(this, s);
                pos += info.titleHeight + spacing;
            }
            ++running;
        }
        const int lines = (count + perLine - 1) / perLine;
        for (int k = 0; k < lines; ++k) {
            const int n = std::min(perLine, count - k * perLine);
            m_lines.push_back(Line{ pos, s, k * perLine, running, n, 0 });
            pos += (horizontal ? info.cellSize.width : info.cellSize.height) + spacing;
            running += n;
        }
        m_lineCount += uint32_t((title ? 1 : 0) + lines);
        m_indexCount += (title ? 1 : 0) + perLine * lines;
        m_sections[s] = info;
    }
    m_lines.push_back(Line{ pos, 0, -1, m_indexCount, 0, 0 });
    SizeContainer();
    ShowVisibleCells();
}

void BWUIGridView::SizeContainer()
{
    if (!m_container) {
        return;
    }
    const EMExtent& view = getContentSize();
    EMExtent size(0, 0);
    if (m_lineCount > 0) {
        const float extent = m_lines.back().position;
        size = m_horizontalLayout ? EMExtent(extent, view.height) : EMExtent(view.width, extent);
    }
    SetContentSize(size);
    SetContentOffset(m_keepOffset ? m_container->getPosition() : GetStartLimit(), false);
}

void BWUIGridView::ReloadDataDelayed(bool keepOffset, float delay)
{
    m_keepOffset = keepOffset;
    if (delay <= 0.0f) {
        ReloadData(keepOffset);
        return;
    }
    m_reloadDelay = delay;
    m_reloadElapsed = 0.0f;
    // Scheduled afresh, so a new call restarts the wait.
    unschedule(schedule_selector(BWUIGridView::OnReloadTimer));
    schedule(schedule_selector(BWUIGridView::OnReloadTimer));
}

void BWUIGridView::OnReloadTimer(float dt)
{
    m_reloadElapsed += dt;
    if (m_reloadElapsed >= m_reloadDelay) {
        unschedule(schedule_selector(BWUIGridView::OnReloadTimer));
        ReloadData(m_keepOffset);
    }
}

// ---- visible window ----

int BWUIGridView::FindLine(float c) const
{
    if (m_lineCount == 0) {
        return -1;
    }
    int low = 0;
    int high = int(m_lineCount);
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

int BWUIGridView::LineAtPoint(const EMCoord& point)
{
    if (!m_container) {
        return 0;
    }
    const float c = m_horizontalLayout ? point.x : m_container->getContentSize().height - point.y;
    const int line = FindLine(c);
    return line < 0 ? 0 : line;
}

void BWUIGridView::ShowVisibleCells()
{
    if (!m_container || m_lineCount == 0) {
        return;
    }
    if (m_gridDelegate) {
        m_gridDelegate->OnGridScrolled(this);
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
    const int lastLine = int(m_lineCount) - 1;
    if (first < 0) {
        first = lastLine;
    }
    if (last < 0) {
        last = lastLine;
    }
    while (!m_visibleCells.empty() && CellLine(m_visibleCells.front()) < first) {
        RecycleCell(m_visibleCells.front());
    }
    while (!m_visibleCells.empty()) {
        const int line = CellLine(m_visibleCells.back());
        if (line <= last || line > lastLine) {
            break;
        }
        RecycleCell(m_visibleCells.back());
    }
    for (int i = first; i <= last; ++i) {
        // Copied, and checked each time: the data source may reload from inside GetCell.
        if (size_t(i) + 1 >= m_lines.size()) {
            return;
        }
        const Line line = m_lines[size_t(i)];
        for (int j = 0; j < line.count; ++j) {
            const int index = line.firstIndex + j;
            if (m_visibleIndexes.count(index)) {
                continue;
            }
            const int inSection = line.title ? -1 : line.firstInSection + j;
            if (m_horizontalLayout) {
                PlaceCell(j, i, line.section, index, inSection, line.title != 0);
            } else {
                PlaceCell(i, j, line.section, index, inSection, line.title != 0);
            }
        }
    }
}

void BWUIGridView::PlaceCell(int row, int column, int section, int index, int indexInSection, bool isTitle)
{
    const int line = m_horizontalLayout ? column : row;
    if (index == -1 || !m_dataSource || m_lineCount == 0 || line < 0 || line >= int(m_lineCount)) {
        return;
    }
    auto sit = m_sections.find(section);
    if (sit == m_sections.end()) {
        return;
    }
    if (m_visibleIndexes.count(index)) {
        RecycleCell(CellAtIndex(index));
    }
    BWUIGridCell* cell =
        dynamic_cast<BWUIGridCell*>(m_dataSource->GetCell(this, row, column, section, index, indexInSection, isTitle));
    if (!cell || !m_container || size_t(line) >= m_lines.size()) {
        return;
    }
    const Section& info = sit->second;
    const float w = info.cellSize.width;
    const float h = info.cellSize.height;
    const float pos = m_lines[size_t(line)].position;
    const float height = m_container->getContentSize().height;
    EMCoord at;
    if (m_horizontalLayout) {
        at.x = pos;
        at.y = isTitle ? m_rowSpace : height - (m_rowSpace + row * (m_rowSpace + h)) - h;
    } else {
        at.y = height - pos - (isTitle ? info.titleHeight : h);
        at.x = isTitle ? m_colSpace : m_colSpace + column * (m_colSpace + w);
    }
    cell->setPosition(at);
    cell->SetIndexes(section, index, indexInSection, row, column);
    AddVisibleCell(cell);
}

void BWUIGridView::AddVisibleCell(BWUIGridCell* cell)
{
    cell->SetVisible(true);
    if (cell->GetParentWidget()) {
        cell->removeFromParentAndCleanup(false);
    }
    AddWidget(cell);
    // Appended, then kept in index order: new cells mostly land at either end.
    auto at = std::upper_bound(m_visibleCells.begin(), m_visibleCells.end(), cell,
                               [](BWUIGridCell* a, BWUIGridCell* b) { return a->GetIndex() < b->GetIndex(); });
    m_visibleCells.insert(at, cell);
    m_visibleIndexes.insert(cell->GetIndex());
}

BWUIGridCell* BWUIGridView::CellAtIndex(int index)
{
    if (!m_visibleIndexes.count(index)) {
        return nullptr;
    }
    for (BWUIGridCell* c : m_visibleCells) {
        if (c->GetIndex() == index) {
            return c;
        }
    }
    return nullptr;
}

BWUIGridCell* BWUIGridView::DequeueCell(int row, int column, int section, int index, int indexInSection, bool isTitle)
{
    BWUIGridCell* cell = nullptr;
    if (!m_freeCells.empty()) {
        cell = m_freeCells.front();
        m_freeCells.pop_front();
    } else {
        if (m_templateCell) {
            cell = dynamic_cast<BWUIGridCell*>(m_templateCell->Clone());
        } else {
            cell = BWUIGridCell::create();
        }
        if (!cell) {
            return nullptr;
        }
        // This reference moves with the cell between the free and the visible list.
        cell->retain();
    }
    auto sit = m_sections.find(section);
    if (sit != m_sections.end()) {
        const Section& info = sit->second;
        const EMExtent& s = info.cellSize;
        if (isTitle && m_horizontalLayout) {
            cell->SetSize(EMExtent(info.titleWidth, s.height * m_rows + (m_rows - 1) * m_rowSpace));
        } else if (isTitle) {
            cell->SetSize(EMExtent(s.width * m_columns + (m_columns - 1) * m_colSpace, info.titleHeight));
        } else {
            cell->SetSize(s);
        }
    }
    if (cell->GetParentWidget()) {
        cell->removeFromParentAndCleanup(false);
    }
    AddWidget(cell);
    return cell;
}

void BWUIGridView::RecycleCell(BWUIGridCell* cell)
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
    cell->ResetIndexes();
    if (cell->GetParentWidget()) {
        cell->removeFromParentAndCleanup(false);
    }
}

void BWUIGridView::RecycleAllCells()
{
    std::vector<BWUIGridCell*> cells;
    cells.swap(m_visibleCells);
    for (BWUIGridCell* c : cells) {
        if (m_dataSource) {
            m_dataSource->OnCellRecycled(this, c);
        }
        m_freeCells.push_back(c);
        c->ResetIndexes();
        c->SetVisible(false);
        if (c->GetParentWidget()) {
            c->removeFromParentAndCleanup(false);
        }
    }
}

void BWUIGridView::ScrollToIndex(int index, bool animated)
{
    if (index == -1 || !m_container) {
        return;
    }
    for (uint32_t i = 0; i < m_lineCount; ++i) {
        const Line& l = m_lines[i];
        if (index >= l.firstIndex && index < l.firstIndex + l.count) {
            EMCoord offset = m_container->getPosition();
            const EMExtent& view = getContentSize();
            if (m_horizontalLayout) {
                offset.x = -l.position;
            } else {
                offset.y = l.position + view.height - m_container->getContentSize().height;
            }
            SetContentOffset(offset, animated);
            return;
        }
    }
}

} // namespace brightwork
} // namespace ember
