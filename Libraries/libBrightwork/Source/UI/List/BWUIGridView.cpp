/*
 * Lays out sections of cells in lines along one scroll axis and keeps cells just for the lines in
 * view. ReloadData asks the data source for counts and sizes and builds m_lines, a table of line
 * positions with one closing entry. ShowVisibleCells finds the lines in view, recycles cells
 * outside them and has PlaceCell fetch and position the absent ones; the data source can reuse a
 * recycled cell through DequeueCell. m_lineCount leaves out the closing entry and has to change
 * together with m_lines.
 */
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
    // Makes setPosition place the bottom-left corner, which is the point PlaceCell works out.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EMCoord(0, 0));
    return true;
}

// PlaceCell fills these in after the data source has returned the cell, so GetCell must rely on
// its arguments and not on the cell's own indexes.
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
    // A data source that does not override the size and title queries gives each section the
    // grid's own values.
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
    // The grid is its own scroll delegate, which is how scroll callbacks reach it.
    SetDelegate(this);
    return true;
}

BWUIGridView::~BWUIGridView()
{
    unschedule(schedule_selector(BWUIGridView::OnReloadTimer));
    // Named with its class because virtual calls in a destructor do not reach a subclass anyway.
    BWUIGridView::StopScroll();
    m_cells.ReleaseTemplate();
}

void BWUIGridView::SetDirection(int direction)
{
    // Lines are measured along a single axis, so scrolling both ways is refused and the old
    // direction stays.
    if (direction == kBWScrollBoth) {
        return;
    }
    BWUIScrollView::SetDirection(direction);
    if (BWUIFollowDirection(direction, m_horizontalLayout) && m_cells.HasVisible()) {
        ReloadData(false);
    }
}

// Does more than halt the movement: it also drops the cells and the layout, so the grid stays
// empty until the next ReloadData.
void BWUIGridView::StopScroll()
{
    BWUIScrollView::StopScroll();
    m_cells.DropAll();
    m_sections.clear();
    m_lines.clear();
    m_cells.ForgetAll();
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
    m_reload.Clear();
    RecycleAllCells();
    m_lineCount = 0;
    m_indexCount = 0;
    m_sections.clear();
    m_lines.clear();
    m_cells.ForgetAll();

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
    // Starts one gap in, so there is spacing before the first line as well as after each one.
    float pos = spacing;
    for (int s = 0; s < sections; ++s) {
        const int count = std::max(0, m_dataSource->GetCellCount(this, s));
        const bool title = m_dataSource->HasSectionTitle(this, s);
        int running = m_indexCount;
        // A title takes a line of its own and one index, which moves the section's cells up by
        // one.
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
        // Rounds up: 7 cells at 3 per line give (7 + 2) / 3 = 3 lines, the last holding 1 cell. An
        // empty section gives 0 lines.
        const int lines = (count + perLine - 1) / perLine;
        for (int k = 0; k < lines; ++k) {
            const int n = std::min(perLine, count - k * perLine);
            m_lines.push_back(Line{ pos, s, k * perLine, running, n, 0 });
            pos += (horizontal ? info.cellSize.width : info.cellSize.height) + spacing;
            running += n;
        }
        m_lineCount += uint32_t((title ? 1 : 0) + lines);
        // Counts full lines, so indexes can have gaps. A first section with a title and 7 cells at
        // 3 per line uses index 0 for the title and 1 to 7 for the cells; 8 and 9 stay unused and
        // the next section starts at 10.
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
        // The closing entry's position is the full length of the content, trailing gap included.
        const float extent = m_lines.back().position;
        size = m_horizontalLayout ? EMExtent(extent, view.height) : EMExtent(view.width, extent);
    }
    SetContentSize(size);
    SetContentOffset(m_keepOffset ? m_container->getPosition() : GetStartLimit(), false);
}

// Reloads at once if m_reload.Start returns true; otherwise OnReloadTimer does it later. A newer
// request overwrites m_keepOffset, so the last one decides whether the offset is kept.
void BWUIGridView::ReloadDataDelayed(bool keepOffset, float delay)
{
    m_keepOffset = keepOffset;
    if (m_reload.Start(this, schedule_selector(BWUIGridView::OnReloadTimer), delay)) {
        ReloadData(keepOffset);
    }
}

void BWUIGridView::OnReloadTimer(float dt)
{
    if (m_reload.Step(this, schedule_selector(BWUIGridView::OnReloadTimer), dt)) {
        ReloadData(m_keepOffset);
    }
}

// ---- visible window ----

int BWUIGridView::FindLine(float c) const
{
    // Searches the real lines alone; the closing entry is not among the m_lineCount lines.
    return BWUIFindLine(c, int(m_lineCount), [this](int i) { return m_lines[size_t(i)].position; });
}

int BWUIGridView::LineAtPoint(const EMCoord& point)
{
    if (!m_container) {
        return 0;
    }
    const int line = FindLine(BWUILineCoordinate(m_container, m_horizontalLayout != 0, point));
    // A negative result from the search counts as the first line.
    return line < 0 ? 0 : line;
}

void BWUIGridView::ShowVisibleCells()
{
    if (!m_container || m_lineCount == 0) {
        return;
    }
    if (m_gridDelegate) {
        // Also fires after a reload, since ReloadData ends by calling this method, so the delegate
        // must not take it as proof of a user's scroll.
        m_gridDelegate->OnGridScrolled(this);
    }
    const int lastLine = int(m_lineCount) - 1;
    int first = 0;
    int last = 0;
    BWUIVisibleLines(this, m_horizontalLayout != 0, lastLine, [this](const EMCoord& p) { return LineAtPoint(p); },
                     first, last);
    // Done before the loop below so that the cells freed here can be handed out again for the
    // lines coming into view.
    m_cells.RecycleOutside(first, last, lastLine, [this](BWUIGridCell* c) { return CellLine(c); },
                           [this](BWUIGridCell* c) { RecycleCell(c); });
    for (int i = first; i <= last; ++i) {
        // Copied, and checked each time: the data source may reload from inside GetCell.
        if (size_t(i) + 1 >= m_lines.size()) {
            return;
        }
        const Line line = m_lines[size_t(i)];
        for (int j = 0; j < line.count; ++j) {
            const int index = line.firstIndex + j;
            if (m_cells.IsShown(index)) {
                continue;
            }
            // Titles have no place among the section's cells and get -1.
            const int inSection = line.title ? -1 : line.firstInSection + j;
            if (m_horizontalLayout) {
                // In a horizontal layout a line is a column, so the line number goes in as the
                // column and the place within it as the row.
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
    // A cell already shown under this index is recycled first, so that one index never has two
    // cells.
    if (m_cells.IsShown(index)) {
        RecycleCell(CellAtIndex(index));
    }
    // A null result, or a widget that is not a BWUIGridCell, leaves the place empty.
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
        // Rows count down from the top while y points up: height 300, gap 10 and cell height 50
        // put row 1 at 300 - 70 - 50 = 180. A title sits one gap above the bottom.
        at.y = isTitle ? m_rowSpace : height - (m_rowSpace + row * (m_rowSpace + h)) - h;
    } else {
        // Line positions run from the top, so height 230, position 50 and cell height 50 give y
        // 130. With gap 5 and width 80, column 2 is at 5 + 2 * 85 = 175.
        at.y = height - pos - (isTitle ? info.titleHeight : h);
        at.x = isTitle ? m_colSpace : m_colSpace + column * (m_colSpace + w);
    }
    cell->setPosition(at);
    // Must come before AddVisibleCell, which files the cell under its index.
    cell->SetIndexes(section, index, indexInSection, row, column);
    AddVisibleCell(cell);
}

void BWUIGridView::AddVisibleCell(BWUIGridCell* cell)
{
    m_cells.Show(cell, [](BWUIGridCell* c) { return c->GetIndex(); });
}

// Meant to be called from the data source's GetCell. Null means there is no cell to reuse and the
// data source has to make one, with its size, since PlaceCell sets just the position.
BWUIGridCell* BWUIGridView::DequeueCell(int row, int column, int section, int index, int indexInSection, bool isTitle)
{
    BWUIGridCell* cell = m_cells.Take();
    if (!cell) {
        return nullptr;
    }
    auto sit = m_sections.find(section);
    if (sit != m_sections.end()) {
        const Section& info = sit->second;
        const EMExtent& s = info.cellSize;
        if (isTitle && m_horizontalLayout) {
            cell->SetSize(EMExtent(info.titleWidth, s.height * m_rows + (m_rows - 1) * m_rowSpace));
        } else if (isTitle) {
            // A title spans the whole line, gaps between cells included: 3 columns 80 wide with
            // gap 5 give 3 * 80 + 2 * 5 = 250.
            cell->SetSize(EMExtent(s.width * m_columns + (m_columns - 1) * m_colSpace, info.titleHeight));
        } else {
            cell->SetSize(s);
        }
    }
    m_cells.Attach(cell);
    return cell;
}

void BWUIGridView::RecycleCell(BWUIGridCell* cell)
{
    if (!cell) {
        return;
    }
    // Told before the indexes are reset, so OnCellRecycled can still read which cell it was.
    if (m_dataSource) {
        m_dataSource->OnCellRecycled(this, cell);
    }
    m_cells.Recycle(cell, [](BWUIGridCell* c) { c->ResetIndexes(); });
}

void BWUIGridView::RecycleAllCells()
{
    m_cells.RecycleAll(
        [this](BWUIGridCell* c) {
            if (m_dataSource) {
                m_dataSource->OnCellRecycled(this, c);
            }
        },
        [](BWUIGridCell* c) { c->ResetIndexes(); });
}

// Takes the grid-wide index, in which titles count too. An index in one of the gaps left by a
// part-filled line matches nothing and the grid stays where it is.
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
                // Brings the line's top edge to the top of the view: position 110, view height 100
                // and content height 230 give an offset of -20. The other axis keeps its offset.
                offset.y = l.position + view.height - m_container->getContentSize().height;
            }
            SetContentOffset(offset, animated);
            return;
        }
    }
}

} // namespace brightwork
} // namespace ember
