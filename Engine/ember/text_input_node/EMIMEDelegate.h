// The interface of everything that can take keyboard text: listed with the text-input dispatcher
// from construction to destruction; the one holding the IME gets the typed text. Main thread only.
#pragma once

#include "EMGeometry.h"

NS_EM_BEGIN

struct EMKeyboardNotificationInfo
{
    EMBounds begin;
    EMBounds end;
    float duration = 0.0f;
};

class EMIMEDelegate
{
public:
    virtual ~EMIMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char* text, int length) {}
    virtual void deleteBackward() {}
    virtual const char* getContentText() { return nullptr; }
    virtual void keyboardWillShow(EMKeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(EMKeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(EMKeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(EMKeyboardNotificationInfo& info) {}

protected:
    EMIMEDelegate();
};

NS_EM_END
