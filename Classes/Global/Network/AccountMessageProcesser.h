// The account requests of the login road: login with account and password (300), registration
// (200) and login with the channel SDK's session token (207). Each shows its waiting window and
// sends one fixed body. The replies and the rest of the road come with the connection road; the
// processer keeps nothing (the values live in LoginState). Main thread only.
#pragma once

#include <cstdint>

#include "IMessageProcesser.h"

class AccountMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRegisterType = 200;
    static constexpr uint16_t kSDKLoginType = 207;
    static constexpr uint16_t kLoginType = 300;
    static constexpr int32_t kRegisterSize = 292;
    static constexpr int32_t kSDKLoginSize = 160;
    static constexpr int32_t kLoginSize = 272;
    // Account, password and token travel as char[128] with their terminating 0.
    static constexpr uint32_t kTextSize = 128;

    // Each answers whether the request was queued.
    bool RequestLogin(const char* account, const char* password, uint32_t mainChannelId, uint32_t subChannelId,
                      uint32_t deviceType);
    bool RequestRegister(const char* account, const char* password, uint32_t mainChannelId, uint32_t subChannelId,
                         uint32_t deviceType);
    bool RequestSDKLogin(const char* token, uint32_t mainChannelId, uint32_t subChannelId, uint32_t deviceType);
};
