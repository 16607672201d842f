/*
 * Turns a press in a global confirm box into one action: leaving or logging out through the
 * channel, restarting the link, requesting the Midas info, or opening the mail or recharge window.
 * Each handler compares the pressed button with kConfirmButton first and uses no other argument,
 * so another button changes nothing. The handlers keep no state between calls and look up the
 * managers they need at the press.
 */
#include "GlobalConfirmCallback.h"

#include "BattleHeroManager.h"
#include "BattleLayer.h"
#include "Channel.h"
#include "EMDirector.h"
#include "GameMain.h"
#include "MapScene.h"
#include "ChannelManager.h"
#include "CharacterMessageProcesser.h"
#include "GameControllerManager.h"
#include "MessageProcesserManager.h"

namespace {

// Can give null, so both callers test the result; without a channel the confirmed action does
// nothing.
Channel* ManagedChannel()
{
    return ChannelManager::GetInstance()->GetChannel();
}

} // namespace

GlobalConfirmCallback* GlobalConfirmCallback::GetShared()
{
    static GlobalConfirmCallback* s_shared = new GlobalConfirmCallback();
    return s_shared;
}

void GlobalConfirmCallback::OnConfirmExitGame(int, int button, const char*, ember::EMObject*)
{
    if (button != kConfirmButton) {
        return;
    }
    if (Channel* channel = ManagedChannel()) {
        channel->ExitGame();
    }
}

void GlobalConfirmCallback::OnConfirmLogout(int, int button, const char*, ember::EMObject*)
{
    if (button != kConfirmButton) {
        return;
    }
    if (Channel* channel = ManagedChannel()) {
        channel->Logout();
    }
}

void GlobalConfirmCallback::OnConfirmReconnect(int, int button, const char*, ember::EMObject*)
{
    if (button != kConfirmButton) {
        return;
    }
    // Runs before the scene is looked at, so the link restarts on any screen, also without a
    // director or a map.
    GameMain::GetInstance()->Reconnect();
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    MapScene* map = director ? dynamic_cast<MapScene*>(director->getRunningScene()) : nullptr;
    BattleLayer* battle = map ? dynamic_cast<BattleLayer*>(map->GetLayer(4)) : nullptr;
    if (battle) {
        if (battle->isVisible()) {
            battle->Reset();
        }
        // Stands outside the visibility test: a hidden battle layer is not reset, but its
        // connection-lost mark is still cleared.
        BattleHeroManager::GetInstance()->SetConnectionLost(false);
    }
}

void GlobalConfirmCallback::OnConfirmOpenMail(int, int button, const char*, ember::EMObject*)
{
    if (button == kConfirmButton) {
        GameControllerManager::GetInstance()->OpenControllerWithEffect("MailWnd", 1, nullptr);
    }
}

void GlobalConfirmCallback::OnConfirmMidasInfo(int, int button, const char*, ember::EMObject*)
{
    if (button != kConfirmButton) {
        return;
    }
    if (auto* processer = MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()) {
        processer->RequestMidasInfo();
    }
}

void GlobalConfirmCallback::OnConfirmOpenRecharge(int, int button, const char*, ember::EMObject*)
{
    if (button == kConfirmButton) {
        GameControllerManager::GetInstance()->OpenControllerWithEffect("RechargeWnd", 1, nullptr);
    }
}
