/*
 * Shows rows of differing size along one axis of a scroll view and keeps cells just for the rows
 * near the visible window. ReloadData asks the data source for the row count and sizes, turns them
 * into running positions, sizes the container and fills the window. ShowVisibleRows then recycles
 * cells that left the window and has PlaceRow request the missing ones, for which DequeueCell
 * hands out sized cells. The row count, positions and sizes belong together, and data source calls
 * can change them midway, so they are checked again afterwards.
 */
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

// Makes a cell's position mean its bottom-left corner, which is what PlaceRow calculates.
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
    // The table is its own scroll delegate, so the scroll view's movement callbacks arrive here.
    SetDelegate(this);
    return true;
}

// Cells are dropped while m_cells still exists and before the base destructor removes the
// container.
BWUITableView::~BWUITableView()
{
    unschedule(schedule_selector(BWUITableView::OnReloadTimer));
    BWUITableView::StopScroll();
    m_cells.ReleaseTemplate();
}

// Negative or unchanged spacing is ignored. A change shifts the row positions, hence the full
// reload, which keeps the scroll offset.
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
        // The last entry is the end of the content, not the start of a row.
        return m_positions.empty() ? 0.0f : m_positions.back();
    }
    return getContentSize().height;
}

void BWUITableView::SetDirection(int direction)
{
    // Rows run along one axis, so the two-way direction is refused and the current one stays.
    if (direction == kBWScrollBoth) {
        return;
    }
    BWUIScrollView::SetDirection(direction);
    if (BWUIFollowDirection(direction, m_horizontalLayout) && m_cells.HasVisible()) {
        ReloadData(false);
    }
}

// Goes further than the base version: it also drops the cells and row tables, so the table has no
// rows until the next ReloadData.
void BWUITableView::StopScroll()
{
    BWUIScrollView::StopScroll();
    m_cells.DropAll();
    m_cells.ForgetAll();
    m_positions.clear();
    m_sizes.clear();
    // The row count goes with the positions: the lookups index them by it.
    m_rowCount = 0;
}

// ---- reload ----

void BWUITableView::ReloadData(bool keepOffset)
{
    // Cells go back before the new count is read, as their indices refer to the old rows.
    RecycleAllCells();
    m_cells.ForgetAll();
    if (!m_dataSource) {
        return;
    }
    // A negative count would size the row tables below zero.
    m_rowCount = std::max(0, m_dataSource->GetCellCount(this));
    if (m_rowCount == 0) {
        return;
    }
    m_keepOffset = keepOffset;
    // The order is fixed: the container's size comes from the row positions, and the visible
    // window depends on the container's size and offset.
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

// Stores each row's start plus one closing entry for the total extent. Spacing 10 with rows of 50
// and 30 gives 10, 70 and 110, so there is a gap before the first row and after the last.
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
    // SetContentOffset clamps, so a kept offset that no longer fits is pulled to the nearest
    // limit. Otherwise the table goes to the start limit, where the first row is.
    SetContentOffset(m_keepOffset ? m_container->getPosition() : GetStartLimit(), false);
}

// Saves the choice for the timer. When Start answers true the reload happens at once; otherwise
// OnReloadTimer does it when Step answers true.
void BWUITableView::ReloadDataDelayed(bool keepOffset, float delay)
{
    m_keepOffset = keepOffset;
    if (m_reload.Start(this, schedule_selector(BWUITableView::OnReloadTimer), delay)) {
        ReloadData(keepOffset);
    }
}

void BWUITableView::OnReloadTimer(float dt)
{
    if (m_reload.Step(this, schedule_selector(BWUITableView::OnReloadTimer), dt)) {
        ReloadData(m_keepOffset);
    }
}

// ---- visible window ----

int BWUITableView::FindRow(float c) const
{
    // Needs the closing entry as well as the row starts, so a lookup up to m_rowCount stays inside
    // the table. Gives -1 when there are no rows.
    if (m_rowCount <= 0 || m_positions.size() <= size_t(m_rowCount)) {
        return -1;
    }
    return BWUIFindLine(c, m_rowCount, [this](int i) { return m_positions[size_t(i)]; });
}

int BWUITableView::RowAtPoint(const EMCoord& point)
{
    if (!m_container) {
        return 0;
    }
    const int row = FindRow(BWUILineCoordinate(m_container, m_horizontalLayout != 0, point));
    return row < 0 ? 0 : row;
}

void BWUITableView::ShowVisibleRows()
{
    if (!m_container || m_rowCount <= 0) {
        return;
    }
    const int lastRow = m_rowCount - 1;
    int first = 0;
    int last = 0;
    // RowAtPoint never gives -1, so the last row never stands in here.
    BWUIVisibleLines(this, m_horizontalLayout != 0, lastRow, [this](const EMCoord& p) { return RowAtPoint(p); },
                     first, last);
    // Recycling comes before placing, so cells from rows that left can serve the rows coming in.
    m_cells.RecycleOutside(first, last, lastRow, [](BWUITableCell* c) { return c->GetIndex(); },
                           [this](BWUITableCell* c) { RecycleCell(c); });
    // The row count is read again on each pass, because PlaceRow calls the data source, which may
    // reload with fewer rows.
    for (int i = first; i <= last && i < m_rowCount; ++i) {
        if (!m_cells.IsShown(i)) {
            PlaceRow(i);
        }
    }
}

void BWUITableView::PlaceRow(int index)
{
    if (index < 0 || !m_dataSource || m_rowCount <= 0 || index >= m_rowCount) {
        return;
    }
    // A row already on show gives up its old cell first, so it does not end up with two.
    if (m_cells.IsShown(index)) {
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
        // Positions count down from the top while y points up. In a container 110 high, a row at
        // 70 with height 30 gets y = 110 - 70 - 30 = 10.
        const float height = m_container->getContentSize().height;
        cell->setPosition(EMCoord(0, height - m_positions[size_t(index)] - m_sizes[size_t(index)].height));
    }
    // Set before the cell is shown, because m_cells reads the index to file it.
    cell->SetIndex(index);
    AddVisibleCell(cell);
}

void BWUITableView::AddVisibleCell(BWUITableCell* cell)
{
    m_cells.Show(cell, [](BWUITableCell* c) { return c->GetIndex(); });
}

// Hands out a cell sized for the given row. It can return null, for a bad index or when no cell is
// to be had, so callers must check.
BWUITableCell* BWUITableView::DequeueCell(int index)
{
    // Outside the rows there is no size to give: refused before a free cell is taken.
    if (index < 0 || index >= m_rowCount || size_t(index) >= m_sizes.size()) {
        return nullptr;
    }
    BWUITableCell* cell = m_cells.Take();
    if (!cell) {
        return nullptr;
    }
    cell->SetSize(m_sizes[size_t(index)]);
    m_cells.Attach(cell);
    return cell;
}

// The data source is not told about recycling.
void BWUITableView::RecycleCell(BWUITableCell* cell)
{
    if (cell) {
        // An index of -1 marks a cell that stands for no row.
        m_cells.Recycle(cell, [](BWUITableCell* c) { c->SetIndex(-1); });
    }
}

void BWUITableView::RecycleAllCells()
{
    m_cells.RecycleAll([](BWUITableCell*) {}, [](BWUITableCell* c) { c->SetIndex(-1); });
}

// Brings a row's leading edge to that of the view, as far as the limits allow. An index outside
// the rows is ignored.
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
        // The row's top edge meets the top of the view: view 60, content 110 and a row at 10 with
        // height 50 give cellY 50 and an offset of 60 - 100 = -40.
        offset.y = getContentSize().height - (cellY + m_sizes[size_t(index)].height);
    }
    SetContentOffset(offset, animated);
}

} // namespace brightwork
} // namespace ember
