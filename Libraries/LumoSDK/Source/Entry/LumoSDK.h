// The game's one door into the channel SDK: the shell's channel takes the singleton, sets the log
// option and the delegate, and asks for the login view, the account settings, a logout and a
// payment. The first instance sends the start reports and follows the application's foreground and
// background changes; the handle behind it is made (and the local database prepared) on the first
// operation that needs it. The delegate is not retained. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "EMObject.h"
#include "LumoSDKDelegate.h"
#include "LumoPaymentHandle.h"

namespace ember {
class NSNotification;
}
class LumoSDKHandle;

class LumoSDK : public ember::EMObject
{
public:
    static LumoSDK* instance();
    // Drops the singleton and the SDK's window (tests; process end).
    static void purge();
    // Calls the delegate when one is set and it answers the callback; otherwise nothing.
    static void tellDelegate(LumoSDKDelegate::Callback callback, const std::function<void(LumoSDKDelegate*)>& call);

    void setSdkdelegate(LumoSDKDelegate* delegate);
    LumoSDKDelegate* sdkdelegate() const { return m_delegate; }
    void changeLogOption(int option);
    void showUserView();
    void setUpUser();
    void logWithLastUser();
    void userBackToLog();
    void userLogOut();
    void checkUpdate();
    void showUpdate();
    void showStateGame(const char* state);
    void setISShowForgetGamePwd(bool show);
    void setISSendSMS(bool send);
    // Each element: ("name", "password").
    void gameLoginWithArray(const std::vector<std::pair<std::string, std::string>>& accounts);
    void showPayWith(const char* orderId, const char* fee, const char* game, const char* gameServer,
                     const char* subject, const char* md5Key, const char* userId, const char* appScheme);
    void checkDealseq(const char* dealseq, const char* game, const char* md5Key);
    // True when the URL's host is exactly "safepay"; false for none.
    static bool alipayCheckURL(const char* url);
    void setOnlySupportIPhone(bool only);
    void willEnterForeground(ember::NSNotification* notice);
    void didEnterBackground(ember::NSNotification* notice);

    // The handle, when an operation made it (tests).
    LumoSDKHandle* existingHandle() const { return m_handle; }

private:
    LumoSDK() = default;
    ~LumoSDK() override;
    void start();
    LumoSDKHandle* handle();

    LumoSDKHandle* m_handle = nullptr;
    LumoSDKDelegate* m_delegate = nullptr;
};
