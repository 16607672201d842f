// The delegate of the UI framework's text fields: holds edits to the maximum length (UTF-16 units;
// a longer edit fills the field up to the limit and is refused) and closes the keyboard on Return.
// Main thread only.
#pragma once

#include "UITextField.h"

NS_EM_BEGIN

class UITextFieldDelegateEx : public UITextFieldDelegate
{
public:
    UITextFieldDelegateEx() {}
    bool init()
    {
        nMaxLength = 10;
        return true;
    }

    bool textFieldShouldChangeCharactersInRange(UITextField* field, int location, int length,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(UITextField* field) override;

    int nMaxLength = 10;
};

NS_EM_END
