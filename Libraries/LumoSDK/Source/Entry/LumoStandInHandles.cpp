#include "LumoStandInHandles.h"

#include "EMDirector.h"
#include "EMScheduler.h"
#include "LumoBaseWindow.h"
#include "LumoContentInfo.h"
#include "LumoPaymentRecords.h"
#include "LumoSDK.h"
#include "LumoTarget.h"

const char* const LumoUserHandle::kStandInToken = "lumo-standin-session";

namespace {

LumoUserHandle* s_user = nullptr;

} // namespace

LumoUserHandle* LumoUserHandle::shared()
{
    if (!s_user)
        s_user = new LumoUserHandle();
    return s_user;
}

void LumoUserHandle::purge()
{
    if (!s_user)
        return;
    if (s_user->m_scheduled)
        ember::EMDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(s_user);
    if (s_user->m_logOutTarget)
        s_user->m_logOutTarget->release();
    s_user->release();
    s_user = nullptr;
}

const std::vector<std::string>& LumoUserHandle::calls()
{
    return shared()->m_calls;
}

void LumoUserHandle::update(float)
{
    ember::EMDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
    m_scheduled = false;
    retain();
    if (m_loginPending) {
        m_loginPending = false;
        LumoContentInfo::getContentIfo().set("token_key", std::string(kStandInToken));
        callBackGame();
    }
    if (m_logOutPending) {
        m_logOutPending = false;
        LumoTarget* target = m_logOutTarget;
        std::string action = m_logOutAction;
        m_logOutTarget = nullptr;
        if (target) {
            target->performAction(action, std::any());
            target->release();
        } else {
            std::string sub = LumoContentInfo::getContentIfo().text("sub_guid");
            LumoSDK::tellDelegate(LumoSDKDelegate::kLogOutCallBack,
                                  [&sub](LumoSDKDelegate* d) { d->logOutCallBack(sub.c_str()); });
        }
    }
    release();
}

void LumoUserHandle::showUserView()
{
    LumoUserHandle* h = shared();
    h->m_calls.push_back("showUserView");
    h->m_loginPending = true;
    if (!h->m_scheduled) {
        h->m_scheduled = true;
        ember::EMDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(h, 0, false);
    }
}

void LumoUserHandle::requestUserListWithTarget()
{
    shared()->m_calls.push_back("requestUserListWithTarget");
}

void LumoUserHandle::setUpUser()
{
    shared()->m_calls.push_back("setUpUser");
}

void LumoUserHandle::requestWithLastUser(LumoTarget*, const std::string& action)
{
    shared()->m_calls.push_back("requestWithLastUser:" + action);
}

void LumoUserHandle::requestUserLogOut(LumoTarget* target, const std::string& action, const std::string& type)
{
    LumoUserHandle* h = shared();
    h->m_calls.push_back("requestUserLogOut:" + type);
    if (h->m_logOutPending)
        return;
    h->m_logOutPending = true;
    if (type != "0" && target) {
        target->retain();
        h->m_logOutTarget = target;
        h->m_logOutAction = action;
    }
    if (!h->m_scheduled) {
        h->m_scheduled = true;
        ember::EMDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(h, 0, false);
    }
}

void LumoUserHandle::showStateGame(const std::string& state)
{
    shared()->m_calls.push_back("showStateGame:" + state);
}

void LumoUserHandle::setISShowForgetGamePwd(bool show)
{
    shared()->m_calls.push_back(std::string("setISShowForgetGamePwd:") + (show ? "1" : "0"));
}

void LumoUserHandle::setIsSendSMS(bool send)
{
    shared()->m_calls.push_back(std::string("setIsSendSMS:") + (send ? "1" : "0"));
}

void LumoUserHandle::showMsgViewWithMsg(const LumoUserMsg&)
{
    shared()->m_calls.push_back("showMsgViewWithMsg");
}

void LumoUserHandle::showLogSubidView(const LumoUserMsg&)
{
    shared()->m_calls.push_back("showLogSubidView");
}

void LumoUserHandle::showLogGamePwdV(const LumoUserMsg&)
{
    shared()->m_calls.push_back("showLogGamePwdV");
}

void LumoUserHandle::callBackGame()
{
    shared()->m_calls.push_back("callBackGame");
    LumoBaseWindow::instance()->close();
    LumoContentInfo& content = LumoContentInfo::getContentIfo();
    const std::string token = content.text("token_key");
    if (content.text("quicklog") == "1")
        LumoSDK::tellDelegate(LumoSDKDelegate::kQuickLogCallBack,
                              [&token](LumoSDKDelegate* d) { d->quickLogCallBack(token.c_str()); });
    else
        LumoSDK::tellDelegate(LumoSDKDelegate::kLoginCallBack,
                              [&token](LumoSDKDelegate* d) { d->loginCallBack(token.c_str()); });
}

std::vector<std::string>& LumoUpdateHandle::calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void LumoUpdateHandle::requestCheckUpdate(LumoTarget* target, const std::string& action)
{
    calls().push_back(target ? "requestCheckUpdate:" + action : std::string("requestCheckUpdate"));
}

void LumoUpdateHandle::cancelUpdate()
{
    calls().push_back("cancelUpdate");
    LumoSDK::tellDelegate(LumoSDKDelegate::kCancelUpdateCallBack, [](LumoSDKDelegate* d) { d->cancelUpdateCallBack(); });
}

std::vector<LumoPaymentHandle::PayRequest>& LumoPaymentHandle::payRequests()
{
    static std::vector<PayRequest> requests;
    return requests;
}

std::vector<std::string>& LumoPaymentHandle::calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void LumoPaymentHandle::showPaymentWith(LumoPaymentApplyInfoEnt* order)
{
    calls().push_back("showPaymentWith");
    if (order)
        payRequests().push_back({ order->dealseq(), order->fee(), order->game(), order->gamesvr(), order->subject(),
                                  order->md5Key(), order->userId(), order->urlScheme() });
}

void LumoPaymentHandle::checkDealseq(const std::string& dealseq, const std::string&, const std::string&)
{
    calls().push_back("checkDealseq:" + dealseq);
}
