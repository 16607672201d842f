#include "UITextFieldDelegateEx.h"

NS_EM_BEGIN

bool UITextFieldDelegateEx::textFieldShouldChangeCharactersInRange(UITextField* field, int location, int length,
                                                                    const std::string& replacement)
{
    if (!field) {
        return false;
    }
    std::string next = UITextField::replaceRange(field->text(), location, length, replacement);
    if (nMaxLength <= 0 || UITextField::utf16Length(next) <= nMaxLength) {
        return true;
    }
    // The cut never splits a surrogate pair, so the kept text may be one unit short of the limit.
    field->setText(UITextField::prefixByUnits(next, nMaxLength));
    return false;
}

bool UITextFieldDelegateEx::textFieldShouldReturn(UITextField* field)
{
    if (field) {
        field->resignFirstResponder();
    }
    return true;
}

NS_EM_END
