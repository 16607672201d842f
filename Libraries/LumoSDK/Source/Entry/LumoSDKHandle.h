// The dispatcher behind the SDK's entry: turns each public operation into calls on the account
// logic, the update check and the payment logic. Made on the first operation that needs it, which
// prepares the local database. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "LumoTarget.h"
#include "LumoUserMsg.h"

class LumoSDKHandle : public LumoTarget
{
public:
    static LumoSDKHandle* create();

    void showUserView();
    void setUpuser();
    void checkUpdate();
    void logWithLastUser();
    void userBackToLog();
    void logOutBack();
    void userLogOut();
    void showStateGame(const std::string& state);
    void setISShowForgetGamePwd(bool show);
    void isSendSMS(bool send);
    // The completion of a last-user login (nothing, or its result).
    void logCallBack(const std::optional<LumoUserMsg>& result);
    void changeLogOption(int option);
    // Dictionaries of "name" and "password".
    void gameLoginWithName(const std::vector<std::pair<std::string, std::string>>& accounts);
    void showPayWith(const std::string& dealseq, const std::string& fee, const std::string& game,
                     const std::string& gamesvr, const std::string& subject, const std::string& md5Key,
                     const std::string& appScheme, const std::string& userId);
    void checkDealseq(const std::string& dealseq, const std::string& game, const std::string& md5Key);

    bool isCheckUpdate() const { return m_isCheckUpdate; }

private:
    LumoSDKHandle();
    bool m_isCheckUpdate = false;
};
