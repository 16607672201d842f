// The channel SDK's account logic against the user server: the encrypted SDK data of every request,
// the passport, last-user and quick logins, the sub-account choice and the game accounts, the
// account window's entry states, the device's user list, the three logouts, registration, phone
// and password operations, and the hand-over of the login token to the game. Class operations only.
// Threads: the passport login and the ordinary sub-login run their synchronous requests on the
// global queue and queue every delivery to the main queue; everything else is the main thread's.
// The content dictionary is locked per access; the database opens a connection per statement.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "LumoUserMsg.h"

class LumoTarget;
class LumoUserVC;

class LumoUserHandle
{
public:
    using Params = std::map<std::string, std::string>;

    // --- protocol ---
    // The user server's address of an action ("" without settings).
    static std::string actionUrl(const std::string& action);
    // The common values, the own ones laid over them, as the canonical plain text (not encrypted).
    static std::string makePlainSDKData(const Params& own);
    // The body: the plain text DES-encrypted under the SDK data key, Base64; nothing when it cannot be.
    static std::optional<std::string> makeSDKData(const Params& own);
    static LumoUserMsg errorBackMsg(const std::string& msg, const std::string& code);
    // The stored token of "userlog_name", else of "user_name".
    static std::optional<std::string> storedToken();
    // Posts the SDK data asynchronously; the generic reply handler answers the target.
    static void requestUserWithData(const Params& own, LumoTarget* target, const std::string& action,
                                    const std::string& url);
    // The generic reply handler's result for the reply bytes (or none).
    static LumoUserMsg genericResult(const std::optional<std::string>& reply);
    // Delivers the record to the target's action on the main queue (the target held until then).
    static void deliver(LumoTarget* target, const std::string& action, const LumoUserMsg& msg);

    // --- logins ---
    static void request4182Log(LumoTarget* target, const std::string& action, const std::string& username,
                               const std::optional<std::string>& password);
    static void requestWithLastUser(LumoTarget* target, const std::string& action);
    static void requestQuickLog(LumoTarget* target, const std::string& action);
    static LumoUserMsg requestSubList(const std::optional<std::string>& sdkData);
    static LumoUserMsg requestSubLog(const std::optional<std::string>& sdkData);
    static void saveMsgWithType(int type, const LumoValue& reply);
    static void callBackGame();
    static void callBackGameSuccess();
    static bool isQuickLogin();

    // --- account window entry, user list and logout ---
    static void showUserView();
    static void setUpUser();
    static void backTolog();
    static void showMsgViewWithMsg(const LumoUserMsg& msg);
    static void showLogSubidView(const LumoUserMsg& msg);
    static void showLogGamePwdV(const LumoUserMsg& msg);
    static void closeSDK();
    static void requestUserListWithTarget();
    static void saveUserList(const std::vector<std::string>& names);
    static void deleteUserDataBase(const std::string& name);
    static void requestUserLogOut(LumoTarget* target, const std::string& action, const std::string& type);
    static void callBackLogOut();
    static bool checkISShowQuick();
    static std::string getUserName();
    static bool isShowbtnOption();
    static void setIsSendSMS(bool send);
    static bool isShowSendSMS();
    static void logSendSMSCallback(const std::string& value);

    // --- sub-accounts and game accounts ---
    static std::vector<std::string> makeSubArray(const LumoValue& list);
    static bool checkISShowSubId();
    static void saveSubidSign();
    static void removeSubidSign();
    static void changeSubSign();
    static void requestSubIDList(LumoTarget* target, const std::string& action);
    static void requestServSubLog(const LumoValue& data, size_t index, LumoTarget* target,
                                  const std::string& action);
    static void callGameNameBackGame(const std::string& name, const std::string& password);
    static void callBackForgetGamePwd();
    static void setISShowForgetGamePwd(bool show);
    static bool isShowForgetGamePwd();
    static void gameLogReferAccount(const std::string& username, const std::string& password,
                                    const std::string& subtype, LumoTarget* target, const std::string& action);
    static LumoUserMsg isGameBind4182NO(const std::optional<std::string>& sdkData);
    static void showStateGame(const std::string& state);
    static void saveGamePwd(const std::string& password);

    // --- registration, phones and passwords ---
    // An upgrade ("1") also sends the trial's login token that the last quick login kept, by which
    // the server finds the trial; a registered upgrade drops it.
    static void requestRegist(LumoTarget* target, const std::string& action, const std::string& name,
                              const std::string& password, const std::string& isUpgrade,
                              const std::string& invitecode);
    static void requestCheckUserName(LumoTarget* target, const std::string& action, const std::string& username);
    static void requestCheckVistorExist(LumoTarget* target, const std::string& action);
    static void requestSendCode(LumoTarget* target, const std::string& action, const std::string& phone,
                                const std::string& act);
    static void requestBind(LumoTarget* target, const std::string& action, const std::string& phone,
                            const std::string& verifyCode, int type);
    static void requestFindUserName(LumoTarget* target, const std::string& action, const std::string& phone);
    static void requestFindPassword(LumoTarget* target, const std::string& action, const std::string& phone,
                                    const std::string& verifyCode);
    static void requestcheckPassword(LumoTarget* target, const std::string& action, const std::string& phone,
                                     const std::string& verifyCode, const std::string& act);
    static void requestResetPwd(LumoTarget* target, const std::string& action, const std::string& phone,
                                const std::string& newPwd);
    static void requestChangePwd(LumoTarget* target, const std::string& action, const std::string& password,
                                 const std::string& newPassword);
    static std::string getbindPhoeText();
    static void changeTelbindedStatus(const std::string& status);

    // The marker files in Library ("" without a Library folder).
    static std::string markerPath(const std::string& name);

    // The logins and game-account flows still running on the global queue (tests; process end).
    static int backgroundFlows();

private:
    // The root controller when it is the account view controller, else a new one made the root.
    static LumoUserVC* rootOrNewController(bool reuse);
    static void fillLoginController(LumoUserVC* vc);
    static void passportLoginOnQueue(LumoTarget* target, const std::string& action, const std::string& lowerName,
                                     const std::optional<std::string>& sdkData);
};
