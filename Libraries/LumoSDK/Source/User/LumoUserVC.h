// The account view controller as the account logic reaches it, until the account views land: it
// records what it is asked to show and keeps the user dictionary, the user and game lists, the back
// stack and the login type. Asked for the login view it logs in as this device's guest (the quick
// login) and, on success, finishes the login towards the game on the next frame, so the game's road
// still reaches its servers with a token the user server issued. Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LumoBaseWindow.h"
#include "LumoTarget.h"
#include "LumoUserListEnt.h"
#include "LumoUserMsg.h"
#include "UIWindow.h"

class LumoVDataCacheEnt;

class LumoUserVC : public ember::UIViewController, public LumoContainerHolder
{
public:
    static LumoUserVC* create();
    ~LumoUserVC() override;

    LumoContainerV* vContainer() const override { return m_vContainer; }

    void showLoginViewWithTransitionType(int type);
    void showSetUpUserView(int type);
    void showMsgViewWithMsg(const LumoUserMsg& msg);
    void showLogSubidView(const LumoUserMsg& msg);
    void showLogGamePwdV(const LumoUserMsg& msg);
    void showGameErro(const std::string& text);
    void showGameAlertV();

    void setUserArray(const std::optional<std::vector<LumoUserListEnt>>& list) { m_userArray = list; }
    const std::optional<std::vector<LumoUserListEnt>>& userArray() const { return m_userArray; }
    void setGameArray(const std::vector<LumoUserListEnt>& list) { m_gameArray = list; }
    const std::vector<LumoUserListEnt>& gameArray() const { return m_gameArray; }
    std::map<std::string, std::string>& userMsg() { return m_userMsg; }
    LumoVDataCacheEnt* backVDateCache() const { return m_backVDateCache; }
    int logInType() const { return m_logInType; }
    void setLogInType(int type) { m_logInType = type; }

    // What was shown, in order ("showLoginViewWithTransitionType:0", "showLogSubidView" ...).
    const std::vector<std::string>& shown() const { return m_shown; }
    // The last record a show operation got.
    const std::optional<LumoUserMsg>& lastMsg() const { return m_lastMsg; }
    // Whether the login view's stand-in logs in by itself (on by default; tests turn it off).
    static void setAutoLogin(bool on);

    // The input checks of the account views: the message for the field, or nothing when the text
    // passes. Patterns match the whole text; lengths count UTF-16 units, as the text fields do.
    static std::optional<std::string> checkName(const std::string& name);
    static std::optional<std::string> checkPwd(const std::string& password);
    // An invite code: letters, digits and underscores, not starting with "_", at most 32.
    static std::optional<std::string> checkInviteCode(const std::string& code);
    // A new password as the password change sends it: after checkPwd, refused when it holds a
    // character that would split or be decoded in the request body ("&", "=", "%", "+").
    static std::optional<std::string> checkNewPwd(const std::string& password);

private:
    LumoUserVC() = default;
    void appeared(const std::string& what);

    // The completion target of the stand-in's quick login (holds no reference to the controller).
    class Answer : public LumoTarget
    {
    public:
        Answer();
    };

    LumoContainerV* m_vContainer = nullptr;
    LumoVDataCacheEnt* m_backVDateCache = nullptr;
    std::optional<std::vector<LumoUserListEnt>> m_userArray;
    std::vector<LumoUserListEnt> m_gameArray;
    std::map<std::string, std::string> m_userMsg;
    int m_logInType = 0;
    std::vector<std::string> m_shown;
    std::optional<LumoUserMsg> m_lastMsg;
};
