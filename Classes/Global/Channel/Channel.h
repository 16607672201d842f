// Everything that depends on the distribution channel the build is made for: its identity (main
// and sub channel id from "channel.plist", the game id, the application's version), login and
// registration, how a purchase is paid, the start logos, the channel's own account views, and the
// table of screen factories registered at start. This base holds the state and the defaults; the
// build's channel overrides what is particular to it. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EMObject.h"
#include "GameStatusDelegate.h"

namespace ember { class EMNode; }

class Channel : public ember::EMObject, public GameStatusDelegate
{
public:
    // The game id the server list request sends first.
    static constexpr int32_t kGameId = 10001;

    Channel() = default;
    ~Channel() override = default;

    void OnGameEnterBackground() override { OnEnterBackground(); }
    void OnGameEnterForeground() override { OnEnterForeground(); }
    void OnGameReserved() override {}
    void OnGameRestart() override { RestartGame(); }

    virtual void ShowLaunchScene();
    virtual void ExitGame();
    virtual void OnEnterBackground() {}
    virtual void OnEnterForeground() {}
    virtual void OnSpareEvent() {}
    virtual bool QuickLogin() { return true; }
    virtual bool ReLogin() { return true; }
    virtual bool Login(const char* account, const char* password) { return true; }
    virtual bool Register(const char* account, const char* password) { return true; }
    virtual bool SDKLogin() { return true; }
    // The web payment page.
    virtual bool Pay(uint32_t productId);
    // http and https addresses only, in the desktop's browser.
    virtual bool OpenURL(const char* url);
    virtual bool RequestPayOrder() { return false; }
    virtual bool PayWithOrder() { return false; }
    virtual bool GetPayURL(std::string& out, uint32_t productId) { return true; }
    virtual bool Initialize();
    virtual void SetSpareText(const char* text);
    virtual const char* GetSpareText() const { return m_spareText.c_str(); }
    virtual const char* GetAppVersionName() const { return m_appVersionName.c_str(); }
    // The channel key of the build's settings.
    virtual const char* GetChannelKey() const;
    virtual int32_t GetSpareValue() const { return 0; }
    virtual int32_t GetGameId() const { return kGameId; }
    virtual int32_t GetMainChannelId() const { return m_mainChannelId; }
    virtual int32_t GetSubChannelId() const { return m_subChannelId; }
    virtual int32_t GetAppVersionCode() const { return m_appVersionCode; }
    virtual bool ShowLogo(ember::EMNode* node, const char* logoFile) = 0;
    virtual void RegisterControllerFactories();
    virtual void CollectLogos() = 0;
    virtual void InitSDK() {}
    virtual void ShowUserCenter() {}
    virtual void Logout() {}
    virtual void ShowAccountSettings() {}
    virtual void OnCharacterDataReceived() {}
    virtual std::string GetSDKToken() const { return m_sdkToken; }
    virtual bool IsLoggedIn() const { return m_loggedIn; }

    // Fades the running scene out into a new entrance scene; false outside the game's scenes.
    bool RestartGame();

    std::vector<std::string>& GetLogoList() { return m_logoList; }
    bool IsSDKInited() const { return m_sdkInited; }
    void SetSDKInited(bool on) { m_sdkInited = on; }
    void SetSDKToken(const char* token) { m_sdkToken = token ? token : ""; }
    void SetLoggedIn(bool on) { m_loggedIn = on; }
    void SetOrderId(const std::string& orderId) { m_orderId = orderId; }
    const std::string& GetOrderId() const { return m_orderId; }
    void SetPayBusy(bool on) { m_payBusy = on; }
    bool IsPayBusy() const { return m_payBusy; }
    void SetPayProduct(uint32_t productId) { m_payProduct = productId; }
    uint32_t GetPayProduct() const { return m_payProduct; }
    // The payment to analytics: the price as cash, source 1, the coins.
    void ReportPay(double cash, uint32_t coin);

    // "1.2.3" as 1002003: each part a thousand times the one to its right, 32-bit wrapping.
    static int32_t ParseVersionCode(const char* text);

protected:
    // Steps 2 to 4 of Initialize: the channel ids from the file's first element ("A.B") and the
    // version; false (nothing changed) for a missing file, no element or not two parts.
    bool ReadChannelFile();

    std::vector<std::string> m_logoList;
    std::string m_spareText;
    std::string m_appVersionName;
    std::string m_sdkToken;
    int32_t m_mainChannelId = 0;
    int32_t m_subChannelId = 0;
    int32_t m_appVersionCode = 0;
    bool m_sdkInited = false;
    bool m_loggedIn = false;
    std::string m_orderId;
    bool m_payBusy = false;
    uint32_t m_payProduct = 0;
};
