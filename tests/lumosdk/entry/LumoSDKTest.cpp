// The SDK's entry: the handle made (and the database prepared) on first use, the log option, the
// update check consumed once, logouts and logins answered a frame later through the delegate (only
// the callbacks it implements), the game's account list, the last-user login's completion, the
// wallet URL test and the foreground and background records. What each call did is read where it
// lands: the requests at the loopback servers, the account screen in the SDK's window, the waiting
// text, the callbacks the game hears and the values kept.
#include "../user/LumoUserFixture.h"

#include <chrono>
#include <thread>

#include "DESUtils.h"
#include "HttpPeer.h"
#include "LumoActionAlertV.h"
#include "LumoAlertView.h"
#include "LumoBaseWindow.h"
#include "LumoHandleDataBase.h"
#include "LumoLoginV.h"
#include "LumoSDKHandle.h"
#include "LumoPaymentHandle.h"
#include "LumoUserVC.h"
#include "NSNotificationCenter.h"
#include "UIKitDispatch.h"

using lumotest::LumoKitTest;

namespace {

// Records every callback it hears; answers those it is built with.
class Recorder : public LumoSDKDelegate
{
public:
    explicit Recorder(bool answersAll) : m_all(answersAll) {}
    bool implements(Callback) const override { return m_all; }
    void loginCallBack(const char* token) override { heard.push_back(std::string("login:") + token); }
    void quickLogCallBack(const char* token) override { heard.push_back(std::string("quick:") + token); }
    void logOutCallBack(const char* sub) override { heard.push_back(std::string("logout:") + sub); }
    void cancelUpdateCallBack() override { heard.push_back("cancelUpdate"); }
    std::vector<std::string> heard;

private:
    bool m_all;
};

} // namespace

class LumoSDKTest : public LumoKitTest
{
protected:
    void SetUp() override
    {
        LumoKitTest::SetUp();
        ember::UIKitRunLoop::install();
    }
    void TearDown() override
    {
        LumoBaseWindow::purge();
        LumoKitTest::TearDown();
    }
    // The user, update and message servers on a loopback peer: every user action is answered with
    // the reply, or hung up on without one (as are update checks and message queries): the request
    // arrives, no reply comes back.
    void serve(HttpPeer& peer, const std::string& userReply = std::string())
    {
        HttpPeer::Answer a;
        a.body = userReply;
        a.hangUp = userReply.empty();
        peer.answer("/user/index.php", a);
        HttpPeer::Answer none;
        none.hangUp = true;
        peer.answer("/lumosdk", none);
        peer.answer("/sysmsg/sdkway", none);
        std::string path = m_dir + "config/heroclient/lumo_sdk.plist";
        std::filesystem::remove(path);
        std::ofstream(path) << lumotest::SettingsText(
            { { "UserServer", peer.url("/user/") }, { "SDKServer", peer.url("/") }, { "MessageServer", peer.url("/") } });
        ::chmod(path.c_str(), 0600);
        LumoSettings::reload();
    }
    // Waits (no frames: nothing completes meanwhile) until the peer has had the requests.
    static bool arrived(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2500 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    }
    static size_t updateChecks(const HttpPeer& peer)
    {
        size_t n = 0;
        for (auto& r : peer.requests())
            n += r.path == "/lumosdk";
        return n;
    }
    static size_t userLists(const HttpPeer& peer)
    {
        return lumotest::CountOf(lumotest::UserActions(peer), "GetUserNameListByDevice");
    }
    // The message queries of the area ("6": the one after a login).
    static size_t messageQueries(const HttpPeer& peer, const std::string& area)
    {
        size_t n = 0;
        for (auto& r : peer.requests())
            n += r.path == "/sysmsg/sdkway" && lumotest::Fields(r.body)["msg_area"] == area;
        return n;
    }
    // The decrypted values of each logout sent.
    static std::vector<std::map<std::string, std::string>> logouts(const HttpPeer& peer)
    {
        std::vector<std::map<std::string, std::string>> out;
        for (auto& r : peer.requests())
            if (r.path == "/user/index.php?r=user/logout")
                out.push_back(lumotest::Fields(lumotest::EvpDecrypt(r.body)));
        return out;
    }
    // The SDK window's waiting text ("" when none shows).
    static std::string waiting()
    {
        LumoAlertView* alert = LumoBaseWindow::instance()->customAlertView();
        return alert && !alert->isHidden() ? alert->label()->text() : std::string();
    }
    // A player presses Quick play on the login view, then the trial notice's "下次再说".
    bool quickPlayThroughTheViews()
    {
        LumoUserVC* vc = nullptr;
        if (!until([&] {
                vc = dynamic_cast<LumoUserVC*>(LumoBaseWindow::instance()->rootViewController());
                return vc && vc->vLogin() && vc->vLogin()->window();
            }))
            return false;
        vc->vLogin()->btnQuickPlay()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        if (!until([&] { return vc->vAlert() != nullptr; }))
            return false;
        if (vc->vAlert()->btnLeft()->title() != "下次再说")
            return false;
        vc->vAlert()->btnLeft()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        return true;
    }
    // Frames until the condition holds, bounded (the replies come over loopback).
    bool until(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2500; ++i) {
            frames();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    LumoSDK* sdk() { return LumoSDK::instance(); }
    std::string Db() const { return m_dir + "docs/Lumo_manage.sqlite"; }
};

TEST_F(LumoSDKTest, TheHandleAndTheDatabaseComeWithTheFirstOperation)
{
    LumoSDK* s = sdk();
    EXPECT_EQ(nullptr, s->existingHandle());
    EXPECT_FALSE(std::filesystem::exists(Db()));
    s->setUpUser();
    LumoSDKHandle* handle = s->existingHandle();
    ASSERT_NE(nullptr, handle);
    EXPECT_TRUE(std::filesystem::exists(Db()));
    // Nobody is logged in: the account settings do not open.
    EXPECT_EQ("closed", lumotest::ShownAccountView());
    // Start-up: the installer clean-up ran, the statistics file holds the start.
    EXPECT_TRUE(std::filesystem::exists(m_dir + "docs/TimeStatistics.txt"));
    // A sub-account logged in: the same handle opens them in the SDK's window.
    LumoContentInfo::getContentIfo().set("sub_guid", std::string("sub-1"));
    s->setUpUser();
    EXPECT_EQ(handle, s->existingHandle());
    EXPECT_EQ("account settings", lumotest::ShownAccountView());
}

TEST_F(LumoSDKTest, LogOptionIsZeroOnlyForOne)
{
    const struct
    {
        int option;
        const char* content;
    } cases[] = { { 1, "0" }, { 0, "1" }, { 2, "1" }, { -1, "1" } };
    for (const auto& c : cases) {
        sdk()->changeLogOption(c.option);
        EXPECT_EQ(c.content, LumoContentInfo::getContentIfo().text("option")) << c.option;
    }
}

TEST_F(LumoSDKTest, AStandAloneUpdateCheckSuppressesExactlyOneAutomaticCheck)
{
    HttpPeer peer;
    serve(peer);
    // A check shows its waiting text at once (no frame passes until the end, so no reply is handled
    // before it) and sends its request; the login view's user list shows "请稍后" before it.
    const std::string checking = "检查更新中...";
    sdk()->checkUpdate();
    EXPECT_EQ("0", LumoContentInfo::getContentIfo().text("singe"));
    EXPECT_TRUE(sdk()->existingHandle()->isCheckUpdate());
    EXPECT_EQ(checking, waiting());
    ASSERT_TRUE(arrived([&] { return updateChecks(peer) == 1; }));
    sdk()->showUserView();
    EXPECT_FALSE(sdk()->existingHandle()->isCheckUpdate());
    // The login view opens and asks for the device's users; no check follows.
    EXPECT_EQ("login", lumotest::ShownAccountView());
    EXPECT_EQ("请稍后", waiting());
    ASSERT_TRUE(arrived([&] { return userLists(peer) == 1; }));
    sdk()->showUserView();
    EXPECT_EQ("login", lumotest::ShownAccountView());
    EXPECT_EQ(checking, waiting());
    ASSERT_TRUE(arrived([&] { return updateChecks(peer) == 2 && userLists(peer) == 2; }));

    // The last-user login: with a pending stand-alone check it logs in at once, else the check leads.
    LumoBaseWindow::instance()->close();
    sdk()->showUpdate();
    EXPECT_EQ("no account view", lumotest::ShownAccountView());
    ASSERT_TRUE(arrived([&] { return updateChecks(peer) == 3; }));
    sdk()->logWithLastUser();
    // No stored user: the completion gets "-1" at once and the login view opens, asking for the
    // device's users; no check goes out.
    EXPECT_EQ("login", lumotest::ShownAccountView());
    EXPECT_EQ("请稍后", waiting());
    ASSERT_TRUE(arrived([&] { return userLists(peer) == 3; }));
    EXPECT_EQ("0", LumoContentInfo::getContentIfo().text("logWithLastUser"));
    const uint32_t held = sdk()->existingHandle()->retainCount();
    sdk()->logWithLastUser();
    // The check leads, holding the handle for its completion.
    EXPECT_EQ(checking, waiting());
    ASSERT_TRUE(arrived([&] { return updateChecks(peer) == 4; }));
    // Nothing answers on the SDK server: the check ends, letting the handle go, without logging in
    // (the window closes and no login view reopens it).
    EXPECT_EQ(held + 1, sdk()->existingHandle()->retainCount());
    ASSERT_TRUE(until([&] { return sdk()->existingHandle()->retainCount() == held; }));
    EXPECT_FALSE(LumoContentInfo::getContentIfo().has("logWithLastUser"));
    EXPECT_EQ("closed", lumotest::ShownAccountView());
    EXPECT_EQ(4u, updateChecks(peer));
    EXPECT_EQ(3u, userLists(peer));
}

TEST_F(LumoSDKTest, QuickPlayOnTheLoginViewLogsInAsTheGuestAndHandsOverTheToken)
{
    HttpPeer peer;
    serve(peer, R"({"code":1,"data":{"guid":"g1","token_key":"tk-guest"}})");
    Recorder recorder(true);
    sdk()->setSdkdelegate(&recorder);
    sdk()->showUserView();
    EXPECT_TRUE(recorder.heard.empty());
    ASSERT_TRUE(quickPlayThroughTheViews());
    ASSERT_TRUE(until([&] { return !recorder.heard.empty(); }));
    EXPECT_EQ(std::vector<std::string>{ "quick:tk-guest" }, recorder.heard);
    EXPECT_TRUE(LumoBaseWindow::instance()->isHidden());
    frames(3);
    EXPECT_EQ(1u, recorder.heard.size());
}

TEST_F(LumoSDKTest, LogoutsAnswerWhenTheRequestEnds)
{
    HttpPeer peer;
    serve(peer);
    Recorder recorder(true);
    sdk()->setSdkdelegate(&recorder);
    LumoContentInfo& content = LumoContentInfo::getContentIfo();
    content.set("sub_guid", std::string("sub-7"));
    sdk()->userLogOut();
    EXPECT_TRUE(recorder.heard.empty());
    // No user server answers: the logout still ends.
    ASSERT_TRUE(until([&] { return !recorder.heard.empty(); }));
    EXPECT_EQ(std::vector<std::string>{ "logout:sub-7" }, recorder.heard);
    ASSERT_EQ(1u, logouts(peer).size());
    EXPECT_EQ("sub-7", logouts(peer)[0]["user_guid"]);
    // Back to the login: the handle's logOutBack opens the login view, the game hears no logout.
    content.set("sub_guid", std::string("sub-8"));
    content.set("token_key", std::string("tk-8"));
    EXPECT_EQ("closed", lumotest::ShownAccountView());
    sdk()->userBackToLog();
    ASSERT_TRUE(until([&] { return lumotest::ShownAccountView() == "login"; }));
    EXPECT_EQ(1u, recorder.heard.size());
    ASSERT_EQ(2u, logouts(peer).size());
    EXPECT_EQ("sub-8", logouts(peer)[1]["user_guid"]);
    EXPECT_FALSE(content.has("token_key"));
}

TEST_F(LumoSDKTest, WithoutADelegateOrOneThatImplementsNothingNothingIsSent)
{
    HttpPeer peer;
    serve(peer, R"({"code":1,"data":{"guid":"g1","token_key":"tk-guest"}})");
    Recorder silent(false);
    LumoContentInfo& content = LumoContentInfo::getContentIfo();
    for (LumoSDKDelegate* d : { static_cast<LumoSDKDelegate*>(nullptr), static_cast<LumoSDKDelegate*>(&silent) }) {
        sdk()->setSdkdelegate(d);
        LumoBaseWindow::instance()->show();
        sdk()->showUserView();
        ASSERT_TRUE(quickPlayThroughTheViews());
        // The login still ends: the SDK window is closed (its account view gone with it).
        EXPECT_EQ("closed", lumotest::ShownAccountView());
        EXPECT_EQ(nullptr, LumoBaseWindow::instance()->rootViewController());
        ASSERT_TRUE(content.has("token_key"));
        // So does the logout: its reply forgets the login.
        sdk()->userLogOut();
        ASSERT_TRUE(until([&] { return !content.has("token_key"); }));
        LumoUpdateHandle::cancelUpdate();
    }
    EXPECT_TRUE(silent.heard.empty());
}

TEST_F(LumoSDKTest, TheGamesAccountListStaysInMemory)
{
    LumoContentInfo& content = LumoContentInfo::getContentIfo();
    sdk()->gameLoginWithArray({});
    auto list = content.get("gameArray");
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(std::get<std::vector<LumoUserListEnt>>(*list).empty());
    EXPECT_FALSE(content.has("gamename"));
    EXPECT_FALSE(content.has("password"));
    sdk()->gameLoginWithArray({ { "g1", "p1" }, { "g2", "p2" } });
    list = content.get("gameArray");
    EXPECT_EQ((std::vector<LumoUserListEnt>{ { "g1", "p1" }, { "g2", "p2" } }),
              std::get<std::vector<LumoUserListEnt>>(*list));
    EXPECT_EQ("g1", content.text("gamename"));
    EXPECT_EQ("p1", content.text("password"));
    // Nothing of it reaches the database.
    for (const auto& row : LumoHandleDataBase::getUserList())
        EXPECT_NE("g1", row.at("user_name"));
}

TEST_F(LumoSDKTest, LastUserLoginCompletion)
{
    Recorder recorder(true);
    sdk()->setSdkdelegate(&recorder);
    LumoSDKHandle* handle = (sdk()->setUpUser(), sdk()->existingHandle());
    LumoBaseWindow* window = LumoBaseWindow::instance();
    // Nothing: the waiting alert goes.
    window->displayCustomAlertViewForWatting("登录中...");
    EXPECT_TRUE(handle->performAction("logCallBack:", std::any()));
    EXPECT_TRUE(window->customAlertView()->isHidden());

    HttpPeer peer;
    serve(peer);
    struct Case
    {
        const char* name;
        LumoUserMsg msg;
        // The account screen the SDK's window shows after it.
        const char* shown;
    };
    LumoUserMsg failed;
    failed.code = "0";
    LumoUserMsg message;
    message.code = "1";
    message.isShowMessage = true;
    message.isShowSubView = true;
    LumoUserMsg sub;
    sub.code = "1";
    sub.isShowSubView = true;
    LumoUserMsg pwd;
    pwd.code = "1";
    pwd.isShowGamePwdView = true;
    LumoUserMsg plain;
    plain.code = "1";
    // A failure opens the login view, which asks for the device's users; straight in, the window
    // closes, the game hears the login and the after-login message query goes out.
    const Case cases[] = {
        { "failed", failed, "login" },
        { "message first", message, "message" },
        { "sub-accounts", sub, "sub-accounts" },
        { "game password", pwd, "game password" },
        { "straight in", plain, "closed" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t lists = userLists(peer), queries = messageQueries(peer, "6");
        const std::vector<std::string> heard = recorder.heard;
        window->displayCustomAlertViewForWatting("登录中...");
        handle->logCallBack(c.msg);
        EXPECT_EQ(c.shown, lumotest::ShownAccountView());
        EXPECT_EQ(c.msg.code == "1", window->customAlertView()->isHidden());
        std::vector<std::string> expected = heard;
        if (std::string(c.name) == "straight in")
            expected.push_back("login:");
        EXPECT_EQ(expected, recorder.heard);
        const bool asks = std::string(c.name) == "failed", query = std::string(c.name) == "straight in";
        EXPECT_TRUE(arrived([&] { return userLists(peer) == lists + (asks ? 1 : 0); }));
        EXPECT_TRUE(arrived([&] { return messageQueries(peer, "6") == queries + (query ? 1 : 0); }));
    }
    LumoContentInfo::getContentIfo().set("token_key", std::string("tok-last"));
    handle->logCallBack(plain);
    EXPECT_EQ("login:tok-last", recorder.heard.back());
}

TEST_F(LumoSDKTest, WalletUrlsAreRecognisedByTheirHostAlone)
{
    const struct
    {
        const char* url;
        bool safepay;
    } cases[] = {
        { "heroclient://safepay/?resultStatus=9000", true },
        { "heroclient://safepay", true },
        { "x://user@safepay:80/p", true },
        { "heroclient://SafePay/", false },
        { "heroclient://safepay.example/", false },
        { "heroclient://pay/safepay", false },
        { "safepay", false },
        { "", false },
        { nullptr, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.safepay, LumoSDK::alipayCheckURL(c.url)) << (c.url ? c.url : "(none)");
}

TEST_F(LumoSDKTest, ForegroundAndBackgroundKeepTheRunTimeRecord)
{
    sdk();
    const std::string path = m_dir + "docs/TimeStatistics.txt";
    const long start = DESUtils::nowSeconds();
    EXPECT_EQ(std::to_string(start), lumotest::ReadFile(path));
    frame(30);
    ember::NSNotificationCenter::defaultCenter()->postNotificationName(
        ember::UIApplicationDidEnterBackgroundNotification, nullptr);
    EXPECT_EQ(std::to_string(start) + "&" + std::to_string(start + 30), lumotest::ReadFile(path));
    frame(60);
    ember::NSNotificationCenter::defaultCenter()->postNotificationName(
        ember::UIApplicationWillEnterForegroundNotification, nullptr);
    EXPECT_EQ(std::to_string(start + 90), lumotest::ReadFile(path));
    sdk()->setOnlySupportIPhone(true);
    ember::UIDevice::currentDevice()->setModel("iPad2,1");
    EXPECT_EQ(1, LumoDeviceHandle::deviceType());
}
