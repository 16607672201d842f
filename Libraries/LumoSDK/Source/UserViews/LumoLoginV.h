// The account screens' first view: the passport and game-account tabs over the white panel of the
// two fields, the remembered-account drop-down under the name field, the SMS password button of
// the game-account mode, the two links, Login and Quick play. Passive: the account view controller
// wires the buttons, feeds the list and switches the modes. Main thread only.
#pragma once

#include "LumoHyperlinkButton.h"
#include "LumoRoundCornerButton.h"
#include "LumoUserContentV.h"
#include "UITableView.h"

namespace ember {
class CGContext;
}

class LumoLoginV : public LumoUserContentV
{
public:
    static LumoLoginV* create(const ember::EMBounds& frame = ember::EMBounds(0, 0, 0, 0));

    bool isMutiLoginType() const { return m_isMutiLoginType; }
    // Hides both tabs for false, shows them for true.
    void setMutiLoginType(bool on);
    // Recolour the tabs: the chosen one white, the other (225, 225, 225).
    void btn4182LoginClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnGameUidLoginClicked(ember::UIControl* sender, ember::UIEvent* event);
    // Places the SMS password button beside a narrowed name field, or gives the field its width back.
    void changeBtnMsgFrame();
    // The drop-down's frame while it shows, else the edited field's, in the container's coordinates.
    ember::EMBounds findFirstResponderRect() override;
    bool showsVersion() const override { return true; }
    void drawRect(ember::CGContext* context, const ember::EMBounds& rect) override;
    using ember::UIView::drawRect;

    LumoRoundCornerButton* btn4182Login() const { return m_btn4182Login; }
    LumoRoundCornerButton* btnGameUidLogin() const { return m_btnGameUidLogin; }
    LumoPromptTextField* txtUid() const { return m_txtUid; }
    LumoPromptTextField* txtPwd() const { return m_txtPwd; }
    LumoHyperlinkButton* hlbtnForgetPwd() const { return m_hlbtnForgetPwd; }
    LumoHyperlinkButton* hlbtn4182PassNo() const { return m_hlbtn4182PassNo; }
    LumoClickButton* btnLogin() const { return m_btnLogin; }
    LumoClickButton* btnQuickPlay() const { return m_btnQuickPlay; }
    ember::UITableView* tbvUserList() const { return m_tbvUserList; }
    ember::UIButton* btnMsgCode() const { return m_btnMsgCode; }
    // The panel of the last layout pass (empty while the tabs are hidden).
    const ember::EMBounds& panelFrame() const { return m_panel; }

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoLoginV() = default;
    bool build(const ember::EMBounds& frame);

    bool m_isMutiLoginType = false;
    LumoRoundCornerButton* m_btn4182Login = nullptr;
    LumoRoundCornerButton* m_btnGameUidLogin = nullptr;
    LumoPromptTextField* m_txtUid = nullptr;
    LumoPromptTextField* m_txtPwd = nullptr;
    LumoHyperlinkButton* m_hlbtnForgetPwd = nullptr;
    LumoHyperlinkButton* m_hlbtn4182PassNo = nullptr;
    LumoClickButton* m_btnLogin = nullptr;
    LumoClickButton* m_btnQuickPlay = nullptr;
    ember::UITableView* m_tbvUserList = nullptr;
    ember::UIButton* m_btnMsgCode = nullptr;
    ember::EMBounds m_panel;
};
