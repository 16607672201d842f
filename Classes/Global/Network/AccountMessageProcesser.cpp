#include "AccountMessageProcesser.h"

#include <cstring>

#include "GameHelper.h"
#include "Network.h"

namespace {

void PutU32(uint8_t* body, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        body[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

bool AccountMessageProcesser::RequestLogin(const char* account, const char* password, uint32_t mainChannelId,
                                           uint32_t subChannelId, uint32_t deviceType)
{
    ShowCommunicateWindow(kCommunicateLogin, kRequestTimeOut);
    uint8_t body[kLoginSize] = {};
    SafeStrCopy(reinterpret_cast<char*>(body), kTextSize, account);
    SafeStrCopy(reinterpret_cast<char*>(body + 128), kTextSize, password);
    PutU32(body, 256, mainChannelId);
    PutU32(body, 260, subChannelId);
    PutU32(body, 268, deviceType);
    return SendMessageEx(kLoginType, body, kLoginSize);
}

bool AccountMessageProcesser::RequestRegister(const char* account, const char* password, uint32_t mainChannelId,
                                              uint32_t subChannelId, uint32_t deviceType)
{
    ShowCommunicateWindow(kCommunicateRegister, kRequestTimeOut);
    uint8_t body[kRegisterSize] = {};
    SafeStrCopy(reinterpret_cast<char*>(body), kTextSize, account);
    SafeStrCopy(reinterpret_cast<char*>(body + 128), kTextSize, password);
    PutU32(body, 260, mainChannelId);
    PutU32(body, 264, subChannelId);
    PutU32(body, 272, deviceType);
    return SendMessageEx(kRegisterType, body, kRegisterSize);
}

bool AccountMessageProcesser::RequestSDKLogin(const char* token, uint32_t mainChannelId, uint32_t subChannelId,
                                              uint32_t deviceType)
{
    ShowCommunicateWindow(kCommunicateLogin, kRequestTimeOut);
    uint8_t body[kSDKLoginSize] = {};
    SafeStrCopy(reinterpret_cast<char*>(body), kTextSize, token);
    PutU32(body, 128, mainChannelId);
    PutU32(body, 132, subChannelId);
    PutU32(body, 140, deviceType);
    return SendMessageEx(kSDKLoginType, body, kSDKLoginSize);
}
