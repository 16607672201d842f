/*
 * Turns a menu bar element into a set-up bar: common attributes first, then the toggle from
 * MenuHandle, then the groups from the MenuGroup elements. Each step returns false to stop the
 * chain, so without a usable handle no group is read. Items are built through the loader with the
 * group as parent, given their lock image, and then handed to the group under a one-bit mask. A
 * bad group fails the bar, while a bad item ends only the items of its own group.
 */
#include "BWUIMenuBarBuilder.h"

#include <cstring>

#include "BWUIImageView.h"
#include "BWUILoader.h"
#include "BWUIMenuBar.h"
#include "BWUIMenuGroup.h"
#include "BWUIMenuItem.h"
#include "BWUIToggleButton.h"
#include "BWUIWidgetBuilderFactory.h"

namespace ember {
namespace brightwork {

BWUIWidget* BWUIMenuItemBuilder::CreateWidget() { return BWUIMenuItem::create(); }

BWUIWidget* BWUIMenuBarBuilder::CreateWidget() { return BWUIMenuBar::create(); }

// The range is tested before the shift because shifting a 32-bit value by a negative count, or by
// 32 or more, is undefined. Identity 3 gives 1u << 2, which is 4; 0 and 33 give 0.
int BWUIMenuBarBuilder::IdentityMask(int identity)
{
    // Identity 32 gives the top bit, which the group refuses like 0.
    return (identity >= 1 && identity <= 32) ? int(1u << unsigned(identity - 1)) : 0;
}

bool BWUIMenuBarBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    // The type test has to stay ahead of the two handlers, which cast the widget to a menu bar
    // without checking it.
    return BWUIWidgetBuilder::ApplyAttributes(widget, element) && dynamic_cast<BWUIMenuBar*>(widget) &&
           _AnalysisMenuHandle(widget, element) && _AnalysisMenuGroups(widget, element);
}

bool BWUIMenuBarBuilder::_AnalysisMenuHandle(BWUIWidget* widget, const Element* element)
{
    BWUIMenuBar* bar = static_cast<BWUIMenuBar*>(widget);
    const Element* handle = element->first_node("MenuHandle");
    BWUIToggleButton* toggle = bar->GetToggleButton();
    // The toggle is the bar's own button, not a new widget, so the ToggleButton builder is used
    // only to apply the handle's attributes to it.
    BWUIWidgetBuilder* toggleBuilder = BWUIWidgetBuilderFactory::GetInstance()->GetBuilder("ToggleButton");
    if (!handle || !toggle || !toggleBuilder || !toggleBuilder->ApplyAttributes(toggle, handle)) {
        return false;
    }
    EMExtent size;
    bool wf = false;
    bool hf = false;
    // A size with either dimension following the parent is passed over, since SetToggleSize has no
    // way to carry those flags.
    if (_AnalysisSize(bar, handle, "Size", size, wf, hf) && !wf && !hf) {
        bar->SetToggleSize(size);
    }
    if (const char* c = Value(handle, "Corner")) {
        static const char* const names[4] = { "top_left", "top_right", "bottom_left", "bottom_right" };
        int corner = -1;
        for (int i = 0; i < 4; ++i) {
            if (!std::strcmp(c, names[i])) {
                corner = i;
            }
        }
        // Text that is none of the four names is read as a number: "1" gives corner 1, while "7"
        // falls back to the bottom right.
        if (corner < 0) {
            const int n = ToInt(c);
            corner = (n >= 0 && n <= 2) ? n : kBWMenuBottomRight;
        }
        bar->SetCorner(corner);
    }
    EMCoord offset;
    if (_AnalysisPoint(handle, "CornerOffset", offset)) {
        bar->SetCornerOffset(offset);
    }
    return true;
}

bool BWUIMenuBarBuilder::_AnalysisMenuGroups(BWUIWidget* widget, const Element* element)
{
    BWUIMenuBar* bar = static_cast<BWUIMenuBar*>(widget);
    BWUIWidgetBuilder* itemBuilder = BWUIWidgetBuilderFactory::GetInstance()->GetBuilder("MenuItem");
    for (Element* g = element->first_node("MenuGroup"); g; g = g->next_sibling("MenuGroup")) {
        const char* d = Value(g, "Direction");
        // A group without a direction fails the whole bar, even if groups before it have already
        // been filled.
        if (!d) {
            return false;
        }
        int direction = 0;
        if (!std::strcmp(d, "vertical")) {
            direction = 1;
        } else if (std::strcmp(d, "horizontal") != 0) {
            // Numbers are held to the same two directions as the words, so "2" is refused, not
            // replaced by a default.
            direction = ToInt(d);
            if (direction != 0 && direction != 1) {
                return false;
            }
        }
        BWUIMenuGroup* group = bar->GetMenuGroup(direction);
        if (!group) {
            return false;
        }
        EMCoord offset;
        if (_AnalysisPoint(g, "GroupOffset", offset)) {
            group->SetGroupOffset(offset);
        }
        const int space = BWXmlUtil::GetAttributeInt(g, "MenuItemSpace", -1);
        // -1 marks a missing attribute, so the group keeps its own spacing; a written 0 is
        // applied.
        if (space != -1) {
            group->SetMenuItemSpace(float(space));
        }
        for (Element* e = g->first_node("MenuItem"); e; e = e->next_sibling("MenuItem")) {
            const int identity = BWXmlUtil::GetAttributeInt(e, "Identity", -1);
            // This leaves the item loop only: later items of this group are not read, but the next
            // MenuGroup still is.
            if (identity == -1) {
                break;
            }
            BWUIMenuItem* item = dynamic_cast<BWUIMenuItem*>(BWUILoader::GetInstance()->AnalysisWidget(itemBuilder, group, e));
            if (!item) {
                break;
            }
            if (const char* lock = Value(e, "LockImage")) {
                if (BWUIImageView* image = item->GetOrCreateLockImage()) {
                    image->SetSingleSpriteImage(lock);
                }
            }
            // Size, alignment and offset apply to whatever lock image the item now has, made just
            // above or there before. With no image they are ignored.
            if (BWUIImageView* image = item->GetLockImage()) {
                EMExtent size;
                bool wf = false;
                bool hf = false;
                // Unlike the toggle's size, this one may follow the parent, and the flags are
                // handed on for each axis.
                if (_AnalysisSize(image, e, "LockImageSize", size, wf, hf)) {
                    image->SetWidthParentSize(wf);
                    image->SetHeightParentSize(hf);
                    image->SetSize(size);
                }
                if (const char* a = Value(e, "LockImageAlign")) {
                    int h = 2;
                    int v = 2;
                    ReadAlignment(a, 2, h, v);
                    image->SetAlign(h, v);
                }
                if (const char* o = Value(e, "LockImageOffset")) {
                    float f[4];
                    ReadFourOffsets(o, f);
                    image->SetOffset(f[0], f[1], f[2], f[3]);
                }
            }
            // Out of the group's own children and into its item list; a refused mask drops it.
            item->retain();
            // Between this call and AddMenuItem the item has no parent, so the retain above keeps
            // it alive; the release afterwards gives back just that one reference.
            item->removeFromParentAndCleanup(false);
            group->AddMenuItem(item, IdentityMask(identity));
            item->release();
        }
    }
    return true;
}

} // namespace brightwork
} // namespace ember
