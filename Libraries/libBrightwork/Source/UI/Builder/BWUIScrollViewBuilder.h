// Builders of the scroll view and the list views on it (grid, table, page grid): direction and
// scrolling, then each list view's spacing and the cell settings and template read from its first
// cell element. None of them builds child widgets; a cell element whose children cannot all be
// built leaves the view without a template, never without the view. Main thread only.
#pragma once

#include "BWUIWidgetBuilder.h"

namespace ember {
namespace brightwork {

class BWUIScrollViewBuilder : public BWUIWidgetBuilder
{
public:
    BWUIScrollViewBuilder() : BWUIWidgetBuilder(false) {}
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;

    virtual bool _AnalysisDirection(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisAllowScroll(BWUIWidget* widget, const Element* element);

    // Builds the cell element's children into the cell; false when one is text or fails.
    static bool BuildTemplate(BWUIWidget* cell, const Element* cellElement);
    // A grid size: false when missing or when a dimension follows the parent.
    bool ReadGridSize(BWUIWidget* widget, const Element* element, const char* name, EMExtent& out);
};

class BWUIGridViewBuilder : public BWUIScrollViewBuilder
{
public:
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;
    virtual bool _AnalysisGridView(BWUIWidget* widget, const Element* element);
};

class BWUITableViewBuilder : public BWUIScrollViewBuilder
{
public:
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;
    virtual bool _AnalysisTableView(BWUIWidget* widget, const Element* element);
};

class BWUIPageGridViewBuilder : public BWUIScrollViewBuilder
{
public:
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;
    virtual bool _AnalysisPageGridView(BWUIWidget* widget, const Element* element);
};

} // namespace brightwork
} // namespace ember
