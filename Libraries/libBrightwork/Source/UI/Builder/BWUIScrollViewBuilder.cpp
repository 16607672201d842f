/*
 * Sets up scroll views and the three list views derived from them. Each list builder first runs
 * the scroll builder's ApplyAttributes, which covers the common attributes, direction and
 * scrolling, then checks for its own view type and reads its own settings. The list's first cell
 * element supplies cell sizes and a template: its children are built through the loader into a new
 * cell, which is handed to the view only if BuildTemplate succeeds. List views without a cell
 * element still succeed and keep their spacing.
 */
#include "BWUIScrollViewBuilder.h"

#include <cstring>

#include "BWUIGridView.h"
#include "BWUILoader.h"
#include "BWUIPageGridView.h"
#include "BWUITableView.h"
#include "BWUIWidgetBuilderFactory.h"

namespace ember {
namespace brightwork {

// ---- scroll view ----

BWUIWidget* BWUIScrollViewBuilder::CreateWidget() { return BWUIScrollView::create(); }

bool BWUIScrollViewBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    // The scroll view test also holds for the list views, whose builders call this method before
    // testing for their own type.
    return BWUIWidgetBuilder::ApplyAttributes(widget, element) && dynamic_cast<BWUIScrollView*>(widget) &&
           _AnalysisDirection(widget, element) && _AnalysisAllowScroll(widget, element);
}

bool BWUIScrollViewBuilder::_AnalysisDirection(BWUIWidget* widget, const Element* element)
{
    const char* d = Value(element, "Direction");
    // Without the attribute the view keeps the direction it has.
    if (!d) {
        return true;
    }
    int direction = kBWScrollHorizontal;
    if (!std::strcmp(d, "vertical")) {
        direction = kBWScrollVertical;
    } else if (!std::strcmp(d, "both")) {
        direction = kBWScrollBoth;
    } else if (std::strcmp(d, "horizontal") != 0) {
        // Other text is read as a number, where 0 and 1 pass through and the rest mean both
        // directions, so "5" gives kBWScrollBoth.
        const int n = ToInt(d);
        direction = (n == 0 || n == 1) ? n : kBWScrollBoth;
    }
    static_cast<BWUIScrollView*>(widget)->SetDirection(direction);
    return true;
}

bool BWUIScrollViewBuilder::_AnalysisAllowScroll(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "AllowScroll");
    // A negative switch means there is no setting to apply, so the view's own stays.
    if (s >= 0) {
        static_cast<BWUIScrollView*>(widget)->SetAllowScroll(s == 1);
    }
    return true;
}

// Builds each child with the cell as its parent. On failure the children built so far stay in the
// cell, so a caller must not use the cell after false.
bool BWUIScrollViewBuilder::BuildTemplate(BWUIWidget* cell, const Element* cellElement)
{
    BWUIWidgetBuilderFactory* factory = BWUIWidgetBuilderFactory::GetInstance();
    for (Element* child = cellElement->first_node(); child; child = child->next_sibling()) {
        const char* name = BWXmlUtil::GetElementName(child);
        // The walk takes nodes of every kind, and text has no element name. Stray text between the
        // children therefore fails the template.
        if (!*name) {
            return false;
        }
        BWUIWidgetBuilder* builder = factory->GetBuilder(name);
        // An element with no registered builder is skipped together with its subtree; unlike text,
        // it does not fail the template.
        if (!builder) {
            continue;
        }
        if (!BWUILoader::GetInstance()->AnalysisWidget(builder, cell, child)) {
            return false;
        }
    }
    return true;
}

// The grid size setters take a plain size and no flags, so a size with a dimension that follows
// the parent is turned down here and the view keeps its own. Callers should read out only after
// true.
bool BWUIScrollViewBuilder::ReadGridSize(BWUIWidget* widget, const Element* element, const char* name, EMExtent& out)
{
    bool wf = false;
    bool hf = false;
    return _AnalysisSize(widget, element, name, out, wf, hf) && !wf && !hf;
}

namespace {

// The common spacing of the grid and the page grid, read from the view's element and always set.
template <class V> void ApplyGridSpacing(V* view, const BWXmlUtil::Element* element)
{
    // Missing attributes write 0 here, so values set on the view earlier do not survive this call.
    view->SetRows(int(BWXmlUtil::GetAttributeUInt(element, "Rows", 0)));
    view->SetColumns(int(BWXmlUtil::GetAttributeUInt(element, "Columns", 0)));
    view->SetRowSpace(BWXmlUtil::GetAttributeFloat(element, "RowSpace", 0));
    view->SetColSpace(BWXmlUtil::GetAttributeFloat(element, "ColSpace", 0));
}

} // namespace

// ---- grid view ----

BWUIWidget* BWUIGridViewBuilder::CreateWidget() { return BWUIGridView::create(); }

bool BWUIGridViewBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    return BWUIScrollViewBuilder::ApplyAttributes(widget, element) && dynamic_cast<BWUIGridView*>(widget) &&
           _AnalysisGridView(widget, element);
}

bool BWUIGridViewBuilder::_AnalysisGridView(BWUIWidget* widget, const Element* element)
{
    BWUIGridView* grid = static_cast<BWUIGridView*>(widget);
    // Spacing belongs to the view's element and is applied before the cell is looked for, so a
    // grid without a GridCell has it too.
    ApplyGridSpacing(grid, element);
    const Element* cellElement = element->first_node("GridCell");
    if (!cellElement) {
        return true;
    }
    EMExtent size;
    // One variable serves both sizes, which works because each setter runs only after its own read
    // has succeeded.
    if (ReadGridSize(widget, cellElement, "HorizontalGridSize", size)) {
        grid->SetHorizontalGridSize(size);
    }
    if (ReadGridSize(widget, cellElement, "VerticalGridSize", size)) {
        grid->SetVerticalGridSize(size);
    }
    // The title sizes are set even when missing, as -1, whereas a missing grid size sets nothing.
    grid->SetHorizontalTitleWidth(BWXmlUtil::GetAttributeFloat(cellElement, "HorizontalTitleWidth", -1));
    grid->SetVerticalTitleHeight(BWXmlUtil::GetAttributeFloat(cellElement, "VerticalTitleHeight", -1));
    BWUIGridCell* cell = BWUIGridCell::create();
    // A cell whose children failed is not handed over, so the grid gets a whole template or none,
    // and true is returned either way.
    if (cell && BuildTemplate(cell, cellElement)) {
        grid->SetTemplateCell(cell);
    }
    return true;
}

// ---- table view ----

BWUIWidget* BWUITableViewBuilder::CreateWidget() { return BWUITableView::create(); }

bool BWUITableViewBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    // The scroll builder's pass comes first, and if it fails no table setting is read.
    return BWUIScrollViewBuilder::ApplyAttributes(widget, element) && dynamic_cast<BWUITableView*>(widget) &&
           _AnalysisTableView(widget, element);
}

bool BWUITableViewBuilder::_AnalysisTableView(BWUIWidget* widget, const Element* element)
{
    BWUITableView* table = static_cast<BWUITableView*>(widget);
    // The defaults differ: a missing cell space is passed on as -1, while a missing width or
    // height below is passed on as 0.
    table->SetCellSpace(BWXmlUtil::GetAttributeFloat(element, "CellSpace", -1));
    const Element* cellElement = element->first_node("TableCell");
    if (!cellElement) {
        return true;
    }
    table->SetHorizontalWidth(BWXmlUtil::GetAttributeFloat(cellElement, "HorizontalWidth", 0));
    table->SetVerticalHeight(BWXmlUtil::GetAttributeFloat(cellElement, "VerticalHeight", 0));
    BWUITableCell* cell = BWUITableCell::create();
    // As in the grid, a failed template costs the table only its template; the space, width and
    // height set above remain.
    if (cell && BuildTemplate(cell, cellElement)) {
        table->SetTemplateCell(cell);
    }
    return true;
}

// ---- page grid view ----

BWUIWidget* BWUIPageGridViewBuilder::CreateWidget() { return BWUIPageGridView::create(); }

bool BWUIPageGridViewBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    return BWUIScrollViewBuilder::ApplyAttributes(widget, element) && dynamic_cast<BWUIPageGridView*>(widget) &&
           _AnalysisPageGridView(widget, element);
}

// Follows the grid's steps with its own cell element name and cell class, but reads no title
// sizes. A change to the shared spacing helper affects both views.
bool BWUIPageGridViewBuilder::_AnalysisPageGridView(BWUIWidget* widget, const Element* element)
{
    BWUIPageGridView* pages = static_cast<BWUIPageGridView*>(widget);
    ApplyGridSpacing(pages, element);
    // Only the first PageGridCell is used; further ones are not looked at.
    const Element* cellElement = element->first_node("PageGridCell");
    if (!cellElement) {
        return true;
    }
    EMExtent size;
    if (ReadGridSize(widget, cellElement, "HorizontalGridSize", size)) {
        pages->SetHorizontalGridSize(size);
    }
    if (ReadGridSize(widget, cellElement, "VerticalGridSize", size)) {
        pages->SetVerticalGridSize(size);
    }
    BWUIPageGridCell* cell = BWUIPageGridCell::create();
    // The sizes above are already set by now, so they hold even when the template cannot be built.
    if (cell && BuildTemplate(cell, cellElement)) {
        pages->SetTemplateCell(cell);
    }
    return true;
}

} // namespace brightwork
} // namespace ember
