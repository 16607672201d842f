// The SDK's bordered one-line input: an optional icon, the text field, and a red error text in a
// speech-bubble image that opens below the box (the widget grows to show it and clips the rest).
// Owners place it only through setContentDisplayFrame. A lone space typed in is refused.
// Main thread only.
#pragma once

#include <string>

#include "UIKitBase.h"
#include "UILabel.h"
#include "UITextField.h"
#include "UIView.h"

namespace ember {
class UIImage;
}
class LumoPromptTextField;

// Every operation optional (no-op by default). Not retained by the widget.
class LumoPromptTextFieldDelegate
{
public:
    virtual ~LumoPromptTextFieldDelegate() = default;
    virtual void beginEditing(LumoPromptTextField* field) {}
    virtual void endEditing(LumoPromptTextField* field) {}
    virtual void clearText(LumoPromptTextField* field) {}
    virtual void isDidEding(LumoPromptTextField* field) {}
};

class LumoPromptTextField : public ember::UIView, public ember::UITextFieldDelegate
{
public:
    // Icon (may be null) at (0, 0, size).
    static LumoPromptTextField* initWithImage(ember::UIImage* image, const ember::EMExtent& imageSize);
    ~LumoPromptTextField() override;

    std::string text() const { return m_txt->text(); }
    void setText(const std::string& text) { m_txt->setText(text); }
    void setPlaceholder(const std::string& text) { m_txt->setPlaceholder(text); }
    void setTextFont(const ember::UIFont& font);
    // The flag itself, not its inverse: true leaves the field editable, false locks it (callers
    // rely on this reading).
    void setDisabled(bool flag) { m_txt->setEnabled(flag); }
    void setSecureTextEntry(bool on) { m_txt->setSecureTextEntry(on); }
    void setKeyboardType(int type) { m_txt->setKeyboardType(type); }
    bool isFirstResponder() const { return m_txt->isFirstResponder(); }
    bool resignFirstResponder() override { return m_txt->resignFirstResponder(); }
    void setContentDisplayFrame(const ember::EMBounds& frame);
    const ember::EMBounds& contentDisplayFrame() const { return m_contentDisplayFrame; }
    void showPrompt(const std::string& text);
    void hiddenImgvPrompt();
    LumoPromptTextFieldDelegate* delegate() const { return m_delegate; }
    void setDelegate(LumoPromptTextFieldDelegate* delegate) { m_delegate = delegate; }

    ember::UIView* box() const { return m_vContent; }
    ember::UIImageView* icon() const { return m_imgvIcon; }
    ember::UITextField* field() const { return m_txt; }
    ember::UIImageView* bubble() const { return m_imgvPrompt; }
    ember::UILabel* promptLabel() const { return m_lblPrompt; }

    // The text field's events.
    bool textFieldShouldChangeCharactersInRange(ember::UITextField* field, int location, int length,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(ember::UITextField* field) override;
    bool textFieldShouldClear(ember::UITextField* field) override;
    void textFieldDidBeginEditing(ember::UITextField* field) override;
    void textFieldDidEndEditing(ember::UITextField* field) override;

private:
    LumoPromptTextField() = default;
    bool build(ember::UIImage* image, const ember::EMExtent& imageSize);
    void layoutAllViews();

    ember::UIView* m_vContent = nullptr;
    ember::UIImageView* m_imgvIcon = nullptr;
    ember::UITextField* m_txt = nullptr;
    ember::UIImageView* m_imgvPrompt = nullptr;
    ember::UILabel* m_lblPrompt = nullptr;
    ember::EMBounds m_contentDisplayFrame;
    LumoPromptTextFieldDelegate* m_delegate = nullptr;
};
