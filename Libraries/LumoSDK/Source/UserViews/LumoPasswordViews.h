// The password views: LumoResetPasswordV ends the recovery (the new password twice);
// LumoResetPasswordForSettingV changes it from the account settings (current, new, new again).
// Main thread only.
#pragma once

#include "LumoUserContentV.h"

// Declares two form views that differ in their fields but share one life cycle. The constructors
// are private, so an instance comes from create(), which returns it only after build() has
// succeeded. The accessors lend out the child views for filling, reading and wiring, while
// layoutContent() alone decides where they stand.
class LumoResetPasswordV : public LumoUserContentV
{
public:
    static LumoResetPasswordV* create();

    ember::UILabel* lblPhoneNo() const { return m_lblPhoneNo; }
    ember::UILabel* lblTitle() const { return m_lblTitle; }
    LumoPromptTextField* txtPassword() const { return m_txtPassword; }
    LumoPromptTextField* txtRepassword() const { return m_txtRepassword; }
    LumoClickButton* btnNext() const { return m_btnNext; }

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoResetPasswordV() = default;
    // Runs once, from create(); false makes create() drop the view and return null.
    bool build();

    ember::UILabel* m_lblPhoneNo = nullptr;
    ember::UILabel* m_lblTitle = nullptr;
    LumoPromptTextField* m_txtPassword = nullptr;
    LumoPromptTextField* m_txtRepassword = nullptr;
    LumoClickButton* m_btnNext = nullptr;
};

// Keeps its own row table and label, sharing only the base class with LumoResetPasswordV, so a
// layout change in one leaves the other as it was.
class LumoResetPasswordForSettingV : public LumoUserContentV
{
public:
    static LumoResetPasswordForSettingV* create();

    ember::UILabel* lblTitle() const { return m_lblTitle; }
    LumoPromptTextField* txtCurrPwd() const { return m_txtCurrPwd; }
    LumoPromptTextField* txtNewPwd() const { return m_txtNewPwd; }
    LumoPromptTextField* txtRePwd() const { return m_txtRePwd; }
    LumoClickButton* btnRegister() const { return m_btnRegister; }

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoResetPasswordForSettingV() = default;
    bool build();

    // Null only until build() fills them; layoutContent() uses these pointers without a check.
    ember::UILabel* m_lblTitle = nullptr;
    LumoPromptTextField* m_txtCurrPwd = nullptr;
    LumoPromptTextField* m_txtNewPwd = nullptr;
    LumoPromptTextField* m_txtRePwd = nullptr;
    LumoClickButton* m_btnRegister = nullptr;
};
