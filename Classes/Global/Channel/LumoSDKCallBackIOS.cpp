/*
 * Turns the channel SDK's callbacks into changes of the game's state, through one instance made
 * when first asked for. Both login callbacks meet in OnLogin, and both payment callbacks meet in
 * ReportPayment once their own success code has matched. Those two act on the channel that
 * GetChannel accepts, while a logout clears the flag on whatever channel is managed and then tells
 * the running game.
 */
#include "LumoSDKCallBackIOS.h"

#include "BWNotificationCenter.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "DynamicData.h"
#include "EMCommon.h"
#include "GameMain.h"
#include "LumoChannel.h"
#include "RechargeData.h"

namespace {

LumoSDKCallBackIOS* s_instance = nullptr;

} // namespace

LumoSDKCallBackIOS* LumoSDKCallBackIOS::GetInstance()
{
    if (!s_instance) {
        s_instance = new LumoSDKCallBackIOS();
    }
    return s_instance;
}

void LumoSDKCallBackIOS::ReleaseInstance()
{
    if (s_instance) {
        s_instance->release();
        s_instance = nullptr;
    }
}

Channel* LumoSDKCallBackIOS::GetChannel()
{
    Channel* channel = ChannelManager::GetInstance()->GetChannel();
    // The && binds before the ?:, so a channel with another main id comes out as null, just like
    // no channel.
    return channel && channel->GetMainChannelId() == LumoChannel::kLumoMainChannelId ? channel : nullptr;
}

bool LumoSDKCallBackIOS::implements(Callback callback) const
{
    // A callback left out of this list answers false even if it is overridden, so a new override
    // needs its case here too.
    switch (callback) {
    case kLoginCallBack:
    case kQuickLogCallBack:
    case kLogOutCallBack:
    case kAlipayCallBack:
    case kUPPayPluginResult:
    case kCancelUpdateCallBack:
    case kSetOnlySupportIPhone:
        return true;
    default:
        return false;
    }
}

void LumoSDKCallBackIOS::loginCallBack(const char* token)
{
    OnLogin(token);
}

void LumoSDKCallBackIOS::quickLogCallBack(const char* token)
{
    OnLogin(token);
}

void LumoSDKCallBackIOS::OnLogin(const char* token)
{
    Channel* channel = GetChannel();
    if (!channel) {
        ember::EMLog("SDK Login Without Channel.");
        return;
    }
    // Token and flag are set before the notification goes out, so its observers find both in
    // place.
    channel->SetSDKToken(token);
    channel->SetLoggedIn(true);
    ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification("on_sdk_login_success");
}

void LumoSDKCallBackIOS::logOutCallBack(const char*)
{
    // The user is gone (the flag goes with the SDK's answer whatever the game's state); a running
    // game starts over.
    if (Channel* channel = ChannelManager::GetInstance()->GetChannel()) {
        channel->SetLoggedIn(false);
    }
    if (GameMain::HasInstance()) {
        GameMain::GetInstance()->OnChannelLogout();
    }
}

void LumoSDKCallBackIOS::alipayCallBack(int result)
{
    // Success is 1 here but 0 in UPPayPluginResult.
    if (result == 1) {
        ReportPayment();
    }
}

void LumoSDKCallBackIOS::UPPayPluginResult(int result)
{
    if (result == 0) {
        ReportPayment();
    }
}

void LumoSDKCallBackIOS::ReportPayment()
{
    Channel* channel = GetChannel();
    if (!channel) {
        return;
    }
    RechargeData* recharge = DynamicData::GetInstance()->GetData<RechargeData>();
    // Price and gold come from the recharge table by the channel's pay product, since the
    // callbacks carry only a result code.
    const RechargeItem* item = recharge ? recharge->FindRechargeItem(channel->GetPayProduct()) : nullptr;
    if (item) {
        channel->ReportPay(static_cast<double>(item->rechargePrice), item->goldAmount);
    }
}
