#include "LumoUserVC.h"

#include "EMCommon.h"
#include "LumoActionAlertV.h"
#include "LumoContainerV.h"
#include "LumoContentInfo.h"
#include "LumoDeviceHandle.h"
#include "LumoGamePwdViews.h"
#include "LumoLoginSubIDV.h"
#include "LumoLoginV.h"
#include "LumoMsgUserV.h"
#include "LumoPasswordViews.h"
#include "LumoRegisterV.h"
#include "LumoResourceHandle.h"
#include "LumoSetUpUserV.h"
#include "LumoTextAlertView.h"
#include "LumoUserHandle.h"
#include "LumoVDataCacheEnt.h"

USING_NS_EM;

namespace {

bool s_autoLogin = true;

// The marker of a remembered passport login: white space only makes the logic use its token.
const char* const kTokenMarker = "       ";

const char* const kWaitFmt = "等待%ds";

std::string Waiting(int seconds)
{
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
    if (value)
        value->retain();
    if (field)
        field->release();
    field = value;
}

} // namespace

void LumoUserVC::setAutoLogin(bool on)
{
    s_autoLogin = on;
}

LumoUserVC* LumoUserVC::create()
{
    auto* vc = new LumoUserVC();
    vc->m_replies = new Replies(vc);
    vc->view();
    vc->autorelease();
    return vc;
}

LumoUserVC::~LumoUserVC()
{
    stopTimer();
    if (m_replies) {
        m_replies->m_vc = nullptr;
        m_replies->release();
    }
    if (m_vLogin) {
        m_vLogin->txtUid()->setDelegate(nullptr);
        m_vLogin->tbvUserList()->setDataSource(nullptr);
        m_vLogin->tbvUserList()->setTableDelegate(nullptr);
    }
    Hold(m_vLogin, static_cast<LumoLoginV*>(nullptr));
    Hold(m_vAlert, static_cast<LumoActionAlertV*>(nullptr));
    Hold(m_vTAlert, static_cast<LumoTextAlertView*>(nullptr));
    Hold(m_vRegister, static_cast<LumoRegisterV*>(nullptr));
    Hold(m_msgV, static_cast<LumoMsgUserV*>(nullptr));
    Hold(m_setUpV, static_cast<LumoSetUpUserV*>(nullptr));
    Hold(m_vRePwdSetting, static_cast<LumoResetPasswordForSettingV*>(nullptr));
    Hold(m_vlogSubid, static_cast<LumoLoginSubIDV*>(nullptr));
    Hold(m_vLogGamePwd, static_cast<LumoLogGamePwdV*>(nullptr));
    Hold(m_vContainer, static_cast<LumoContainerV*>(nullptr));
    Hold(m_backVDateCache, static_cast<LumoVDataCacheEnt*>(nullptr));
}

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
    };
    for (const auto& [name, reply] : table) {
        Reply r = reply;
        answerAction(name, [this, r](const std::any& a) {
            if (!m_vc)
                return;
            // The reply may close the window, which lets the controller go: keep it to the end.
            LumoUserVC* vc = m_vc;
            vc->retain();
            (vc->*r)(std::any_cast<LumoUserMsg>(&a));
            vc->release();
        });
    }
}

void LumoUserVC::viewDidLoad()
{
    m_vContainer = LumoContainerV::create(UIScreen::mainScreen()->bounds());
    if (m_vContainer) {
        m_vContainer->retain();
        m_vContainer->setAutoresizingMask(kUIViewAutoresizingFlexibleWidth);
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

UIView* LumoUserVC::currentContent() const
{
    return m_vContainer ? m_vContainer->content() : nullptr;
}

void LumoUserVC::appeared(const std::string& what)
{
    m_shown.push_back(what);
}

void LumoUserVC::hideWaiting()
{
    LumoBaseWindow::instance()->hideCustomAlertView();
}

void LumoUserVC::showInfo(const std::string& text)
{
    LumoBaseWindow::instance()->displayCustomAlertViewForInfo(text);
}

void LumoUserVC::showContent(UIView* content, const std::string& title, int transition, bool back, bool close)
{
    if (!m_vContainer || !content)
        return;
    if (m_msgV) {
        // The message view stood in the container's place.
        m_msgV->removeFromSuperview();
        Hold(m_msgV, static_cast<LumoMsgUserV*>(nullptr));
    }
    if (m_vContainer->superview() != view())
        view()->addSubview(m_vContainer);
    m_vContainer->setContentView(content, transition);
    m_vContainer->setTitle(title);
    m_vContainer->navTitle()->btnBack()->setHidden(!back);
    m_vContainer->navTitle()->btnClose()->setHidden(!close);
    hideWaiting();
}

LumoActionAlertV* LumoUserVC::showNotice(const std::string& text, const std::string& leftTitle, UIControlAction left,
                                         const std::string& rightTitle, UIControlAction right, UIControlAction close)
{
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
    LumoVDataCacheItemEnt* item = m_backVDateCache ? m_backVDateCache->popViewCache() : nullptr;
    if (!item)
        return;
    switch (item->viewFlag()) {
    case 1:
        showLoginViewWithTransitionType(1);
        break;
    case 10:
        showSetUpUserView(1);
        break;
    case 11:
        showRegisSucView();
        break;
    case 13:
        if (m_subdata) {
            LumoUserMsg reply = *m_subdata;
            showLogSubidView(reply);
        }
        break;
    default:
        EMLog("LumoUserVC: back flag %d has no view here", item->viewFlag());
        break;
    }
}

void LumoUserVC::containCloseClick(UIControl*, UIEvent*)
{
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
    appeared("showLoginViewWithTransitionType:" + std::to_string(type));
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
        v->btnQuickPlay()->setHidden(LumoUserHandle::checkISShowQuick());
        v->btnMsgCode()->addTarget(this, uicontrol_selector(LumoUserVC::logMsgBtnClick), up);
        v->txtUid()->setDelegate(this);
        fillLogin(false);
    }
    showContent(m_vLogin, "手游中心", type, false, false);
    if (s_autoLogin && !m_vLogin->btnQuickPlay()->isHidden()) {
        retain();
        dispatch_async(dispatch_get_main_queue(), [this] {
            if (m_vLogin && m_vLogin->window())
                btnQuickPlayClicked(m_vLogin->btnQuickPlay(), nullptr);
            release();
        });
    }
}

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

void LumoUserVC::btn4182LoginClicked(UIControl*, UIEvent*)
{
    if (!m_vLogin)
        return;
    m_logInType = 0;
    if (m_isGamenameLogin) {
        std::vector<LumoUserListEnt> users = m_userArray.value_or(std::vector<LumoUserListEnt>());
        m_userArray = m_gameArray;
        m_gameArray = users;
        m_vLogin->tbvUserList()->reloadData();
    }
    m_vLogin->btnMsgCode()->setHidden(true);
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
    m_vLogin->txtUid()->setDisabled(!m_isSendCode);
    m_isGamenameLogin = true;
    m_vLogin->txtUid()->setPlaceholder("用户名");
    fillLogin(true);
}

void LumoUserVC::logMsgBtnClick(UIControl*, UIEvent*)
{
    if (!m_vLogin || m_isSendCode)
        return;
    const std::string name = m_vLogin->txtUid()->text();
    if (name.empty()) {
        m_vLogin->txtUid()->showPrompt("用户名不能为空！");
        return;
    }
    m_isSendCode = true;
    m_codeTime = 60;
    m_vLogin->txtUid()->setDisabled(false);
    m_vLogin->btnMsgCode()->setTitle(Waiting(60), kUIControlStateNormal);
    stopTimer();
    m_timer = NSTimer::scheduledTimerWithTimeInterval(1.0, this, nstimer_selector(LumoUserVC::logCodeTime), nullptr,
                                                      true);
    if (m_timer)
        m_timer->retain();
    LumoUserHandle::logSendSMSCallback(name);
    m_userMsg["SMSname"] = name;
}

void LumoUserVC::logCodeTime(NSTimer*)
{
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

void LumoUserVC::btnLoginClicked(UIControl*, UIEvent*)
{
    if (!m_vLogin)
        return;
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
    if (auto message = checkName(name)) {
        uid->showPrompt(*message);
        m_vLogin->tbvUserList()->setHidden(true);
        return;
    }
    if (password.empty()) {
        pwd->showPrompt("密码不能为空！");
        return;
    }
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("登录中...");
    LumoUserHandle::request4182Log(m_replies, "loginCallBack:", name, password);
}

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
    if (msg->code == "3" && m_vLogin)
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
    if (!msg) {
        hideWaiting();
        return;
    }
    if (msg->code != "1") {
        showInfo(msg->msg);
        return;
    }
    hideWaiting();
    if (m_vContainer)
        m_vContainer->hideKeyboard();
    m_quickMsg = *msg;
    m_userMsg["quickMsg"] = msg->code;
    if (msg->forceRegisteWarn == "0") {
        showNotice("您当前为试玩模式, 为了确保您的账户安全, 建议立即注册正式账户!", "下次再说",
                   uicontrol_selector(LumoUserVC::btnQuickleft), "立即注册",
                   uicontrol_selector(LumoUserVC::btnQuickRigth));
        if (s_autoLogin) {
            retain();
            dispatch_async(dispatch_get_main_queue(), [this] {
                if (m_vAlert)
                    btnQuickleft(m_vAlert->btnLeft(), nullptr);
                release();
            });
        }
    } else {
        showNotice("您的累积消费已超过30元, 为了确保您的游戏账户安全, 请立即注册正式账号后再登录游戏.", "立即注册",
                   uicontrol_selector(LumoUserVC::btnQuickRigth));
    }
}

void LumoUserVC::btnQuickleft(UIControl*, UIEvent*)
{
    retain();
    removeNotice();
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("登录中...");
    LumoUserHandle::callBackGame();
    release();
}

void LumoUserVC::btnQuickRigth(UIControl*, UIEvent*)
{
    removeNotice();
    m_isUpgrade = "1";
    Content().remove("quicklog");
    m_backVDateCache->pushViewFlag(1, nullptr);
    showRegisterView();
}

// --- the name field and the drop-down -------------------------------------------------------------

void LumoUserVC::beginEditing(LumoPromptTextField*)
{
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
    if (m_vLogin && field == m_vLogin->txtUid())
        m_vLogin->txtPwd()->setText("");
}

void LumoUserVC::isDidEding(LumoPromptTextField* field)
{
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
    if (!m_userArray || row < 0 || row >= static_cast<int>(m_userArray->size()))
        return cell;
    const std::string& name = (*m_userArray)[row].userName;
    cell->textLabel()->setText(name);
    cell->textLabel()->setFont(UIFont::systemFontOfSize(pad ? 30 : 15));
    if (m_vLogin && name == m_vLogin->txtUid()->text())
        table->selectRowAtIndexPath(indexPath, false, kUITableViewScrollPositionNone);
    return cell;
}

void LumoUserVC::btnUserDeleteClicked(UIControl* sender, UIEvent*)
{
    UIView* v = sender;
    while (v && !dynamic_cast<UITableViewCell*>(v))
        v = v->superview();
    auto* cell = dynamic_cast<UITableViewCell*>(v);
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
    m_userArray->erase(m_userArray->begin() + row);
    table->deleteRowsAtIndexPaths({ indexPath }, kUITableViewRowAnimationFade);
}

void LumoUserVC::tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath* indexPath)
{
    const int row = indexPath->row();
    if (!m_vLogin || !m_userArray || row < 0 || row >= static_cast<int>(m_userArray->size()))
        return;
    const LumoUserListEnt ent = (*m_userArray)[row];
    if (!ent.userName.empty())
        m_vLogin->txtUid()->setText(ent.userName);
    if (ent.token.empty())
        m_vLogin->txtPwd()->setText("");
    else
        m_vLogin->txtPwd()->setText(m_isGamenameLogin ? ent.token : kTokenMarker);
    table->setHidden(true);
}

// --- sub-accounts, game accounts and the system message ------------------------------------------

void LumoUserVC::showLogSubidView(const LumoUserMsg& msg)
{
    appeared("showLogSubidView");
    m_lastMsg = msg;
    hideWaiting();
    LumoLoginSubIDV* v = LumoLoginSubIDV::initWithSubIDData(msg.arrayData);
    if (!v)
        return;
    Hold(m_vlogSubid, v);
    m_subdata = msg;
    m_userMsg["subdata"] = "1";
    v->clickBtn()->addTarget(this, uicontrol_selector(LumoUserVC::subidclick), kUIControlEventTouchUpInside);
    v->btomL()->setText(LumoUserHandle::checkISShowSubId() ? "隐藏子账号界面" : "显示子账号界面");
    showContent(v, "子账号选择", 1, true, false);
}

void LumoUserVC::subidclick(UIControl*, UIEvent*)
{
    if (!m_vlogSubid || !m_subdata)
        return;
    const int index = m_vlogSubid->selectIndex();
    if (index < 0) {
        showInfo("请选择子账号");
        return;
    }
    if (m_vlogSubid->isSelect())
        LumoUserHandle::changeSubSign();
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍后...");
    if (m_viewType == 6) {
        if (index == 0 && !Content().text("sub_guid").empty()) {
            retain();
            LumoUserHandle::closeSDK();
            release();
            return;
        }
        LumoUserHandle::requestUserLogOut(m_replies, "userSetupLogOut:", "3");
        return;
    }
    LumoUserHandle::requestServSubLog(m_subdata->otherData["data"], static_cast<size_t>(index), m_replies,
                                      "callsubLog:");
}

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
    if (!msg) {
        hideWaiting();
        return;
    }
    if (msg->code != "1") {
        showInfo(msg->msg);
        return;
    }
    hideWaiting();
    if (msg->isShowMessage) {
        showMsgViewWithMsg(*msg);
        m_subdata.reset();
        m_userMsg.erase("subdata");
    } else if (msg->isShowGamePwdView) {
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
    appeared("showLogGamePwdV");
    m_lastMsg = msg;
    m_userMsg.erase("gamepwdClick");
    LumoLogGamePwdV* v = LumoLogGamePwdV::create();
    if (!v)
        return;
    Hold(m_vLogGamePwd, v);
    v->infoM()->setText("请输入\"" + msg.gamename + "\"的密码。您可以选择记住密码，您的密码会被加密保存在当前设备。");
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
    if (m_vLogGamePwd->isSelect())
        Content().set("gamepwd", password);
    LumoUserHandle::callGameNameBackGame(m_userMsg["gamename"], password);
}

void LumoUserVC::showGameErro(const std::string& text)
{
    appeared("showGameErro:" + text);
    showInfo(text);
    if (m_vLogin)
        m_vLogin->tbvUserList()->setHidden(true);
}

void LumoUserVC::showGameAlertV()
{
    appeared("showGameAlertV");
    showNotice("立即加入4182会员计划，\n享受更多平台福利 ！", "已有4182通行证",
               uicontrol_selector(LumoUserVC::btnGameAlertleft), "注册4182通行证",
               uicontrol_selector(LumoUserVC::btnGameAlertRigth), uicontrol_selector(LumoUserVC::btnGameAlertClose));
}

void LumoUserVC::btnGameAlertleft(UIControl*, UIEvent*)
{
    // The game-account upgrade by relating an existing passport: the bind view's flow is not
    // built here; the notice stays so the player may register instead.
    EMLog("LumoUserVC: relating an existing passport is not offered");
}

void LumoUserVC::btnGameAlertRigth(UIControl*, UIEvent*)
{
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

void LumoUserVC::showMsgViewWithMsg(const LumoUserMsg& msg)
{
    appeared("showMsgViewWithMsg");
    m_lastMsg = msg;
    hideWaiting();
    m_isGameNo = msg.isGameNO;
    LumoMsgUserV* v = LumoMsgUserV::create(view()->bounds());
    if (!v)
        return;
    v->setMsgData(msg.messageData);
    if (msg.messageData.has("msg_tourl"))
        m_userMsg["msg_tourl"] = msg.messageData["msg_tourl"].asText();
    if (m_msgV)
        m_msgV->removeFromSuperview();
    Hold(m_msgV, v);
    if (m_vContainer)
        m_vContainer->removeFromSuperview();
    view()->addSubview(v);
    v->closeBtn()->addTarget(this, uicontrol_selector(LumoUserVC::btnMsgCloseClick), kUIControlEventTouchUpInside);
}

void LumoUserVC::btnMsgCloseClick(UIControl*, UIEvent*)
{
    retain();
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
    if (m_isGamenameLogin) {
        retain();
        LumoUserHandle::callBackForgetGamePwd();
        release();
        return;
    }
    // The passport's account-management menu and its recovery views are not wired here yet.
    EMLog("LumoUserVC: account recovery is not offered");
}

void LumoUserVC::btnRegisterClicked(UIControl*, UIEvent*)
{
    LumoBaseWindow::instance()->displayCustomAlertViewForWatting("请稍等");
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
    appeared("showRegisterView");
    LumoRegisterV* v = LumoRegisterV::create();
    if (!v)
        return;
    Hold(m_vRegister, v);
    v->btnRegister()->addTarget(this, uicontrol_selector(LumoUserVC::btnRegisterSubmitClicked),
                                kUIControlEventTouchUpInside);
    showContent(v, "注册新用户", 2, m_viewType != 3, m_viewType == 3);
}

void LumoUserVC::btnRegisterSubmitClicked(UIControl*, UIEvent*)
{
    if (!m_vRegister)
        return;
    const std::string name = m_vRegister->txtUid()->text();
    const std::string first = m_vRegister->txtFirstPwd()->text();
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
    if (!msg) {
        hideWaiting();
        return;
    }
    if (msg->code != "1") {
        showInfo(msg->msg);
        return;
    }
    hideWaiting();
    LumoTextAlertView* prompt = LumoTextAlertView::create();
    if (!prompt)
        return;
    if (m_vTAlert)
        m_vTAlert->removeFromSuperview();
    Hold(m_vTAlert, prompt);
    prompt->setFrame(view()->bounds());
    prompt->lblTitle()->setText("");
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
    if (m_vTAlert) {
        m_vTAlert->removeFromSuperview();
        Hold(m_vTAlert, static_cast<LumoTextAlertView*>(nullptr));
    }
    if (!msg) {
        hideWaiting();
        return;
    }
    if (msg->code != "1") {
        showInfo(msg->msg);
        return;
    }
    hideWaiting();
    showRegisSucView();
}

void LumoUserVC::showRegisSucView()
{
    appeared("showRegisSucView");
    LumoRegisSucV* v = LumoRegisSucV::create();
    if (!v)
        return;
    v->next()->addTarget(this, uicontrol_selector(LumoUserVC::registeNextClicked), kUIControlEventTouchUpInside);
    // Binding a phone right after registering is not offered here yet: the button stays inert.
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
    appeared("showSetUpUserView:" + std::to_string(type));
    m_viewType = 6;
    LumoSetUpUserV* v = LumoSetUpUserV::create();
    if (!v)
        return;
    Hold(m_setUpV, v);
    v->lblbindphone()->setText(LumoUserHandle::getbindPhoeText() == "1" ? "修改绑定手机" : "绑定手机");
    v->lblUpdatePwd()->setText("修改密码");
    const int up = kUIControlEventTouchUpInside;
    v->logoutBtn()->addTarget(this, uicontrol_selector(LumoUserVC::logoutClick), up);
    v->btnFindUid()->addTarget(this, uicontrol_selector(LumoUserVC::upadtePwdClick), up);
    const bool noSubs = Content().text("user_list_count") == "0";
    v->changeSubid()->setHidden(noSubs);
    if (!noSubs)
        v->changeSubid()->addTarget(this, uicontrol_selector(LumoUserVC::changeSubidClick), up);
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
    appeared("showResetPwdForSettingView");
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
    if (!msg) {
        hideWaiting();
        return;
    }
    if (msg->code != "1") {
        showInfo(msg->msg);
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
        if (msg->isShowSubView) {
            m_backVDateCache->pushViewFlag(10, nullptr);
            showLogSubidView(*msg);
        }
        return;
    }
    showInfo(msg->msg);
    if (msg->code == "3" && m_viewType == 6)
        LumoUserHandle::requestUserLogOut(m_replies, "logOutCallback", "1");
}
