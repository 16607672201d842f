// The game's answer to the channel SDK: login tokens go to the channel (and "on_sdk_login_success"
// is posted), a logout restarts the game, a finished payment is reported to analytics. The token is
// never logged. One shared instance, made on demand. Main thread only.
#pragma once

#include "EMObject.h"
#include "LumoSDKDelegate.h"

class Channel;

class LumoSDKCallBackIOS : public ember::EMObject, public LumoSDKDelegate
{
public:
    static LumoSDKCallBackIOS* GetInstance();
    static void ReleaseInstance();
    // The managed channel when it is the channel's own (main channel id 6), else null.
    static Channel* GetChannel();

    // The seven callbacks the game answers; the SDK skips the rest.
    bool implements(Callback callback) const override;
    void loginCallBack(const char* token) override;
    void quickLogCallBack(const char* token) override;
    void logOutCallBack(const char* subAccountId) override;
    void alipayCallBack(int result) override;
    void UPPayPluginResult(int result) override;
    void cancelUpdateCallBack() override {}
    void setOnlySupportIPhone(bool only) override {}

private:
    void OnLogin(const char* token);
    void ReportPayment();
};
