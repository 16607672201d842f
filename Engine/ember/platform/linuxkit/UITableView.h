// A plain table of one section: rows 44 points high unless the delegate says otherwise, cells
// asked of the data source for the rows in sight and kept for reuse by identifier, a tap on a row
// selecting it (a tap on its accessory view asks the accessory call instead), selection by code,
// deletion of rows (drawn gone at once; the fade is not played), and the row under a point.
// Sections, editing and indicators are not made. Main thread only.
#pragma once

#include "UILabel.h"
#include "UIScrollView.h"

#include <map>
#include <string>
#include <vector>

NS_EM_BEGIN

class UITableView;

class NSIndexPath : public EMObject
{
public:
    static NSIndexPath* indexPathForRow(int row, int section);
    int row() const { return m_row; }
    int section() const { return m_section; }

private:
    int m_row = 0;
    int m_section = 0;
};

enum UITableViewCellStyle { kUITableViewCellStyleDefault = 0 };
enum UITableViewCellSelectionStyle { kUITableViewCellSelectionStyleNone = 0, kUITableViewCellSelectionStyleGray = 2 };
enum UITableViewRowAnimation { kUITableViewRowAnimationFade = 0, kUITableViewRowAnimationNone = 5 };
enum UITableViewScrollPosition { kUITableViewScrollPositionNone = 0 };

class UITableViewCell : public UIView
{
public:
    static UITableViewCell* create(int style, const std::string& reuseIdentifier);
    UITableViewCell();
    ~UITableViewCell() override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    UILabel* textLabel() const { return m_textLabel; }
    UIView* contentView() const { return m_contentView; }
    UIView* accessoryView() const { return m_accessoryView; }
    // Retained, at the right edge, centred vertically.
    void setAccessoryView(UIView* view);
    bool isSelected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }
    int selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(int s) { m_selectionStyle = s; }
    // Called before the cell is handed out again.
    virtual void prepareForReuse() { m_selected = false; }

    void layoutSubviews() override;
    void drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot) override;
    using UIView::drawRect;
    void touchesBegan(UITouch* touch, UIEvent* event) override;
    void touchesEnded(UITouch* touch, UIEvent* event) override;
    void touchesCancelled(UITouch* touch, UIEvent* event) override { m_touching = false; }

    // The table showing it and its row there (the table keeps them).
    UITableView* m_table = nullptr;
    int m_row = -1;

private:
    std::string m_reuseIdentifier;
    UIView* m_contentView = nullptr;
    UILabel* m_textLabel = nullptr;
    UIView* m_accessoryView = nullptr;
    int m_selectionStyle = kUITableViewCellSelectionStyleGray;
    bool m_selected = false;
    bool m_touching = false;
};

class UITableViewDataSource
{
public:
    virtual ~UITableViewDataSource() {}
    virtual int tableViewNumberOfRowsInSection(UITableView* table, int section) = 0;
    virtual UITableViewCell* tableViewCellForRowAtIndexPath(UITableView* table, NSIndexPath* indexPath) = 0;
};

class UITableViewDelegate : public UIScrollViewDelegate
{
public:
    // Negative: the table's row height.
    virtual float tableViewHeightForRowAtIndexPath(UITableView* table, NSIndexPath* indexPath) { return -1; }
    virtual void tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath* indexPath) {}
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(UITableView* table, NSIndexPath* indexPath) {}
};

class UITableView : public UIScrollView
{
public:
    static constexpr float kDefaultRowHeight = 44.0f;

    static UITableView* create(const EMBounds& frame);
    UITableView();
    ~UITableView() override;

    UITableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(UITableViewDataSource* d) { m_dataSource = d; }
    UITableViewDelegate* tableDelegate() const { return m_tableDelegate; }
    // Also the scroll view's delegate.
    void setTableDelegate(UITableViewDelegate* d);
    float rowHeight() const { return m_rowHeight; }
    void setRowHeight(float h) { m_rowHeight = std::max(1.0f, h); }

    void reloadData();
    int numberOfRows() const { return int(m_rowTops.size()) - 1 < 0 ? 0 : int(m_rowTops.size()) - 1; }
    UITableViewCell* dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The cell shown for a row; null when the row is out of sight.
    UITableViewCell* cellForRowAtIndexPath(NSIndexPath* indexPath) const;
    void selectRowAtIndexPath(NSIndexPath* indexPath, bool animated, int scrollPosition);
    void deselectRowAtIndexPath(NSIndexPath* indexPath, bool animated);
    NSIndexPath* indexPathForSelectedRow() const;
    // The data source already answers the smaller count.
    void deleteRowsAtIndexPaths(const std::vector<NSIndexPath*>& paths, int animation);
    // In the table's bounds (content points); null outside every row.
    NSIndexPath* indexPathForRowAtPoint(const EMCoord& point) const;
    EMBounds rectForRowAtIndexPath(NSIndexPath* indexPath) const;

    void layoutSubviews() override;
    void setFrame(const EMBounds& frame) override;
    // A cell's finished tap (the cell calls it).
    void cellTapped(UITableViewCell* cell, const EMCoord& pointInCell);

private:
    void computeRows();
    void recycle(UITableViewCell* cell);

    UITableViewDataSource* m_dataSource = nullptr;
    UITableViewDelegate* m_tableDelegate = nullptr;
    float m_rowHeight = kDefaultRowHeight;
    std::vector<float> m_rowTops;  // rows + 1 entries
    std::map<int, UITableViewCell*> m_visible;
    std::multimap<std::string, UITableViewCell*> m_reuse;
    int m_selected = -1;
    bool m_loaded = false;
};

NS_EM_END
