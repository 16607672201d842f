// The phone binding views: LumoBindPhoneNoV binds a number with the SMS code sent to it;
// LumoPasswordForResetBindNoV comes first when a bound number is to change (the current number's
// last six digits and a code sent to it). One layout, their own icons, placeholders and Next title;
// `isSend` is the controller's countdown flag. Main thread only.
#pragma once

#include "LumoUserContentV.h"

class LumoPhoneCodeV : public LumoUserContentV
{
public:
    ember::UILabel* lblTitle() const { return m_lblTitle; }
    ember::UILabel* lblUid() const { return m_lblUid; }
    LumoPromptTextField* txtPhoneNo() const { return m_txtPhoneNo; }
    ember::UIButton* btnMsgCode() const { return m_btnMsgCode; }
    LumoPromptTextField* txtMsgCode() const { return m_txtMsgCode; }
    LumoClickButton* btnNext() const { return m_btnNext; }
    ember::UILabel* lblmessage() const { return m_lblmessage; }
    bool isSend() const { return m_isSend; }
    void setIsSend(bool on) { m_isSend = on; }

protected:
    LumoPhoneCodeV() = default;
    struct Look
    {
        const char* phoneIcon;
        const char* phonePlaceholder;
        const char* codeIcon;
        const char* codePlaceholder;
        const char* next;
    };
    bool buildWith(const Look& look);
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    ember::UILabel* m_lblTitle = nullptr;
    ember::UILabel* m_lblUid = nullptr;
    LumoPromptTextField* m_txtPhoneNo = nullptr;
    ember::UIButton* m_btnMsgCode = nullptr;
    LumoPromptTextField* m_txtMsgCode = nullptr;
    LumoClickButton* m_btnNext = nullptr;
    ember::UILabel* m_lblmessage = nullptr;
    bool m_isSend = false;
};

class LumoBindPhoneNoV : public LumoPhoneCodeV
{
public:
    static LumoBindPhoneNoV* create();

private:
    LumoBindPhoneNoV() = default;
};

class LumoPasswordForResetBindNoV : public LumoPhoneCodeV
{
public:
    static LumoPasswordForResetBindNoV* create();

private:
    LumoPasswordForResetBindNoV() = default;
};
