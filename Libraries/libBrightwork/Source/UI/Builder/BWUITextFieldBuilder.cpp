/*
 * Sets up a text field around a native input field. The common attributes must be applied before
 * the native field is created, because it is placed from them, and the other handlers run once it
 * exists. Each of these leaves the field as it is when its attribute is missing. They cast the
 * widget unchecked and rely on the type test in ApplyAttributes.
 */
#include "BWUITextFieldBuilder.h"

#include <cstdio>

#include "BWUITextField.h"
#include "EMResourceManager.h"

namespace ember {
namespace brightwork {

BWUIWidget* BWUITextFieldBuilder::CreateWidget() { return BWUITextField::create(); }

bool BWUITextFieldBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    if (!BWUIWidgetBuilder::ApplyAttributes(widget, element)) {
        return false;
    }
    BWUITextField* field = dynamic_cast<BWUITextField*>(widget);
    if (!field) {
        return false;
    }
    // Placed now, with the common position and size; the hint stored below comes too late for its
    // place-holder.
    field->CreateNativeField();
    return _AnalysisPassword(widget, element) && _AnalysisHintTextID(widget, element) &&
           _AnalysisTextColor(widget, element) && _AnalysisTextAlign(widget, element) &&
           _AnalysisMaxLength(widget, element) && _AnalysisFontSize(widget, element);
}

bool BWUITextFieldBuilder::_AnalysisPassword(BWUIWidget* widget, const Element* element)
{
    const int s = ReadSwitch(element, "Password");
    // Both on and off are applied; only a negative result, meaning no setting, is passed over.
    if (s >= 0) {
        static_cast<BWUITextField*>(widget)->SetPassword(s == 1);
    }
    return true;
}

bool BWUITextFieldBuilder::_AnalysisHintTextID(BWUIWidget* widget, const Element* element)
{
    if (const char* key = Value(element, "HintTextID")) {
        const char* hint = EMResourceManager::sharedResourceManager()->getString(key);
        BWUITextField* field = static_cast<BWUITextField*>(widget);
        field->SetHintText(hint);
        // The hint also goes in as text, since the native field was created before the hint was
        // stored.
        field->SetText(hint);
    }
    return true;
}

bool BWUITextFieldBuilder::_AnalysisTextColor(BWUIWidget* widget, const Element* element)
{
    if (const char* c = Value(element, "TextColor")) {
        unsigned int v = 0;
        // The text is read as plain hexadecimal, so "FF0000" gives 0x00FF0000 with a top byte of
        // 0. Text that does not start as a hexadecimal number, such as "red", gives 0xFF000000.
        if (std::sscanf(c, "%x", &v) != 1) {
            v = 0xFF000000u;
        }
        static_cast<BWUITextField*>(widget)->SetTextColor(uint32_t(v));
    }
    return true;
}

bool BWUITextFieldBuilder::_AnalysisTextAlign(BWUIWidget* widget, const Element* element)
{
    if (const char* a = Value(element, "TextAlign")) {
        // The fallback alignment here is 2 on both axes, where the rich label uses 1.
        int h = 2;
        int v = 2;
        ReadAlignment(a, 2, h, v);
        static_cast<BWUITextField*>(widget)->SetTextAlign(h, v);
    }
    return true;
}

bool BWUITextFieldBuilder::_AnalysisMaxLength(BWUIWidget* widget, const Element* element)
{
    const int n = BWXmlUtil::GetAttributeInt(element, "MaxLength", -1);
    // -1 stands for a missing attribute, so a layout cannot pass it on; a written 0 does reach the
    // field.
    if (n != -1) {
        static_cast<BWUITextField*>(widget)->SetMaxLength(n);
    }
    return true;
}

bool BWUITextFieldBuilder::_AnalysisFontSize(BWUIWidget* widget, const Element* element)
{
    const int n = BWXmlUtil::GetAttributeInt(element, "FontSize", -1);
    if (n != -1) {
        static_cast<BWUITextField*>(widget)->SetFont("", n);
    }
    return true;
}

} // namespace brightwork
} // namespace ember
