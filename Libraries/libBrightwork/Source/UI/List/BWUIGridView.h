// A scroll view showing a long, sectioned grid: lines of a fixed number of cells, an optional title
// line per section, and only the cells of the lines crossing the view alive. Cells scrolled out go
// to a free pool and come back first when the data source asks for one. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "BWUIListCells.h"
#include "BWUIScrollView.h"

namespace ember {
namespace brightwork {

// Turns a data source's sections and cells into lines that are filled as the view scrolls. The
// view implements the scroll delegate itself: OnScrolled runs ShowVisibleCells and OnScrollEnd
// runs NotifyScrollEnd. The data source gives the counts, the title flags and the cells, while
// m_cells holds the visible cells, the free ones and the template. The layout setters only store
// their value and start no reload themselves.
class BWUIGridView;

// One cell; its position is its bottom-left corner. Every index is -1 while the cell is free.
class BWUIGridCell : public BWUIPanel
{
public:
    static BWUIGridCell* create();
    bool init() override;
    BWUIWidget* CreateInstance() override { return BWUIGridCell::create(); }
    // Nothing is copied here: indexes belong to a place in the grid, and CreateInstance gives a
    // cell whose indexes are all -1.
    void CopyExtraFrom(BWUIWidget*) override {}

    int GetSection() const { return m_section; }
    int GetIndex() const { return m_index; }
    int GetIndexInSection() const { return m_indexInSection; }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    void SetIndexes(int section, int index, int indexInSection, int row, int column);
    void ResetIndexes() { SetIndexes(-1, -1, -1, -1, -1); }

private:
    int m_section = -1;
    int m_index = -1;
    int m_indexInSection = -1;
    int m_row = -1;
    int m_column = -1;
};

class BWUIGridViewDataSource
{
public:
    virtual BWUIWidget* GetCell(BWUIGridView* grid, int row, int column, int section, int index, int indexInSection,
                                bool isTitle)
    {
        return nullptr;
    }
    virtual EMExtent GetHorizontalGridSize(BWUIGridView* grid, int section);
    virtual EMExtent GetVerticalGridSize(BWUIGridView* grid, int section);
    virtual float GetHorizontalTitleWidth(BWUIGridView* grid, int section);
    virtual float GetVerticalTitleHeight(BWUIGridView* grid, int section);
    // With the defaults a grid is one section of 0 cells without a title, so a source for a plain
    // grid can leave this and HasSectionTitle alone and override GetCellCount and GetCell.
    virtual int GetSectionCount(BWUIGridView* grid) { return 1; }
    virtual int GetCellCount(BWUIGridView* grid, int section) { return 0; }
    virtual bool HasSectionTitle(BWUIGridView* grid, int section) { return false; }
    virtual void OnCellRecycled(BWUIGridView* grid, BWUIGridCell* cell) {}
};

class BWUIGridViewDelegate
{
public:
    virtual ~BWUIGridViewDelegate() {}
    virtual void OnGridScrolled(BWUIGridView* grid) {}
    virtual void OnGridScrollEnd(BWUIGridView* grid) {}
};

class BWUIGridView : public BWUIScrollView, public BWUIScrollViewDelegate
{
public:
    // Has to agree with m_horizontalLayout, which starts at 0, the value for vertical.
    BWUIGridView() { m_direction = kBWScrollVertical; }
    ~BWUIGridView() override;
    static BWUIGridView* create();
    bool init() override;
    BWUIWidget* CreateInstance() override { return BWUIGridView::create(); }

    void SetDirection(int direction) override;
    void StopScroll() override;
    void OnScrolled(BWUIScrollView*, const EMCoord&) override { ShowVisibleCells(); }
    void OnScrollEnd(BWUIScrollView*) override { NotifyScrollEnd(); }
    virtual void ShowVisibleCells();
    virtual void NotifyScrollEnd();

    // Kept as a plain pointer without a reference, so the source has to outlive its use by the
    // grid or be replaced here first. The same goes for the grid delegate.
    void SetDataSource(BWUIGridViewDataSource* source) { m_dataSource = source; }
    void SetGridDelegate(BWUIGridViewDelegate* delegate) { m_gridDelegate = delegate; }
    // Null is ignored, so a template cannot be cleared this way. The pool hands out its free cells
    // before it clones the template, so cells made from an earlier template can still come back.
    void SetTemplateCell(BWUIGridCell* cell) { m_cells.SetTemplate(cell); }
    BWUIGridCell* GetTemplateCell() const { return m_cells.GetTemplate(); }
    void SetHorizontalGridSize(const EMExtent& size) { m_horizontalGridSize = size; }
    void SetVerticalGridSize(const EMExtent& size) { m_verticalGridSize = size; }
    void SetRows(int rows) { m_rows = rows; }
    void SetColumns(int columns) { m_columns = columns; }
    void SetRowSpace(float space) { m_rowSpace = space; }
    void SetColSpace(float space) { m_colSpace = space; }
    void SetHorizontalTitleWidth(float w) { m_horizontalTitleWidth = w; }
    void SetVerticalTitleHeight(float h) { m_verticalTitleHeight = h; }
    const EMExtent& GetHorizontalGridSize() const { return m_horizontalGridSize; }
    const EMExtent& GetVerticalGridSize() const { return m_verticalGridSize; }
    float GetHorizontalTitleWidth() const { return m_horizontalTitleWidth; }
    float GetVerticalTitleHeight() const { return m_verticalTitleHeight; }
    float GetRowSpace() const { return m_rowSpace; }
    float GetColSpace() const { return m_colSpace; }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    uint32_t GetLineCount() const { return m_lineCount; }
    int GetIndexCount() const { return m_indexCount; }
    size_t GetVisibleCellCount() const { return m_cells.GetVisibleCount(); }
    size_t GetFreeCellCount() const { return m_cells.GetFreeCount(); }

    void ReloadData(bool keepOffset);
    void ReloadDataDelayed(bool keepOffset, float delay);
    BWUIGridCell* DequeueCell(int row, int column, int section, int index, int indexInSection, bool isTitle);
    // Null for an index without a visible cell. The set of shown indexes is asked first, so a miss
    // costs no walk over the visible cells.
    BWUIGridCell* CellAtIndex(int index) { return m_cells.AtIndex(index); }
    void ScrollToStart(bool animated) { SetContentOffset(GetStartLimit(), animated); }
    void ScrollToIndex(int index, bool animated);

protected:
    struct Section {
        EMExtent cellSize;
        float titleWidth = 0.0f;
        float titleHeight = 0.0f;
    };
    // Unlike Section, the fields have no defaults, so a Line has to be built with all of its
    // values.
    struct Line {
        float position;
        int section;
        int firstInSection;
        int firstIndex;
        int count;
        int title;
    };

    void OnReloadTimer(float dt);
    int LineAtPoint(const EMCoord& point);
    int FindLine(float c) const;
    int CellLine(BWUIGridCell* cell) const { return m_horizontalLayout ? cell->GetColumn() : cell->GetRow(); }
    void PlaceCell(int row, int column, int section, int index, int indexInSection, bool isTitle);
    void AddVisibleCell(BWUIGridCell* cell);
    void RecycleCell(BWUIGridCell* cell);
    void RecycleAllCells();
    void SizeContainer();

    std::map<int, Section> m_sections;
    std::vector<Line> m_lines;
    // The visible indexes, the free and the visible cells and the template cell.
    BWUIListCells<BWUIGridCell> m_cells{ this };
    int m_horizontalLayout = 0;
    BWUIGridViewDelegate* m_gridDelegate = nullptr;
    BWUIGridViewDataSource* m_dataSource = nullptr;
    EMExtent m_horizontalGridSize;
    EMExtent m_verticalGridSize;
    bool m_keepOffset = false;
    // Times one wait at a time, and a new Start sets the elapsed time back to 0: a delay of 0.5 s
    // started at 0 s and again at 0.3 s falls due at about 0.8 s.
    BWUIListReload m_reload;
    float m_rowSpace = 0.0f;
    float m_colSpace = 0.0f;
    float m_horizontalTitleWidth = 0.0f;
    float m_verticalTitleHeight = 0.0f;
    uint32_t m_lineCount = 0;
    int m_rows = 0;
    int m_columns = 0;
    int m_indexCount = 0;
};

} // namespace brightwork
} // namespace ember
