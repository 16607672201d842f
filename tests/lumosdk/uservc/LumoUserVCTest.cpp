// The account view controller against the embedded user server: its flows driven by taps through
// the GL view into the SDK's window, the countdown on a stepped clock, and what the game's delegate hears.
#include "LumoUserVCFixture.h"

// Quick play logs in without a passport. The alert that follows offers to register now or later,
// and choosing later must pass the trial's token to the game and close the window.
TEST_F(LumoUserVCTest, QuickPlayThenLaterHandsTheTrialTokenToTheGame)
{
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    LumoUserVC* vc = controller();
    EXPECT_EQ("手游中心", vc->vContainer()->navTitle()->lblTitle()->text());
    // The login view is the first of its flow, so the title bar offers neither Back nor Close.
    EXPECT_TRUE(vc->vContainer()->navTitle()->btnBack()->isHidden());
    EXPECT_TRUE(vc->vContainer()->navTitle()->btnClose()->isHidden());
    tapOn(content<LumoLoginV>()->btnQuickPlay());
    ASSERT_TRUE(until([&] { return vc->vAlert() != nullptr; }));
    // The embedded server's trial warns without forcing: both buttons.
    EXPECT_EQ("下次再说", vc->vAlert()->btnLeft()->title());
    EXPECT_FALSE(vc->vAlert()->btnRight()->isHidden());
    EXPECT_EQ("立即注册", vc->vAlert()->btnRight()->title());
    // The alert cannot be dismissed without an answer; one of its two buttons has to be pressed.
    EXPECT_TRUE(vc->vAlert()->btnClose()->isHidden());
    tapOn(vc->vAlert()->btnLeft());
    ASSERT_TRUE(until([&] { return heard("quick:"); }));
    // The token differs from run to run, so only its presence is checked: the entry must be longer
    // than the six characters of its prefix.
    EXPECT_GT(game.heard.front().size(), std::string("quick:").size());
    EXPECT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
}

// The shared helper walks through the registration itself. What is left to check is that the
// window hides afterwards, which other tests wait for before they open the next view.
TEST_F(LumoUserVCTest, RegisteringThenLaterLogsTheNewPassportIn)
{
    registerThroughTheViews("walker01", "secret1");
    EXPECT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
}

// For a remembered passport the password field holds a marker of seven spaces instead of a
// password, and logging in with it uses the stored token. Any edit of the name has to remove the
// marker, as the token belongs to the remembered name only.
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
    // On failure the message shows the view on screen, the name field's prompt and the info text,
    // which together tell where the login stopped.
    ASSERT_TRUE(until([&] { return heard("login:"); })) << ShownAccountView() << " "
                                                        << login->txtUid()->promptLabel()->text() << " "
        << (LumoBaseWindow::instance()->customAlertView() ? LumoBaseWindow::instance()->customAlertView()->label()->text() : "");
    ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));

    // Typing in the name field drops the marker.
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    login = content<LumoLoginV>();
    // Name and marker are written by hand, so this part does not depend on what the view filled in
    // by itself.
    login->txtUid()->setText("walker02");
    login->txtPwd()->setText("       ");
    // Typing is imitated by calling the field's change handler: position 8 with length 0 is an
    // insertion after the eight characters of walker02.
    login->txtUid()->textFieldShouldChangeCharactersInRange(login->txtUid()->field(), 8, 0, "x");
    EXPECT_EQ("", login->txtPwd()->text());
}

// A refused login, whatever the server's code, leaves the password field empty: the next password
// is typed afresh instead of onto the end of the wrong one.
TEST_F(LumoUserVCTest, ARefusedLoginEmptiesThePasswordField)
{
    registerThroughTheViews("walker05", "secret5");
    // Emptied so that the last check, that no login was heard, is not met by the registration's
    // own entry.
    game.heard.clear();
    ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    LumoLoginV* login = content<LumoLoginV>();
    login->txtUid()->setText("walker05");
    // The right password with one more character, as results from typing onto the end of an old
    // entry.
    login->txtPwd()->setText("secret55");
    tapOn(login->btnLogin());
    // The info view may not have been created yet when the first poll runs, hence the null check.
    auto told = [] {
        LumoAlertView* alert = LumoBaseWindow::instance()->customAlertView();
        return alert && alert->label()->text() == "用户名或密码错误";
    };
    ASSERT_TRUE(until(told));
    EXPECT_EQ("", login->txtPwd()->text());
    EXPECT_FALSE(heard("login:"));
}

// The invite-code question says what it asks in its title, beside the field's placeholder.
TEST_F(LumoUserVCTest, TheInviteCodeQuestionHasItsTitle)
{
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    // This button leads from the login view to the registration.
    tapOn(content<LumoLoginV>()->hlbtn4182PassNo());
    ASSERT_TRUE(until([&] { return content<LumoRegisterV>() != nullptr; }));
    LumoRegisterV* reg = content<LumoRegisterV>();
    reg->txtUid()->setText("walker06");
    reg->txtFirstPwd()->setText("secret6");
    reg->txtSecondPwd()->setText("secret6");
    tapOn(reg->btnRegister());
    // Valid fields bring up the invite-code question in vTAlert, which is separate from the plain
    // vAlert. The registration checks below use its absence as the sign that nothing was sent.
    ASSERT_TRUE(until([&] { return controller()->vTAlert() != nullptr; }));
    EXPECT_EQ("邀请码", controller()->vTAlert()->lblTitle()->text());
    EXPECT_EQ("没有邀请码", controller()->vTAlert()->btnLeft()->title());
    EXPECT_EQ("完成", controller()->vTAlert()->btnRight()->title());
}

TEST_F(LumoUserVCTest, RegisterChecksAndBackReturnToTheLoginView)
{
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    LumoLoginV* login = content<LumoLoginV>();
    // Typed before leaving the view, to be found again after Back.
    login->txtUid()->setText("kept1");
    tapOn(login->hlbtn4182PassNo());
    ASSERT_TRUE(until([&] { return content<LumoRegisterV>() != nullptr; }));
    LumoRegisterV* reg = content<LumoRegisterV>();
    // The member pointer names the field on which the prompt must appear, so one loop can check
    // rows that fail on different fields.
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        LumoPromptTextField* (LumoRegisterV::*field)() const;
        const char* prompt;
    };
    // Each row breaks one rule: four characters where five are needed, a digit at the start, a
    // blank password, and a repetition that differs only in the case of its last letter.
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
    // The same object returns, so its text survives the way to the registration and back.
    ASSERT_EQ(login, content<LumoLoginV>());
    EXPECT_EQ("kept1", login->txtUid()->text()) << "the login view keeps what was typed";
    // An empty stack leaves the view.
    tapOn(controller()->vContainer()->navTitle()->btnBack());
    // With nothing left to return to, another Back must change nothing.
    EXPECT_EQ(login, content<LumoLoginV>());
}

// The login view's code button runs its own countdown of 60 seconds, driven here by the stepped
// clock. While it counts, the name field is locked and a second press has no effect.
TEST_F(LumoUserVCTest, TheSmsButtonCountsSixtyDownOnTheClock)
{
    // Turned on before the view is opened, so that the game login below offers its code button.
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
    // The name the code was asked for is remembered under SMSname.
    EXPECT_EQ("gamer", vc->userMsg()["SMSname"]);
    // Sixty steps show 59 down to 0. The button is released by the step after the loop, the 61st,
    // because the zero is shown for a second too.
    for (int left = 59; left >= 0; --left) {
        step(1.0);
        ASSERT_EQ("等待" + std::to_string(left) + "s", login->btnMsgCode()->titleForState(ember::kUIControlStateNormal));
        // Pressing again while it counts sends nothing.
        if (left == 30) {
            tapOn(login->btnMsgCode());
            // The press must not restart the count either: it stays at 30 and does not jump back
            // to 60.
            EXPECT_EQ(30, vc->codeTime());
        }
    }
    step(1.0);
    EXPECT_EQ("点击获取验证码", login->btnMsgCode()->titleForState(ember::kUIControlStateNormal));
    EXPECT_FALSE(vc->isSendCode());
    EXPECT_TRUE(login->txtUid()->field()->isEnabled());
}

// In a form-encoded body & separates fields, = separates a name from its value, % starts an escape
// and + stands for a space. A new password with one of these would reach the server changed or
// cut, so the view refuses it before sending.
TEST_F(LumoUserVCTest, ANewPasswordTheBodyWouldSplitIsRefusedOnItsField)
{
    registerThroughTheViews("walker03", "secret3");
    ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    LumoUserHandle::setUpUser();
    ASSERT_TRUE(until([&] { return content<LumoSetUpUserV>() != nullptr; }));
    LumoUserVC* vc = controller();
    // View type 6 marks the settings flow; its Close reports nothing to the game, as the end of
    // this test checks.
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
    // The passwords with a special character are six long, so they pass the length rule and fail
    // by format alone. The plain abcd, with four, fails by length alone, and the last row by its
    // repetition alone.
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
        // A request that went out would end in this alert, as the accepted change below does.
        EXPECT_EQ(nullptr, vc->vAlert()) << "nothing is sent";
    }
    // The same view now takes a valid change, which shows that the refusals above left it usable.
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

// The chooser is shown by hand with made-up replies, first an empty one and then one with two
// names. The flags pushed on the way decide where Back leads: 13 is on top and returns to the
// chooser, 1 lies below it and returns to the login.
TEST_F(LumoUserVCTest, TheSubAccountChooserConfirmsOnlyAChoiceAndBackRebuildsItFromTheSameReply)
{
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    LumoUserVC* vc = controller();
    LumoUserMsg none;
    none.code = "1";
    // Pushed first, so that the last Back of this test finds its way to the login view.
    vc->backVDateCache()->pushViewFlag(1, nullptr);
    vc->showLogSubidView(none);
    ASSERT_NE(nullptr, content<LumoLoginSubIDV>());
    EXPECT_EQ("子账号选择", vc->vContainer()->navTitle()->lblTitle()->text());
    EXPECT_FALSE(vc->vContainer()->navTitle()->btnBack()->isHidden());
    tapOn(content<LumoLoginSubIDV>()->clickBtn());
    EXPECT_EQ("请选择子账号", LumoBaseWindow::instance()->customAlertView()->label()->text());
    // No flow running in the background means that the press without a choice ended at the
    // message.
    EXPECT_EQ(0, LumoUserHandle::backgroundFlows()) << "nothing is sent";

    LumoUserMsg two;
    two.code = "1";
    two.arrayData = { "first", "second" };
    vc->showLogSubidView(two);
    // Pushed after the chooser is shown and before the password view replaces it, so Back from
    // there leads to the chooser.
    vc->backVDateCache()->pushViewFlag(13, nullptr);
    LumoUserMsg pwd;
    pwd.gamename = "gamer";
    vc->showLogGamePwdV(pwd);
    ASSERT_NE(nullptr, content<LumoLogGamePwdV>());
    EXPECT_EQ("gamer", vc->userMsg()["gamename"]);
    tapOn(vc->vContainer()->navTitle()->btnBack());
    ASSERT_NE(nullptr, content<LumoLoginSubIDV>());
    // The rebuilt chooser lists both names again without a new request, so the controller must
    // have kept the reply it was shown with.
    EXPECT_EQ(two.arrayData, content<LumoLoginSubIDV>()->subIDDagta());
    tapOn(vc->vContainer()->navTitle()->btnBack());
    EXPECT_NE(nullptr, content<LumoLoginV>());
}

// What Close reports depends on the view type alone: 3 and 4 end as a game login, 5 as a passport
// login, while 6 and 0 only hide the window. The type is set directly, so none of the flows has to
// be walked through.
TEST_F(LumoUserVCTest, CloseFinishesByTheFlow)
{
    struct Case {
        int viewType;
        const char* heard;
    };
    const Case cases[] = { { 4, "gameLoginSuc" }, { 5, "login:" }, { 3, "gameLoginSuc" }, { 6, "" }, { 0, "" } };
    for (const Case& c : cases) {
        game.heard.clear();
        // Set in each round, because a login that is reported on Close needs a token and none was
        // obtained here.
        LumoContentInfo::getContentIfo().set("token_key", std::string("tk1"));
        LumoUserHandle::showUserView();
        ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
        LumoUserVC* vc = controller();
        vc->setViewType(c.viewType);
        // The login view hides Close, and a hidden button would not take the tap.
        vc->vContainer()->navTitle()->btnClose()->setHidden(false);
        tapOn(vc->vContainer()->navTitle()->btnClose());
        EXPECT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); })) << c.viewType;
        if (*c.heard)
            EXPECT_TRUE(until([&] { return heard(c.heard); })) << c.viewType;
        else
            EXPECT_TRUE(game.heard.empty()) << c.viewType;
    }
}

// A quick login has no passport whose password or phone could be changed, so the settings view
// greys its panel and disables both buttons. The sub-account switch is separate: it follows the
// number of accounts and works without a passport.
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
        // The guid is the same in both rounds, so the count is the only thing that can show or
        // hide the switch.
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
        // A real tap through the window is used here: it has to meet the disabled state as a
        // user's press does.
        tapOn(v->btnFindUid());
        EXPECT_EQ(v, content<LumoSetUpUserV>()) << "a dead button leads nowhere";
        // The flow is closed before the next round, so that the settings view is opened anew with
        // the other count.
        tapOn(controller()->vContainer()->navTitle()->btnClose());
        ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    }
}
