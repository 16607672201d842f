// The account settings view: the panel with the password and phone picture buttons (white while
// `enableSettings`, grey after a quick login), the logout and change-sub-account buttons. Setting
// the flag alone does not redraw; the next layout pass does. Main thread only.
#pragma once

#include "LumoUserContentV.h"

namespace ember {
class CGContext;
}

class LumoSetUpUserV : public LumoUserContentV
{
public:
    static LumoSetUpUserV* create();

    ember::UIButton* btnFindUid() const { return m_btnFindUid; }
    ember::UIButton* btnFindPwd() const { return m_btnFindPwd; }
    ember::UILabel* lblUpdatePwd() const { return m_lblUpdatePwd; }
    ember::UILabel* lblbindphone() const { return m_lblbindphone; }
    LumoClickButton* logoutBtn() const { return m_logoutBtn; }
    LumoClickButton* changeSubid() const { return m_changeSubid; }
    bool enableSettings() const { return m_enableSettings; }
    void setEnableSettings(bool on) { m_enableSettings = on; }
    const ember::EMBounds& containerFrame() const { return m_containerFrame; }
    // The panel colour of the last layout pass.
    const ember::UIColor& panelColour() const { return m_panelColour; }
    bool showsVersion() const override { return true; }
    void drawRect(ember::CGContext* context, const ember::EMBounds& rect) override;
    using ember::UIView::drawRect;

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoSetUpUserV() = default;
    bool build();

    ember::UIButton* m_btnFindUid = nullptr;
    ember::UIButton* m_btnFindPwd = nullptr;
    ember::UILabel* m_lblUpdatePwd = nullptr;
    ember::UILabel* m_lblbindphone = nullptr;
    LumoClickButton* m_logoutBtn = nullptr;
    LumoClickButton* m_changeSubid = nullptr;
    bool m_enableSettings = false;
    ember::EMBounds m_containerFrame;
    ember::UIColor m_panelColour = ember::UIColor::colorWithRGB255(178, 178, 178);
};

// The game account's upgrade: the passport name and password it is to be related to.
class LumoGameBindV : public LumoUserContentV
{
public:
    static LumoGameBindV* create();

    LumoPromptTextField* txtName() const { return m_txtName; }
    LumoPromptTextField* txtPwd() const { return m_txtPwd; }
    LumoClickButton* btnLog() const { return m_btnLog; }

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoGameBindV() = default;
    bool build();

    LumoPromptTextField* m_txtName = nullptr;
    LumoPromptTextField* m_txtPwd = nullptr;
    LumoClickButton* m_btnLog = nullptr;
};
