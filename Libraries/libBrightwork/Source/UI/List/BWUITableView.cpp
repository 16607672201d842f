#include "BWUITableView.h"

#include <algorithm>

#include "EMScheduler.h"

namespace ember {
namespace brightwork {

// ---- cell ----

BWUITableCell* BWUITableCell::create()
{
    BWUITableCell* c = new BWUITableCell();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

bool BWUITableCell::init()
{
    if (!BWUIPanel::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EMCoord(0, 0));
    return true;
}

// ---- data source defaults ----

float BWUITableViewDataSource::GetRowWidth(BWUITableView* table, int)
{
    return table ? table->GetHorizontalWidth() : 0.0f;
}

float BWUITableViewDataSource::GetRowHeight(BWUITableView* table, int)
{
    return table ? table->GetVerticalHeight() : 0.0f;
}

// ---- table ----

BWUITableView* BWUITableView::create()
{
    BWUITableView* t = new BWUITableView();
    if (t->init()) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool BWUITableView::init()
{
    if (!BWUIScrollView::init()) {
        return false;
    }
    SetDelegate(this);
    return true;
}

BWUITableView::~BWUITableView()
{
    unschedule(schedule_selector(BWUITableView::OnReloadTimer));
    BWUITableView::StopScroll();
    EM_SAFE_RELEASE(m_templateCell);
}

void BWUITableView::SetTemplateCell(BWUITableCell* cell)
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

void BWUITableView::SetCellSpace(float space)
{
    if (space < 0.0f || space == m_cellSpace) {
        return;
    }
    m_cellSpace = space;
    ReloadData(true);
}

float BWUITableView::GetContentHeight()
{
    if (m_direction == kBWScrollVertical) {
        return m_positions.empty() ? 0.0f : m_positions.back();
    }
    return getContentSize().height;
}

void BWUITableView::SetDirection(int direction)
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

void BWUITableView::DropAllCells()
{
    std::vector<BWUITableCell*> cells(m_freeCells.begin(), m_freeCells.end());
    cells.insert(cells.end(), m_visibleCells.begin(), m_visibleCells.end());
    m_freeCells.clear();
    m_visibleCells.clear();
    for (BWUITableCell* c : cells) {
        c->removeFromParentAndCleanup(true);
        c->release();
    }
}

void BWUITableView::StopScroll()
{
    BWUIScrollView::StopScroll();
    DropAllCells();
    m_visibleIndexes.clear();
    m_positions.clear();
    m_sizes.clear();
    // The row count goes with the positions: the lookups index them by it.
    m_rowCount = 0;
}

// ---- reload ----

void BWUITableView::ReloadData(bool keepOffset)
{
    RecycleAllCells();
    m_visibleIndexes.clear();
    if (!m_dataSource) {
        return;
    }
    // A negative count would size the row tables below zero.
    m_rowCount = std::max(0, m_dataSource->GetCellCount(this));
    if (m_rowCount == 0) {
        return;
    }
    m_keepOffset = keepOffset;
    ComputeRows();
    SizeContainer();
    ShowVisibleRows();
}

EMExtent BWUITableView::RowSize(int index)
{
    const EMExtent& view = getContentSize();
    if (m_horizontalLayout) {
        return EMExtent(m_dataSource ? m_dataSource->GetRowWidth(this, index) : m_horizontalWidth, view.height);
    }
    return EMExtent(view.width, m_dataSource ? m_dataSource->GetRowHeight(this, index) : m_verticalHeight);
}

void BWUITableView::ComputeRows()
{
    const size_t count = size_t(m_rowCount);
    m_positions.assign(count + 1, 0.0f);
    m_sizes.assign(count + 1, EMExtent(0, 0));
    float pos = m_cellSpace;
    for (size_t i = 0; i < count; ++i) {
        m_positions[i] = pos;
        m_sizes[i] = RowSize(int(i));
        pos += (m_horizontalLayout ? m_sizes[i].width : m_sizes[i].height) + m_cellSpace;
    }
    m_positions[count] = pos;
}

void BWUITableView::SizeContainer()
{
    if (!m_container) {
        return;
    }
    const EMExtent& view = getContentSize();
    EMExtent size(0, 0);
    if (m_rowCount > 0) {
        const float extent = m_positions[size_t(m_rowCount)];
        size = m_horizontalLayout ? EMExtent(extent, view.height) : EMExtent(view.width, extent);
    }
    SetContentSize(size);
    SetContentOffset(m_keepOffset ? m_container->getPosition() : GetStartLimit(), false);
}

void BWUITableView::ReloadDataDelayed(bool keepOffset, float delay)
{
    m_keepOffset = keepOffset;
    if (delay <= 0.0f) {
        ReloadData(keepOffset);
        return;
    }
    m_reloadDelay = delay;
    m_reloadElapsed = 0.0f;
    unschedule(schedule_selector(BWUITableView::OnReloadTimer));
    schedule(schedule_selector(BWUITableView::OnReloadTimer));
}

void BWUITableView::OnReloadTimer(float dt)
{
    m_reloadElapsed += dt;
    if (m_reloadElapsed >= m_reloadDelay) {
        unschedule(schedule_selector(BWUITableView::OnReloadTimer));
        ReloadData(m_keepOffset);
    }
}

// ---- visible window ----

int BWUITableView::FindRow(float c) const
{
    if (m_rowCount <= 0 || m_positions.size() <= size_t(m_rowCount)) {
        return -1;
    }
    int low = 0;
    int high = m_rowCount;
    int mid = 0;
    while (low < high) {
        mid = low + (high - low - 1) / 2;
        if (c < m_positions[size_t(mid)]) {
            high = mid;
        } else if (c > m_positions[size_t(mid) + 1]) {
            low = mid + 1;
        } else {
            return mid;
        }
    }
    return mid;
}

int BWUITableView::RowAtPoint(const EMCoord& point)
{
    if (!m_container) {
        return 0;
    }
    const float c = m_horizontalLayout ? point.x : m_container->getContentSize().height - point.y;
    const int row = FindRow(c);
    return row < 0 ? 0 : row;
}

void BWUITableView::ShowVisibleRows()
{
    if (!m_container || m_rowCount <= 0) {
        return;
    }
    const EMCoord p = m_container->getPosition();
    const EMExtent& view = getContentSize();
    int first = 0;
    int last = 0;
    if (m_horizontalLayout) {
        first = RowAtPoint(EMCoord(-p.x, -p.y));
        last = RowAtPoint(EMCoord(-p.x + view.width, -p.y));
    } else {
        first = RowAtPoint(EMCoord(-p.x, -p.y + view.height));
        last = RowAtPoint(EMCoord(-p.x, -p.y));
    }
    const int lastRow = m_rowCount - 1;
    while (!m_visibleCells.empty() && m_visibleCells.front()->GetIndex() < first) {
        RecycleCell(m_visibleCells.front());
    }
    while (!m_visibleCells.empty()) {
        const int row = m_visibleCells.back()->GetIndex();
        if (row <= last || row > lastRow) {
            break;
        }
        RecycleCell(m_visibleCells.back());
    }
    for (int i = first; i <= last && i < m_rowCount; ++i) {
        if (!m_visibleIndexes.count(i)) {
            PlaceRow(i);
        }
    }
}

void BWUITableView::PlaceRow(int index)
{
    if (index < 0 || !m_dataSource || m_rowCount <= 0 || index >= m_rowCount) {
        return;
    }
    if (m_visibleIndexes.count(index)) {
        RecycleCell(CellAtIndex(index));
    }
    BWUITableCell* cell = dynamic_cast<BWUITableCell*>(m_dataSource->GetCell(this, index));
    // Checked again: the data source may have reloaded meanwhile.
    if (!cell || !m_container || index >= m_rowCount || size_t(index) >= m_sizes.size()) {
        return;
    }
    if (m_horizontalLayout) {
        cell->setPosition(EMCoord(m_positions[size_t(index)], 0));
    } else {
        const float height = m_container->getContentSize().height;
        cell->setPosition(EMCoord(0, height - m_positions[size_t(index)] - m_sizes[size_t(index)].height));
    }
    cell->SetIndex(index);
    AddVisibleCell(cell);
}

void BWUITableView::AddVisibleCell(BWUITableCell* cell)
{
    cell->SetVisible(true);
    if (cell->GetParentWidget()) {
        cell->removeFromParentAndCleanup(false);
    }
    AddWidget(cell);
    auto at = std::upper_bound(m_visibleCells.begin(), m_visibleCells.end(), cell,
                               [](BWUITableCell* a, BWUITableCell* b) { return a->GetIndex() < b->GetIndex(); });
    m_visibleCells.insert(at, cell);
    m_visibleIndexes.insert(cell->GetIndex());
}

BWUITableCell* BWUITableView::CellAtIndex(int index)
{
    if (!m_visibleIndexes.count(index)) {
        return nullptr;
    }
    for (BWUITableCell* c : m_visibleCells) {
        if (c->GetIndex() == index) {
            return c;
        }
    }
    return nullptr;
}

BWUITableCell* BWUITableView::DequeueCell(int index)
{
    // Outside the rows there is no size to give: refused before a free cell is taken.
    if (index < 0 || index >= m_rowCount || size_t(index) >= m_sizes.size()) {
        return nullptr;
    }
    BWUITableCell* cell = nullptr;
    if (!m_freeCells.empty()) {
        cell = m_freeCells.front();
        m_freeCells.pop_front();
    } else {
        if (m_templateCell) {
            cell = dynamic_cast<BWUITableCell*>(m_templateCell->Clone());
        } else {
            cell = BWUITableCell::create();
        }
        if (!cell) {
            return nullptr;
        }
        // This reference moves with the cell between the free and the visible list.
        cell->retain();
    }
    cell->SetSize(m_sizes[size_t(index)]);
    if (cell->GetParentWidget()) {
        cell->removeFromParentAndCleanup(false);
    }
    AddWidget(cell);
    return cell;
}

void BWUITableView::RecycleCell(BWUITableCell* cell)
{
    if (!cell) {
        return;
    }
    m_freeCells.push_back(cell);
    m_visibleIndexes.erase(cell->GetIndex());
    auto it = std::find(m_visibleCells.begin(), m_visibleCells.end(), cell);
    if (it != m_visibleCells.end()) {
        m_visibleCells.erase(it);
    }
    cell->SetIndex(-1);
    if (cell->GetParentWidget()) {
        cell->removeFromParentAndCleanup(false);
    }
}

void BWUITableView::RecycleAllCells()
{
    std::vector<BWUITableCell*> cells;
    cells.swap(m_visibleCells);
    for (BWUITableCell* c : cells) {
        m_freeCells.push_back(c);
        c->SetIndex(-1);
        c->SetVisible(false);
        if (c->GetParentWidget()) {
            c->removeFromParentAndCleanup(false);
        }
    }
}

void BWUITableView::ScrollToIndex(int index, bool animated)
{
    if (index < 0 || !m_container || index >= m_rowCount || size_t(index) >= m_sizes.size()) {
        return;
    }
    EMCoord offset = m_container->getPosition();
    if (m_horizontalLayout) {
        offset.x = -m_positions[size_t(index)];
    } else {
        // Where the row's cell sits (or would), whether or not it has one now.
        const float height = m_container->getContentSize().height;
        const float cellY = height - m_positions[size_t(index)] - m_sizes[size_t(index)].height;
        offset.y = getContentSize().height - (cellY + m_sizes[size_t(index)].height);
    }
    SetContentOffset(offset, animated);
}

} // namespace brightwork
} // namespace ember
