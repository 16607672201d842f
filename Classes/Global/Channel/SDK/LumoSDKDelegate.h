// What the channel SDK tells the game: login tokens, the end of a logout, payment results and the
// end of an update check. Every operation is optional; the defaults do nothing. Main thread only.
#pragma once

class LumoSDKDelegate
{
public:
    virtual ~LumoSDKDelegate() = default;

    // The login token (never to be logged).
    virtual void loginCallBack(const char* token) {}
    virtual void quickLogCallBack(const char* token) {}
    // The sub-account id of the user that logged out.
    virtual void logOutCallBack(const char* subAccountId) {}
    // 1 when the wallet payment was made.
    virtual void alipayCallBack(int result) {}
    // 0 paid, 1 failed, 2 cancelled, 3 other.
    virtual void UPPayPluginResult(int result) {}
    virtual void cancelUpdateCallBack() {}
    virtual void setOnlySupportIPhone(bool only) {}
};
