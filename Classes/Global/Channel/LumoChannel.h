// The build's channel (main channel id 6): login and registration with account and password
// against the game's login server, login with the channel SDK's token, payments that the game
// server orders and the channel SDK carries out, the two start logos and the SDK's own views.
// Main thread only.
#pragma once

#include "Channel.h"

class LumoChannel : public Channel
{
public:
    // The channel's main channel id: only with it does the channel SDK start.
    static constexpr int32_t kLumoMainChannelId = 6;
    // The game id the channel SDK knows the game by.
    static constexpr const char* kSDKGameId = "7326";
    // The largest payment page address.
    static constexpr size_t kPayURLSize = 500;

    bool QuickLogin() override { return true; }
    bool Login(const char* account, const char* password) override;
    bool Register(const char* account, const char* password) override;
    bool SDKLogin() override;
    bool Pay(uint32_t productId) override;
    bool OpenURL(const char* url) override { return false; }
    bool RequestPayOrder() override;
    bool PayWithOrder() override;
    bool GetPayURL(std::string& out, uint32_t productId) override;
    bool ShowLogo(ember::EMNode* node, const char* logoFile) override;
    void CollectLogos() override;
    void InitSDK() override;
    void ShowUserCenter() override;
    void Logout() override;
    void ShowAccountSettings() override;

private:
    // Checks the input, remembers it and sends the login (true) or registration (false) request.
    bool SendAccountRequest(const char* account, const char* password, bool login);
};
