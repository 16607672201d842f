// A scroll view showing one column (vertical) or one row (horizontal) of cells of individual sizes,
// with only the rows crossing the view alive; rows scrolled out go to a free pool and are handed
// out again. Main thread only.
#pragma once

#include <vector>

#include "BWUIListCells.h"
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
    void SetTemplateCell(BWUITableCell* cell) { m_cells.SetTemplate(cell); }
    BWUITableCell* GetTemplateCell() const { return m_cells.GetTemplate(); }
    void SetHorizontalWidth(float w) { m_horizontalWidth = w < 0 ? 0 : w; }
    void SetVerticalHeight(float h) { m_verticalHeight = h < 0 ? 0 : h; }
    void SetCellSpace(float space);
    float GetHorizontalWidth() const { return m_horizontalWidth; }
    float GetVerticalHeight() const { return m_verticalHeight; }
    float GetCellSpace() const { return m_cellSpace; }
    int GetRowCount() const { return m_rowCount; }
    float GetContentHeight();
    const std::vector<float>& GetRowPositions() const { return m_positions; }
    size_t GetVisibleCellCount() const { return m_cells.GetVisibleCount(); }
    size_t GetFreeCellCount() const { return m_cells.GetFreeCount(); }

    void ReloadData(bool keepOffset);
    void ReloadDataDelayed(bool keepOffset, float delay);
    BWUITableCell* DequeueCell(int index);
    BWUITableCell* CellAtIndex(int index) { return m_cells.AtIndex(index); }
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

    std::vector<float> m_positions;
    std::vector<EMExtent> m_sizes;
    // The visible indexes, the free and the visible cells and the template cell.
    BWUIListCells<BWUITableCell> m_cells{ this };
    int m_horizontalLayout = 0;
    BWUITableViewDataSource* m_dataSource = nullptr;
    bool m_keepOffset = false;
    BWUIListReload m_reload;
    float m_horizontalWidth = 0.0f;
    float m_verticalHeight = 0.0f;
    float m_cellSpace = 0.0f;
    int m_rowCount = 0;
};

} // namespace brightwork
} // namespace ember
