#include "LumoUserVC.h"

#include "LumoContainerV.h"
#include "LumoUserHandle.h"
#include "LumoVDataCacheEnt.h"
#include "UIKitDispatch.h"

USING_NS_EM;

namespace {

bool s_autoLogin = true;

} // namespace

void LumoUserVC::setAutoLogin(bool on)
{
    s_autoLogin = on;
}

LumoUserVC* LumoUserVC::create()
{
    auto* vc = new LumoUserVC();
    vc->m_backVDateCache = LumoVDataCacheEnt::create();
    vc->m_backVDateCache->retain();
    vc->m_vContainer = LumoContainerV::create(UIScreen::mainScreen()->bounds());
    if (vc->m_vContainer) {
        vc->m_vContainer->retain();
        vc->view()->addSubview(vc->m_vContainer);
    }
    vc->autorelease();
    return vc;
}

LumoUserVC::~LumoUserVC()
{
    if (m_vContainer)
        m_vContainer->release();
    if (m_backVDateCache)
        m_backVDateCache->release();
}

LumoUserVC::Answer::Answer()
{
    answerAction("quickLogBack:", [](const std::any& a) {
        const auto* msg = std::any_cast<LumoUserMsg>(&a);
        if (!msg || msg->code != "1")
            return;
        // The next frame, as the login view's own completion would run after the delivery.
        dispatch_async(dispatch_get_main_queue(), [] { LumoUserHandle::callBackGame(); });
    });
}

void LumoUserVC::appeared(const std::string& what)
{
    m_shown.push_back(what);
    // A view that appears replaces the window's waiting alert.
    LumoBaseWindow::instance()->hideCustomAlertView();
}

void LumoUserVC::showLoginViewWithTransitionType(int type)
{
    appeared("showLoginViewWithTransitionType:" + std::to_string(type));
    if (!s_autoLogin)
        return;
    auto* answer = new Answer();
    LumoUserHandle::requestQuickLog(answer, "quickLogBack:");
    answer->release();
}

void LumoUserVC::showSetUpUserView(int type)
{
    appeared("showSetUpUserView:" + std::to_string(type));
}

void LumoUserVC::showMsgViewWithMsg(const LumoUserMsg& msg)
{
    appeared("showMsgViewWithMsg");
    m_lastMsg = msg;
}

void LumoUserVC::showLogSubidView(const LumoUserMsg& msg)
{
    appeared("showLogSubidView");
    m_lastMsg = msg;
}

void LumoUserVC::showLogGamePwdV(const LumoUserMsg& msg)
{
    appeared("showLogGamePwdV");
    m_lastMsg = msg;
}

void LumoUserVC::showGameErro(const std::string& text)
{
    appeared("showGameErro:" + text);
}

void LumoUserVC::showGameAlertV()
{
    appeared("showGameAlertV");
}
