// Builders of the corner menu: the menu item (a button builder of its own class) and the menu bar,
// which styles its toggle from the MenuHandle element (required) and fills its horizontal and
// vertical groups from the MenuGroup elements and their MenuItem children. The bar builds no child
// widgets of its own. Main thread only.
#pragma once

#include "BWUIButtonBuilder.h"

namespace ember {
namespace brightwork {

class BWUIMenuItemBuilder : public BWUIButtonBuilder
{
public:
    BWUIWidget* CreateWidget() override;
};

class BWUIMenuBarBuilder : public BWUIWidgetBuilder
{
public:
    BWUIMenuBarBuilder() : BWUIWidgetBuilder(false) {}
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;

    virtual bool _AnalysisMenuHandle(BWUIWidget* widget, const Element* element);
    virtual bool _AnalysisMenuGroups(BWUIWidget* widget, const Element* element);

    // The group bit of a layout Identity: 1 << (n - 1) for 1 to 32, else 0.
    static int IdentityMask(int identity);
};

} // namespace brightwork
} // namespace ember
