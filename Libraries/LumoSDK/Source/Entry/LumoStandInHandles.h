// The account logic, the update check and the payment logic as the entry reaches them, until their
// own code lands: each records its calls in order. Two answer as the real ones do, a frame later on
// the director's scheduler: the login view stands in for a login (the stand-in session token reaches
// the game through callBackGame), and a logout of type "0" tells the delegate. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "EMObject.h"
#include "LumoUserMsg.h"

class LumoPaymentApplyInfoEnt;
class LumoTarget;

class LumoUserHandle : public ember::EMObject
{
public:
    // The token the login view's stand-in hands the game.
    static const char* const kStandInToken;

    static void showUserView();
    static void requestUserListWithTarget();
    static void setUpUser();
    static void requestWithLastUser(LumoTarget* target, const std::string& action);
    static void requestUserLogOut(LumoTarget* target, const std::string& action, const std::string& type);
    static void showStateGame(const std::string& state);
    static void setISShowForgetGamePwd(bool show);
    static void setIsSendSMS(bool send);
    static void showMsgViewWithMsg(const LumoUserMsg& msg);
    static void showLogSubidView(const LumoUserMsg& msg);
    static void showLogGamePwdV(const LumoUserMsg& msg);
    // Closes the SDK window and hands the login token (content "token_key") to the game.
    static void callBackGame();

    static const std::vector<std::string>& calls();
    // Ends pending answers and forgets the calls (tests; process end).
    static void purge();

private:
    static LumoUserHandle* shared();
    void update(float dt) override;
    std::vector<std::string> m_calls;
    bool m_loginPending = false;
    bool m_logOutPending = false;
    LumoTarget* m_logOutTarget = nullptr;
    std::string m_logOutAction;
    bool m_scheduled = false;
};

class LumoUpdateHandle
{
public:
    static void requestCheckUpdate(LumoTarget* target, const std::string& action);
    // A stand-alone check that ends without updating: the delegate hears cancelUpdateCallBack.
    static void cancelUpdate();
    static std::vector<std::string>& calls();
};

class LumoPaymentHandle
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

    static void showPaymentWith(LumoPaymentApplyInfoEnt* order);
    static void checkDealseq(const std::string& dealseq, const std::string& game, const std::string& md5Key);
    static std::vector<PayRequest>& payRequests();
    static std::vector<std::string>& calls();
};
