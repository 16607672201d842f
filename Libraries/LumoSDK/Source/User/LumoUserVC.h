// The one view controller behind every account screen: the root of the SDK's window, holding the
// container with its title bar and one content view at a time. It builds each account view, wires
// its buttons to its own actions, runs the action through the account logic and shows the result:
// the navigation table, the back stack, Close by flow, notices, the login, registration, recovery,
// game-account, settings and phone flows, the SMS and code countdowns. Main thread only (replies arrive on the main queue).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LumoBaseWindow.h"
#include "LumoPromptTextField.h"
#include "LumoTarget.h"
#include "LumoUserListEnt.h"
#include "LumoUserMsg.h"
#include "UIButton.h"
#include "UIKitDispatch.h"
#include "UITableView.h"
#include "UIWebView.h"
#include "UIWindow.h"

class LumoActionAlertV;
class LumoBindPhoneNoV;
class LumoFindLoginIdV;
class LumoFindPassword;
class LumoForgotPasswordV;
class LumoGameBindV;
class LumoGameReleV;
class LumoMesWebView;
class LumoPasswordForResetBindNoV;
class LumoResetPasswordV;
class LumoLoginSubIDV;
class LumoLoginV;
class LumoLogGamePwdV;
class LumoMsgUserV;
class LumoRegisterV;
class LumoResetPasswordForSettingV;
class LumoSetUpUserV;
class LumoTextAlertView;
class LumoVDataCacheEnt;

namespace ember {
class UIImage;
}

class LumoUserVC : public ember::UIViewController,
                   public LumoContainerHolder,
                   public LumoPromptTextFieldDelegate,
                   public ember::UITableViewDataSource,
                   public ember::UITableViewDelegate,
                   public ember::UIWebViewDelegate
{
public:
    static LumoUserVC* create();
    ~LumoUserVC() override;

    void viewDidLoad() override;
    // Every orientation; the views lay themselves out again for the new one.
    bool shouldAutorotate() override { return true; }
    int supportedInterfaceOrientations() override { return 0x1E; }
    bool prefersStatusBarHidden() override { return true; }
    // The re-layout after a rotation fades rather than jumps.
    void willRotateToInterfaceOrientation(int orientation);
    // From system version 8 the view follows the SDK window's bounds.
    void viewDidLayoutSubviews() override;
    LumoContainerV* vContainer() const override { return m_vContainer; }

    // --- what the account logic calls ---
    void showLoginViewWithTransitionType(int type);
    void showSetUpUserView(int type);
    void showMsgViewWithMsg(const LumoUserMsg& msg);
    void showLogSubidView(const LumoUserMsg& msg);
    void showLogGamePwdV(const LumoUserMsg& msg);
    void showGameErro(const std::string& text);
    void showGameAlertV();

    // --- the views the flows lead to ---
    void showForgotPwdViewWithTransitionType(int type);
    void showFindLoginIdView();
    void showFindPwdViewWithTransitionType(int type);
    void showResetPwdView();
    void showPhoneNoBindView(const std::string& title);
    void showPwdForPhoneNoRebindView();
    void showGameBindV();
    void showGameReleV();

    void setUserArray(const std::optional<std::vector<LumoUserListEnt>>& list) { m_userArray = list; }
    const std::optional<std::vector<LumoUserListEnt>>& userArray() const { return m_userArray; }
    void setGameArray(const std::vector<LumoUserListEnt>& list) { m_gameArray = list; }
    const std::vector<LumoUserListEnt>& gameArray() const { return m_gameArray; }
    std::map<std::string, std::string>& userMsg() { return m_userMsg; }
    LumoVDataCacheEnt* backVDateCache() const { return m_backVDateCache; }
    int logInType() const { return m_logInType; }
    void setLogInType(int type) { m_logInType = type; }
    bool isGameNo() const { return m_isGameNo; }
    void setIsGameNo(bool on) { m_isGameNo = on; }
    int viewType() const { return m_viewType; }
    void setViewType(int type) { m_viewType = type; }
    const std::string& isUpgrade() const { return m_isUpgrade; }
    int codeTime() const { return m_codeTime; }
    bool isSendCode() const { return m_isSendCode; }

    // The views on screen (null when not shown).
    LumoLoginV* vLogin() const { return m_vLogin; }
    LumoActionAlertV* vAlert() const { return m_vAlert; }
    LumoTextAlertView* vTAlert() const { return m_vTAlert; }
    ember::UIView* currentContent() const;
    // The view whose 180 s code countdown runs or ran ("codeV"), or null.
    ember::UIView* codeV() const { return m_codeV; }
    LumoMesWebView* webView() const { return m_webV; }
    LumoMsgUserV* msgView() const { return m_msgV; }


    // The input checks of the account views: the message for the field, or nothing when the text
    // passes. Patterns match the whole text; lengths count UTF-16 units, as the text fields do.
    static std::optional<std::string> checkName(const std::string& name);
    static std::optional<std::string> checkPwd(const std::string& password);
    // An invite code: letters, digits and underscores, not starting with "_", at most 32.
    static std::optional<std::string> checkInviteCode(const std::string& code);
    // A new password as the password change sends it: after checkPwd, refused when it holds a
    // character that would split or be decoded in the request body ("&", "=", "%", "+").
    static std::optional<std::string> checkNewPwd(const std::string& password);

    // --- button actions ---
    void navBackClicked(ember::UIControl* sender, ember::UIEvent* event);
    void containCloseClick(ember::UIControl* sender, ember::UIEvent* event);
    void btn4182LoginClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnGameUidLoginClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnForgotPwdClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnRegisterClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnLoginClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnQuickPlayClicked(ember::UIControl* sender, ember::UIEvent* event);
    void logMsgBtnClick(ember::UIControl* sender, ember::UIEvent* event);
    void btnQuickleft(ember::UIControl* sender, ember::UIEvent* event);
    void btnQuickRigth(ember::UIControl* sender, ember::UIEvent* event);
    void subidclick(ember::UIControl* sender, ember::UIEvent* event);
    void gamePwdClick(ember::UIControl* sender, ember::UIEvent* event);
    void btnGameAlertleft(ember::UIControl* sender, ember::UIEvent* event);
    void btnGameAlertRigth(ember::UIControl* sender, ember::UIEvent* event);
    void btnGameAlertClose(ember::UIControl* sender, ember::UIEvent* event);
    void btnMsgCloseClick(ember::UIControl* sender, ember::UIEvent* event);
    void btnRegisterAlertSubmit(ember::UIControl* sender, ember::UIEvent* event);
    void btnRegisterAlertClose(ember::UIControl* sender, ember::UIEvent* event);
    void btnRegisterSubmitClicked(ember::UIControl* sender, ember::UIEvent* event);
    void tAlertLeft(ember::UIControl* sender, ember::UIEvent* event);
    void tAlertRight(ember::UIControl* sender, ember::UIEvent* event);
    void registeNextClicked(ember::UIControl* sender, ember::UIEvent* event);
    void logoutClick(ember::UIControl* sender, ember::UIEvent* event);
    void upadtePwdClick(ember::UIControl* sender, ember::UIEvent* event);
    void btnUpdatePwd(ember::UIControl* sender, ember::UIEvent* event);
    void btnUpdateSure(ember::UIControl* sender, ember::UIEvent* event);
    void changeSubidClick(ember::UIControl* sender, ember::UIEvent* event);
    void btnUserDeleteClicked(ember::UIControl* sender, ember::UIEvent* event);
    void logCodeTime(ember::NSTimer* timer);
    void bindClick(ember::UIControl* sender, ember::UIEvent* event);
    void btnFindLoginIdClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnFindPwdClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnFindLoginIdSubmitClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnSendLoginIdOverClicked(ember::UIControl* sender, ember::UIEvent* event);
    void btnMSgClick(ember::UIControl* sender, ember::UIEvent* event);
    void sendCodeClick(ember::UIControl* sender, ember::UIEvent* event);
    void btnResetPwd(ember::UIControl* sender, ember::UIEvent* event);
    void btnResetPwdSubmit(ember::UIControl* sender, ember::UIEvent* event);
    void btnResetPwdAlertSubmitClicked(ember::UIControl* sender, ember::UIEvent* event);
    void bindphoneClick(ember::UIControl* sender, ember::UIEvent* event);
    void btnPwdForRebindMsgCode(ember::UIControl* sender, ember::UIEvent* event);
    void btnPwdForRebind(ember::UIControl* sender, ember::UIEvent* event);
    void msdCodeClick(ember::UIControl* sender, ember::UIEvent* event);
    void bindNext(ember::UIControl* sender, ember::UIEvent* event);
    void btnBindClick(ember::UIControl* sender, ember::UIEvent* event);
    void gameBindNameClick(ember::UIControl* sender, ember::UIEvent* event);
    void gameCancel(ember::UIControl* sender, ember::UIEvent* event);
    void gameRel(ember::UIControl* sender, ember::UIEvent* event);
    void btnGtoWebClick(ember::UIControl* sender, ember::UIEvent* event);
    void codeTimebegin(ember::NSTimer* timer);

    // --- the name field and the drop-down ---
    void beginEditing(LumoPromptTextField* field) override;
    void endEditing(LumoPromptTextField* field) override;
    void clearText(LumoPromptTextField* field) override;
    void isDidEding(LumoPromptTextField* field) override;
    int tableViewNumberOfRowsInSection(ember::UITableView* table, int section) override;
    ember::UITableViewCell* tableViewCellForRowAtIndexPath(ember::UITableView* table,
                                                          ember::NSIndexPath* indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ember::UITableView* table, ember::NSIndexPath* indexPath) override;
    void tableViewAccessoryButtonTappedForRowWithIndexPath(ember::UITableView* table,
                                                           ember::NSIndexPath* indexPath) override;

private:
    LumoUserVC() = default;
    // The common steps of showing a content view in the container.
    void showContent(ember::UIView* view, const std::string& title, int transition, bool back, bool close);
    // A notice over the controller's view; the right button hidden without a title.
    LumoActionAlertV* showNotice(const std::string& text, const std::string& leftTitle,
                                 ember::UIControlAction left, const std::string& rightTitle = "",
                                 ember::UIControlAction right = nullptr, ember::UIControlAction close = nullptr);
    void removeNotice();
    void fillLogin(bool game);
    void stopTimer();
    void showRegisterView();
    void showRegisSucView();
    void showResetPwdForSettingView();
    void showInfo(const std::string& text);
    bool replySucceeded(const LumoUserMsg* msg);
    // The code countdown on a code view (find password, phone bind, rebind check).
    void startCodeCountdown(ember::UIView* v);
    // Only one countdown runs: the one a new countdown stops ends as its last tick would, so that
    // its button and field are not left locked.
    void endLoginSmsCountdown();
    void endCodeCountdown();
    void showCodeNotice(const std::string& phone);
    void hideWaiting();

    // Replies; a null record means nothing was received.
    void loginCallBack(const LumoUserMsg* msg);
    void quickPalayCallback(const LumoUserMsg* msg);
    void callsubLog(const LumoUserMsg* msg);
    void userSetupLogOut(const LumoUserMsg* msg);
    void checkVistorCallback(const LumoUserMsg* msg);
    void checkNameCallBack(const LumoUserMsg* msg);
    void registCallBack(const LumoUserMsg* msg);
    void logOutCallback(const LumoUserMsg* msg);
    void callBackUpdatepwd(const LumoUserMsg* msg);
    void showSublist(const LumoUserMsg* msg);
    void findNameCallback(const LumoUserMsg* msg);
    void callBackFindPwdCode(const LumoUserMsg* msg);
    void findPwdCallBack(const LumoUserMsg* msg);
    void resetPwdCallBack(const LumoUserMsg* msg);
    void rebindMsgcodeCallBack(const LumoUserMsg* msg);
    void checkPwdCallback(const LumoUserMsg* msg);
    void msgCodeCallBack(const LumoUserMsg* msg);
    void bindCallback(const LumoUserMsg* msg);
    void refergameClick(const LumoUserMsg* msg);
    void MsgCallBack(const LumoUserMsg* msg);
    void backImage(ember::UIImage* image);

    // The replies' target: the account logic holds it while a request runs, so it outlives the
    // controller and only refers to it while the controller lives.
    class Replies : public LumoTarget
    {
    public:
        explicit Replies(LumoUserVC* vc);
        LumoUserVC* m_vc = nullptr;
    };

    LumoLoginV* m_vLogin = nullptr;
    LumoActionAlertV* m_vAlert = nullptr;
    LumoTextAlertView* m_vTAlert = nullptr;
    LumoRegisterV* m_vRegister = nullptr;
    LumoMsgUserV* m_msgV = nullptr;
    LumoSetUpUserV* m_setUpV = nullptr;
    LumoResetPasswordForSettingV* m_vRePwdSetting = nullptr;
    LumoLoginSubIDV* m_vlogSubid = nullptr;
    LumoLogGamePwdV* m_vLogGamePwd = nullptr;
    LumoForgotPasswordV* m_vForgotPwd = nullptr;
    LumoFindLoginIdV* m_vFindLoginId = nullptr;
    LumoFindPassword* m_vFindPwd = nullptr;
    LumoResetPasswordV* m_vResetPwd = nullptr;
    LumoBindPhoneNoV* m_vbindPNo = nullptr;
    LumoPasswordForResetBindNoV* m_vPwdForRebind = nullptr;
    LumoGameBindV* m_vgameBind = nullptr;
    LumoGameReleV* m_vgameRele = nullptr;
    LumoMesWebView* m_webV = nullptr;
    ember::UIView* m_codeV = nullptr;
    std::string m_isUpgrade = "0";
    int m_viewType = 0;
    int m_codeTime = 0;
    std::map<std::string, std::string> m_userMsg;
    std::optional<LumoUserMsg> m_subdata;
    std::optional<LumoUserMsg> m_quickMsg;
    bool m_isGamenameLogin = false;
    bool m_isSendCode = false;
    ember::NSTimer* m_timer = nullptr;
    bool m_isGameNo = false;
    std::optional<std::vector<LumoUserListEnt>> m_userArray;
    std::vector<LumoUserListEnt> m_gameArray;
    LumoVDataCacheEnt* m_backVDateCache = nullptr;
    LumoContainerV* m_vContainer = nullptr;
    int m_logInType = 0;
    Replies* m_replies = nullptr;
};
