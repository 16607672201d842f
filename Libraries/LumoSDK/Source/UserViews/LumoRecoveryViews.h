// The account recovery views: LumoForgotPasswordV, the menu with its two picture buttons over a
// white panel; LumoFindLoginIdV, where the bound phone number is typed to receive the account
// name; LumoFindPassword, the bound phone number and the SMS code before a new password (its
// `isSend` is the controller's countdown flag). Main thread only.
#pragma once

#include "LumoUserContentV.h"

namespace ember {
class CGContext;
}

class LumoForgotPasswordV : public LumoUserContentV
{
public:
    static LumoForgotPasswordV* create();

    ember::UIButton* btnFindUid() const { return m_btnFindUid; }
    ember::UIButton* btnFindPwd() const { return m_btnFindPwd; }
    ember::UILabel* lblFindUid() const { return m_lblFindUid; }
    ember::UILabel* lblFindPwd() const { return m_lblFindPwd; }
    ember::UILabel* lblAdditionInfo() const { return m_lblAdditionInfo; }
    const ember::EMBounds& containerFrame() const { return m_containerFrame; }
    void drawRect(ember::CGContext* context, const ember::EMBounds& rect) override;
    using ember::UIView::drawRect;

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoForgotPasswordV() = default;
    bool build();

    ember::UIButton* m_btnFindUid = nullptr;
    ember::UIButton* m_btnFindPwd = nullptr;
    ember::UILabel* m_lblFindUid = nullptr;
    ember::UILabel* m_lblFindPwd = nullptr;
    ember::UILabel* m_lblAdditionInfo = nullptr;
    ember::EMBounds m_containerFrame;
};

class LumoFindLoginIdV : public LumoUserContentV
{
public:
    static LumoFindLoginIdV* create();

    ember::UILabel* lblBindNo() const { return m_lblBindNo; }
    LumoPromptTextField* txtBindNo() const { return m_txtBindNo; }
    LumoClickButton* btnNext() const { return m_btnNext; }

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoFindLoginIdV() = default;
    bool build();

    ember::UILabel* m_lblBindNo = nullptr;
    LumoPromptTextField* m_txtBindNo = nullptr;
    LumoClickButton* m_btnNext = nullptr;
};

class LumoFindPassword : public LumoUserContentV
{
public:
    static LumoFindPassword* create();

    LumoPromptTextField* txtPhoneNo() const { return m_txtPhoneNo; }
    ember::UIButton* btnMsgCode() const { return m_btnMsgCode; }
    LumoPromptTextField* txtMsgCode() const { return m_txtMsgCode; }
    LumoClickButton* btnNext() const { return m_btnNext; }
    bool isSend() const { return m_isSend; }
    void setIsSend(bool on) { m_isSend = on; }

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoFindPassword() = default;
    bool build();

    LumoPromptTextField* m_txtPhoneNo = nullptr;
    ember::UIButton* m_btnMsgCode = nullptr;
    LumoPromptTextField* m_txtMsgCode = nullptr;
    LumoClickButton* m_btnNext = nullptr;
    bool m_isSend = false;
};

// The channel's support number (a setting; "" without settings).
std::string LumoSupportNumber();
