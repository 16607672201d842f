// A paging scroll view showing cells in pages of Rows x Columns, one page after another along its
// direction, snapping to pages after a drag and reporting the page it comes to rest on. Only the
// cells of the lines crossing the view exist; the others wait in a free pool. Main thread only.
#pragma once

#include <vector>

#include "BWUIListCells.h"
#include "BWUIScrollView.h"

namespace ember {
namespace brightwork {

// Ties a paging scroll view to a data source and a page delegate. Being its own scroll delegate,
// the view turns OnScrolled into ShowVisibleCells and OnScrollEnd into NotifyPageChanged.
// ReloadData rebuilds two tables: m_lines, for finding the visible cells, and m_pageRanges, for
// naming the current page. Set the data source, rows, columns and sizes first, since ReloadData
// leaves the grid empty without a source, positive rows and columns, and a positive cell size.
class BWUIPageGridView;

// One cell; its position is its bottom-left corner. Every field is -1 while the cell is free.
class BWUIPageGridCell : public BWUIPanel
{
public:
    static BWUIPageGridCell* create();
    bool init() override;
    BWUIWidget* CreateInstance() override { return BWUIPageGridCell::create(); }
    void CopyExtraFrom(BWUIWidget*) override {}

    int GetLine() const { return m_line; }
    int GetPage() const { return m_page; }
    int GetIndex() const { return m_index; }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    void SetFields(int line, int page, int index, int row, int column);
    void ResetFields() { SetFields(-1, -1, -1, -1, -1); }

private:
    int m_line = -1;
    int m_page = -1;
    int m_index = -1;
    int m_row = -1;
    int m_column = -1;
};

class BWUIPageGridViewDataSource
{
public:
    virtual void OnCellRecycled(BWUIPageGridView* pageGrid, BWUIPageGridCell* cell) {}
    // The number along the scroll axis runs on over all pages; the other one restarts on each
    // page. With 2 rows and 3 columns, index 10 is on page 1 at row 1, column 4 in a horizontal
    // layout, and at row 3, column 1 in a vertical one.
    virtual BWUIWidget* GetCell(BWUIPageGridView* pageGrid, int page, int row, int column, int index) { return nullptr; }
    virtual EMExtent GetHorizontalGridSize(BWUIPageGridView* pageGrid);
    virtual EMExtent GetVerticalGridSize(BWUIPageGridView* pageGrid);
    virtual int GetCellCount(BWUIPageGridView* pageGrid) { return 0; }
};

class BWUIPageGridViewDelegate
{
public:
    // Sent at each scroll end, even if the page is the same as before, because the view keeps no
    // record of the last page reported.
    virtual void OnPageChanged(BWUIPageGridView* pageGrid, int page) {}
};

class BWUIPageGridView : public BWUIScrollView, public BWUIScrollViewDelegate
{
public:
    BWUIPageGridView()
    {
        m_direction = kBWScrollVertical;
        m_paging = true;
    }
    ~BWUIPageGridView() override;
    static BWUIPageGridView* create();
    bool init() override;
    BWUIWidget* CreateInstance() override { return BWUIPageGridView::create(); }

    void SetDirection(int direction) override;
    void OnScrolled(BWUIScrollView*, const EMCoord&) override { ShowVisibleCells(); }
    void OnScrollEnd(BWUIScrollView*) override { NotifyPageChanged(); }
    virtual void ShowVisibleCells();
    virtual void NotifyPageChanged();

    // Stored without a reference, so the source has to outlive its use by the view. Recycling
    // tolerates null, and ReloadData then leaves the grid empty.
    void SetDataSource(BWUIPageGridViewDataSource* source) { m_dataSource = source; }
    void SetPageGridDelegate(BWUIPageGridViewDelegate* delegate) { m_pageGridDelegate = delegate; }
    void SetTemplateCell(BWUIPageGridCell* cell) { m_cells.SetTemplate(cell); }
    BWUIPageGridCell* GetTemplateCell() const { return m_cells.GetTemplate(); }
    void SetHorizontalGridSize(const EMExtent& size) { m_horizontalGridSize = size; }
    void SetVerticalGridSize(const EMExtent& size) { m_verticalGridSize = size; }
    // Follow a change with ReloadData before the next scroll: ShowVisibleCells reads the rows and
    // columns directly, while the line table still has the shape of the last reload. SetColumns
    // needs the same.
    void SetRows(int rows) { m_rows = rows; }
    void SetColumns(int columns) { m_columns = columns; }
    void SetRowSpace(float space) { m_rowSpace = space; }
    void SetColSpace(float space) { m_colSpace = space; }
    const EMExtent& GetHorizontalGridSize() const { return m_horizontalGridSize; }
    const EMExtent& GetVerticalGridSize() const { return m_verticalGridSize; }
    const EMExtent& GetCellSize() const { return m_cellSize; }
    const EMExtent& GetPageSize() const { return m_pageSize; }
    // Ends with the terminator, so it holds one more value than there are lines. Empty if the last
    // reload found nothing to lay out.
    std::vector<float> GetLinePositions() const;
    size_t GetVisibleCellCount() const { return m_cells.GetVisibleCount(); }
    size_t GetFreeCellCount() const { return m_cells.GetFreeCount(); }

    void ReloadData(bool keepOffset);
    BWUIPageGridCell* DequeueCell(int page, int row, int column, int index);
    BWUIPageGridCell* CellAtIndex(int index) { return m_cells.AtIndex(index); }
    int GetCurrentPage();
    int GetPageCount() const { return m_pageCount; }
    void ScrollToPage(int page, bool animated);

protected:
    struct Line {
        float position;
        int page;
    };
    // Neighbouring ranges share an end; GetCurrentPage takes the first match, so an offset exactly
    // on it gives the lower page.
    struct PageRange {
        float start;
        float end;
        int page;
    };

    void BuildLines();
    void SizeContainer();
    void BuildPages();
    int LineAtPoint(const EMCoord& point);
    int FindLine(float c) const;
    void PlaceCell(int page, int row, int column, int index);
    void RecycleCell(BWUIPageGridCell* cell);
    void RecycleAllCells();

    std::vector<Line> m_lines;
    std::vector<PageRange> m_pageRanges;
    // The visible indexes, the free and the visible cells and the template cell.
    BWUIListCells<BWUIPageGridCell> m_cells{ this };
    int m_horizontalLayout = 0;
    BWUIPageGridViewDelegate* m_pageGridDelegate = nullptr;
    BWUIPageGridViewDataSource* m_dataSource = nullptr;
    EMExtent m_horizontalGridSize;
    EMExtent m_verticalGridSize;
    EMExtent m_cellSize;
    EMExtent m_pageSize;
    // Carries ReloadData's argument to SizeContainer, which either keeps the container's position
    // or goes to the start limit.
    bool m_keepOffset = false;
    float m_rowSpace = 0.0f;
    float m_colSpace = 0.0f;
    int m_lineCount = 0;
    int m_rows = 0;
    int m_columns = 0;
    // Smaller than the places on the pages when the last page is not full; ShowVisibleCells leaves
    // places from this index on empty.
    int m_cellCount = 0;
    int m_pageCount = 0;
};

} // namespace brightwork
} // namespace ember
