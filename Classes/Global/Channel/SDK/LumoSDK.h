// The game's one door into the channel SDK. Until the SDK itself is part of this build, each entry
// the game calls records its arguments, and a logout answers the delegate on the next frame as the
// SDK does; tests play the SDK's other callbacks on the delegate. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "EMObject.h"
#include "LumoSDKDelegate.h"

class LumoSDK : public ember::EMObject
{
public:
    struct PayRequest
    {
        std::string orderId;
        std::string fee;
        std::string game;
        std::string gameServer;
        std::string subject;
        std::string md5Key;
        std::string userId;
        std::string appScheme;
    };

    // The SDK's shared entry, made on the first call.
    static LumoSDK* instance();
    // Drops the shared entry (process end; tests).
    static void purge();

    void changeLogOption(int option);
    // Not retained: the game keeps its delegate alive.
    void setSdkdelegate(LumoSDKDelegate* delegate);
    LumoSDKDelegate* sdkdelegate() const { return m_delegate; }
    void showUserView();
    void setUpUser();
    // The delegate hears logOutCallBack on the next frame.
    void userLogOut();
    void showPayWith(const char* orderId, const char* fee, const char* game, const char* gameServer,
                     const char* subject, const char* md5Key, const char* userId, const char* appScheme);

    // What the game asked, in order: "changeLogOption:1", "setSdkdelegate:", "showUserView", ...
    const std::vector<std::string>& GetCalls() const { return m_calls; }
    const std::vector<PayRequest>& GetPayRequests() const { return m_payRequests; }
    int GetLogOption() const { return m_logOption; }

private:
    LumoSDK() = default;
    ~LumoSDK() override;
    // Answers a pending logout, then stops.
    void update(float dt) override;

    LumoSDKDelegate* m_delegate = nullptr;
    std::vector<std::string> m_calls;
    std::vector<PayRequest> m_payRequests;
    int m_logOption = 0;
    bool m_logOutPending = false;
};
