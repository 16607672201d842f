// The SDK's entry: the handle made (and the database prepared) on first use, the log option, the
// update check consumed once, logouts and logins answered a frame later through the delegate (only
// the callbacks it implements), the game's account list, the last-user login's completion, the
// wallet URL test and the foreground and background records.
#include "../LumoKitFixture.h"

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
    // The user server on a loopback peer, answering every action with the reply.
    void serveUsers(HttpPeer& peer, const std::string& reply)
    {
        HttpPeer::Answer a;
        a.body = reply;
        peer.answer("/user/index.php", a);
        std::string path = m_dir + "config/heroclient/lumo_sdk.plist";
        std::filesystem::remove(path);
        std::ofstream(path) << lumotest::SettingsText({ { "UserServer", peer.url("/user/") } });
        ::chmod(path.c_str(), 0600);
        LumoSettings::reload();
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
    bool called(const std::string& call, size_t from = 0)
    {
        const auto& c = LumoUserHandle::calls();
        return std::find(c.begin() + static_cast<long>(std::min(from, c.size())), c.end(), call) != c.end();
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
    ASSERT_NE(nullptr, s->existingHandle());
    EXPECT_TRUE(std::filesystem::exists(Db()));
    EXPECT_EQ(std::vector<std::string>{ "setUpUser" }, LumoUserHandle::calls());
    // Start-up: the installer clean-up ran, the statistics file holds the start.
    EXPECT_TRUE(std::filesystem::exists(m_dir + "docs/TimeStatistics.txt"));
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
    sdk()->checkUpdate();
    EXPECT_EQ("0", LumoContentInfo::getContentIfo().text("singe"));
    EXPECT_TRUE(sdk()->existingHandle()->isCheckUpdate());
    sdk()->showUserView();
    EXPECT_FALSE(sdk()->existingHandle()->isCheckUpdate());
    EXPECT_EQ(std::vector<std::string>{ "requestCheckUpdate" }, LumoUpdateHandle::calls());
    sdk()->showUserView();
    EXPECT_EQ(2u, LumoUpdateHandle::calls().size());
    EXPECT_EQ((std::vector<std::string>{ "showUserView", "requestUserListWithTarget", "showUserView",
                                         "requestUserListWithTarget" }),
              LumoUserHandle::calls());

    // The last-user login: with a pending stand-alone check it logs in at once, else the check leads.
    sdk()->showUpdate();
    const size_t before = LumoUserHandle::calls().size();
    sdk()->logWithLastUser();
    // No stored user: the completion gets "-1" at once and the login view opens.
    EXPECT_EQ("requestWithLastUser:logCallBack:", LumoUserHandle::calls()[before]);
    EXPECT_TRUE(called("showUserView", before));
    EXPECT_EQ("0", LumoContentInfo::getContentIfo().text("logWithLastUser"));
    const uint32_t held = sdk()->existingHandle()->retainCount();
    sdk()->logWithLastUser();
    EXPECT_EQ("requestCheckUpdate:logCallBack:", LumoUpdateHandle::calls().back());
    // Nothing answers on the SDK server's port: the check ends, letting the handle go, without
    // logging in.
    EXPECT_EQ(held + 1, sdk()->existingHandle()->retainCount());
    ASSERT_TRUE(until([&] { return sdk()->existingHandle()->retainCount() == held; }));
    EXPECT_FALSE(LumoContentInfo::getContentIfo().has("logWithLastUser"));
}

TEST_F(LumoSDKTest, QuickPlayOnTheLoginViewLogsInAsTheGuestAndHandsOverTheToken)
{
    HttpPeer peer;
    serveUsers(peer, R"({"code":1,"data":{"guid":"g1","token_key":"tk-guest"}})");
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
    Recorder recorder(true);
    sdk()->setSdkdelegate(&recorder);
    LumoContentInfo::getContentIfo().set("sub_guid", std::string("sub-7"));
    sdk()->userLogOut();
    EXPECT_EQ("requestUserLogOut:0", LumoUserHandle::calls().back());
    EXPECT_TRUE(recorder.heard.empty());
    // No user server answers: the logout still ends.
    ASSERT_TRUE(until([&] { return !recorder.heard.empty(); }));
    EXPECT_EQ(std::vector<std::string>{ "logout:sub-7" }, recorder.heard);
    // Back to the login: the handle's logOutBack opens the login view, the game hears no logout.
    sdk()->userBackToLog();
    EXPECT_EQ("requestUserLogOut:1", LumoUserHandle::calls().back());
    const size_t before = LumoUserHandle::calls().size();
    ASSERT_TRUE(until([&] { return called("showUserView", before); }));
    EXPECT_EQ(1u, recorder.heard.size());
}

TEST_F(LumoSDKTest, WithoutADelegateOrOneThatImplementsNothingNothingIsSent)
{
    HttpPeer peer;
    serveUsers(peer, R"({"code":1,"data":{"guid":"g1","token_key":"tk-guest"}})");
    Recorder silent(false);
    for (LumoSDKDelegate* d : { static_cast<LumoSDKDelegate*>(nullptr), static_cast<LumoSDKDelegate*>(&silent) }) {
        sdk()->setSdkdelegate(d);
        LumoBaseWindow::instance()->show();
        const size_t before = LumoUserHandle::calls().size();
        sdk()->showUserView();
        ASSERT_TRUE(quickPlayThroughTheViews());
        sdk()->userLogOut();
        // The flow still ends: the SDK window is closed.
        ASSERT_TRUE(until([&] { return called("callBackGame", before); }));
        EXPECT_TRUE(LumoBaseWindow::instance()->isHidden());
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

    struct Case
    {
        const char* name;
        LumoUserMsg msg;
        std::vector<std::string> calls;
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
    const Case cases[] = {
        { "failed", failed, { "showUserView", "requestUserListWithTarget" } },
        { "message first", message, { "showMsgViewWithMsg" } },
        { "sub-accounts", sub, { "showLogSubidView" } },
        { "game password", pwd, { "showLogGamePwdV" } },
        { "straight in", plain, { "callBackGame" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = LumoUserHandle::calls().size();
        window->displayCustomAlertViewForWatting("登录中...");
        handle->logCallBack(c.msg);
        std::vector<std::string> made(LumoUserHandle::calls().begin() + static_cast<long>(before),
                                      LumoUserHandle::calls().end());
        EXPECT_EQ(c.calls, made);
        EXPECT_EQ(c.msg.code == "1", window->customAlertView()->isHidden());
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
