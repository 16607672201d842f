/*
 * Shows the rows of section 0 as cells in a scroll view, keeping cells only for the rows in sight.
 * computeRows stores where each row starts, and layoutSubviews compares that with the scroll
 * offset, sends hidden cells to a reuse pool and asks the data source for the missing ones. The
 * data source can take pooled cells back through dequeueReusableCellWithIdentifier. A tapped cell
 * calls cellTapped, which selects its row and tells the delegate. When the data changes,
 * reloadData or deleteRowsAtIndexPaths must follow, or the stored positions no longer match.
 */
#include "UITableView.h"

#include "EMCommon.h"

#include <algorithm>

NS_EM_BEGIN

NSIndexPath* NSIndexPath::indexPathForRow(int row, int section)
{
    NSIndexPath* p = new NSIndexPath();
    p->m_row = row;
    p->m_section = section;
    // The path is autoreleased, so a caller that keeps it must retain it.
    p->autorelease();
    return p;
}

// ---- cell ----

UITableViewCell* UITableViewCell::create(int style, const std::string& reuseIdentifier)
{
    UITableViewCell* c = new UITableViewCell();
    // A starting size only; the table sets the real frame when it places the cell.
    c->initWithFrame(EMBounds(0, 0, 320, UITableView::kDefaultRowHeight));
    c->m_reuseIdentifier = reuseIdentifier;
    c->autorelease();
    return c;
}

UITableViewCell::UITableViewCell()
{
    setBackgroundColor(UIColor::whiteColor());
    // The cell keeps its own reference from new until its destructor, apart from any the view tree
    // holds. The label below is owned the same way.
    m_contentView = new UIView();
    m_contentView->setUserInteractionEnabled(true);
    addSubview(m_contentView);
    m_textLabel = new UILabel();
    m_textLabel->setFont(UIFont::systemFontOfSize(18));
    m_contentView->addSubview(m_textLabel);
}

UITableViewCell::~UITableViewCell()
{
    EM_SAFE_RELEASE_NULL(m_textLabel);
    EM_SAFE_RELEASE_NULL(m_contentView);
    EM_SAFE_RELEASE_NULL(m_accessoryView);
}

void UITableViewCell::setAccessoryView(UIView* view)
{
    if (view == m_accessoryView) {
        return;
    }
    if (m_accessoryView) {
        // Removed from the tree while the cell's reference still keeps it alive, and released
        // after that.
        m_accessoryView->removeFromSuperview();
        m_accessoryView->release();
    }
    m_accessoryView = view;
    if (view) {
        view->retain();
        addSubview(view);
    }
    setNeedsLayout();
}

void UITableViewCell::layoutSubviews()
{
    const EMExtent s = frame().size;
    float right = s.width;
    if (m_accessoryView) {
        EMExtent a = m_accessoryView->frame().size;
        // The accessory sits 15 from the right edge and the rest ends where it starts. In a cell
        // 320 wide with an accessory of 20, it starts at 285, the content view is 285 wide and the
        // label runs from 15 to 270.
        m_accessoryView->setFrame(EMBounds(s.width - 15 - a.width, (s.height - a.height) / 2, a.width, a.height));
        right = s.width - 15 - a.width;
    }
    m_contentView->setFrame(EMBounds(0, 0, right, s.height));
    m_textLabel->setFrame(EMBounds(15, 0, std::max(0.0f, right - 30), s.height));
}

void UITableViewCell::drawRect(UIOverlayPainter& painter, const EMBounds& r)
{
    UIView::drawRect(painter, r);
    if (m_selected && m_selectionStyle != kUITableViewCellSelectionStyleNone) {
        // The selected look: the platform's grey.
        painter.fillRect(r, UIColor::colorWithRGB255(217, 217, 217));
    }
}

void UITableViewCell::touchesBegan(UITouch*, UIEvent*)
{
    m_touching = true;
}

void UITableViewCell::touchesEnded(UITouch* touch, UIEvent*)
{
    // An end counts only after a began on this same cell.
    if (!m_touching || !touch) {
        return;
    }
    m_touching = false;
    EMCoord p = touch->locationInView(this);
    EMBounds b = bounds();
    // Lifting the finger outside the cell is not a tap. m_table is null while the cell is in the
    // pool, so a touch that outlasts its row does nothing.
    if (m_table && p.x >= 0 && p.y >= 0 && p.x <= b.size.width && p.y <= b.size.height) {
        m_table->cellTapped(this, p);
    }
}

// ---- table ----

UITableView* UITableView::create(const EMBounds& frame)
{
    UITableView* t = new UITableView();
    t->initWithFrame(frame);
    t->autorelease();
    return t;
}

UITableView::UITableView() {}

UITableView::~UITableView()
{
    for (auto& v : m_visible) {
        // Someone else may still hold the cell, so its pointer back to the table is cleared before
        // the table goes away.
        v.second->m_table = nullptr;
        v.second->release();
    }
    for (auto& r : m_reuse) {
        r.second->release();
    }
}

void UITableView::setTableDelegate(UITableViewDelegate* d)
{
    m_tableDelegate = d;
    // The same object also receives the scroll view's delegate calls.
    setDelegate(d);
}

void UITableView::computeRows()
{
    int rows = m_dataSource ? std::max(0, m_dataSource->tableViewNumberOfRowsInSection(this, 0)) : 0;
    // One entry more than there are rows, the last being the total height, so row r always spans
    // entry r to entry r + 1. Heights of 44, 60 and 44 give 0, 44, 104 and 148.
    m_rowTops.assign(size_t(rows) + 1, 0);
    float y = 0;
    for (int i = 0; i < rows; ++i) {
        m_rowTops[size_t(i)] = y;
        float h = m_tableDelegate ? m_tableDelegate->tableViewHeightForRowAtIndexPath(
                                        this, NSIndexPath::indexPathForRow(i, 0))
                                  : -1;
        // A negative height from the delegate, or no delegate, means the table's m_rowHeight. Zero
        // is accepted as a height.
        y += h >= 0 ? h : m_rowHeight;
    }
    m_rowTops[size_t(rows)] = y;
    setContentSize(EMExtent(frame().size.width, y));
    // A selection beyond the new last row is dropped.
    if (m_selected >= rows) {
        m_selected = -1;
    }
}

void UITableView::recycle(UITableViewCell* cell)
{
    cell->m_table = nullptr;
    cell->m_row = -1;
    cell->removeFromSuperview();  // the table's reference is kept in the pool below
    // The reference moves from m_visible to the pool without a retain or release. The caller must
    // take the cell out of m_visible, or the destructor would release it twice.
    m_reuse.emplace(cell->reuseIdentifier(), cell);
}

void UITableView::reloadData()
{
    // Set before any layout, because layoutSubviews calls reloadData while it is false and the two
    // would call each other without end.
    m_loaded = true;
    for (auto& v : m_visible) {
        // The tree's reference goes with removeFromSuperview; the map's stays for the pool.
        recycle(v.second);
    }
    // Emptied before computeRows calls out, so the data source and delegate cannot be given a
    // pooled cell as a visible one.
    m_visible.clear();
    computeRows();
    setNeedsLayout();
    layoutIfNeeded();
}

UITableViewCell* UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    auto it = m_reuse.find(identifier);
    if (it == m_reuse.end()) {
        return nullptr;
    }
    UITableViewCell* c = it->second;
    m_reuse.erase(it);
    c->prepareForReuse();
    // Passes the pool's reference to the autorelease pool, so the cell lives until layoutSubviews
    // retains it. When nothing matches, null is returned and the data source has to create a cell.
    c->autorelease();
    return c;
}

void UITableView::setFrame(const EMBounds& f)
{
    UIScrollView::setFrame(f);
    // A new height can bring other rows into sight.
    setNeedsLayout();
}

void UITableView::layoutSubviews()
{
    if (!m_loaded) {
        // The first layout loads the data; reloadData asks for a layout of its own, so this pass
        // stops here.
        reloadData();
        return;
    }
    const int rows = numberOfRows();
    const float top = contentOffset().y, bottom = top + frame().size.height;
    // Cells out of sight go to the pool.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        int r = it->first;
        // The row count is tested first so that m_rowTops is not read past its end. A row that
        // only touches an edge is hidden: one from 44 to 88 goes when the top is 88.
        if (r >= rows || m_rowTops[size_t(r) + 1] <= top || m_rowTops[size_t(r)] >= bottom) {
            recycle(it->second);
            it = m_visible.erase(it);
        } else {
            ++it;
        }
    }
    for (int r = 0; r < rows && m_dataSource; ++r) {
        // Rows that already have a cell are skipped, so a cell keeps its state while it stays in
        // sight.
        if (m_rowTops[size_t(r) + 1] <= top || m_rowTops[size_t(r)] >= bottom || m_visible.count(r)) {
            continue;
        }
        UITableViewCell* c = m_dataSource->tableViewCellForRowAtIndexPath(this, NSIndexPath::indexPathForRow(r, 0));
        if (!c) {
            EMLog("UITableView: no cell for row %d", r);
            continue;
        }
        // This is the reference m_visible holds, separate from the view tree, and it is what
        // recycle later hands to the pool.
        c->retain();
        c->m_table = this;
        c->m_row = r;
        // The selection is kept by row in the table, so a reused cell must take on the state of
        // its new row.
        c->setSelected(r == m_selected);
        c->setFrame(EMBounds(0, m_rowTops[size_t(r)], frame().size.width, m_rowTops[size_t(r) + 1] - m_rowTops[size_t(r)]));
        addSubview(c);
        m_visible[r] = c;
    }
}

UITableViewCell* UITableView::cellForRowAtIndexPath(NSIndexPath* p) const
{
    if (!p) {
        return nullptr;
    }
    auto it = m_visible.find(p->row());
    // A row out of sight has no cell and gives null.
    return it == m_visible.end() ? nullptr : it->second;
}

void UITableView::selectRowAtIndexPath(NSIndexPath* p, bool, int)
{
    // A null path or a row past the end clears the selection. The delegate is not told here;
    // cellTapped does that for taps.
    int row = p && p->row() < numberOfRows() ? p->row() : -1;
    // The selected row may be out of sight. Testing with count first keeps the index operator from
    // adding a null cell to the map.
    if (m_selected >= 0 && m_visible.count(m_selected)) {
        m_visible[m_selected]->setSelected(false);
    }
    m_selected = row;
    if (row >= 0 && m_visible.count(row)) {
        m_visible[row]->setSelected(true);
    }
}

void UITableView::deselectRowAtIndexPath(NSIndexPath* p, bool)
{
    if (p && p->row() == m_selected) {
        selectRowAtIndexPath(nullptr, false, 0);
    }
}

NSIndexPath* UITableView::indexPathForSelectedRow() const
{
    return m_selected >= 0 ? NSIndexPath::indexPathForRow(m_selected, 0) : nullptr;
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath*>& paths, int)
{
    // The data source must already have removed the rows: its count is compared below with this
    // earlier count less the deleted rows.
    const int before = numberOfRows();
    std::vector<int> gone;
    for (NSIndexPath* p : paths) {
        if (p && p->row() >= 0 && p->row() < before) {
            gone.push_back(p->row());
        }
    }
    // The searches below need sorted rows, and a row given twice would otherwise be subtracted
    // twice.
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    int expected = before - int(gone.size());
    int now = m_dataSource ? m_dataSource->tableViewNumberOfRowsInSection(this, 0) : 0;
    if (now != expected) {
        // The data source disagrees: show what it has rather than a wrong row.
        EMLog("UITableView: %d rows after deleting %zu of %d, expected %d", now, gone.size(), before, expected);
    }
    // Cells move down by the deleted rows above them; deleted rows' cells go to the pool.
    std::map<int, UITableViewCell*> moved;
    for (auto& v : m_visible) {
        if (std::binary_search(gone.begin(), gone.end(), v.first)) {
            recycle(v.second);
            continue;
        }
        // The shift is the number of deleted rows above this one. After deleting rows 1 and 3, row
        // 2 becomes 1 and row 4 becomes 2.
        int shift = int(std::lower_bound(gone.begin(), gone.end(), v.first) - gone.begin());
        v.second->m_row = v.first - shift;
        moved[v.first - shift] = v.second;
    }
    // Recycled cells were left out of moved, so after the swap only the pool refers to them.
    m_visible.swap(moved);
    if (m_selected >= 0) {
        if (std::binary_search(gone.begin(), gone.end(), m_selected)) {
            m_selected = -1;
        } else {
            // The selection moves up with its row by the same count, and is dropped if that row
            // was deleted.
            m_selected -= int(std::lower_bound(gone.begin(), gone.end(), m_selected) - gone.begin());
        }
    }
    if (now != expected) {
        // Done after the swap, so that the remaining cells are recycled from a map without the
        // ones already pooled.
        reloadData();
        return;
    }
    computeRows();
    for (auto& v : m_visible) {
        int r = v.first;
        // Cells that stay are moved to their new tops at once; rows that have come into sight get
        // cells in the next layout.
        v.second->setFrame(EMBounds(0, m_rowTops[size_t(r)], frame().size.width, m_rowTops[size_t(r) + 1] - m_rowTops[size_t(r)]));
    }
    setNeedsLayout();
}

NSIndexPath* UITableView::indexPathForRowAtPoint(const EMCoord& point) const
{
    const int rows = numberOfRows();
    if (rows == 0 || point.y < 0 || point.y >= m_rowTops[size_t(rows)] || point.x < 0 ||
        point.x > frame().size.width) {
        return nullptr;
    }
    // Finds the first top beyond the point and steps back one. With tops 0, 44, 104 and 148, a y
    // of 43 gives row 0 and a y of 44 gives row 1.
    int r = int(std::upper_bound(m_rowTops.begin(), m_rowTops.end(), point.y) - m_rowTops.begin()) - 1;
    return r >= 0 && r < rows ? NSIndexPath::indexPathForRow(r, 0) : nullptr;
}

EMBounds UITableView::rectForRowAtIndexPath(NSIndexPath* p) const
{
    if (!p || p->row() < 0 || p->row() >= numberOfRows()) {
        return EMBounds(0, 0, 0, 0);
    }
    size_t r = size_t(p->row());
    return EMBounds(0, m_rowTops[r], frame().size.width, m_rowTops[r + 1] - m_rowTops[r]);
}

void UITableView::cellTapped(UITableViewCell* cell, const EMCoord& p)
{
    // Ignores a cell that has left this table or has no row.
    if (!cell || cell->m_table != this || cell->m_row < 0) {
        return;
    }
    NSIndexPath* path = NSIndexPath::indexPathForRow(cell->m_row, 0);
    // The delegate may let go of the table during these calls, so it is held until they are done.
    retain();
    UIView* a = cell->accessoryView();
    // Only x is compared, so the strip above and below the accessory counts as the accessory too.
    // Such a tap leaves the selection alone.
    if (a && p.x >= a->frame().getMinX() && p.x <= a->frame().getMaxX()) {
        if (m_tableDelegate) {
            m_tableDelegate->tableViewAccessoryButtonTappedForRowWithIndexPath(this, path);
        }
    } else {
        // Selected before the delegate is told, so the delegate can deselect the row right away.
        selectRowAtIndexPath(path, false, 0);
        if (m_tableDelegate) {
            m_tableDelegate->tableViewDidSelectRowAtIndexPath(this, path);
        }
    }
    release();
}

NS_EM_END
