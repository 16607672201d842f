/*
 * Drives the account window: one container view whose content is swapped between the login,
 * registration, recovery, binding, settings and game-account panels. A button handler checks its
 * fields, puts up the waiting view and calls LumoUserHandle with m_replies and an action name; the
 * reply comes back to the method registered under that name, which shows the failure or moves on.
 * Before moving forward a handler pushes the flag of the view to return to, and navBackClicked
 * pops it. m_viewType records the flow the window is in and decides how it ends. Both code
 * countdowns share m_timer and m_codeTime, so starting one must end the other.
 */
#include "LumoUserVC.h"

#include "CALayer.h"
#include "EMCommon.h"
#include "LumoActionAlertV.h"
#include "LumoContainerV.h"
#include "LumoContentInfo.h"
#include "LumoDeviceHandle.h"
#include "LumoGamePwdViews.h"
#include "LumoLoginSubIDV.h"
#include "LumoLoginV.h"
#include "LumoMesWebView.h"
#include "LumoMessageHandle.h"
#include "LumoMsgUserV.h"
#include "LumoPasswordViews.h"
#include "LumoPhoneBindViews.h"
#include "LumoRecoveryViews.h"
#include "LumoRegisterV.h"
#include "LumoResourceHandle.h"
#include "LumoSetUpUserV.h"
#include "LumoTextAlertView.h"
#include "LumoUserHandle.h"
#include "LumoVDataCacheEnt.h"

USING_NS_EM;

namespace {

// The marker of a remembered passport login: white space only makes the logic use its token.
const char* const kTokenMarker = "       ";

const char* const kWaitFmt = "等待%ds";

// Builds the countdown title of a code button: 60 gives "等待60s".
std::string Waiting(int seconds)
{
    // In UTF-8 the longest result is 6 bytes of Chinese text, 11 of a negative int, the "s" and
    // the terminator, 19 in all. A longer format needs this checked again, since snprintf would
    // cut it, perhaps in the middle of a character.
    char text[32];
    std::snprintf(text, sizeof text, kWaitFmt, seconds);
    return text;
}

LumoContentInfo& Content()
{
    return LumoContentInfo::getContentIfo();
}

// Swaps a retained field to a new object.
template <class T>
void Hold(T*& field, T* value)
{
    // The new object is retained before the old one is released. When both are the same object,
    // which happens when a running code view is shown again, the other order could free it in
    // between.
    if (value)
        value->retain();
    if (field)
        field->release();
    field = value;
}

// The parts of a code view (find password, phone bind, rebind check) the countdown drives.
struct CodeParts
{
    // These pointers are borrowed from the view and not retained, so they hold good only while the
    // view lives; the countdown methods fetch them anew each time.
    LumoPromptTextField* phone = nullptr;
    LumoPromptTextField* code = nullptr;
    UIButton* button = nullptr;
};

// Tries the two kinds of code view in turn by cast. A null or any other view gives false and
// leaves the output as it was, so callers must test the result before using the parts.
bool PartsOf(UIView* v, CodeParts* out)
{
    if (auto* f = dynamic_cast<LumoFindPassword*>(v)) {
        *out = { f->txtPhoneNo(), f->txtMsgCode(), f->btnMsgCode() };
        return true;
    }
    if (auto* p = dynamic_cast<LumoPhoneCodeV*>(v)) {
        *out = { p->txtPhoneNo(), p->txtMsgCode(), p->btnMsgCode() };
        return true;
    }
    return false;
}

// Tells whether a countdown is marked on the view. The send buttons ask this before requesting a
// code; null and views of another kind count as not sending.
bool IsSend(UIView* v)
{
    if (auto* f = dynamic_cast<LumoFindPassword*>(v))
        return f->isSend();
    if (auto* p = dynamic_cast<LumoPhoneCodeV*>(v))
        return p->isSend();
    return false;
}

// Sets the mark that IsSend reads; a view of another kind is left alone.
void SetSend(UIView* v, bool on)
{
    if (auto* f = dynamic_cast<LumoFindPassword*>(v))
        f->setIsSend(on);
    else if (auto* p = dynamic_cast<LumoPhoneCodeV*>(v))
        p->setIsSend(on);
}

// The text from its n-th character on (UTF-8 characters); empty when it has no more.
std::string FromCharacter(const std::string& text, size_t n)
{
    // Walks over whole characters, not bytes: "等待5" with n = 1 gives "待5", and "123456" with n = 4
    // gives "56".
    size_t i = 0;
    for (size_t seen = 0; i < text.size() && seen < n; ++seen) {
        // One step takes the lead byte, then the loop below takes the continuation bytes, which
        // have the bit pattern 10xxxxxx, so a character is never cut in two.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    // The index stops at the size at the latest, where substr returns an empty string instead of
    // throwing.
    return text.substr(i);
}

} // namespace

// Returns an autoreleased controller, so a caller that wants to keep it must retain it. The view
// is asked for at once because, in the UIKit manner, that is what runs viewDidLoad, and the show
// methods need the container and the back stack made there.
LumoUserVC* LumoUserVC::create()
{
    auto* vc = new LumoUserVC();
    vc->m_replies = new Replies(vc);
    vc->view();
    vc->autorelease();
    return vc;
}

// Undoes what the controller set up: first whatever could still call back into it, then the
// references it holds on the panels.
LumoUserVC::~LumoUserVC()
{
    // The timer was scheduled with this object as its target, so it has to stop before the fields
    // its tick uses are gone.
    stopTimer();
    // A request under way still holds the reply object, which can therefore outlive the
    // controller. With m_vc cleared, a late reply finds nobody and does nothing.
    if (m_replies) {
        m_replies->m_vc = nullptr;
        m_replies->release();
    }
    // Releasing our reference need not destroy the login view, so its links back to this object
    // are cut by hand before that.
    if (m_vLogin) {
        m_vLogin->txtUid()->setDelegate(nullptr);
        m_vLogin->tbvUserList()->setDataSource(nullptr);
        m_vLogin->tbvUserList()->setTableDelegate(nullptr);
    }
    // The cast gives the template its type: T cannot be deduced from a bare nullptr. Hold with
    // null releases the object and clears the field.
    Hold(m_vLogin, static_cast<LumoLoginV*>(nullptr));
    Hold(m_vAlert, static_cast<LumoActionAlertV*>(nullptr));
    Hold(m_vTAlert, static_cast<LumoTextAlertView*>(nullptr));
    Hold(m_vRegister, static_cast<LumoRegisterV*>(nullptr));
    Hold(m_msgV, static_cast<LumoMsgUserV*>(nullptr));
    Hold(m_setUpV, static_cast<LumoSetUpUserV*>(nullptr));
    Hold(m_vRePwdSetting, static_cast<LumoResetPasswordForSettingV*>(nullptr));
    Hold(m_vlogSubid, static_cast<LumoLoginSubIDV*>(nullptr));
    Hold(m_vLogGamePwd, static_cast<LumoLogGamePwdV*>(nullptr));
    Hold(m_vForgotPwd, static_cast<LumoForgotPasswordV*>(nullptr));
    Hold(m_vFindLoginId, static_cast<LumoFindLoginIdV*>(nullptr));
    Hold(m_vFindPwd, static_cast<LumoFindPassword*>(nullptr));
    Hold(m_vResetPwd, static_cast<LumoResetPasswordV*>(nullptr));
    Hold(m_vbindPNo, static_cast<LumoBindPhoneNoV*>(nullptr));
    Hold(m_vPwdForRebind, static_cast<LumoPasswordForResetBindNoV*>(nullptr));
    Hold(m_vgameBind, static_cast<LumoGameBindV*>(nullptr));
    Hold(m_vgameRele, static_cast<LumoGameReleV*>(nullptr));
    if (m_webV)
        m_webV->setDelegate(nullptr);
    Hold(m_webV, static_cast<LumoMesWebView*>(nullptr));
    Hold(m_codeV, static_cast<UIView*>(nullptr));
    Hold(m_vContainer, static_cast<LumoContainerV*>(nullptr));
    Hold(m_backVDateCache, static_cast<LumoVDataCacheEnt*>(nullptr));
}

// Binds each action name to the method that takes its reply. The names are matched as text with
// the ones the request calls pass, so the unusual spellings and the missing colon of
// "logOutCallback" must stay the same in both places.
LumoUserVC::Replies::Replies(LumoUserVC* vc) : m_vc(vc)
{
    using Reply = void (LumoUserVC::*)(const LumoUserMsg*);
    const std::pair<const char*, Reply> table[] = {
        { "loginCallBack:", &LumoUserVC::loginCallBack },
        { "quickPalayCallback:", &LumoUserVC::quickPalayCallback },
        { "callsubLog:", &LumoUserVC::callsubLog },
        { "userSetupLogOut:", &LumoUserVC::userSetupLogOut },
        { "checkVistorCallback:", &LumoUserVC::checkVistorCallback },
        { "checkNameCallBack:", &LumoUserVC::checkNameCallBack },
        { "registCallBack:", &LumoUserVC::registCallBack },
        { "logOutCallback", &LumoUserVC::logOutCallback },
        { "callBackUpdatepwd:", &LumoUserVC::callBackUpdatepwd },
        { "showSublist:", &LumoUserVC::showSublist },
        { "findNameCallback:", &LumoUserVC::findNameCallback },
        { "callBackFindPwdCode:", &LumoUserVC::callBackFindPwdCode },
        { "findPwdCallBack:", &LumoUserVC::findPwdCallBack },
        { "resetPwdCallBack:", &LumoUserVC::resetPwdCallBack },
        { "rebindMsgcodeCallBack:", &LumoUserVC::rebindMsgcodeCallBack },
        { "checkPwdCallback:", &LumoUserVC::checkPwdCallback },
        { "msgCodeCallBack:", &LumoUserVC::msgCodeCallBack },
        { "bindCallback:", &LumoUserVC::bindCallback },
        { "refergameClick:", &LumoUserVC::refergameClick },
        { "MsgCallBack:", &LumoUserVC::MsgCallBack },
    };
    for (const auto& [name, reply] : table) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20,
        // and because the table is gone once the constructor returns.
        Reply r = reply;
        // The pointer form of any_cast gives null when the answer carries no LumoUserMsg. That is
        // why the reply methods take a pointer and treat null as "no reply".
        answerAction(name, [this, r](const std::any& a) {
            if (!m_vc)
                return;
            // The reply may close the window, which lets the controller go: keep it to the end.
            LumoUserVC* vc = m_vc;
            vc->retain();
            (vc->*r)(std::any_cast<LumoUserMsg>(&a));
            // This may drop the last reference, and the controller's destructor releases this
            // reply object in turn, so nothing may follow it here.
            vc->release();
        });
    }
    // The message picture comes in a record of its own type and so cannot go through the table;
    // any other content is ignored.
    answerAction("backImage:", [this](const std::any& a) {
        const auto* reply = std::any_cast<LumoImageReply>(&a);
        if (m_vc && reply)
            m_vc->backImage(reply->image);
    });
}

// Makes the parts that outlive the single panels: the container, the back stack and the dimmed
// background.
void LumoUserVC::viewDidLoad()
{
    m_vContainer = LumoContainerV::create(UIScreen::mainScreen()->bounds());
    // Without a container the controller still stands, but showContent then shows nothing.
    if (m_vContainer) {
        m_vContainer->retain();
        m_vContainer->setAutoresizingMask(kUIViewAutoresizingFlexibleWidth);
        // Back and close belong to the container and are wired once for all panels. Their handlers
        // therefore decide by the back stack and by m_viewType, not by the panel on show.
        m_vContainer->addBackBtnClickedTarget(this, uicontrol_selector(LumoUserVC::navBackClicked));
        m_vContainer->navTitle()->btnClose()->addTarget(this, uicontrol_selector(LumoUserVC::containCloseClick),
                                                        kUIControlEventTouchUpInside);
        view()->addSubview(m_vContainer);
    }
    LumoBaseWindow::instance()->hideCustomAlertView();
    m_backVDateCache = LumoVDataCacheEnt::create();
    m_backVDateCache->retain();
    m_isGamenameLogin = false;
    // The background colour, not the view's alpha: the panels stay opaque over the dimmed game.
    view()->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.5f));
}

// Puts a transition on the parent's layer, so that the turn to the new orientation is animated
// there. A view that is not in a window has no parent and needs none.
void LumoUserVC::willRotateToInterfaceOrientation(int)
{
    UIView* parent = view()->superview();
    if (!parent)
        return;
    CATransaction::begin();
    // Implicit animations are off for this transaction, which leaves the transition as its only
    // effect. The key "rotation" makes a second turn replace the first animation instead of adding
    // to it.
    CATransaction::setDisableActions(true);
    parent->layer()->addAnimation(CATransition::animation(), "rotation");
    CATransaction::commit();
}

void LumoUserVC::viewDidLayoutSubviews()
{
    // atoi reads the major number only, so "7.1.2" gives 7 and leaves, while "10.3" gives 10 and
    // goes on; comparing the texts would put "10" before "8". From system 8 on the window's bounds
    // follow the orientation, which the next step relies on.
    if (std::atoi(LumoDeviceHandle::systemVersion().c_str()) < 8)
        return;
    const EMBounds bounds = LumoBaseWindow::instance()->bounds();
    // The frame is set only when it differs, because setting it can ask for another layout pass
    // and lead straight back here.
    if (!view()->frame().equals(bounds))
        view()->setFrame(bounds);
}

UIView* LumoUserVC::currentContent() const
{
    return m_vContainer ? m_vContainer->content() : nullptr;
}

void LumoUserVC::hideWaiting()
{
    LumoBaseWindow::instance()->hideCustomAlertView();
}

// A reply's common head: none takes the waiting view down, a failure shows its message.
bool LumoUserVC::replySucceeded(const LumoUserMsg* msg)
{
    if (!msg) {
        hideWaiting();
        return false;
    }
    if (msg->code != "1") {
        showInfo(msg->msg);
        return false;
    }
    // On success the waiting view is still up: the caller takes it down itself or leaves that to
    // showContent or showCodeNotice.
    return true;
}

void LumoUserVC::showInfo(const std::string& text)
{
    LumoBaseWindow::instance()->displayCustomAlertViewForInfo(text);
}

// The one way a panel gets on screen. Callers Hold the panel in its field first where later
// handlers need to read it, and push the back flag themselves, as nothing is pushed here. The last
// two arguments say which of the two title buttons is visible.
void LumoUserVC::showContent(UIView* content, const std::string& title, int transition, bool back, bool close)
{
    if (!m_vContainer || !content)
        return;
    if (m_msgV) {
        // The message view stood in the container's place.
        m_msgV->removeFromSuperview();
        Hold(m_msgV, static_cast<LumoMsgUserV*>(nullptr));
    }
    // showMsgViewWithMsg takes the container out of the view, so it may have to be put back before
    // the content changes.
    if (m_vContainer->superview() != view())
        view()->addSubview(m_vContainer);
    m_vContainer->setContentView(content, transition);
    m_vContainer->setTitle(title);
    m_vContainer->navTitle()->btnBack()->setHidden(!back);
    m_vContainer->navTitle()->btnClose()->setHidden(!close);
    hideWaiting();
}

// Shows a notice with one or two buttons. An empty right title hides the second button and a null
// close action hides the cross. The notice does not go away by itself: each handler given here has
// to call removeNotice. Returns null when the view could not be built.
LumoActionAlertV* LumoUserVC::showNotice(const std::string& text, const std::string& leftTitle, UIControlAction left,
                                         const std::string& rightTitle, UIControlAction right, UIControlAction close)
{
    // Only one notice stands at a time; without this the former one would stay on screen below the
    // new one with no field pointing to it.
    removeNotice();
    LumoActionAlertV* alert = LumoActionAlertV::create();
    if (!alert)
        return nullptr;
    Hold(m_vAlert, alert);
    alert->setFrame(view()->bounds());
    alert->lblTitle()->setText("温馨提示");
    alert->lblInfo()->setText(text);
    alert->btnLeft()->setTitle(leftTitle);
    alert->btnLeft()->addTarget(this, left, kUIControlEventTouchUpInside);
    alert->btnRight()->setHidden(rightTitle.empty());
    if (!rightTitle.empty()) {
        alert->btnRight()->setTitle(rightTitle);
        alert->btnRight()->addTarget(this, right, kUIControlEventTouchUpInside);
    }
    alert->btnClose()->setHidden(close == nullptr);
    if (close)
        alert->btnClose()->addTarget(this, close, kUIControlEventTouchUpInside);
    view()->addSubview(alert);
    view()->bringSubviewToFront(alert);
    return alert;
}

void LumoUserVC::removeNotice()
{
    if (!m_vAlert)
        return;
    m_vAlert->removeFromSuperview();
    Hold(m_vAlert, static_cast<LumoActionAlertV*>(nullptr));
}

// Ends whichever countdown owns the timer. The reference taken when it was scheduled is given back
// here, and clearing the field makes a second call do nothing.
void LumoUserVC::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer->release();
    m_timer = nullptr;
}

// --- navigation ---------------------------------------------------------------------------------

void LumoUserVC::navBackClicked(UIControl*, UIEvent*)
{
    // Each flag names the view to go back to. From login through the recovery menu to "find
    // password" the stack holds 1, then 3: the first tap pops 3 and shows the menu, the second
    // pops 1 and shows the login. An empty stack leaves the view as it is.
    LumoVDataCacheItemEnt* item = m_backVDateCache ? m_backVDateCache->popViewCache() : nullptr;
    if (!item)
        return;
    switch (item->viewFlag()) {
    case 1:
        showLoginViewWithTransitionType(1);
        break;
    case 3:
        showForgotPwdViewWithTransitionType(1);
        break;
    case 5:
        showFindPwdViewWithTransitionType(1);
        break;
    case 10:
        showSetUpUserView(1);
        break;
    case 11:
        showRegisSucView();
        break;
    case 12:
        showGameBindV();
        break;
    case 13:
        // The sub-account list is rebuilt from the kept reply, with no new request; if that reply
        // has been dropped, nothing changes.
        if (m_subdata) {
            // A copy, because showLogSubidView assigns its argument to m_subdata, and a reference
            // would then be the very object being assigned.
            LumoUserMsg reply = *m_subdata;
            showLogSubidView(reply);
        }
        break;
    default:
        EMLog("LumoUserVC: back flag %d has no view here", item->viewFlag());
        break;
    }
}

// Closing means something different in each flow. In the game-account flows (3, and 4 for the link
// page of such an account's message) the SDK is closed and callBackGameSuccess called. In 1 (phone
// binding after registration) and 5 (link page otherwise) callBackGame follows. Elsewhere, as in
// the settings (6), the window just closes.
void LumoUserVC::containCloseClick(UIControl*, UIEvent*)
{
    // Closing the SDK may let go of this controller while its method still runs, so it holds
    // itself until the end. The other handlers that end the window do the same.
    retain();
    if (m_viewType == 3 || m_viewType == 4) {
        LumoUserHandle::closeSDK();
        LumoUserHandle::callBackGameSuccess();
    } else if (m_viewType == 1 || m_viewType == 5) {
        LumoUserHandle::callBackGame();
    } else {
        LumoUserHandle::closeSDK();
    }
    release();
}

// --- login view ---------------------------------------------------------------------------------

void LumoUserVC::showLoginViewWithTransitionType(int type)
{
    // The login view is built once and kept, so the typed name, the chosen mode and a running SMS
    // countdown are still there when the user comes back from another panel.
    if (!m_vLogin) {
        LumoLoginV* v = LumoLoginV::create();
        if (!v) {
            EMLog("LumoUserVC: the login view could not be built");
            hideWaiting();
            return;
        }
        Hold(m_vLogin, v);
        v->tbvUserList()->setDataSource(this);
        v->tbvUserList()->setTableDelegate(this);
        v->setMutiLoginType(LumoUserHandle::isShowbtnOption());
        const int up = kUIControlEventTouchUpInside;
        v->btn4182Login()->addTarget(this, uicontrol_selector(LumoUserVC::btn4182LoginClicked), up);
        v->btnGameUidLogin()->addTarget(this, uicontrol_selector(LumoUserVC::btnGameUidLoginClicked), up);
        v->hlbtnForgetPwd()->addTarget(this, uicontrol_selector(LumoUserVC::btnForgotPwdClicked), up);
        v->hlbtn4182PassNo()->addTarget(this, uicontrol_selector(LumoUserVC::btnRegisterClicked), up);
        v->btnLogin()->addTarget(this, uicontrol_selector(LumoUserVC::btnLoginClicked), up);
        v->btnQuickPlay()->addTarget(this, uicontrol_selector(LumoUserVC::btnQuickPlayClicked), up);
        // Read the result the other way round from its name: true hides the quick-play button.
        v->btnQuickPlay()->setHidden(LumoUserHandle::checkISShowQuick());
        v->btnMsgCode()->addTarget(this, uicontrol_selector(LumoUserVC::logMsgBtnClick), up);
        v->txtUid()->setDelegate(this);
        // Only the first build fills the fields; a later return must not overwrite what the user
        // typed.
        fillLogin(false);
    }
    // Neither back nor close is offered, since the login is the panel the other flows return to.
    showContent(m_vLogin, "手游中心", type, false, false);
}

// Fills name and password for the mode chosen. The passport mode shows the remembered name with
// the token marker as its password, or two empty fields. The game mode takes the remembered game
// name with its password, else the name last used for an SMS code with an empty password.
void LumoUserVC::fillLogin(bool game)
{
    LumoPromptTextField* uid = m_vLogin->txtUid();
    LumoPromptTextField* pwd = m_vLogin->txtPwd();
    if (!game) {
        const std::string& name = m_userMsg["username"];
        uid->setText(name);
        pwd->setText(name.empty() ? "" : kTokenMarker);
        return;
    }
    if (!m_userMsg["gamename"].empty()) {
        uid->setText(m_userMsg["gamename"]);
        pwd->setText(m_userMsg["password"]);
    } else {
        uid->setText(m_userMsg["SMSname"]);
        pwd->setText("");
    }
}

// Switches the login view to the passport mode. m_userArray is always the list on show and
// m_gameArray the one of the other mode, so switching exchanges the two.
void LumoUserVC::btn4182LoginClicked(UIControl*, UIEvent*)
{
    if (!m_vLogin)
        return;
    // MsgCallBack reads this later to choose the ending when there is no message to show.
    m_logInType = 0;
    // The lists are exchanged only when the other mode was active. A second tap on the same tab
    // would otherwise bring up the wrong names. The flag itself is changed further down, after
    // this test.
    if (m_isGamenameLogin) {
        std::vector<LumoUserListEnt> users = m_userArray.value_or(std::vector<LumoUserListEnt>());
        m_userArray = m_gameArray;
        m_gameArray = users;
        m_vLogin->tbvUserList()->reloadData();
    }
    m_vLogin->btnMsgCode()->setHidden(true);
    // In this controller true is the ordinary state of the name field and false the state during a
    // countdown; keep that sense when adding calls, whatever the method's name suggests.
    m_vLogin->txtUid()->setDisabled(true);
    m_vLogin->txtUid()->hiddenImgvPrompt();
    if (LumoUserHandle::isShowSendSMS())
        m_vLogin->changeBtnMsgFrame();
    m_vLogin->hlbtnForgetPwd()->setHidden(false);
    m_vLogin->tbvUserList()->setHidden(true);
    m_vLogin->txtUid()->setPlaceholder("用户名/手机号");
    m_isGamenameLogin = false;
    fillLogin(false);
}

// The counterpart of btn4182LoginClicked for game accounts, with the same exchange of lists,
// guarded the same way. The link for a forgotten password and the SMS button appear only if the
// SDK's settings ask for them.
void LumoUserVC::btnGameUidLoginClicked(UIControl*, UIEvent*)
{
    if (!m_vLogin)
        return;
    m_logInType = 1;
    m_vLogin->hlbtnForgetPwd()->setHidden(!LumoUserHandle::isShowForgetGamePwd());
    if (!m_isGamenameLogin) {
        std::vector<LumoUserListEnt> users = m_userArray.value_or(std::vector<LumoUserListEnt>());
        m_userArray = m_gameArray;
        m_gameArray = users;
        m_vLogin->tbvUserList()->reloadData();
        m_vLogin->tbvUserList()->setHidden(true);
    }
    if (LumoUserHandle::isShowSendSMS()) {
        m_vLogin->btnMsgCode()->setHidden(false);
        m_vLogin->changeBtnMsgFrame();
    }
    // A countdown may still be running from an earlier visit to this mode. Then m_isSendCode is
    // true and the field gets false, as logMsgBtnClick left it; otherwise it gets true.
    m_vLogin->txtUid()->setDisabled(!m_isSendCode);
    m_isGamenameLogin = true;
    m_vLogin->txtUid()->setPlaceholder("用户名");
    fillLogin(true);
}

// Asks for an SMS code for the name typed and starts the 60-second countdown. Taps during the
// countdown are ignored.
void LumoUserVC::logMsgBtnClick(UIControl*, UIEvent*)
{
    if (!m_vLogin || m_isSendCode)
        return;
    const std::string name = m_vLogin->txtUid()->text();
    if (name.empty()) {
        m_vLogin->txtUid()->showPrompt("用户名不能为空！");
        return;
    }
    // The panels' code countdown uses the same timer and counter. It is ended properly first, or
    // its view would stay marked as sending with no tick left to clear the mark.
    endCodeCountdown();
    m_isSendCode = true;
    m_codeTime = 60;
    m_vLogin->txtUid()->setDisabled(false);
    m_vLogin->btnMsgCode()->setTitle(Waiting(60), kUIControlStateNormal);
    // Needed besides the call above, which returns early when no code view is held.
    stopTimer();
    m_timer = NSTimer::scheduledTimerWithTimeInterval(1.0, this, nstimer_selector(LumoUserVC::logCodeTime), nullptr,
                                                      true);
    if (m_timer)
        m_timer->retain();
    LumoUserHandle::logSendSMSCallback(name);
    // Remembered so that fillLogin can put the name back when the user returns to the game mode
    // without a stored game name.
    m_userMsg["SMSname"] = name;
}

void LumoUserVC::logCodeTime(NSTimer*)
{
    // The old value is tested and the new one shown. Starting from 60, the first tick shows 59 and
    // the sixtieth 0; the tick after that finds 0 and gives the button back.
    const int taken = m_codeTime--;
    if (taken <= 0) {
        m_isSendCode = false;
        stopTimer();
        if (m_vLogin) {
            m_vLogin->txtUid()->setDisabled(true);
            m_vLogin->btnMsgCode()->setTitle("点击获取验证码", kUIControlStateNormal);
        }
        return;
    }
    m_isSendCode = true;
    if (m_vLogin)
        m_vLogin->btnMsgCode()->setTitle(Waiting(m_codeTime), kUIControlStateNormal);
}

// Checks the fields and starts the login of the current mode. The game mode sends nothing to the
// user server from here: it hands name and password to callGameNameBackGame.
void LumoUserVC::btnLoginClicked(UIControl*, UIEvent*)
{
    if (!m_vLogin)
        return;
    // Clears the flow left by an earlier visit, so that a later close does not end the window by
    // that flow's rule.
    m_viewType = 0;
    LumoPromptTextField* uid = m_vLogin->txtUid();
    LumoPromptTextField* pwd = m_vLogin->txtPwd();
    const std::string name = uid->text();
    const std::string password = pwd->text();
    if (m_isGamenameLogin) {
        if (name.empty())
            uid->showPrompt("用户名不能为空！");
        else if (password.empty())
            pwd->showPrompt("密码不能为空！");
        else
            LumoUserHandle::callGameNameBackGame(name, password);
        return;
    }
    // The check functions return the message to show, or nothing when the text is acceptable.
    if (auto message = checkName(name)) {
        uid->showPrompt(*message);
        m_vLogin->tbvUserList()->setHidden(true);
        return;
    }
    // The token marker consists of spaces and so is not empty: a remembered login passes this test
    // and goes on to request4182Log with the marker as its password.
    if (password.empty()) {
        pwd->showPrompt("密码不能为空！");
        return;
    }
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("登录中...");
    LumoUserHandle::request4182Log(m_replies, "loginCallBack:", name, password);
}

// Sorts a login's outcome. On success a system message comes first, then the choice of a
// sub-account, then the game password; only when none of them is asked for does the game get its
// callback at once. replySucceeded is not used, because a refusal must also empty the password.
void LumoUserVC::loginCallBack(const LumoUserMsg* msg)
{
    if (!msg) {
        hideWaiting();
        return;
    }
    if (msg->code == "1") {
        hideWaiting();
        if (msg->isShowMessage) {
            showMsgViewWithMsg(*msg);
        } else if (msg->isShowSubView) {
            // The sub-account view shows a back button, and this flag makes it lead to the login
            // again.
            m_backVDateCache->pushViewFlag(1, nullptr);
            showLogSubidView(*msg);
        } else if (msg->isShowGamePwdView) {
            m_backVDateCache->pushViewFlag(1, nullptr);
            showLogGamePwdV(*msg);
        } else {
            LumoUserHandle::callBackGame();
        }
        return;
    }
    // Any refused login empties the password, whatever code the server gave: left in the field, a
    // wrong password (or the stored token's marker) would take the next keys at its end.
    if (m_vLogin)
        m_vLogin->txtPwd()->setText("");
    showInfo(msg->msg);
}

void LumoUserVC::btnQuickPlayClicked(UIControl*, UIEvent*)
{
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("登录中...");
    LumoUserHandle::requestQuickLog(m_replies, "quickPalayCallback:");
}

void LumoUserVC::quickPalayCallback(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    hideWaiting();
    if (m_vContainer)
        m_vContainer->hideKeyboard();
    m_quickMsg = *msg;
    m_userMsg["quickMsg"] = msg->code;
    // Only "0" lets the player go on with the trial. With any other value, an empty one included,
    // the notice has registration as its single button.
    if (msg->forceRegisteWarn == "0") {
        showNotice("您当前为试玩模式, 为了确保您的账户安全, 建议立即注册正式账户!", "下次再说",
                   uicontrol_selector(LumoUserVC::btnQuickleft), "立即注册",
                   uicontrol_selector(LumoUserVC::btnQuickRigth));
    } else {
        showNotice("您的累积消费已超过30元, 为了确保您的游戏账户安全, 请立即注册正式账号后再登录游戏.", "立即注册",
                   uicontrol_selector(LumoUserVC::btnQuickRigth));
    }
}

void LumoUserVC::btnQuickleft(UIControl*, UIEvent*)
{
    retain();
    // The notice goes first, while the controller still has its view; callBackGame may end the
    // window.
    removeNotice();
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("登录中...");
    LumoUserHandle::callBackGame();
    release();
}

void LumoUserVC::btnQuickRigth(UIControl*, UIEvent*)
{
    removeNotice();
    // Goes with the registration request as its upgrade mark. It keeps its value until another
    // route sets it; the ordinary route through checkVistorCallback puts it back to "0".
    m_isUpgrade = "1";
    Content().remove("quicklog");
    m_backVDateCache->pushViewFlag(1, nullptr);
    showRegisterView();
}

// --- the name field and the drop-down -------------------------------------------------------------

void LumoUserVC::beginEditing(LumoPromptTextField*)
{
    // The drop-down opens only when there is something in it; an unset list and an empty one are
    // treated alike.
    if (!m_vLogin || !m_userArray || m_userArray->empty())
        return;
    m_vLogin->tbvUserList()->setHidden(false);
    m_vLogin->tbvUserList()->reloadData();
}

void LumoUserVC::endEditing(LumoPromptTextField*)
{
    if (m_vLogin && !m_vLogin->tbvUserList()->isHidden())
        m_vLogin->tbvUserList()->setHidden(true);
}

void LumoUserVC::clearText(LumoPromptTextField* field)
{
    // The password on show belongs to the former name. If it stayed, a token marker could be sent
    // along with a name it was not stored for.
    if (m_vLogin && field == m_vLogin->txtUid())
        m_vLogin->txtPwd()->setText("");
}

void LumoUserVC::isDidEding(LumoPromptTextField* field)
{
    // The same rule for typing as for clearing: once the name has been edited, the password has to
    // be entered again.
    if (m_vLogin && field == m_vLogin->txtUid())
        m_vLogin->txtPwd()->setText("");
}

int LumoUserVC::tableViewNumberOfRowsInSection(UITableView*, int)
{
    return m_userArray ? static_cast<int>(m_userArray->size()) : 0;
}

UITableViewCell* LumoUserVC::tableViewCellForRowAtIndexPath(UITableView* table, NSIndexPath* indexPath)
{
    const bool pad = LumoDeviceHandle::deviceType() == 2;
    // Cells are reused for other rows, so the delete button is built once with the cell and
    // carries no row number; btnUserDeleteClicked finds the row at the time of the tap.
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier("UserListCell");
    if (!cell) {
        cell = UITableViewCell::create(kUITableViewCellStyleDefault, "UserListCell");
        UIButton* del = UIButton::buttonWithType(kUIButtonTypeCustom);
        const float s = pad ? 15 : 20;
        del->setFrame(EMBounds(0, 0, s, s));
        del->setBackgroundImage(LumoResourceHandle::imageAt("User/Common/rowDelete"), kUIControlStateNormal);
        del->addTarget(this, uicontrol_selector(LumoUserVC::btnUserDeleteClicked), kUIControlEventTouchUpInside);
        cell->setAccessoryView(del);
    }
    const int row = indexPath->row();
    // The list can be exchanged or shortened between two table calls, so an index outside it
    // returns the cell without new text.
    if (!m_userArray || row < 0 || row >= static_cast<int>(m_userArray->size()))
        return cell;
    const std::string& name = (*m_userArray)[row].userName;
    cell->textLabel()->setText(name);
    cell->textLabel()->setFont(UIFont::systemFontOfSize(pad ? 30 : 15));
    // Marks the row whose name already stands in the field.
    if (m_vLogin && name == m_vLogin->txtUid()->text())
        table->selectRowAtIndexPath(indexPath, false, kUITableViewScrollPositionNone);
    return cell;
}

void LumoUserVC::btnUserDeleteClicked(UIControl* sender, UIEvent*)
{
    // Climbs from the button through its parent views to the cell that holds it, since the cell
    // knows its current row.
    UIView* v = sender;
    while (v && !dynamic_cast<UITableViewCell*>(v))
        v = v->superview();
    auto* cell = dynamic_cast<UITableViewCell*>(v);
    // A cell that belongs to no table or has no row at the moment is ignored.
    if (!cell || !cell->m_table || cell->m_row < 0)
        return;
    tableViewAccessoryButtonTappedForRowWithIndexPath(cell->m_table, NSIndexPath::indexPathForRow(cell->m_row, 0));
}

void LumoUserVC::tableViewAccessoryButtonTappedForRowWithIndexPath(UITableView* table, NSIndexPath* indexPath)
{
    const int row = indexPath->row();
    if (!m_userArray || row < 0 || row >= static_cast<int>(m_userArray->size()))
        return;
    LumoUserHandle::deleteUserDataBase((*m_userArray)[row].userName);
    // The entry leaves the array before the table removes the row: the table asks for the row
    // count again and expects one less than before.
    m_userArray->erase(m_userArray->begin() + row);
    table->deleteRowsAtIndexPaths({ indexPath }, kUITableViewRowAnimationFade);
}

void LumoUserVC::tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath* indexPath)
{
    const int row = indexPath->row();
    if (!m_vLogin || !m_userArray || row < 0 || row >= static_cast<int>(m_userArray->size()))
        return;
    // A copy, so that the entry stays whole even if setting the texts leads to a change of the
    // list.
    const LumoUserListEnt ent = (*m_userArray)[row];
    if (!ent.userName.empty())
        m_vLogin->txtUid()->setText(ent.userName);
    // The password is set after the name, because the name field's callbacks empty it. A passport
    // entry gets only the marker, as the logic looks up the token itself; a game entry's token
    // goes into the field, since callGameNameBackGame is given the field's text.
    if (ent.token.empty())
        m_vLogin->txtPwd()->setText("");
    else
        m_vLogin->txtPwd()->setText(m_isGamenameLogin ? ent.token : kTokenMarker);
    table->setHidden(true);
}

// --- sub-accounts, game accounts and the system message ------------------------------------------

void LumoUserVC::showLogSubidView(const LumoUserMsg& msg)
{
    hideWaiting();
    LumoLoginSubIDV* v = LumoLoginSubIDV::initWithSubIDData(msg.arrayData);
    if (!v)
        return;
    // Kept in the field because subidclick reads the chosen index and the tick box from it.
    Hold(m_vlogSubid, v);
    // The whole reply is kept: subidclick picks the account from its raw data, and going back from
    // the password view rebuilds the list from it.
    m_subdata = msg;
    m_userMsg["subdata"] = "1";
    v->clickBtn()->addTarget(this, uicontrol_selector(LumoUserVC::subidclick), kUIControlEventTouchUpInside);
    // The label names what ticking the box will do: when the view is currently shown at login it
    // offers to hide it, else to show it.
    v->btomL()->setText(LumoUserHandle::checkISShowSubId() ? "隐藏子账号界面" : "显示子账号界面");
    showContent(v, "子账号选择", 1, true, false);
}

void LumoUserVC::subidclick(UIControl*, UIEvent*)
{
    if (!m_vlogSubid || !m_subdata)
        return;
    const int index = m_vlogSubid->selectIndex();
    // A negative index means that no row has been chosen.
    if (index < 0) {
        showInfo("请选择子账号");
        return;
    }
    if (m_vlogSubid->isSelect())
        LumoUserHandle::changeSubSign();
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍后...");
    // From the settings a user is already logged in. Switching therefore takes two steps: log out
    // with type "3", then userSetupLogOut starts the login of the chosen sub-account.
    if (m_viewType == 6) {
        // For the first entry, with a sub_guid stored, no switch is made and the window closes.
        if (index == 0 && !Content().text("sub_guid").empty()) {
            retain();
            LumoUserHandle::closeSDK();
            release();
            return;
        }
        LumoUserHandle::requestUserLogOut(m_replies, "userSetupLogOut:", "3");
        return;
    }
    // The index counts rows of the view but is used on the raw "data" list, so both must keep the
    // same order.
    LumoUserHandle::requestServSubLog(m_subdata->otherData["data"], static_cast<size_t>(index), m_replies,
                                      "callsubLog:");
}

// The second step of a switch. The logout's result is not looked at: the chosen sub-account is
// logged in whether or not the server answered.
void LumoUserVC::userSetupLogOut(const LumoUserMsg*)
{
    hideWaiting();
    if (!m_vlogSubid || !m_subdata)
        return;
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍后..");
    LumoUserHandle::requestServSubLog(m_subdata->otherData["data"],
                                      static_cast<size_t>(std::max(0, m_vlogSubid->selectIndex())), m_replies,
                                      "callsubLog:");
}

void LumoUserVC::callsubLog(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    hideWaiting();
    if (msg->isShowMessage) {
        showMsgViewWithMsg(*msg);
        m_subdata.reset();
        m_userMsg.erase("subdata");
    } else if (msg->isShowGamePwdView) {
        // Flag 13 leads back to the sub-account list, which is rebuilt from m_subdata; that is why
        // this branch, unlike the other two, keeps the reply.
        m_backVDateCache->pushViewFlag(13, nullptr);
        showLogGamePwdV(*msg);
    } else {
        m_subdata.reset();
        m_userMsg.erase("subdata");
        LumoUserHandle::callBackGame();
    }
}

void LumoUserVC::showLogGamePwdV(const LumoUserMsg& msg)
{
    m_userMsg.erase("gamepwdClick");
    LumoLogGamePwdV* v = LumoLogGamePwdV::create();
    if (!v)
        return;
    Hold(m_vLogGamePwd, v);
    v->infoM()->setText("请输入\"" + msg.gamename + "\"的密码。您可以选择记住密码，您的密码会被加密保存在当前设备。");
    // The name is not shown in a field of its own, so it is remembered here for gamePwdClick, and
    // fillLogin uses it as the remembered game name.
    m_userMsg["gamename"] = msg.gamename;
    v->btnClick()->addTarget(this, uicontrol_selector(LumoUserVC::gamePwdClick), kUIControlEventTouchUpInside);
    showContent(v, "账号密码", 1, true, false);
}

void LumoUserVC::gamePwdClick(UIControl*, UIEvent*)
{
    if (!m_vLogGamePwd)
        return;
    m_userMsg["gamepwdClick"] = "1";
    const std::string password = m_vLogGamePwd->gamePwd()->text();
    if (password.empty()) {
        showInfo("密码不能为空");
        return;
    }
    // The password is stored only when the box is ticked; the login below uses the typed text
    // either way.
    if (m_vLogGamePwd->isSelect())
        Content().set("gamepwd", password);
    LumoUserHandle::callGameNameBackGame(m_userMsg["gamename"], password);
}

void LumoUserVC::showGameErro(const std::string& text)
{
    showInfo(text);
    if (m_vLogin)
        m_vLogin->tbvUserList()->setHidden(true);
}

// Offers a player with a game account the way to a passport: bind an existing one, register a new
// one, or close and play on. The first two set m_viewType to 3, which keeps the following panels
// in the upgrade flow.
void LumoUserVC::showGameAlertV()
{
    showNotice("立即加入4182会员计划，\n享受更多平台福利 ！", "已有4182通行证",
               uicontrol_selector(LumoUserVC::btnGameAlertleft), "注册4182通行证",
               uicontrol_selector(LumoUserVC::btnGameAlertRigth), uicontrol_selector(LumoUserVC::btnGameAlertClose));
}

void LumoUserVC::btnGameAlertleft(UIControl*, UIEvent*)
{
    m_viewType = 3;
    removeNotice();
    m_backVDateCache->pushViewFlag(1, nullptr);
    showGameBindV();
}

void LumoUserVC::btnGameAlertRigth(UIControl*, UIEvent*)
{
    // Must be set before showRegisterView, which picks the title buttons by it; the submit handler
    // then picks the request by it too.
    m_viewType = 3;
    removeNotice();
    m_isUpgrade = "1";
    m_backVDateCache->pushViewFlag(1, nullptr);
    showRegisterView();
}

void LumoUserVC::btnGameAlertClose(UIControl*, UIEvent*)
{
    retain();
    removeNotice();
    LumoUserHandle::closeSDK();
    LumoUserHandle::callBackGameSuccess();
    release();
}

// Shows the system message in place of the container, filling the whole view. Its picture is
// fetched afterwards, so the text does not wait for it.
void LumoUserVC::showMsgViewWithMsg(const LumoUserMsg& msg)
{
    hideWaiting();
    // Decides how the message ends, both at its own close button and after its link page.
    m_isGameNo = msg.isGameNO;
    LumoMsgUserV* v = LumoMsgUserV::create(view()->bounds());
    if (!v)
        return;
    v->setMsgData(msg.messageData);
    // The link is kept only when the message has one; btnGtoWebClick takes it and removes it.
    if (msg.messageData.has("msg_tourl"))
        m_userMsg["msg_tourl"] = msg.messageData["msg_tourl"].asText();
    if (m_msgV)
        m_msgV->removeFromSuperview();
    Hold(m_msgV, v);
    // The container leaves the screen but stays alive through the reference taken in viewDidLoad,
    // and showContent puts it back.
    if (m_vContainer)
        m_vContainer->removeFromSuperview();
    view()->addSubview(v);
    v->closeBtn()->addTarget(this, uicontrol_selector(LumoUserVC::btnMsgCloseClick), kUIControlEventTouchUpInside);
    // The link button can be missing, so it is wired only when the view has it.
    if (v->gotoWeb())
        v->gotoWeb()->addTarget(this, uicontrol_selector(LumoUserVC::btnGtoWebClick), kUIControlEventTouchUpInside);
    LumoMessageHandle::getImage(m_replies, "backImage:");
}

void LumoUserVC::btnMsgCloseClick(UIControl*, UIEvent*)
{
    retain();
    // A message for a game account closes the SDK and reports through callBackGameSuccess; any
    // other goes on through callBackGame.
    if (m_isGameNo) {
        LumoUserHandle::closeSDK();
        LumoUserHandle::callBackGameSuccess();
    } else {
        LumoUserHandle::callBackGame();
    }
    release();
}

// --- registration -------------------------------------------------------------------------------

void LumoUserVC::btnForgotPwdClicked(UIControl*, UIEvent*)
{
    // For game accounts the password is not recovered by these panels: the request is handed on
    // through callBackForgetGamePwd.
    if (m_isGamenameLogin) {
        retain();
        LumoUserHandle::callBackForgetGamePwd();
        release();
        return;
    }
    m_backVDateCache->pushViewFlag(1, nullptr);
    showForgotPwdViewWithTransitionType(2);
}

void LumoUserVC::btnRegisterClicked(UIControl*, UIEvent*)
{
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍等");
    // Registration first asks whether a trial account exists, as that trial could be turned into
    // the new account.
    LumoUserHandle::requestCheckVistorExist(m_replies, "checkVistorCallback:");
}

void LumoUserVC::checkVistorCallback(const LumoUserMsg* msg)
{
    hideWaiting();
    if (!msg)
        return;
    if (msg->code != "1") {
        showInfo(msg->msg);
        return;
    }
    // The default is a new account. Only the submit button of the notice below changes it to "1";
    // closing that notice stays at the login.
    m_isUpgrade = "0";
    if (msg->isShowRegistAlert) {
        if (m_vContainer)
            m_vContainer->hideKeyboard();
        showNotice("检测到您曾经使用过试玩账号,  是否将其注册为正式账号并保留您的游戏数据?", "立即注册",
                   uicontrol_selector(LumoUserVC::btnRegisterAlertSubmit), "", nullptr,
                   uicontrol_selector(LumoUserVC::btnRegisterAlertClose));
        return;
    }
    m_backVDateCache->pushViewFlag(1, nullptr);
    showRegisterView();
}

void LumoUserVC::btnRegisterAlertSubmit(UIControl*, UIEvent*)
{
    m_isUpgrade = "1";
    removeNotice();
    m_backVDateCache->pushViewFlag(1, nullptr);
    showRegisterView();
}

void LumoUserVC::btnRegisterAlertClose(UIControl*, UIEvent*)
{
    removeNotice();
}

void LumoUserVC::showRegisterView()
{
    LumoRegisterV* v = LumoRegisterV::create();
    if (!v)
        return;
    Hold(m_vRegister, v);
    v->btnRegister()->addTarget(this, uicontrol_selector(LumoUserVC::btnRegisterSubmitClicked),
                                kUIControlEventTouchUpInside);
    // In the upgrade flow (3) the panel gets a close button, in the others a back button; never
    // both.
    showContent(v, "注册新用户", 2, m_viewType != 3, m_viewType == 3);
}

void LumoUserVC::btnRegisterSubmitClicked(UIControl*, UIEvent*)
{
    if (!m_vRegister)
        return;
    const std::string name = m_vRegister->txtUid()->text();
    const std::string first = m_vRegister->txtFirstPwd()->text();
    // The checks run in the order of the fields and stop at the first failure, so one prompt shows
    // at a time.
    if (auto message = checkName(name)) {
        m_vRegister->txtUid()->showPrompt(*message);
        return;
    }
    if (auto message = checkPwd(first)) {
        m_vRegister->txtFirstPwd()->showPrompt(*message);
        return;
    }
    if (first != m_vRegister->txtSecondPwd()->text()) {
        m_vRegister->txtSecondPwd()->showPrompt("两次密码不相同！");
        return;
    }
    // The upgrade flow registers in one request with the subtype "reg" and asks for no invite
    // code. The ordinary route checks the name first, then checkNameCallBack asks for the code and
    // sends the registration.
    if (m_viewType == 3) {
        LumoBaseWindow::instance()->displayCustomAlertViewForWatting("注册中...");
        LumoUserHandle::gameLogReferAccount(name, first, "reg", m_replies, "registCallBack:");
        return;
    }
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍后...");
    LumoUserHandle::requestCheckUserName(m_replies, "checkNameCallBack:", name);
}

void LumoUserVC::checkNameCallBack(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    hideWaiting();
    LumoTextAlertView* prompt = LumoTextAlertView::create();
    if (!prompt)
        return;
    // A prompt left from an earlier try is taken off before the field points to the new one.
    if (m_vTAlert)
        m_vTAlert->removeFromSuperview();
    Hold(m_vTAlert, prompt);
    prompt->setFrame(view()->bounds());
    // Titled, so that the box still says what it asks for once the placeholder has gone.
    prompt->lblTitle()->setText("邀请码");
    prompt->btnLeft()->setTitle("没有邀请码");
    prompt->btnLeft()->addTarget(this, uicontrol_selector(LumoUserVC::tAlertLeft), kUIControlEventTouchUpInside);
    prompt->btnRight()->setTitle("完成");
    prompt->btnRight()->addTarget(this, uicontrol_selector(LumoUserVC::tAlertRight), kUIControlEventTouchUpInside);
    view()->addSubview(prompt);
    view()->bringSubviewToFront(prompt);
}

void LumoUserVC::tAlertLeft(UIControl*, UIEvent*)
{
    if (!m_vRegister)
        return;
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("注册中...");
    // Name and password are read from the register panel again, which still stands below the
    // prompt. Without an invite code an empty one is sent.
    LumoUserHandle::requestRegist(m_replies, "registCallBack:", m_vRegister->txtUid()->text(),
                                  m_vRegister->txtFirstPwd()->text(), m_isUpgrade, "");
}

void LumoUserVC::tAlertRight(UIControl*, UIEvent*)
{
    if (!m_vRegister || !m_vTAlert)
        return;
    const std::string code = m_vTAlert->txtinfo()->text();
    if (auto message = checkInviteCode(code)) {
        m_vTAlert->txtinfo()->showPrompt(*message);
        return;
    }
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("注册中...");
    LumoUserHandle::requestRegist(m_replies, "registCallBack:", m_vRegister->txtUid()->text(),
                                  m_vRegister->txtFirstPwd()->text(), m_isUpgrade, code);
}

void LumoUserVC::registCallBack(const LumoUserMsg* msg)
{
    // The prompt goes on failure too, so that the user is back at the register panel and can
    // correct the entries.
    if (m_vTAlert) {
        m_vTAlert->removeFromSuperview();
        Hold(m_vTAlert, static_cast<LumoTextAlertView*>(nullptr));
    }
    if (!replySucceeded(msg)) {
        return;
    }
    hideWaiting();
    showRegisSucView();
}

void LumoUserVC::showRegisSucView()
{
    LumoRegisSucV* v = LumoRegisSucV::create();
    if (!v)
        return;
    v->next()->addTarget(this, uicontrol_selector(LumoUserVC::registeNextClicked), kUIControlEventTouchUpInside);
    v->bindNow()->addTarget(this, uicontrol_selector(LumoUserVC::bindClick), kUIControlEventTouchUpInside);
    // No way back is offered: the account exists by now, and the user either goes on to the game
    // or binds a phone.
    showContent(v, "注册新用户", 2, false, false);
}

void LumoUserVC::registeNextClicked(UIControl*, UIEvent*)
{
    retain();
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("登录中...");
    if (m_viewType == 3) {
        LumoUserHandle::closeSDK();
        LumoUserHandle::callBackGameSuccess();
    } else {
        LumoUserHandle::callBackGame();
    }
    release();
}

// --- settings -----------------------------------------------------------------------------------

void LumoUserVC::showSetUpUserView(int type)
{
    // Marks the settings flow: subidclick then logs out before switching, and showSublist may log
    // the user out.
    m_viewType = 6;
    LumoSetUpUserV* v = LumoSetUpUserV::create();
    if (!v)
        return;
    Hold(m_setUpV, v);
    // "1" means that a phone is bound already, so the row offers to change it.
    v->lblbindphone()->setText(LumoUserHandle::getbindPhoeText() == "1" ? "修改绑定手机" : "绑定手机");
    v->lblUpdatePwd()->setText("修改密码");
    const int up = kUIControlEventTouchUpInside;
    v->logoutBtn()->addTarget(this, uicontrol_selector(LumoUserVC::logoutClick), up);
    // Here btnFindUid opens the password change and btnFindPwd the phone binding, whatever the
    // names say.
    v->btnFindUid()->addTarget(this, uicontrol_selector(LumoUserVC::upadtePwdClick), up);
    v->btnFindPwd()->addTarget(this, uicontrol_selector(LumoUserVC::bindphoneClick), up);
    // Only the exact text "0" hides the row; a count that was never stored leaves it visible.
    const bool noSubs = Content().text("user_list_count") == "0";
    v->changeSubid()->setHidden(noSubs);
    if (!noSubs)
        v->changeSubid()->addTarget(this, uicontrol_selector(LumoUserVC::changeSubidClick), up);
    // After a quick login the password and phone rows are switched off; logging out stays
    // possible.
    const bool quick = LumoUserHandle::isQuickLogin();
    v->btnFindPwd()->setEnabled(!quick);
    v->btnFindUid()->setEnabled(!quick);
    v->setEnableSettings(!quick);
    showContent(v, "账号管理", type, false, true);
}

void LumoUserVC::logoutClick(UIControl*, UIEvent*)
{
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("注销中..");
    LumoUserHandle::requestUserLogOut(m_replies, "logOutCallback", "1");
}

// The reply is not looked at: the user is logged out on the device and sent back to the login even
// when the server gave no answer.
void LumoUserVC::logOutCallback(const LumoUserMsg*)
{
    LumoUserHandle::callBackLogOut();
    LumoUserHandle::backTolog();
    hideWaiting();
}

void LumoUserVC::upadtePwdClick(UIControl*, UIEvent*)
{
    m_backVDateCache->pushViewFlag(10, nullptr);
    showResetPwdForSettingView();
}

void LumoUserVC::showResetPwdForSettingView()
{
    LumoResetPasswordForSettingV* v = LumoResetPasswordForSettingV::create();
    if (!v)
        return;
    Hold(m_vRePwdSetting, v);
    v->lblTitle()->setText("修改密码");
    v->btnRegister()->addTarget(this, uicontrol_selector(LumoUserVC::btnUpdatePwd), kUIControlEventTouchUpInside);
    showContent(v, "修改密码", 2, true, false);
}

void LumoUserVC::btnUpdatePwd(UIControl*, UIEvent*)
{
    if (!m_vRePwdSetting)
        return;
    LumoResetPasswordForSettingV* v = m_vRePwdSetting;
    const std::string current = v->txtCurrPwd()->text();
    const std::string next = v->txtNewPwd()->text();
    if (auto message = checkPwd(current)) {
        v->txtCurrPwd()->showPrompt(*message);
        return;
    }
    // The request sends the new password as typed: characters that would split or be decoded in
    // the body are refused here rather than altered on the wire.
    if (auto message = checkNewPwd(next)) {
        v->txtNewPwd()->showPrompt(*message);
        return;
    }
    if (next != v->txtRePwd()->text()) {
        v->txtRePwd()->showPrompt("两次密码不一致！");
        return;
    }
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("更改中...");
    LumoUserHandle::requestChangePwd(m_replies, "callBackUpdatepwd:", current, next);
}

void LumoUserVC::callBackUpdatepwd(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    hideWaiting();
    if (m_vContainer)
        m_vContainer->hideKeyboard();
    showNotice("修改密码成功！", "确定", uicontrol_selector(LumoUserVC::btnUpdateSure));
}

void LumoUserVC::btnUpdateSure(UIControl*, UIEvent*)
{
    removeNotice();
    showSetUpUserView(1);
}

void LumoUserVC::changeSubidClick(UIControl*, UIEvent*)
{
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍后..");
    LumoUserHandle::requestSubIDList(m_replies, "showSublist:");
}

void LumoUserVC::showSublist(const LumoUserMsg* msg)
{
    if (!msg) {
        hideWaiting();
        return;
    }
    if (msg->code == "1") {
        hideWaiting();
        // A success without a list to choose from leaves the settings on show.
        if (msg->isShowSubView) {
            m_backVDateCache->pushViewFlag(10, nullptr);
            showLogSubidView(*msg);
        }
        return;
    }
    showInfo(msg->msg);
    // In the settings, code "3" also ends the session: the message is shown and an ordinary logout
    // of type "1" follows, which ends at the login.
    if (msg->code == "3" && m_viewType == 6)
        LumoUserHandle::requestUserLogOut(m_replies, "logOutCallback", "1");
}

// --- account recovery ---------------------------------------------------------------------------

void LumoUserVC::showForgotPwdViewWithTransitionType(int type)
{
    LumoForgotPasswordV* v = LumoForgotPasswordV::create();
    if (!v)
        return;
    Hold(m_vForgotPwd, v);
    const int up = kUIControlEventTouchUpInside;
    v->btnFindUid()->addTarget(this, uicontrol_selector(LumoUserVC::btnFindLoginIdClicked), up);
    v->btnFindPwd()->addTarget(this, uicontrol_selector(LumoUserVC::btnFindPwdClicked), up);
    showContent(v, "账号管理", type, true, false);
}

void LumoUserVC::btnFindLoginIdClicked(UIControl*, UIEvent*)
{
    m_backVDateCache->pushViewFlag(3, nullptr);
    showFindLoginIdView();
}

void LumoUserVC::btnFindPwdClicked(UIControl*, UIEvent*)
{
    m_backVDateCache->pushViewFlag(3, nullptr);
    showFindPwdViewWithTransitionType(2);
}

void LumoUserVC::showFindLoginIdView()
{
    LumoFindLoginIdV* v = LumoFindLoginIdV::create();
    if (!v)
        return;
    Hold(m_vFindLoginId, v);
    v->btnNext()->addTarget(this, uicontrol_selector(LumoUserVC::btnFindLoginIdSubmitClicked),
                            kUIControlEventTouchUpInside);
    v->txtBindNo()->setPlaceholder("请输入绑定的手机号");
    showContent(v, "账号管理", 2, true, false);
}

void LumoUserVC::btnFindLoginIdSubmitClicked(UIControl*, UIEvent*)
{
    if (!m_vFindLoginId)
        return;
    const std::string phone = m_vFindLoginId->txtBindNo()->text();
    if (phone.empty()) {
        m_vFindLoginId->txtBindNo()->showPrompt("手机号不能为空");
        return;
    }
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍候..");
    LumoUserHandle::requestFindUserName(m_replies, "findNameCallback:", phone);
}

void LumoUserVC::findNameCallback(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    hideWaiting();
    if (m_vContainer)
        m_vContainer->hideKeyboard();
    // The number's first four characters are masked; a shorter one shows nothing after the mask.
    const std::string phone = m_vFindLoginId ? m_vFindLoginId->txtBindNo()->text() : std::string();
    // For the number 12345678901 the notice shows the stars followed by 5678901.
    showNotice("已将账号发送到手机*******" + FromCharacter(phone, 4) + "上", "确定",
               uicontrol_selector(LumoUserVC::btnSendLoginIdOverClicked));
}

void LumoUserVC::btnSendLoginIdOverClicked(UIControl*, UIEvent*)
{
    removeNotice();
    showLoginViewWithTransitionType(1);
}

void LumoUserVC::showFindPwdViewWithTransitionType(int type)
{
    // m_codeV keeps the view of the last countdown even after it has run out. If that was a view
    // of this kind, it is shown again in place of a new one.
    if (auto* running = dynamic_cast<LumoFindPassword*>(m_codeV)) {
        // The view of the running (or run) countdown comes back with its texts and countdown.
        Hold(m_vFindPwd, running);
        showContent(running, "找回密码", type, true, false);
        return;
    }
    LumoFindPassword* v = LumoFindPassword::create();
    if (!v)
        return;
    Hold(m_vFindPwd, v);
    v->btnMsgCode()->setTitle("点击获取验证码", kUIControlStateNormal);
    v->btnNext()->setTitle("下一步");
    const int up = kUIControlEventTouchUpInside;
    v->btnNext()->addTarget(this, uicontrol_selector(LumoUserVC::btnResetPwd), up);
    v->btnMsgCode()->addTarget(this, uicontrol_selector(LumoUserVC::btnMSgClick), up);
    showContent(v, "找回密码", type, true, false);
}

void LumoUserVC::btnMSgClick(UIControl*, UIEvent*)
{
    // The mark is asked of whichever panel holds the countdown, so a code requested elsewhere
    // blocks this button too until its time is up.
    if (!m_vFindPwd || (m_codeV && IsSend(m_codeV)))
        return;
    const std::string phone = m_vFindPwd->txtPhoneNo()->text();
    if (phone.empty()) {
        m_vFindPwd->txtPhoneNo()->showPrompt("手机号不能为空");
        return;
    }
    if (m_vContainer)
        m_vContainer->hideKeyboard();
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍候..");
    // The last argument names the purpose of the code: "2" here, "4" for the check before changing
    // the bound phone and "1" for binding.
    LumoUserHandle::requestSendCode(m_replies, "callBackFindPwdCode:", phone, "2");
}

void LumoUserVC::showCodeNotice(const std::string& phone)
{
    hideWaiting();
    if (m_vContainer)
        m_vContainer->hideKeyboard();
    LumoActionAlertV* alert = showNotice("验证码已发送至手机" + phone + "，三分钟内有效，请注意查收！", "确定",
                                         uicontrol_selector(LumoUserVC::sendCodeClick));
    // showNotice can return null, and its text alignment is changed here for this longer text
    // only.
    if (alert)
        alert->lblInfo()->setTextAlignment(kNSTextAlignmentLeft);
}

void LumoUserVC::callBackFindPwdCode(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    if (!m_vFindPwd)
        return;
    LumoFindPassword* v = m_vFindPwd;
    // The notice must come before the countdown in neither sense for the timer, but showCodeNotice
    // is what takes the waiting view down on this route.
    showCodeNotice(v->txtPhoneNo()->text());
    startCodeCountdown(v);
}

void LumoUserVC::sendCodeClick(UIControl*, UIEvent*)
{
    removeNotice();
}

void LumoUserVC::btnResetPwd(UIControl*, UIEvent*)
{
    if (!m_vFindPwd)
        return;
    m_vFindPwd->txtPhoneNo()->hiddenImgvPrompt();
    const std::string code = m_vFindPwd->txtMsgCode()->text();
    if (code.empty()) {
        m_vFindPwd->txtMsgCode()->showPrompt("验证码不能为空");
        return;
    }
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍候..");
    LumoUserHandle::requestFindPassword(m_replies, "findPwdCallBack:", m_vFindPwd->txtPhoneNo()->text(), code);
}

void LumoUserVC::findPwdCallBack(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    // Back from the new-password panel leads to the find-password panel, which m_codeV brings back
    // with its number and countdown.
    m_backVDateCache->pushViewFlag(5, nullptr);
    hideWaiting();
    showResetPwdView();
}

void LumoUserVC::showResetPwdView()
{
    LumoResetPasswordV* v = LumoResetPasswordV::create();
    if (!v)
        return;
    Hold(m_vResetPwd, v);
    // The number is not asked for again: it comes from the find-password view, which is still
    // held. btnResetPwdSubmit reads it from there as well.
    const std::string phone = m_vFindPwd ? m_vFindPwd->txtPhoneNo()->text() : std::string();
    v->lblPhoneNo()->setText("手机号：" + phone);
    v->lblTitle()->setText("重置密码");
    v->txtPassword()->setPlaceholder("请输入新密码");
    v->txtRepassword()->setPlaceholder("请确认密码");
    v->btnNext()->addTarget(this, uicontrol_selector(LumoUserVC::btnResetPwdSubmit), kUIControlEventTouchUpInside);
    showContent(v, "找回密码", 2, true, false);
}

void LumoUserVC::btnResetPwdSubmit(UIControl*, UIEvent*)
{
    if (!m_vResetPwd)
        return;
    const std::string password = m_vResetPwd->txtPassword()->text();
    if (password != m_vResetPwd->txtRepassword()->text()) {
        m_vResetPwd->txtRepassword()->showPrompt("两次密码不一致！");
        return;
    }
    // No other rule here: the user server decides on the new password.
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍候..");
    const std::string phone = m_vFindPwd ? m_vFindPwd->txtPhoneNo()->text() : std::string();
    LumoUserHandle::requestResetPwd(m_replies, "resetPwdCallBack:", phone, password);
}

void LumoUserVC::resetPwdCallBack(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    hideWaiting();
    if (m_vContainer)
        m_vContainer->hideKeyboard();
    showNotice("密码修改成功", "确定", uicontrol_selector(LumoUserVC::btnResetPwdAlertSubmitClicked));
}

void LumoUserVC::btnResetPwdAlertSubmitClicked(UIControl*, UIEvent*)
{
    removeNotice();
    showLoginViewWithTransitionType(1);
}

// --- phone binding and the code countdown ---------------------------------------------------------

void LumoUserVC::bindClick(UIControl*, UIEvent*)
{
    // An upgrade (3) must stay one, since its ending differs; any other flow that gets here
    // becomes "binding after registration" (1).
    if (m_viewType != 3)
        m_viewType = 1;
    showPhoneNoBindView("绑定手机");
}

void LumoUserVC::bindphoneClick(UIControl*, UIEvent*)
{
    m_viewType = 2;
    m_backVDateCache->pushViewFlag(10, nullptr);
    // A bound phone has to be confirmed by a code first; checkPwdCallback then opens the binding
    // panel for the new number.
    if (LumoUserHandle::getbindPhoeText() == "1")
        showPwdForPhoneNoRebindView();
    else
        showPhoneNoBindView("绑定手机");
}

void LumoUserVC::showPwdForPhoneNoRebindView()
{
    if (auto* running = dynamic_cast<LumoPasswordForResetBindNoV*>(m_codeV)) {
        Hold(m_vPwdForRebind, running);
        showContent(running, "修改绑定手机", 2, true, false);
        return;
    }
    LumoPasswordForResetBindNoV* v = LumoPasswordForResetBindNoV::create();
    if (!v)
        return;
    Hold(m_vPwdForRebind, v);
    v->lblTitle()->setText("绑定手机号码,保证账号安全");
    v->lblUid()->setText("用户名：" + LumoUserHandle::getUserName());
    const int up = kUIControlEventTouchUpInside;
    v->btnMsgCode()->addTarget(this, uicontrol_selector(LumoUserVC::btnPwdForRebindMsgCode), up);
    v->btnNext()->addTarget(this, uicontrol_selector(LumoUserVC::btnPwdForRebind), up);
    showContent(v, "修改绑定手机", 2, true, false);
}

void LumoUserVC::btnPwdForRebindMsgCode(UIControl*, UIEvent*)
{
    if (!m_vPwdForRebind || (m_codeV && IsSend(m_codeV)))
        return;
    // The user types only the last six digits. They go out as the phone value, and the reply
    // brings the full number.
    const std::string end = m_vPwdForRebind->txtPhoneNo()->text();
    if (end.empty()) {
        m_vPwdForRebind->txtPhoneNo()->showPrompt("手机号后6位不能为空！");
        return;
    }
    if (m_vContainer)
        m_vContainer->hideKeyboard();
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍候..");
    LumoUserHandle::requestSendCode(m_replies, "rebindMsgcodeCallBack:", end, "4");
}

void LumoUserVC::rebindMsgcodeCallBack(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    // Stored before the view is tested, as btnPwdForRebind sends this number and not the field's
    // text.
    m_userMsg["user_tel"] = msg->usertel;
    if (!m_vPwdForRebind) {
        hideWaiting();
        return;
    }
    LumoPasswordForResetBindNoV* v = m_vPwdForRebind;
    showCodeNotice(msg->usertel);
    startCodeCountdown(v);
}

void LumoUserVC::btnPwdForRebind(UIControl*, UIEvent*)
{
    if (!m_vPwdForRebind)
        return;
    LumoPasswordForResetBindNoV* v = m_vPwdForRebind;
    if (v->txtPhoneNo()->text().empty()) {
        v->txtPhoneNo()->showPrompt("手机号不能为空");
        return;
    }
    const std::string code = v->txtMsgCode()->text();
    if (code.empty()) {
        v->txtMsgCode()->showPrompt("验证码不能为空");
        return;
    }
    // The full bound number the code request returned, not the six digits typed.
    LumoUserHandle::requestcheckPassword(m_replies, "checkPwdCallback:", m_userMsg["user_tel"], code, "4");
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请求中");
}

void LumoUserVC::checkPwdCallback(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    hideWaiting();
    // Lets go of the old number's countdown. Held on, its mark would block the code button of the
    // next panel for up to three minutes; with m_codeV null that button works at once and the
    // timer stops itself at its next tick.
    Hold(m_codeV, static_cast<UIView*>(nullptr));
    showPhoneNoBindView("修改绑定手机");
}

void LumoUserVC::showPhoneNoBindView(const std::string& title)
{
    // After a registration, back leads to the success panel (11). From the settings bindphoneClick
    // has already pushed 10, so nothing is added.
    if (m_viewType == 1 || m_viewType == 3)
        m_backVDateCache->pushViewFlag(11, nullptr);
    if (auto* running = dynamic_cast<LumoBindPhoneNoV*>(m_codeV)) {
        Hold(m_vbindPNo, running);
        showContent(running, title, 2, true, false);
        return;
    }
    LumoBindPhoneNoV* v = LumoBindPhoneNoV::create();
    if (!v)
        return;
    Hold(m_vbindPNo, v);
    v->lblTitle()->setText("绑定手机号码,保证账号安全");
    v->lblUid()->setText("用户名：" + LumoUserHandle::getUserName());
    const int up = kUIControlEventTouchUpInside;
    v->btnMsgCode()->addTarget(this, uicontrol_selector(LumoUserVC::msdCodeClick), up);
    v->btnNext()->addTarget(this, uicontrol_selector(LumoUserVC::bindNext), up);
    showContent(v, title, 2, true, false);
}

void LumoUserVC::msdCodeClick(UIControl*, UIEvent*)
{
    if (!m_vbindPNo || (m_codeV && IsSend(m_codeV)))
        return;
    const std::string phone = m_vbindPNo->txtPhoneNo()->text();
    if (phone.empty()) {
        m_vbindPNo->txtPhoneNo()->showPrompt("手机号不能为空！");
        return;
    }
    if (m_vContainer)
        m_vContainer->hideKeyboard();
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍候..");
    LumoUserHandle::requestSendCode(m_replies, "msgCodeCallBack:", phone, "1");
}

void LumoUserVC::msgCodeCallBack(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    if (!m_vbindPNo) {
        hideWaiting();
        return;
    }
    LumoBindPhoneNoV* v = m_vbindPNo;
    showCodeNotice(v->txtPhoneNo()->text());
    startCodeCountdown(v);
}

void LumoUserVC::bindNext(UIControl*, UIEvent*)
{
    if (!m_vbindPNo)
        return;
    const std::string code = m_vbindPNo->txtMsgCode()->text();
    if (code.empty()) {
        m_vbindPNo->txtMsgCode()->showPrompt("验证码不能为空！");
        return;
    }
    // The flow number goes along as the binding's type: 1 after registration, 2 from the settings,
    // 3 in an upgrade.
    LumoUserHandle::requestBind(m_replies, "bindCallback:", m_vbindPNo->txtPhoneNo()->text(), code, m_viewType);
}

void LumoUserVC::bindCallback(const LumoUserMsg* msg)
{
    if (!replySucceeded(msg)) {
        return;
    }
    // Recorded before the notice, because the settings panel that may follow reads this status for
    // its phone row.
    LumoUserHandle::changeTelbindedStatus("1");
    hideWaiting();
    if (m_vContainer)
        m_vContainer->hideKeyboard();
    showNotice("绑定手机成功！", "确定", uicontrol_selector(LumoUserVC::btnBindClick));
}

void LumoUserVC::btnBindClick(UIControl*, UIEvent*)
{
    retain();
    removeNotice();
    if (m_viewType == 1 || m_viewType == 3) {
        hideWaiting();
        if (m_viewType == 3) {
            LumoUserHandle::closeSDK();
            LumoUserHandle::callBackGameSuccess();
        } else {
            LumoUserHandle::callBackGame();
        }
    } else if (m_viewType == 2) {
        // Drops the finished code view, so that the next binding starts with empty fields rather
        // than this one.
        Hold(m_codeV, static_cast<UIView*>(nullptr));
        m_userMsg.erase("user_tel");
        showSetUpUserView(1);
    }
    release();
}

// Takes the shared timer for the given code view and counts down 180 seconds, the three minutes
// the notice promises.
void LumoUserVC::startCodeCountdown(UIView* v)
{
    CodeParts parts;
    if (!PartsOf(v, &parts))
        return;
    // Gives the login's SMS button back first; its countdown loses the timer here and could not
    // end by itself.
    endLoginSmsCountdown();
    Hold(m_codeV, v);
    stopTimer();
    m_codeTime = 180;
    parts.code->setUserInteractionEnabled(true);
    parts.phone->setDisabled(false);
    parts.button->setTitle(Waiting(180), kUIControlStateNormal);
    // The view's isSend is set by the first tick, not here.
    m_timer = NSTimer::scheduledTimerWithTimeInterval(1.0, this, nstimer_selector(LumoUserVC::codeTimebegin),
                                                      nullptr, true);
    if (m_timer)
        m_timer->retain();
}

void LumoUserVC::codeTimebegin(NSTimer*)
{
    CodeParts parts;
    // When the view was dropped meanwhile, the timer has nothing left to drive and ends itself.
    if (!m_codeV || !PartsOf(m_codeV, &parts)) {
        stopTimer();
        return;
    }
    // Counts as logCodeTime does: from 180 the first tick shows 179, and the tick after the one
    // showing 0 ends the countdown.
    const int taken = m_codeTime--;
    if (taken <= 0) {
        endCodeCountdown();
        return;
    }
    SetSend(m_codeV, true);
    parts.button->setTitle(Waiting(m_codeTime), kUIControlStateNormal);
}

void LumoUserVC::endCodeCountdown()
{
    CodeParts parts;
    // Returns without touching the timer when no code view is held, as it may then belong to the
    // login's SMS countdown.
    if (!m_codeV || !PartsOf(m_codeV, &parts))
        return;
    // Only the mark and the controls are reset. m_codeV stays, so that the panel can come back
    // with its texts.
    SetSend(m_codeV, false);
    stopTimer();
    parts.button->setEnabled(true);
    parts.phone->setDisabled(true);
    parts.button->setTitle("点击获取验证码", kUIControlStateNormal);
}

void LumoUserVC::endLoginSmsCountdown()
{
    // The timer is stopped only if the login's countdown owns it, which this flag tells.
    if (!m_isSendCode)
        return;
    m_isSendCode = false;
    stopTimer();
    if (m_vLogin) {
        m_vLogin->txtUid()->setDisabled(true);
        m_vLogin->btnMsgCode()->setTitle("点击获取验证码", kUIControlStateNormal);
    }
}

// --- game-account upgrade -------------------------------------------------------------------------

void LumoUserVC::showGameBindV()
{
    LumoGameBindV* v = LumoGameBindV::create();
    if (!v)
        return;
    Hold(m_vgameBind, v);
    v->btnLog()->addTarget(this, uicontrol_selector(LumoUserVC::gameBindNameClick), kUIControlEventTouchUpInside);
    showContent(v, "账号升级", 1, false, true);
}

void LumoUserVC::gameBindNameClick(UIControl*, UIEvent*)
{
    if (!m_vgameBind)
        return;
    const std::string name = m_vgameBind->txtName()->text();
    if (auto message = checkName(name)) {
        m_vgameBind->txtName()->showPrompt(*message);
        return;
    }
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍后...");
    // The subtype "login" refers the game account to an existing passport, where registration in
    // the same flow sends "reg".
    LumoUserHandle::gameLogReferAccount(name, m_vgameBind->txtPwd()->text(), "login", m_replies, "refergameClick:");
}

void LumoUserVC::refergameClick(const LumoUserMsg* msg)
{
    hideWaiting();
    if (!msg)
        return;
    if (msg->code != "1") {
        showInfo(msg->msg);
        return;
    }
    m_backVDateCache->pushViewFlag(12, nullptr);
    showGameReleV();
}

// The last step of the upgrade, with a game password to set or to leave. Both buttons go on to the
// same message request and meet in MsgCallBack.
void LumoUserVC::showGameReleV()
{
    LumoGameReleV* v = LumoGameReleV::create();
    if (!v)
        return;
    Hold(m_vgameRele, v);
    const int up = kUIControlEventTouchUpInside;
    v->btnCan()->addTarget(this, uicontrol_selector(LumoUserVC::gameCancel), up);
    v->btnRel()->addTarget(this, uicontrol_selector(LumoUserVC::gameRel), up);
    showContent(v, "账号升级", 1, false, false);
}

void LumoUserVC::gameCancel(UIControl*, UIEvent*)
{
    // MsgCallBack copies this into the message, so that closing it ends the window as a
    // game-account flow.
    m_isGameNo = true;
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍后...");
    LumoMessageHandle::requestGameLoginMessageWithTarget(m_replies, "MsgCallBack:", "7");
}

void LumoUserVC::gameRel(UIControl*, UIEvent*)
{
    if (!m_vgameRele)
        return;
    const std::string password = m_vgameRele->gamePwd()->text();
    if (password.empty()) {
        m_vgameRele->gamePwd()->showPrompt("密码不能为空");
        return;
    }
    m_isGameNo = true;
    // Saved before the message is requested, because the reply may end the window.
    LumoUserHandle::saveGamePwd(password);
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍后...");
    LumoMessageHandle::requestGameLoginMessageWithTarget(m_replies, "MsgCallBack:", "7");
}

void LumoUserVC::MsgCallBack(const LumoUserMsg* msg)
{
    // No reply means no message to show, so the window ends now, by the mode the login view was
    // last switched to.
    if (!msg) {
        if (m_logInType == 1) {
            LumoUserHandle::closeSDK();
            LumoUserHandle::callBackGameSuccess();
        } else {
            LumoUserHandle::callBackGame();
        }
        return;
    }
    if (msg->code != "1")
        return;
    // The received record is const and showMsgViewWithMsg overwrites m_isGameNo from its argument,
    // so the flag has to travel inside a copy.
    LumoUserMsg shown = *msg;
    shown.isGameNO = m_isGameNo;
    showMsgViewWithMsg(shown);
}

// --- the message's link page ----------------------------------------------------------------------

void LumoUserVC::backImage(UIImage* image)
{
    // The picture can arrive after the message was left; then there is nothing to put it in.
    if (m_msgV)
        m_msgV->showMsgImage(image);
}

void LumoUserVC::btnGtoWebClick(UIControl*, UIEvent*)
{
    // Carries the kind of message over to the close button: 4 ends like a game-account flow, 5
    // through callBackGame.
    m_viewType = m_isGameNo ? 4 : 5;
    LumoMesWebView* web = LumoMesWebView::create(m_vContainer ? m_vContainer->bounds() : view()->bounds());
    if (!web)
        return;
    // An earlier page may still be loading, so it is cut off from this object before the field
    // lets it go.
    if (m_webV)
        m_webV->setDelegate(nullptr);
    Hold(m_webV, web);
    web->setDelegate(this);
    // showContent takes the message view off and puts the container back.
    showContent(web, "消息中心", 1, false, true);
    // Copied before the entry is erased. Erasing keeps a later message without a link from opening
    // this one; an empty link loads nothing.
    const std::string link = m_userMsg["msg_tourl"];
    m_userMsg.erase("msg_tourl");
    if (!link.empty())
        web->loadRequest(link);
}
