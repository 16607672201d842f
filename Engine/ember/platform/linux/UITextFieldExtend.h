// The text field the UI framework places over the game. It observes the keyboard from creation to
// destruction and lifts its superview out of the keyboard's way while it is edited; this platform's
// keyboard notices carry an empty frame (the desktop's keyboard covers nothing), so nothing lifts.
// Main thread only.
#pragma once

#include "UITextField.h"

NS_EM_BEGIN

class UITextFieldExtend : public UITextField
{
public:
    UITextFieldExtend() {}
    ~UITextFieldExtend() override;

    // Null when the frame is unusable.
    static UITextFieldExtend* createWithFrame(const EMBounds& frame);
    bool initWithFrame(const EMBounds& frame);

    void keyboardWillShow(const EAGLViewKeyboardNotice& info) override { KeyboardWasShow(info); }
    void keyboardWillHide(const EAGLViewKeyboardNotice& info) override { KeyboardWasHide(info); }
    void KeyboardWasShow(const EAGLViewKeyboardNotice& info);
    void KeyboardWasHide(const EAGLViewKeyboardNotice& info);
};

NS_EM_END
