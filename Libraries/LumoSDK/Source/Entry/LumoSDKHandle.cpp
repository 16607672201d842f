/*
 * Routes each SDK operation to the account, update or payment logic and receives later results
 * through two named actions registered in the constructor. m_isCheckUpdate links the calls:
 * checkUpdate sets it, and the next showUserView or logWithLastUser clears it instead of starting
 * another check. A login result ends in logCallBack, which picks the next view or hands control
 * back to the game. Some settings travel as text through the shared LumoContentInfo rather than as
 * arguments.
 */
#include "LumoSDKHandle.h"

#include "LumoBaseWindow.h"
#include "LumoContainerV.h"
#include "LumoContentInfo.h"
#include "LumoHandleDataBase.h"
#include "LumoPaymentRecords.h"
#include "LumoPaymentHandle.h"

LumoSDKHandle* LumoSDKHandle::create()
{
    auto* handle = new LumoSDKHandle();
    handle->autorelease();
    return handle;
}

LumoSDKHandle::LumoSDKHandle()
{
    LumoHandleDataBase::initDataBase();
    // The pointer form of any_cast gives null instead of throwing, so an empty or differently
    // typed payload reaches logCallBack as no result.
    answerAction("logCallBack:", [this](const std::any& a) {
        const auto* msg = std::any_cast<LumoUserMsg>(&a);
        logCallBack(msg ? std::optional<LumoUserMsg>(*msg) : std::nullopt);
    });
    answerAction("logOutBack", [this](const std::any&) { logOutBack(); });
}

void LumoSDKHandle::showUserView()
{
    LumoUserHandle::showUserView();
    LumoUserHandle::requestUserListWithTarget();
    // The flag is used up here: after one checkUpdate, a first call skips the check and a second
    // call runs it.
    if (m_isCheckUpdate)
        m_isCheckUpdate = false;
    else
        LumoUpdateHandle::requestCheckUpdate(nullptr, std::string());
}

void LumoSDKHandle::setUpuser()
{
    LumoUserHandle::setUpUser();
}

void LumoSDKHandle::checkUpdate()
{
    m_isCheckUpdate = true;
    LumoContentInfo::getContentIfo().set("singe", std::string("0"));
    LumoUpdateHandle::requestCheckUpdate(nullptr, std::string());
}

void LumoSDKHandle::logWithLastUser()
{
    LumoContentInfo::getContentIfo().set("logWithLastUser", std::string("0"));
    // After checkUpdate the login request goes out directly; otherwise the update check is given
    // this target and action, and logCallBack waits for that action.
    if (m_isCheckUpdate) {
        m_isCheckUpdate = false;
        LumoUserHandle::requestWithLastUser(this, "logCallBack:");
    } else {
        LumoUpdateHandle::requestCheckUpdate(this, "logCallBack:");
    }
}

void LumoSDKHandle::userBackToLog()
{
    // The action reopens the login view; userLogOut passes no target, so no view follows from
    // here.
    LumoUserHandle::requestUserLogOut(this, "logOutBack", "1");
}

void LumoSDKHandle::logOutBack()
{
    LumoUserHandle::showUserView();
}

void LumoSDKHandle::userLogOut()
{
    LumoUserHandle::requestUserLogOut(nullptr, std::string(), "0");
}

void LumoSDKHandle::showStateGame(const std::string& state)
{
    LumoUserHandle::showStateGame(state);
}

void LumoSDKHandle::setISShowForgetGamePwd(bool show)
{
    LumoUserHandle::setISShowForgetGamePwd(show);
}

void LumoSDKHandle::isSendSMS(bool send)
{
    LumoUserHandle::setIsSendSMS(send);
}

void LumoSDKHandle::logCallBack(const std::optional<LumoUserMsg>& result)
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    if (!result) {
        window->hideCustomAlertView();
        return;
    }
    // Any code but "1" leads back to the login view with a newly requested user list.
    if (result->code != "1") {
        LumoUserHandle::showUserView();
        LumoUserHandle::requestUserListWithTarget();
        return;
    }
    window->hideCustomAlertView();
    if (auto* holder = dynamic_cast<LumoContainerHolder*>(window->rootViewController())) {
        if (LumoContainerV* container = holder->vContainer())
            if (container->navTitle())
                container->navTitle()->setHidden(false);
    }
    // The first flag set wins: with isShowMessage and isShowSubView both true, only the message is
    // shown. The game is called back only when none is set.
    if (result->isShowMessage)
        LumoUserHandle::showMsgViewWithMsg(*result);
    else if (result->isShowSubView)
        LumoUserHandle::showLogSubidView(*result);
    else if (result->isShowGamePwdView)
        LumoUserHandle::showLogGamePwdV(*result);
    else
        LumoUserHandle::callBackGame();
}

void LumoSDKHandle::changeLogOption(int option)
{
    // The stored text is inverted: option 1 becomes "0", any other value "1".
    LumoContentInfo::getContentIfo().set("option", std::string(option == 1 ? "0" : "1"));
}

void LumoSDKHandle::gameLoginWithName(const std::vector<std::pair<std::string, std::string>>& accounts)
{
    std::vector<LumoUserListEnt> list;
    for (const auto& a : accounts)
        list.push_back({ a.first, a.second });
    LumoContentInfo& content = LumoContentInfo::getContentIfo();
    content.set("gameArray", list);
    // In memory only: the game's account passwords are never stored.
    if (!accounts.empty()) {
        content.set("gamename", accounts.front().first);
        content.set("password", accounts.front().second);
    }
}

// appScheme comes before userId here, the reverse of LumoSDK::showPayWith; both are strings, so a
// swapped pair would still compile.
void LumoSDKHandle::showPayWith(const std::string& dealseq, const std::string& fee, const std::string& game,
                                const std::string& gamesvr, const std::string& subject, const std::string& md5Key,
                                const std::string& appScheme, const std::string& userId)
{
    LumoPaymentApplyInfoEnt* order = LumoPaymentApplyInfoEnt::create();
    order->retain();
    order->setDealseq(dealseq);
    order->setFee(fee);
    order->setGame(game);
    order->setGamesvr(gamesvr);
    order->setSubject(subject);
    order->setMd5Key(md5Key);
    order->setUrlScheme(appScheme);
    order->setUserId(userId);
    LumoPaymentHandle::showPaymentWith(order);
    order->release();
}

void LumoSDKHandle::checkDealseq(const std::string& dealseq, const std::string& game, const std::string& md5Key)
{
    LumoPaymentHandle::checkDealseq(dealseq, game, md5Key);
}
