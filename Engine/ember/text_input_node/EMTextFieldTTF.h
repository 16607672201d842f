// The engine's editable label: a TTF label taking keyboard text through the IME, showing a
// placeholder while empty, optionally masking its text, counting UTF-8 characters, with a delegate
// that may veto or take over every step. Main thread only.
#pragma once

#include <string>

#include "EMIMEDelegate.h"
#include "EMLabelTTF.h"

NS_EM_BEGIN

class EMTextFieldTTF;

// Each answer true means the delegate handled the step and the field does not perform it.
class EMTextFieldDelegate
{
public:
    virtual ~EMTextFieldDelegate() {}
    virtual bool onAttachWithIME(EMTextFieldTTF* field) { return false; }
    virtual bool onDetachWithIME(EMTextFieldTTF* field) { return false; }
    virtual bool onInsertText(EMTextFieldTTF* field, const char* text, int length) { return false; }
    virtual bool onDeleteBackward(EMTextFieldTTF* field, const char* deleted, int length) { return false; }
    virtual bool onDraw(EMTextFieldTTF* field) { return false; }
};

class EMTextFieldTTF : public EMLabelTTF, public EMIMEDelegate
{
public:
    EMTextFieldTTF() {}
    ~EMTextFieldTTF() override {}

    static EMTextFieldTTF* create();

    void draw() override;
    void setString(const char* text) override;
    const char* getString() override { return m_inputText.c_str(); }
    const char* getInputText() { return getString(); }

    bool attachWithIME() override;
    bool detachWithIME() override;
    virtual EMTextFieldDelegate* getDelegate() { return m_delegate; }
    virtual void setDelegate(EMTextFieldDelegate* delegate) { m_delegate = delegate; }
    virtual int getCharCount() { return m_charCount; }
    virtual const emRgb8& getPlaceholderColor() { return m_placeholderColor; }
    virtual void setPlaceholderColor(const emRgb8& color) { m_placeholderColor = color; }
    virtual void setPlaceholder(const char* text);
    virtual const char* getPlaceholder() { return m_placeholder.c_str(); }
    virtual void setSecureTextEntry(bool secure);
    virtual bool isSecureTextEntry() { return m_secureTextEntry; }
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const char* text, int length) override;
    void deleteBackward() override;
    const char* getContentText() override { return m_inputText.c_str(); }

protected:
    EMTextFieldDelegate* m_delegate = nullptr;
    int m_charCount = 0;
    std::string m_inputText;
    std::string m_placeholder;
    emRgb8 m_placeholderColor = {127, 127, 127};
    bool m_secureTextEntry = false;
};

NS_EM_END
