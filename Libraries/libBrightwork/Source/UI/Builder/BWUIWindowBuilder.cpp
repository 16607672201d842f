/*
 * Creates window widgets and adds the two modal attributes after the common ones.
 */
#include "BWUIWindowBuilder.h"

#include "BWUIWindow.h"

namespace ember {
namespace brightwork {

BWUIWidget* BWUIWindowBuilder::CreateWidget() { return BWUIWindow::create(); }

bool BWUIWindowBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    // The order matters: the dynamic_cast stops the chain for a widget that is not a window, and
    // the static_casts in both modal handlers rely on that.
    return BWUIWidgetBuilder::ApplyAttributes(widget, element) && dynamic_cast<BWUIWindow*>(widget) &&
           _AnalysisModal(widget, element) && _AnalysisModalMaskColor(widget, element);
}

bool BWUIWindowBuilder::_AnalysisModal(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "Modal");
    if (s >= 0) {
        static_cast<BWUIWindow*>(widget)->SetModal(s == 1);
    }
    return true;
}

bool BWUIWindowBuilder::_AnalysisModalMaskColor(BWUIWidget* widget, const Element* element)
{
    // A missing or empty colour leaves the window's mask as it is.
    if (const char* c = Value(element, "ModalMaskColor")) {
        static_cast<BWUIWindow*>(widget)->SetModalMaskColor(HexToColor4B(c));
    }
    return true;
}

} // namespace brightwork
} // namespace ember
