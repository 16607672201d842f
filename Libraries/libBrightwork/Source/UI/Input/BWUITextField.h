// The text entry widget (account names, passwords, chat lines): the engine draws nothing for it. It
// places the platform's text field over the GL view at the widget's screen rectangle, keeps the
// text, hint, font, colour, alignment, maximum length and password setting, and pushes them to the
// field once it exists. The field stays where it was made; later moves of the widget leave it.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "BWUIWidget.h"

namespace ember {
class UITextFieldExtend;
class UITextFieldDelegateEx;
namespace brightwork {

class BWUITextField : public BWUIWidget
{
public:
    BWUITextField() {}
    ~BWUITextField() override;

    static BWUITextField* create();

    virtual void SetText(const char* text);
    // Reads the native field's text first when there is one.
    virtual const char* GetText();
    // The hint reaches the native field only when the field is created afterwards.
    virtual void SetHintText(const char* text);
    const std::string& GetHintText() const { return m_hintText; }
    virtual void SetFont(const char* name, int size);
    virtual void SetTextColor(uint32_t argb);
    virtual void SetTextAlign(int horizontal, int vertical);
    virtual void SetMaxLength(int length);
    virtual void SetPassword(bool on);
    // Places the native field once; later calls do nothing.
    virtual void CreateNativeField();
    // The field's own send or confirm button: the tap that closes the field's keyboard also presses
    // it (any other such tap only closes the keyboard). Null drops it.
    void SetConfirmButton(BWUIWidget* button);
    BWUIWidget* GetConfirmButton() const { return m_confirmButton; }
    // A non-zero size set before creation is the native field's size in place of the widget's.
    void SetNativeSize(const EMExtent& size) { m_nativeFrame.size = size; }

    void SetEnabled(bool enabled, bool updateLook, bool recursive) override;
    void SetVisible(bool on) override;
    void visit() override;
    void CopyExtraFrom(BWUIWidget* source) override;
    BWUIWidget* CreateInstance() override { return BWUITextField::create(); }

    const std::string& GetFontName() const { return m_fontName; }
    int GetFontSize() const { return m_fontSize; }
    uint32_t GetTextColor() const { return m_textColor; }
    int GetHorizontalTextAlign() const { return m_hTextAlign; }
    int GetVerticalTextAlign() const { return m_vTextAlign; }
    int GetMaxLength() const { return m_maxLength; }
    bool IsPassword() const { return m_password; }
    bool HasHint() const { return m_hasHint; }
    const EMBounds& GetNativeFrame() const { return m_nativeFrame; }
    UITextFieldExtend* GetNativeField() const { return m_nativeField; }
    UITextFieldDelegateEx* GetNativeDelegate() const { return m_nativeDelegate; }
    // Points of the native field's system font: trunc(size × UI scale), halved on a retina view.
    static int NativeFontSize(int size, float uiScale, bool retina);

private:
    void ApplyFont();
    void ApplyAlign();
    void ApplyTextColor();

    std::string m_fontName;
    std::string m_text;
    std::string m_hintText;
    EMBounds m_nativeFrame;
    UITextFieldExtend* m_nativeField = nullptr;
    UITextFieldDelegateEx* m_nativeDelegate = nullptr;
    BWUIWidget* m_confirmButton = nullptr;
    int m_hTextAlign = 2;
    int m_vTextAlign = 2;
    int m_fontSize = 0;
    uint32_t m_textColor = 0xFF000000u;
    int m_maxLength = 0;
    bool m_password = false;
    bool m_hasHint = false;
};

} // namespace brightwork
} // namespace ember
