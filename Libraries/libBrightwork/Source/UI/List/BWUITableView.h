// A scroll view showing one column (vertical) or one row (horizontal) of cells of individual sizes,
// with only the rows crossing the view alive; rows scrolled out go to a free pool and are handed
// out again. Main thread only.
#pragma once

#include <deque>
#include <set>
#include <vector>

#include "BWUIScrollView.h"

namespace ember {
namespace brightwork {

class BWUITableView;

// One row's cell; its position is its bottom-left corner. The index is -1 while the cell is free.
class BWUITableCell : public BWUIPanel
{
public:
    static BWUITableCell* create();
    bool init() override;
    BWUIWidget* CreateInstance() override { return BWUITableCell::create(); }
    void CopyExtraFrom(BWUIWidget*) override { m_index = -1; }

    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }

private:
    int m_index = -1;
};

class BWUITableViewDataSource
{
public:
    virtual BWUIWidget* GetCell(BWUITableView* table, int index) { return nullptr; }
    virtual int GetCellCount(BWUITableView* table) { return 0; }
    virtual float GetRowWidth(BWUITableView* table, int index);
    virtual float GetRowHeight(BWUITableView* table, int index);
};

class BWUITableView : public BWUIScrollView, public BWUIScrollViewDelegate
{
public:
    BWUITableView() { m_direction = kBWScrollVertical; }
    ~BWUITableView() override;
    static BWUITableView* create();
    bool init() override;
    BWUIWidget* CreateInstance() override { return BWUITableView::create(); }

    void SetDirection(int direction) override;
    void StopScroll() override;
    void OnScrolled(BWUIScrollView*, const EMCoord&) override { ShowVisibleRows(); }
    void OnScrollEnd(BWUIScrollView*) override {}
    virtual void ShowVisibleRows();
    virtual void OnTableScrollEnd() {}

    void SetDataSource(BWUITableViewDataSource* source) { m_dataSource = source; }
    void SetTemplateCell(BWUITableCell* cell);
    BWUITableCell* GetTemplateCell() const { return m_templateCell; }
    void SetHorizontalWidth(float w) { m_horizontalWidth = w < 0 ? 0 : w; }
    void SetVerticalHeight(float h) { m_verticalHeight = h < 0 ? 0 : h; }
    void SetCellSpace(float space);
    float GetHorizontalWidth() const { return m_horizontalWidth; }
    float GetVerticalHeight() const { return m_verticalHeight; }
    float GetCellSpace() const { return m_cellSpace; }
    int GetRowCount() const { return m_rowCount; }
    float GetContentHeight();
    const std::vector<float>& GetRowPositions() const { return m_positions; }
    size_t GetVisibleCellCount() const { return m_visibleCells.size(); }
    size_t GetFreeCellCount() const { return m_freeCells.size(); }

    void ReloadData(bool keepOffset);
    void ReloadDataDelayed(bool keepOffset, float delay);
    BWUITableCell* DequeueCell(int index);
    BWUITableCell* CellAtIndex(int index);
    void ScrollToStart(bool animated) { SetContentOffset(GetStartLimit(), animated); }
    void ScrollToEnd(bool animated) { SetContentOffset(GetEndLimit(), animated); }
    void ScrollToIndex(int index, bool animated);

protected:
    void OnReloadTimer(float dt);
    void ComputeRows();
    EMExtent RowSize(int index);
    void SizeContainer();
    int RowAtPoint(const EMCoord& point);
    int FindRow(float c) const;
    void PlaceRow(int index);
    void AddVisibleCell(BWUITableCell* cell);
    void RecycleCell(BWUITableCell* cell);
    void RecycleAllCells();
    void DropAllCells();

    std::vector<float> m_positions;
    std::vector<EMExtent> m_sizes;
    std::set<int> m_visibleIndexes;
    std::deque<BWUITableCell*> m_freeCells;
    std::vector<BWUITableCell*> m_visibleCells;
    int m_horizontalLayout = 0;
    BWUITableViewDataSource* m_dataSource = nullptr;
    BWUITableCell* m_templateCell = nullptr;
    bool m_keepOffset = false;
    float m_reloadDelay = 0.0f;
    float m_reloadElapsed = 0.0f;
    float m_horizontalWidth = 0.0f;
    float m_verticalHeight = 0.0f;
    float m_cellSpace = 0.0f;
    int m_rowCount = 0;
};

} // namespace brightwork
} // namespace ember
