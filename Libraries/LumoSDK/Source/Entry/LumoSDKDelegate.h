// What the channel SDK tells the game: login tokens, the end of a logout, game-account logins,
// payment results and the end of an update check. Every operation is optional: the defaults do
// nothing, and the SDK asks `implements` before each call and skips the ones a delegate does not
// answer. Main thread only.
#pragma once

#include "LumoValue.h"

class LumoSDKDelegate
{
public:
    enum Callback
    {
        kLoginCallBack,
        kQuickLogCallBack,
        kLogOutCallBack,
        kGameLoginCallback,
        kGameLoginSuc,
        kCallBackForgetGamePwd,
        kLogSendSMSCallback,
        kCancelUpdateCallBack,
        kSetOnlySupportIPhone,
        kAlipayCallBack,
        kUPPayPluginResult,
        kAlipaysafeResult,
        kClosePayCallback,
        kBackCheckDel,
        kSubmitMobilePay,
    };

    virtual ~LumoSDKDelegate() = default;
    // Whether the delegate answers the callback; none by default.
    virtual bool implements(Callback callback) const { return false; }

    // The login token (never to be logged).
    virtual void loginCallBack(const char* token) {}
    virtual void quickLogCallBack(const char* token) {}
    // The sub-account id of the user that logged out.
    virtual void logOutCallBack(const char* subAccountId) {}
    virtual void gameLoginCallback(const char* name, const char* password) {}
    virtual void gameLoginSuc() {}
    virtual void callBackForgetGamePwd() {}
    virtual void logSendSMSCallback(const char* userName) {}
    virtual void cancelUpdateCallBack() {}
    virtual void setOnlySupportIPhone(bool only) {}
    // 1 when the wallet payment was made.
    virtual void alipayCallBack(int result) {}
    // 0 paid, 1 failed, 2 cancelled, 3 other.
    virtual void UPPayPluginResult(int result) {}
    // "success" or "failed".
    virtual void alipaysafeResult(const char* result) {}
    virtual void closePayCallback() {}
    // The parsed reply of a check-deal request that carried data.
    virtual void backCheckDel(const LumoValue& reply) {}
    // The player chose the carrier billing that the game carries out itself.
    virtual void submitMobilePay() {}
};
