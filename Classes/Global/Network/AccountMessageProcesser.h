// The account part of the login road: login with account and password (300), registration (200),
// login with the channel SDK's session token (207), their replies (201, 301), and the request for
// the chosen game server's character server (304). A successful login is remembered in the local
// account store. The processer keeps nothing (the values live in LoginState). Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class CBufferResolve;

class AccountMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRegisterType = 200;
    static constexpr uint16_t kSDKLoginType = 207;
    static constexpr uint16_t kLoginType = 300;
    static constexpr uint16_t kCharacterServerAddressType = 304;
    static constexpr int32_t kRegisterSize = 292;
    static constexpr int32_t kSDKLoginSize = 160;
    static constexpr int32_t kLoginSize = 272;
    static constexpr int32_t kCharacterServerAddressSize = 140;
    static constexpr uint32_t kResultSuccess = 10000;
    // Account, password and token travel as char[128] with their terminating 0.
    static constexpr uint32_t kTextSize = 128;

    // Each answers whether the request was queued.
    bool RequestLogin(const char* account, const char* password, uint32_t mainChannelId, uint32_t subChannelId,
                      uint32_t deviceType);
    bool RequestRegister(const char* account, const char* password, uint32_t mainChannelId, uint32_t subChannelId,
                         uint32_t deviceType);
    bool RequestSDKLogin(const char* token, uint32_t mainChannelId, uint32_t subChannelId, uint32_t deviceType);
    // 304 from the login state: account name, the selected server's two carried words, account id.
    bool RequestCharacterServerAddress();

    // 201: a success logs in with the registered account.
    void OnRegisterResult(CBufferResolve& body);
    // 301: success needs 10000, an account id, an account key and a name.
    void OnLoginResult(CBufferResolve& body);
    void OnLoginSuccess(uint32_t accountId, uint64_t accountKey, const char* accountName);
    // The login state's account, password and selected server into the local account store.
    void RememberAccount();
};
