// The alert panel with an input field in place of the message (the invite-code prompt); a touch on
// the alert outside its field and buttons takes the keyboard away. Main thread only.
#pragma once

#include "LumoAlertPanel.h"
#include "LumoPromptTextField.h"

class LumoTextAlertView : public LumoAlertPanel
{
public:
    static LumoTextAlertView* create();
    ~LumoTextAlertView() override;
    void touchesBegan(ember::UITouch* touch, ember::UIEvent* event) override;

    LumoPromptTextField* txtinfo() const { return m_txtinfo; }

protected:
    void layoutOwnViews(bool pad) override;

private:
    LumoTextAlertView() = default;
    LumoPromptTextField* m_txtinfo = nullptr;
};
