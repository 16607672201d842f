// What the grid, table and page grid views share: the cell pool (the free cells waiting first in,
// first out, the visible cells kept sorted, the indexes that have a visible cell and the template
// cell), the wait of a delayed reload and the lookup of the lines under the view. Each view holds
// its own; the view keeps what differs (layout, sizing, the data source's calls). Main thread only.
#pragma once

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

#include "BWUIScrollView.h"

namespace ember {
namespace brightwork {

// Cell: a BWUIPanel with `static Cell* create()` and `int GetIndex() const`.
template <class Cell>
class BWUIListCells
{
public:
    explicit BWUIListCells(BWUIScrollView* view) : m_view(view) {}
    // The views drop their cells themselves, in their own order; this only catches what is left.
    ~BWUIListCells()
    {
        DropAll();
        ReleaseTemplate();
    }
    BWUIListCells(const BWUIListCells&) = delete;
    BWUIListCells& operator=(const BWUIListCells&) = delete;

    Cell* GetTemplate() const { return m_template; }
    // Ignores null; retains the cell and takes it out of any parent, without cleanup.
    void SetTemplate(Cell* cell)
    {
        if (!cell) {
            return;
        }
        cell->retain();
        EM_SAFE_RELEASE(m_template);
        m_template = cell;
        if (cell->getParent()) {
            cell->removeFromParentAndCleanup(false);
        }
    }
    void ReleaseTemplate()
    {
        EM_SAFE_RELEASE(m_template);
        m_template = nullptr;
    }

    size_t GetVisibleCount() const { return m_visible.size(); }
    size_t GetFreeCount() const { return m_free.size(); }
    bool HasVisible() const { return !m_visible.empty(); }
    bool IsShown(int index) const { return m_shown.count(index) != 0; }
    void Forget(int index) { m_shown.erase(index); }
    void ForgetAll() { m_shown.clear(); }

    // The free cell recycled first; else a clone of the template (null unless it is a Cell) or a
    // new cell. Not yet in the view.
    Cell* Take()
    {
        Cell* cell = nullptr;
        if (!m_free.empty()) {
            cell = m_free.front();
            m_free.pop_front();
            return cell;
        }
        cell = m_template ? dynamic_cast<Cell*>(m_template->Clone()) : Cell::create();
        if (cell) {
            // This reference moves with the cell between the free and the visible list.
            cell->retain();
        }
        return cell;
    }

    // Into the view (its container), out of any other parent first.
    void Attach(Cell* cell)
    {
        if (cell->GetParentWidget()) {
            cell->removeFromParentAndCleanup(false);
        }
        m_view->AddWidget(cell);
    }

    // Shown and listed as visible; the visible list stays sorted by `key(cell)`. Appended, then
    // kept in order: new cells mostly land at either end.
    template <class Key>
    void Show(Cell* cell, Key key)
    {
        cell->SetVisible(true);
        Attach(cell);
        auto at = std::upper_bound(m_visible.begin(), m_visible.end(), cell,
                                   [&key](Cell* a, Cell* b) { return key(a) < key(b); });
        m_visible.insert(at, cell);
        m_shown.insert(cell->GetIndex());
    }

    Cell* AtIndex(int index) const
    {
        if (!m_shown.count(index)) {
            return nullptr;
        }
        for (Cell* c : m_visible) {
            if (c->GetIndex() == index) {
                return c;
            }
        }
        return nullptr;
    }

    // A visible cell back to the free list; `reset(cell)` clears its indexes. The view has told its
    // data source already, where it has one to tell.
    template <class Reset>
    void Recycle(Cell* cell, Reset reset)
    {
        m_free.push_back(cell);
        m_shown.erase(cell->GetIndex());
        auto it = std::find(m_visible.begin(), m_visible.end(), cell);
        if (it != m_visible.end()) {
            m_visible.erase(it);
        }
        reset(cell);
        Detach(cell);
    }

    // Every visible cell back to the free list, hidden; `before(cell)` runs first for each. The
    // visible indexes stay for the caller to clear.
    template <class Before, class Reset>
    void RecycleAll(Before before, Reset reset)
    {
        std::vector<Cell*> cells;
        cells.swap(m_visible);
        for (Cell* c : cells) {
            before(c);
            m_free.push_back(c);
            reset(c);
            c->SetVisible(false);
            Detach(c);
        }
    }

    // Recycles (through the view's `recycle`) the visible cells whose line, `lineOf(cell)`, is before
    // `first`, and those after `last` that are not beyond `lastLine`.
    template <class LineOf, class RecycleFn>
    void RecycleOutside(int first, int last, int lastLine, LineOf lineOf, RecycleFn recycle)
    {
        while (!m_visible.empty() && lineOf(m_visible.front()) < first) {
            recycle(m_visible.front());
        }
        while (!m_visible.empty()) {
            const int line = lineOf(m_visible.back());
            if (line <= last || line > lastLine) {
                break;
            }
            recycle(m_visible.back());
        }
    }

    // Every free and visible cell out of its parent with cleanup, and released.
    void DropAll()
    {
        std::vector<Cell*> cells(m_free.begin(), m_free.end());
        cells.insert(cells.end(), m_visible.begin(), m_visible.end());
        m_free.clear();
        m_visible.clear();
        for (Cell* c : cells) {
            c->removeFromParentAndCleanup(true);
            c->release();
        }
    }

private:
    static void Detach(Cell* cell)
    {
        if (cell->GetParentWidget()) {
            cell->removeFromParentAndCleanup(false);
        }
    }

    BWUIScrollView* m_view;
    std::set<int> m_shown;
    std::deque<Cell*> m_free;
    std::vector<Cell*> m_visible;
    Cell* m_template = nullptr;
};

// The wait of a delayed reload. The per-frame step is the view's own selector; this keeps the time.
class BWUIListReload
{
public:
    // True when the reload is due at once (no delay); otherwise (re)starts the wait, so a new call
    // restarts it.
    bool Start(EMNode* view, ScheduleSelector step, float delay)
    {
        if (delay <= 0.0f) {
            return true;
        }
        m_delay = delay;
        m_elapsed = 0.0f;
        view->unschedule(step);
        view->schedule(step);
        return false;
    }
    // One frame; true, with the step unscheduled, once the delay has passed.
    bool Step(EMNode* view, ScheduleSelector step, float dt)
    {
        m_elapsed += dt;
        if (m_elapsed >= m_delay) {
            view->unschedule(step);
            return true;
        }
        return false;
    }
    void Clear()
    {
        m_delay = 0.0f;
        m_elapsed = 0.0f;
    }

private:
    float m_delay = 0.0f;
    float m_elapsed = 0.0f;
};

// The horizontal-layout flag of a list view follows the direction: 1 for horizontal, 0 for
// vertical, unchanged for any other. True when it changed.
inline bool BWUIFollowDirection(int direction, int& horizontalLayout)
{
    if (direction == kBWScrollHorizontal && horizontalLayout != 1) {
        horizontalLayout = 1;
        return true;
    }
    if (direction == kBWScrollVertical && horizontalLayout != 0) {
        horizontalLayout = 0;
        return true;
    }
    return false;
}

// The distance along the layout axis of a point in the container: from the left edge for a
// horizontal view, from the top edge for a vertical one.
inline float BWUILineCoordinate(BWUIScrollViewContainer* container, bool horizontal, const EMCoord& point)
{
    return horizontal ? point.x : container->getContentSize().height - point.y;
}

// Bisection over `count` lines, line i spanning position(i) to position(i + 1), both ends included:
// the line holding c, else the last probed one (so c before the first line gives 0 and c past the
// end the last line); -1 without lines.
template <class Position>
int BWUIFindLine(float c, int count, Position position)
{
    if (count <= 0) {
        return -1;
    }
    int low = 0;
    int high = count;
    int mid = 0;
    while (low < high) {
        mid = low + (high - low - 1) / 2;
        if (c < position(mid)) {
            high = mid;
        } else if (c > position(mid + 1)) {
            low = mid + 1;
        } else {
            return mid;
        }
    }
    return mid;
}

// The lines under the view's start edge (top of a vertical view, left of a horizontal one) and far
// edge, found by `lineAt(point in the container)`; -1 from the lookup stands for `lastLine`. The
// view has a container.
template <class LineAt>
void BWUIVisibleLines(BWUIScrollView* view, bool horizontal, int lastLine, LineAt lineAt, int& first, int& last)
{
    const EMCoord p = view->GetContainer()->getPosition();
    const EMExtent& size = view->getContentSize();
    if (horizontal) {
        first = lineAt(EMCoord(-p.x, -p.y));
        last = lineAt(EMCoord(-p.x + size.width, -p.y));
    } else {
        first = lineAt(EMCoord(-p.x, -p.y + size.height));
        last = lineAt(EMCoord(-p.x, -p.y));
    }
    if (first < 0) {
        first = lastLine;
    }
    if (last < 0) {
        last = lastLine;
    }
}

} // namespace brightwork
} // namespace ember
