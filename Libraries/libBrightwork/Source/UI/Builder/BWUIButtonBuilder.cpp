/*
 * Applies layout attributes to buttons and toggle buttons in a chain of handlers, each run only if
 * the one before returned true. The toggle builder runs the whole button chain first and then its
 * own handlers. Attributes that are absent mostly leave the widget's current setting alone, and
 * unknown values fall back to a default instead of failing the build.
 */
#include "BWUIButtonBuilder.h"

#include <cstring>

#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "BWUIToggleButton.h"

namespace ember {
namespace brightwork {

// ---- button ----

BWUIWidget* BWUIButtonBuilder::CreateWidget() { return BWUIButton::create(); }

bool BWUIButtonBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    return BWUIWidgetBuilder::ApplyAttributes(widget, element) && dynamic_cast<BWUIButton*>(widget) &&
           _AnalysisTitle(widget, element) && _AnalysisTouchStyle(widget, element);
}

bool BWUIButtonBuilder::_AnalysisTitle(BWUIWidget* widget, const Element* element)
{
    BWUIButton* button = static_cast<BWUIButton*>(widget);
    BWUIRichLabel* title = button->GetTitleLabel();
    // The title is read from the button's own element. If the label handler fails, only the title
    // is removed; the button stays and the chain goes on.
    if (title && !m_labelBuilder._AnalysisRichLabel(title, element)) {
        button->RemoveTitleLabel();
    }
    return true;
}

bool BWUIButtonBuilder::_AnalysisTouchStyle(BWUIWidget* widget, const Element* element)
{
    const char* s = Value(element, "TouchStyle");
    if (!s) {
        return true;
    }
    static const char* const names[4] = { "small", "large", "dark", "image" };
    // A name gives its index in the table, so "dark" is 2. Other text is read as a number: "3"
    // gives 3, while "0" or "7" is outside 1 to 3 and becomes kBWTouchSmall.
    int style = -1;
    for (int i = 0; i < 4; ++i) {
        if (!std::strcmp(s, names[i])) {
            style = i;
        }
    }
    if (style < 0) {
        const int n = ToInt(s);
        style = (n >= 1 && n <= 3) ? n : kBWTouchSmall;
    }
    static_cast<BWUIButton*>(widget)->SetTouchStyle(style);
    return true;
}

// ---- toggle button ----

BWUIWidget* BWUIToggleButtonBuilder::CreateWidget() { return BWUIToggleButton::create(); }

bool BWUIToggleButtonBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    // Tested here because a failure of the button-level run below still returns true for a toggle,
    // which would let a null element pass as built.
    if (!widget || !element) {
        return false;
    }
    if (!BWUIButtonBuilder::ApplyAttributes(widget, element)) {
        return dynamic_cast<BWUIToggleButton*>(widget) != nullptr;
    }
    // The order matters to the setters: group first, then the initial selection, and only after
    // that repulsion and press lock.
    return dynamic_cast<BWUIToggleButton*>(widget) && _AnalysisGroupId(widget, element) &&
           _AnalysisPressed(widget, element) && _AnalysisRepulsion(widget, element) &&
           _AnalysisPressLock(widget, element);
}

bool BWUIToggleButtonBuilder::_AnalysisGroupId(BWUIWidget* widget, const Element* element)
{
    // -1 stands for a missing attribute, so a written -1 also leaves the group unchanged.
    const int id = BWXmlUtil::GetAttributeInt(element, "GroupId", -1);
    if (id != -1) {
        static_cast<BWUIToggleButton*>(widget)->SetGroupId(id);
    }
    return true;
}

bool BWUIToggleButtonBuilder::_AnalysisPressed(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "Pressed");
    // A negative result leaves the selection as it is; 1 selects and any other value deselects.
    if (s >= 0) {
        static_cast<BWUIToggleButton*>(widget)->SetPressedSilent(s == 1, false);
    }
    return true;
}

bool BWUIToggleButtonBuilder::_AnalysisRepulsion(BWUIWidget* widget, const Element* element)
{
    const char* r = Value(element, "Repulsion");
    if (!r) {
        return true;
    }
    // "other" or "1" gives 1, "sync" or "2" gives 2; "standalone" and other numbers, such as "5",
    // give 0. Without the attribute the toggle keeps its mode.
    int mode = 0;
    if (!std::strcmp(r, "other")) {
        mode = 1;
    } else if (!std::strcmp(r, "sync")) {
        mode = 2;
    } else if (std::strcmp(r, "standalone") != 0) {
        const int n = ToInt(r);
        mode = (n == 1 || n == 2) ? n : 0;
    }
    static_cast<BWUIToggleButton*>(widget)->SetRepulsion(mode);
    return true;
}

bool BWUIToggleButtonBuilder::_AnalysisPressLock(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "PressLock");
    // Read like Pressed: a negative result leaves the lock untouched.
    if (s >= 0) {
        static_cast<BWUIToggleButton*>(widget)->SetPressLock(s == 1);
    }
    return true;
}

} // namespace brightwork
} // namespace ember
