// The account view controller against the embedded user server (Debian's python3 running
// tools/server on loopback ports): its flows driven by taps through the GL view into the SDK's
// window, the countdown on a stepped clock, and what the game's delegate hears.
#include "../user/LumoUserFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LumoActionAlertV.h"
#include "LumoAlertView.h"
#include "LumoContainerV.h"
#include "LumoGamePwdViews.h"
#include "LumoLoginSubIDV.h"
#include "LumoLoginV.h"
#include "LumoPasswordViews.h"
#include "LumoRegisterV.h"
#include "LumoSDK.h"
#include "LumoSetUpUserV.h"
#include "LumoTextAlertView.h"
#include "LumoVDataCacheEnt.h"

using namespace lumotest;

namespace {

std::atomic<long long>& Micros()
{
    static std::atomic<long long> us{ 1700000000LL * 1000000 };
    return us;
}

// Both the main thread and the account logic's queue read the clock.
void SteppedClock(ember::emTimeval* tp)
{
    const long long us = Micros().load();
    tp->tv_sec = static_cast<long>(us / 1000000);
    tp->tv_usec = static_cast<long>(us % 1000000);
}

} // namespace

class LumoUserVCTest : public LumoKitTest
{
protected:
    void SetUp() override
    {
        LumoKitTest::SetUp();
        ember::EMClock::setTimeSource(SteppedClock);
        writeSettings("http://127.0.0.1:9/user/");
        m_port = startServer();
        ASSERT_GT(m_port, 0) << "the embedded server did not start: " << m_line;
        writeSettings("http://127.0.0.1:" + std::to_string(m_port) + "/user/");
        LumoHandleDataBase::initDataBase();
        ember::UIKitRunLoop::install();
        LumoUserVC::setAutoLogin(false);
        LumoSDK::instance()->setSdkdelegate(&game);
    }
    void TearDown() override
    {
        EXPECT_TRUE(until([] { return LumoUserHandle::backgroundFlows() == 0; }));
        LumoBaseWindow::purge();
        LumoUserVC::setAutoLogin(true);
        LumoRequestHandler::shutdown();
        if (m_server > 0) {
            ::kill(m_server, SIGTERM);
            ::waitpid(m_server, nullptr, 0);
        }
        ember::EMClock::setTimeSource(nullptr);
        LumoKitTest::TearDown();
    }

    void writeSettings(const std::string& userServer)
    {
        const std::string path = m_dir + "config/heroclient/lumo_sdk.plist";
        std::filesystem::remove(path);
        std::ofstream(path) << SettingsText({ { "UserServer", userServer } });
        ::chmod(path.c_str(), 0600);
        LumoSettings::reload();
    }

    // The server with the test's settings file; its HTTP port, or 0.
    int startServer()
    {
        std::string source = std::getenv("EM_SOURCE_DIR") ? std::getenv("EM_SOURCE_DIR") : "";
        if (source.empty())
            source = std::filesystem::path(EM_RESOURCE_DIR).parent_path().string();
        int out[2];
        if (::access("/usr/bin/python3", X_OK) != 0 || ::pipe(out) != 0)
            return 0;
        const std::string dir = source + "/tools/server";
        const std::string settings = m_dir + "config/heroclient/lumo_sdk.plist";
        const std::string data = m_dir + "server";
        const std::string parent = std::to_string(::getpid());
        m_server = ::fork();
        if (m_server == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            if (::chdir(dir.c_str()) != 0)
                ::_exit(2);
            ::execl("/usr/bin/python3", "python3", "-B", "-m", "heroserver", "--centre-port", "0", "--login-port", "0",
                    "--character-port", "0", "--game-port", "0", "--http-port", "0", "--data-dir", data.c_str(),
                    "--lumo-settings", settings.c_str(), "--parent-pid", parent.c_str(), "--log-level", "ERROR",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string line;
        char c;
        while (line.size() < 4096 && ::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        m_line = line;
        const size_t at = line.find("\"http\": ");
        return line.rfind("ready ", 0) == 0 && at != std::string::npos ? std::atoi(line.c_str() + at + 8) : 0;
    }

    // One frame, the clock moved on by the step.
    void step(double seconds = 1.0 / 60)
    {
        Micros() += static_cast<long long>(seconds * 1e6 + 0.5);
        director->drawScene();
    }
    // Frames until the condition holds, bounded (the replies come over loopback).
    bool until(const std::function<bool()>& done)
    {
        for (int i = 0; i < 3000; ++i) {
            if (done())
                return true;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // A tap on the middle of the control, through the GL view; a control the 320 × 200 surface
    // lays out below its bottom edge gets the touch-up event itself.
    void tapOn(ember::UIControl* v)
    {
        ASSERT_NE(nullptr, v);
        step();
        ember::EMBounds r = v->convertRectToView(v->bounds(), nullptr);
        const float x = r.origin.x + r.size.width / 2, y = r.origin.y + r.size.height / 2;
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
            tap(x, y);
        else
            v->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        step();
    }
    LumoUserVC* controller() { return dynamic_cast<LumoUserVC*>(LumoBaseWindow::instance()->rootViewController()); }
    template <class V> V* content()
    {
        LumoUserVC* vc = controller();
        return vc ? dynamic_cast<V*>(vc->currentContent()) : nullptr;
    }
    bool heard(const std::string& prefix)
    {
        for (auto& h : game.heard)
            if (h.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    // Opens the login view and registers a passport through the register link; the game hears the login.
    void registerThroughTheViews(const std::string& name, const std::string& password)
    {
        LumoUserHandle::showUserView();
        ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
        tapOn(content<LumoLoginV>()->hlbtn4182PassNo());
        ASSERT_TRUE(until([&] { return content<LumoRegisterV>() != nullptr; }));
        LumoRegisterV* reg = content<LumoRegisterV>();
        EXPECT_FALSE(controller()->vContainer()->navTitle()->btnBack()->isHidden());
        reg->txtUid()->setText(name);
        reg->txtFirstPwd()->setText(password);
        reg->txtSecondPwd()->setText(password);
        tapOn(reg->btnRegister());
        ASSERT_TRUE(until([&] { return controller()->vTAlert() != nullptr; }));
        tapOn(controller()->vTAlert()->btnLeft());
        ASSERT_TRUE(until([&] { return content<LumoRegisSucV>() != nullptr; }));
        tapOn(content<LumoRegisSucV>()->next());
        ASSERT_TRUE(until([&] { return heard("login:"); }));
    }

    RecordingDelegate game;
    pid_t m_server = -1;
    int m_port = 0;
    std::string m_line;
};

TEST_F(LumoUserVCTest, QuickPlayThenLaterHandsTheTrialTokenToTheGame)
{
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    LumoUserVC* vc = controller();
    EXPECT_EQ("手游中心", vc->vContainer()->navTitle()->lblTitle()->text());
    EXPECT_TRUE(vc->vContainer()->navTitle()->btnBack()->isHidden());
    EXPECT_TRUE(vc->vContainer()->navTitle()->btnClose()->isHidden());
    tapOn(content<LumoLoginV>()->btnQuickPlay());
    ASSERT_TRUE(until([&] { return vc->vAlert() != nullptr; }));
    // The embedded server's trial warns without forcing: both buttons.
    EXPECT_EQ("下次再说", vc->vAlert()->btnLeft()->title());
    EXPECT_FALSE(vc->vAlert()->btnRight()->isHidden());
    EXPECT_EQ("立即注册", vc->vAlert()->btnRight()->title());
    EXPECT_TRUE(vc->vAlert()->btnClose()->isHidden());
    tapOn(vc->vAlert()->btnLeft());
    ASSERT_TRUE(until([&] { return heard("quick:"); }));
    EXPECT_GT(game.heard.front().size(), std::string("quick:").size());
    EXPECT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
}

TEST_F(LumoUserVCTest, RegisteringThenLaterLogsTheNewPassportIn)
{
    registerThroughTheViews("walker01", "secret1");
    EXPECT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
}

TEST_F(LumoUserVCTest, ARememberedPassportLogsInWithItsTokenAndTypingEmptiesThePassword)
{
    registerThroughTheViews("walker02", "secret2");
    game.heard.clear();
    ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    LumoLoginV* login = content<LumoLoginV>();
    EXPECT_EQ("walker02", login->txtUid()->text());
    EXPECT_EQ("       ", login->txtPwd()->text());
    tapOn(login->btnLogin());
    ASSERT_TRUE(until([&] { return heard("login:"); })) << controller()->shown().back() << " "
                                                        << login->txtUid()->promptLabel()->text() << " "
        << (LumoBaseWindow::instance()->customAlertView() ? LumoBaseWindow::instance()->customAlertView()->label()->text() : "");
    ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));

    // Typing in the name field drops the marker.
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    login = content<LumoLoginV>();
    login->txtUid()->setText("walker02");
    login->txtPwd()->setText("       ");
    login->txtUid()->textFieldShouldChangeCharactersInRange(login->txtUid()->field(), 8, 0, "x");
    EXPECT_EQ("", login->txtPwd()->text());
}

TEST_F(LumoUserVCTest, RegisterChecksAndBackReturnToTheLoginView)
{
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    LumoLoginV* login = content<LumoLoginV>();
    login->txtUid()->setText("kept1");
    tapOn(login->hlbtn4182PassNo());
    ASSERT_TRUE(until([&] { return content<LumoRegisterV>() != nullptr; }));
    LumoRegisterV* reg = content<LumoRegisterV>();
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        LumoPromptTextField* (LumoRegisterV::*field)() const;
        const char* prompt;
    };
    const Case cases[] = {
        { "abcd", "secret", "secret", &LumoRegisterV::txtUid, "用户名不能小于5位" },
        { "9abcde", "secret", "secret", &LumoRegisterV::txtUid, "用户名格式错误！" },
        { "abcde", " ", " ", &LumoRegisterV::txtFirstPwd, "密码格式错误" },
        { "abcde", "secret", "secreT", &LumoRegisterV::txtSecondPwd, "两次密码不相同！" },
    };
    for (const Case& c : cases) {
        reg->txtUid()->setText(c.name);
        reg->txtFirstPwd()->setText(c.first);
        reg->txtSecondPwd()->setText(c.second);
        // A field showing its prompt grows over the button on the small surface: the button's own event.
        reg->btnRegister()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        step();
        EXPECT_EQ(c.prompt, (reg->*c.field)()->promptLabel()->text()) << c.name << "/" << c.first;
        EXPECT_EQ(nullptr, controller()->vTAlert()) << "nothing is sent";
    }
    tapOn(controller()->vContainer()->navTitle()->btnBack());
    ASSERT_EQ(login, content<LumoLoginV>());
    EXPECT_EQ("kept1", login->txtUid()->text()) << "the login view keeps what was typed";
    // An empty stack leaves the view.
    tapOn(controller()->vContainer()->navTitle()->btnBack());
    EXPECT_EQ(login, content<LumoLoginV>());
}

TEST_F(LumoUserVCTest, TheSmsButtonCountsSixtyDownOnTheClock)
{
    LumoUserHandle::setIsSendSMS(true);
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    LumoUserVC* vc = controller();
    LumoLoginV* login = content<LumoLoginV>();
    tapOn(login->btnGameUidLogin());
    ASSERT_FALSE(login->btnMsgCode()->isHidden());
    login->txtUid()->setText("gamer");
    tapOn(login->btnMsgCode());
    EXPECT_EQ("等待60s", login->btnMsgCode()->titleForState(ember::kUIControlStateNormal));
    EXPECT_FALSE(login->txtUid()->field()->isEnabled());
    EXPECT_EQ("gamer", vc->userMsg()["SMSname"]);
    for (int left = 59; left >= 0; --left) {
        step(1.0);
        ASSERT_EQ("等待" + std::to_string(left) + "s", login->btnMsgCode()->titleForState(ember::kUIControlStateNormal));
        // Pressing again while it counts sends nothing.
        if (left == 30) {
            tapOn(login->btnMsgCode());
            EXPECT_EQ(30, vc->codeTime());
        }
    }
    step(1.0);
    EXPECT_EQ("点击获取验证码", login->btnMsgCode()->titleForState(ember::kUIControlStateNormal));
    EXPECT_FALSE(vc->isSendCode());
    EXPECT_TRUE(login->txtUid()->field()->isEnabled());
}

TEST_F(LumoUserVCTest, ANewPasswordTheBodyWouldSplitIsRefusedOnItsField)
{
    registerThroughTheViews("walker03", "secret3");
    ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    LumoUserHandle::setUpUser();
    ASSERT_TRUE(until([&] { return content<LumoSetUpUserV>() != nullptr; }));
    LumoUserVC* vc = controller();
    EXPECT_EQ(6, vc->viewType());
    EXPECT_FALSE(vc->vContainer()->navTitle()->btnClose()->isHidden());
    tapOn(content<LumoSetUpUserV>()->btnFindUid());
    ASSERT_TRUE(until([&] { return content<LumoResetPasswordForSettingV>() != nullptr; }));
    LumoResetPasswordForSettingV* v = content<LumoResetPasswordForSettingV>();
    struct Case {
        const char* current;
        const char* next;
        const char* again;
        LumoPromptTextField* (LumoResetPasswordForSettingV::*field)() const;
        const char* prompt;
    };
    const Case cases[] = {
        { "", "better1", "better1", &LumoResetPasswordForSettingV::txtCurrPwd, "密码不能为空！" },
        { "secret3", "ab&cd1", "ab&cd1", &LumoResetPasswordForSettingV::txtNewPwd, "密码格式错误" },
        { "secret3", "ab=cd1", "ab=cd1", &LumoResetPasswordForSettingV::txtNewPwd, "密码格式错误" },
        { "secret3", "ab%cd1", "ab%cd1", &LumoResetPasswordForSettingV::txtNewPwd, "密码格式错误" },
        { "secret3", "ab+cd1", "ab+cd1", &LumoResetPasswordForSettingV::txtNewPwd, "密码格式错误" },
        { "secret3", "abcd", "abcd", &LumoResetPasswordForSettingV::txtNewPwd, "密码长度少于5位数" },
        { "secret3", "better1", "better2", &LumoResetPasswordForSettingV::txtRePwd, "两次密码不一致！" },
    };
    for (const Case& c : cases) {
        v->txtCurrPwd()->setText(c.current);
        v->txtNewPwd()->setText(c.next);
        v->txtRePwd()->setText(c.again);
        v->btnRegister()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        step();
        EXPECT_EQ(c.prompt, (v->*c.field)()->promptLabel()->text()) << c.next;
        EXPECT_EQ(nullptr, vc->vAlert()) << "nothing is sent";
    }
    v->txtCurrPwd()->setText("secret3");
    v->txtNewPwd()->setText("better1");
    v->txtRePwd()->setText("better1");
    v->btnRegister()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    ASSERT_TRUE(until([&] { return vc->vAlert() != nullptr; }));
    EXPECT_EQ("修改密码成功！", vc->vAlert()->lblInfo()->text());
    tapOn(vc->vAlert()->btnLeft());
    EXPECT_NE(nullptr, content<LumoSetUpUserV>());
    // Close in the settings flow only closes the window.
    game.heard.clear();
    tapOn(vc->vContainer()->navTitle()->btnClose());
    EXPECT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    EXPECT_TRUE(game.heard.empty());
}

TEST_F(LumoUserVCTest, TheSubAccountChooserConfirmsOnlyAChoiceAndBackRebuildsItFromTheSameReply)
{
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    LumoUserVC* vc = controller();
    LumoUserMsg none;
    none.code = "1";
    vc->backVDateCache()->pushViewFlag(1, nullptr);
    vc->showLogSubidView(none);
    ASSERT_NE(nullptr, content<LumoLoginSubIDV>());
    EXPECT_EQ("子账号选择", vc->vContainer()->navTitle()->lblTitle()->text());
    EXPECT_FALSE(vc->vContainer()->navTitle()->btnBack()->isHidden());
    tapOn(content<LumoLoginSubIDV>()->clickBtn());
    EXPECT_EQ("请选择子账号", LumoBaseWindow::instance()->customAlertView()->label()->text());
    EXPECT_EQ(0, LumoUserHandle::backgroundFlows()) << "nothing is sent";

    LumoUserMsg two;
    two.code = "1";
    two.arrayData = { "first", "second" };
    vc->showLogSubidView(two);
    vc->backVDateCache()->pushViewFlag(13, nullptr);
    LumoUserMsg pwd;
    pwd.gamename = "gamer";
    vc->showLogGamePwdV(pwd);
    ASSERT_NE(nullptr, content<LumoLogGamePwdV>());
    EXPECT_EQ("gamer", vc->userMsg()["gamename"]);
    tapOn(vc->vContainer()->navTitle()->btnBack());
    ASSERT_NE(nullptr, content<LumoLoginSubIDV>());
    EXPECT_EQ(two.arrayData, content<LumoLoginSubIDV>()->subIDDagta());
    tapOn(vc->vContainer()->navTitle()->btnBack());
    EXPECT_NE(nullptr, content<LumoLoginV>());
}

TEST_F(LumoUserVCTest, CloseFinishesByTheFlow)
{
    struct Case {
        int viewType;
        const char* heard;
    };
    const Case cases[] = { { 4, "gameLoginSuc" }, { 5, "login:" }, { 3, "gameLoginSuc" }, { 6, "" }, { 0, "" } };
    for (const Case& c : cases) {
        game.heard.clear();
        LumoContentInfo::getContentIfo().set("token_key", std::string("tk1"));
        LumoUserHandle::showUserView();
        ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
        LumoUserVC* vc = controller();
        vc->setViewType(c.viewType);
        vc->vContainer()->navTitle()->btnClose()->setHidden(false);
        tapOn(vc->vContainer()->navTitle()->btnClose());
        EXPECT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); })) << c.viewType;
        if (*c.heard)
            EXPECT_TRUE(until([&] { return heard(c.heard); })) << c.viewType;
        else
            EXPECT_TRUE(game.heard.empty()) << c.viewType;
    }
}

TEST_F(LumoUserVCTest, AfterAQuickLoginTheSettingsPanelIsGreyAndItsButtonsDead)
{
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    tapOn(content<LumoLoginV>()->btnQuickPlay());
    ASSERT_TRUE(until([&] { return controller()->vAlert() != nullptr; }));
    tapOn(controller()->vAlert()->btnLeft());
    ASSERT_TRUE(until([&] { return heard("quick:"); }));
    ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    struct Case {
        const char* listCount;
        bool switchShown;
    };
    for (const Case& c : { Case{ "0", false }, Case{ "2", true } }) {
        LumoContentInfo::getContentIfo().set("sub_guid", std::string("g1"));
        LumoContentInfo::getContentIfo().set("user_list_count", std::string(c.listCount));
        LumoUserHandle::setUpUser();
        ASSERT_TRUE(until([&] { return content<LumoSetUpUserV>() != nullptr; }));
        LumoSetUpUserV* v = content<LumoSetUpUserV>();
        step();
        EXPECT_FALSE(v->enableSettings());
        EXPECT_FALSE(v->btnFindUid()->isEnabled());
        EXPECT_FALSE(v->btnFindPwd()->isEnabled());
        EXPECT_EQ(ember::UIColor::colorWithRGB255(178, 178, 178), v->panelColour());
        EXPECT_EQ(c.switchShown, !v->changeSubid()->isHidden()) << c.listCount;
        tapOn(v->btnFindUid());
        EXPECT_EQ(v, content<LumoSetUpUserV>()) << "a dead button leads nowhere";
        tapOn(controller()->vContainer()->navTitle()->btnClose());
        ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    }
}
