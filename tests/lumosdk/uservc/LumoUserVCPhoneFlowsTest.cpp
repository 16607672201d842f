// The account view controller's phone, recovery, game-account and message flows against the
// embedded user server: codes read from its SMS outbox, the 180 s countdown on the stepped clock.
#include "LumoUserVCFixture.h"

#include "LumoGamePwdViews.h"
#include "LumoMesWebView.h"
#include "LumoMsgUserV.h"
#include "LumoPhoneBindViews.h"
#include "LumoRecoveryViews.h"

namespace {

// The tests use two cuts of this number: its last six digits, 001234, are typed in the rebind
// check, and 0001234 is what the find-account notice leaves readable after dropping the first four
// characters.
const char* const kPhone = "13800001234";

// The code buttons show their countdown in the normal-state title, so a test reads the remaining
// seconds by comparing this text.
std::string Title(ember::UIButton* b)
{
    return b->titleForState(ember::kUIControlStateNormal);
}

} // namespace

// Builds on the shared fixture with the states these flows start from: a passport with
// sub-accounts or with a bound phone, and its settings view open. The helpers use fatal
// assertions, which return only from the helper itself, so a caller that must not run on after a
// failed setup wraps the call in ASSERT_NO_FATAL_FAILURE. Each helper leaves its view on screen
// for the test to carry on from.
class LumoUserVCPhoneTest : public LumoUserVCTest
{
protected:
    // These three readers go through the controller at each call and hold no pointer, so they
    // describe the title bar as it is at that moment.
    std::string title() { return controller()->vContainer()->navTitle()->lblTitle()->text(); }
    bool backShown() { return !controller()->vContainer()->navTitle()->btnBack()->isHidden(); }
    bool closeShown() { return !controller()->vContainer()->navTitle()->btnClose()->isHidden(); }
    // Waits for a notice with the text, then closes it by its left button.
    void acceptNotice(const std::string& text)
    {
        // A request that is refused may be reported in the window's info view instead of the
        // controller's alert, so a failed wait prints that text. The view may not exist, hence the
        // null check.
        ASSERT_TRUE(until([&] { return controller()->vAlert() != nullptr; }))
            << (LumoBaseWindow::instance()->customAlertView()
                    ? LumoBaseWindow::instance()->customAlertView()->label()->text()
                    : "");
        // A differing text is not fatal: the alert is closed all the same, so one wrong message
        // does not block the steps after it.
        EXPECT_EQ(text, controller()->vAlert()->lblInfo()->text());
        tapOn(controller()->vAlert()->btnLeft());
        // The alert has to be gone as soon as the tap is handled; there is no wait here.
        EXPECT_EQ(nullptr, controller()->vAlert());
    }
    // A passport registered through the views, its settings view open with the sub-account switch.
    void openSettingsWithSubAccounts(const std::string& name)
    {
        registerThroughTheViews(name, "secret1");
        // The login that follows the registration must end and hide the window before the settings
        // are opened, or the wait below could look at the wrong flow.
        ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
        // The count is written before the settings view is opened because the view's sub-account
        // switch depends on it: with "0" the switch is hidden, with "2" it shows.
        LumoContentInfo::getContentIfo().set("user_list_count", std::string("2"));
        LumoUserHandle::setUpUser();
        ASSERT_TRUE(until([&] { return content<LumoSetUpUserV>() != nullptr; }));
    }
    // A passport registered through the views, with kPhone bound from the settings view.
    void registerWithPhone(const std::string& name, const std::string& phone = kPhone)
    {
        registerThroughTheViews(name, "secret1");
        ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
        LumoUserHandle::setUpUser();
        ASSERT_TRUE(until([&] { return content<LumoSetUpUserV>() != nullptr; }));
        // This label tells whether a phone is bound. It reads as a first binding here and as a
        // change of the bound phone at the end of the helper.
        EXPECT_EQ("绑定手机", content<LumoSetUpUserV>()->lblbindphone()->text());
        // In the settings view btnFindPwd leads to the phone binding, and btnFindUid to the
        // password change. The same button opens a different view once a number is bound.
        tapOn(content<LumoSetUpUserV>()->btnFindPwd());
        LumoBindPhoneNoV* bind = content<LumoBindPhoneNoV>();
        ASSERT_NE(nullptr, bind);
        EXPECT_EQ(2, controller()->viewType());
        EXPECT_EQ(("绑定手机"), title());
        EXPECT_TRUE(backShown());
        EXPECT_EQ("用户名：" + name, bind->lblUid()->text());
        // The event is sent to the button directly because a field that shows its prompt can grow
        // over its neighbours and catch a tap. With no number typed, the press only sets the
        // prompt.
        bind->btnMsgCode()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        EXPECT_EQ("手机号不能为空！", bind->txtPhoneNo()->promptLabel()->text());
        bind->txtPhoneNo()->setText(phone);
        bind->btnMsgCode()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        acceptNotice("验证码已发送至手机" + phone + "，三分钟内有效，请注意查收！");
        // The title starts at the full 180 as soon as the code is sent, before the clock has
        // moved.
        EXPECT_EQ("等待180s", Title(bind->btnMsgCode()));
        // The number is locked while the count runs, so it cannot be changed between asking for
        // the code and handing it in.
        EXPECT_FALSE(bind->txtPhoneNo()->field()->isEnabled());
        // The controller keeps a pointer to the view whose countdown is running. The other tests
        // rely on it to get the same view back after leaving it.
        EXPECT_EQ(bind, controller()->codeV());
        bind->btnNext()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        EXPECT_EQ("验证码不能为空！", bind->txtMsgCode()->promptLabel()->text());
        // Taking back() of an empty outbox is undefined, so an empty one has to stop the helper
        // here.
        ASSERT_FALSE(smsCodes().empty());
        // The newest entry is the code of the request just made; earlier ones may belong to other
        // steps of the test.
        bind->txtMsgCode()->setText(smsCodes().back());
        bind->btnNext()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        acceptNotice("绑定手机成功！");
        // Accepting the notice leads straight back to the settings view, without another press of
        // Back.
        ASSERT_NE(nullptr, content<LumoSetUpUserV>());
        EXPECT_EQ(nullptr, controller()->codeV()) << "the settings binding ends its code view";
        EXPECT_EQ("修改绑定手机", content<LumoSetUpUserV>()->lblbindphone()->text());
    }
};

// Changing a bound number takes two views: the first proves the old number by its last six digits
// and a code, the second takes the new number. Only 001234 is typed, yet the notice names
// 13800001234, so the whole number has to come from the server's reply.
TEST_F(LumoUserVCPhoneTest, TheRebindProvesTheBoundNumberWithTheServersWholeNumber)
{
    registerWithPhone("binder01");
    tapOn(content<LumoSetUpUserV>()->btnFindPwd());
    // The button that opened the first binding now opens the check of the old number, because the
    // passport has a phone.
    LumoPasswordForResetBindNoV* check = content<LumoPasswordForResetBindNoV>();
    ASSERT_NE(nullptr, check);
    EXPECT_EQ("修改绑定手机", title());
    EXPECT_EQ("绑定手机号码,保证账号安全", check->lblTitle()->text());
    check->btnMsgCode()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_EQ("手机号后6位不能为空！", check->txtPhoneNo()->promptLabel()->text());
    check->txtPhoneNo()->setText("001234");
    check->btnMsgCode()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    acceptNotice(std::string("验证码已发送至手机") + kPhone + "，三分钟内有效，请注意查收！");
    // The whole number is kept in the controller's message map under user_tel.
    EXPECT_EQ(kPhone, controller()->userMsg()["user_tel"]);
    EXPECT_EQ(check, controller()->codeV());
    // Back to the settings and in again: the same check view with its countdown.
    step(1.0);
    tapOn(controller()->vContainer()->navTitle()->btnBack());
    ASSERT_NE(nullptr, content<LumoSetUpUserV>());
    tapOn(content<LumoSetUpUserV>()->btnFindPwd());
    // Comparing pointers shows that the view was kept and not rebuilt. One second was stepped
    // while it was on screen, so the count stands at 180 - 1 = 179.
    ASSERT_EQ(check, content<LumoPasswordForResetBindNoV>());
    EXPECT_EQ("等待179s", Title(check->btnMsgCode()));
    // The code asked for before leaving the view is still the one to hand in after coming back.
    check->txtMsgCode()->setText(smsCodes().back());
    check->btnNext()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    ASSERT_TRUE(until([&] { return content<LumoBindPhoneNoV>() != nullptr; }))
        << LumoBaseWindow::instance()->customAlertView()->label()->text();
    EXPECT_EQ("修改绑定手机", title());
    EXPECT_EQ(nullptr, controller()->codeV()) << "the next code view is a new one";
    // The old view's countdown stops at its next tick.
    const std::string left = Title(check->btnMsgCode());
    // Two seconds are needed: the first gives the old count its last tick, the second would change
    // the title if the count were still running.
    step(1.0);
    step(1.0);
    EXPECT_EQ(left, Title(check->btnMsgCode()));
    // Back from the new number's view returns to the settings.
    tapOn(controller()->vContainer()->navTitle()->btnBack());
    EXPECT_NE(nullptr, content<LumoSetUpUserV>());
}

// Both recoveries start from the login view's forgotten-password menu. The first sends the account
// name to the bound phone, the second proves the phone by a code and sets a new password. The
// find-password view is reused while its code is alive, so the test holds its pointer and checks
// that each return leads to that same object.
TEST_F(LumoUserVCPhoneTest, PasswordRecoveryCountsItsCodeDownAndResetsThePassword)
{
    registerWithPhone("binder02");
    // The settings flow has to be closed first, so that showUserView starts at the login view.
    tapOn(controller()->vContainer()->navTitle()->btnClose());
    ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));

    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    // Kept to check after each recovery that this same login view comes back, not a new one.
    LumoLoginV* login = content<LumoLoginV>();
    // The account name through the bound phone.
    tapOn(login->hlbtnForgetPwd());
    ASSERT_NE(nullptr, content<LumoForgotPasswordV>());
    EXPECT_EQ("账号管理", title());
    EXPECT_TRUE(backShown());
    tapOn(content<LumoForgotPasswordV>()->btnFindUid());
    LumoFindLoginIdV* findId = content<LumoFindLoginIdV>();
    ASSERT_NE(nullptr, findId);
    findId->btnNext()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    // This view's text has no exclamation mark, unlike the binding view's prompt for the same
    // mistake, and the comparison is exact.
    EXPECT_EQ("手机号不能为空", findId->txtBindNo()->promptLabel()->text());
    findId->txtBindNo()->setText(kPhone);
    findId->btnNext()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    // Seven asterisks replace the first four characters: 13800001234 loses 1380 and keeps 0001234.
    // The masked text is therefore longer than the number.
    acceptNotice("已将账号发送到手机*******0001234上");
    // The notice leads to the login view directly and skips the menu that was passed on the way
    // in.
    ASSERT_EQ(login, content<LumoLoginV>());

    // The password: menu, find password, the code and its countdown.
    tapOn(login->hlbtnForgetPwd());
    tapOn(content<LumoForgotPasswordV>()->btnFindPwd());
    LumoFindPassword* find = content<LumoFindPassword>();
    ASSERT_NE(nullptr, find);
    EXPECT_EQ("找回密码", title());
    EXPECT_EQ("点击获取验证码", Title(find->btnMsgCode()));
    find->txtPhoneNo()->setText(kPhone);
    tapOn(find->btnMsgCode());
    acceptNotice(std::string("验证码已发送至手机") + kPhone + "，三分钟内有效，请注意查收！");
    EXPECT_EQ(find, controller()->codeV());
    EXPECT_EQ("等待180s", Title(find->btnMsgCode()));
    // The title counts from the moment of sending while this flag waits for the first tick. In the
    // loop below it is true from 179 on.
    EXPECT_FALSE(find->isSend()) << "the first tick sets it";
    EXPECT_FALSE(find->txtPhoneNo()->field()->isEnabled());
    // Kept for use after the countdown, when the button has already been released.
    const std::string code = smsCodes().back();
    // The loop steps 180 times, showing 179 down to 0. The zero is displayed for a full second,
    // and only the step after the loop, the 181st, releases the button and the number field.
    for (int left = 179; left >= 0; --left) {
        step(1.0);
        // Fatal on purpose: one lost tick would otherwise fail every later round as well.
        ASSERT_EQ("等待" + std::to_string(left) + "s", Title(find->btnMsgCode()));
        ASSERT_TRUE(find->isSend());
        if (left == 150) {
            // Back to the menu and in again: the same view, still counting.
            tapOn(controller()->vContainer()->navTitle()->btnBack());
            ASSERT_NE(nullptr, content<LumoForgotPasswordV>());
            tapOn(content<LumoForgotPasswordV>()->btnFindPwd());
            // Going by the menu must neither restart nor stop the count; the next round expects
            // 149 in this same view.
            ASSERT_EQ(find, content<LumoFindPassword>());
        }
        if (left == 120) {
            // A press while it counts sends nothing.
            const size_t sent = smsCount();
            tapOn(find->btnMsgCode());
            // Steps of zero seconds give a request and its answer the time to arrive without
            // moving the countdown. That way a message sent by mistake would show in the count,
            // and the remaining time is still exactly 120.
            for (int i = 0; i < 20; ++i)
                step(0);
            EXPECT_EQ(sent, smsCount());
            EXPECT_EQ(nullptr, controller()->vAlert());
            EXPECT_EQ(120, controller()->codeTime());
        }
    }
    // The tick after zero restores the title, clears the flag and unlocks the number.
    step(1.0);
    EXPECT_EQ("点击获取验证码", Title(find->btnMsgCode()));
    EXPECT_FALSE(find->isSend());
    EXPECT_TRUE(find->txtPhoneNo()->field()->isEnabled());

    find->txtMsgCode()->setText(code);
    find->btnNext()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    ASSERT_TRUE(until([&] { return content<LumoResetPasswordV>() != nullptr; }));
    LumoResetPasswordV* reset = content<LumoResetPasswordV>();
    // The number typed in the previous view is carried over to the reset view.
    EXPECT_EQ(std::string("手机号：") + kPhone, reset->lblPhoneNo()->text());
    reset->txtPassword()->setText("fresh123");
    // The passwords differ in their last character only, and the prompt belongs on the repeated
    // field.
    reset->txtRepassword()->setText("fresh124");
    reset->btnNext()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_EQ("两次密码不一致！", reset->txtRepassword()->promptLabel()->text());
    // Back (flag 5) returns to the find-password view of the countdown; its code is used, so another.
    tapOn(controller()->vContainer()->navTitle()->btnBack());
    ASSERT_EQ(find, content<LumoFindPassword>());
    // The button can be pressed again because the first countdown has run out; during a count this
    // press would do nothing.
    tapOn(find->btnMsgCode());
    acceptNotice(std::string("验证码已发送至手机") + kPhone + "，三分钟内有效，请注意查收！");
    find->txtMsgCode()->setText(smsCodes().back());
    find->btnNext()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    // The second code has to open a new reset view, so the wait also refuses the earlier pointer.
    ASSERT_TRUE(until([&] { return content<LumoResetPasswordV>() != nullptr && content<LumoResetPasswordV>() != reset; }));
    reset = content<LumoResetPasswordV>();
    reset->txtPassword()->setText("fresh123");
    reset->txtRepassword()->setText("fresh123");
    reset->btnNext()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    acceptNotice("密码修改成功");
    ASSERT_EQ(login, content<LumoLoginV>());

    // The new password logs in.
    game.heard.clear();
    login->txtUid()->setText("binder02");
    login->txtPwd()->setText("fresh123");
    tapOn(login->btnLogin());
    // What the game heard was cleared before this login, so the entry cannot stem from the
    // registration at the start. It proves that the server took the new password.
    EXPECT_TRUE(until([&] { return heard("login:"); }));
}

// The notice is made of seven asterisks and whatever follows the number's fourth character. For
// 13800001234 that is 0001234; for 123 the cut lies beyond the end, and the rest has to be empty
// instead of an error.
TEST_F(LumoUserVCPhoneTest, AFoundAccountsNoticeMasksTheNumbersFirstFourCharacters)
{
    // A number of three characters has nothing after the mask.
    registerWithPhone("binder03", "123");
    tapOn(controller()->vContainer()->navTitle()->btnClose());
    ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    tapOn(content<LumoLoginV>()->hlbtnForgetPwd());
    tapOn(content<LumoForgotPasswordV>()->btnFindUid());
    LumoFindLoginIdV* findId = content<LumoFindLoginIdV>();
    ASSERT_NE(nullptr, findId);
    findId->txtBindNo()->setText("123");
    findId->btnNext()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    acceptNotice("已将账号发送到手机*******上");
    // Back from the find-id view (flag 3) returns to the menu, and from there (flag 1) to the login.
    tapOn(content<LumoLoginV>()->hlbtnForgetPwd());
    tapOn(content<LumoForgotPasswordV>()->btnFindUid());
    ASSERT_NE(nullptr, content<LumoFindLoginIdV>());
    tapOn(controller()->vContainer()->navTitle()->btnBack());
    ASSERT_NE(nullptr, content<LumoForgotPasswordV>());
    // Each Back takes one entry from the stack, so two presses undo the two views opened since the
    // login.
    tapOn(controller()->vContainer()->navTitle()->btnBack());
    EXPECT_NE(nullptr, content<LumoLoginV>());
}

// The state of a game account is set on the controller by hand, then the flow runs from the
// upgrade alert through the bind view to the relation view. Declining the relation there must
// still end the login, reported as a game-account login and not as a passport login.
TEST_F(LumoUserVCPhoneTest, AGameAccountRelatesAnExistingPassportThenEndsAsAGameLogin)
{
    registerThroughTheViews("passport01", "secret1");
    ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    game.heard.clear();
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    // The game account's guid and login type 1 have to be in place before the alert is shown,
    // since the alert and the views after it work for that account.
    LumoContentInfo::getContentIfo().set("guid", std::string("gamehero1"));
    LumoUserVC* vc = controller();
    vc->setLogInType(1);
    vc->showGameAlertV();
    ASSERT_NE(nullptr, vc->vAlert());
    EXPECT_EQ("已有4182通行证", vc->vAlert()->btnLeft()->title());
    // This alert can be closed without a choice, unlike the one after a quick login, which hides
    // its close button.
    EXPECT_FALSE(vc->vAlert()->btnClose()->isHidden());
    tapOn(vc->vAlert()->btnLeft());
    LumoGameBindV* bind = content<LumoGameBindV>();
    ASSERT_NE(nullptr, bind);
    // A flow of view type 3 reports a game login when it is closed.
    EXPECT_EQ(3, vc->viewType());
    EXPECT_EQ("账号升级", title());
    // The bind view offers Close but no Back, as it is where this flow begins.
    EXPECT_FALSE(backShown());
    EXPECT_TRUE(closeShown());
    // Three characters are below the limit of five, so the name is refused on its field and the
    // relation view must not appear.
    bind->txtName()->setText("abc");
    bind->txtPwd()->setText("secret1");
    bind->btnLog()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_EQ("用户名不能小于5位", bind->txtName()->promptLabel()->text());
    EXPECT_EQ(nullptr, content<LumoGameReleV>());
    bind->txtName()->setText("passport01");
    bind->btnLog()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    ASSERT_TRUE(until([&] { return content<LumoGameReleV>() != nullptr; }));
    EXPECT_FALSE(backShown());
    // With neither Back nor Close shown, the user leaves this view by its own buttons.
    EXPECT_FALSE(closeShown());
    EXPECT_EQ("passport01", LumoContentInfo::getContentIfo().text("user_name"));
    // Back (flag 12) returns to the bind view, though the title bar offers no Back here.
    vc->navBackClicked(nullptr, nullptr);
    ASSERT_NE(nullptr, content<LumoGameBindV>());
    // The view is looked up again each time, because Back may have built another one and the
    // earlier pointer may no longer be valid.
    content<LumoGameBindV>()->txtName()->setText("passport01");
    content<LumoGameBindV>()->txtPwd()->setText("secret1");
    content<LumoGameBindV>()->btnLog()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    ASSERT_TRUE(until([&] { return content<LumoGameReleV>() != nullptr; }));
    LumoGameReleV* rele = content<LumoGameReleV>();
    rele->btnRel()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_EQ("密码不能为空", rele->gamePwd()->promptLabel()->text());
    // The refused empty password must not mark the login as a game-account login yet; btnCan does
    // that below.
    EXPECT_FALSE(vc->isGameNo());
    // Without a message to show the login ends as a game-account login.
    rele->btnCan()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
    EXPECT_TRUE(vc->isGameNo());
    EXPECT_TRUE(until([&] { return heard("gameLoginSuc"); }));
    EXPECT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
}

// The message's kind decides the view type of the link page, and the view type decides what Close
// reports. A message with isGameNO set gives type 4 and a game login; one without it gives type 5
// and a passport login.
TEST_F(LumoUserVCPhoneTest, TheMessagesLinkPageClosesByTheLoginsKind)
{
    struct Case {
        bool gameNo;
        int viewType;
        const char* heard;
    };
    for (const Case& c : { Case{ false, 5, "login:" }, Case{ true, 4, "gameLoginSuc" } }) {
        game.heard.clear();
        // No login takes place in this test, so the token is set by hand before the flow that ends
        // with one.
        LumoContentInfo::getContentIfo().set("token_key", std::string("tk1"));
        LumoUserHandle::showUserView();
        ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
        LumoUserVC* vc = controller();
        LumoUserMsg msg;
        msg.code = "1";
        msg.isGameNO = c.gameNo;
        msg.messageData = LumoValue::object();
        msg.messageData.set("msg_name", LumoValue::text("公告"));
        msg.messageData.set("msg_detail", LumoValue::text("新的活动"));
        // The link points to the embedded server, so the page can be opened without any outside
        // network.
        const std::string link = "http://127.0.0.1:" + std::to_string(m_port) + "/lumosdk";
        msg.messageData.set("msg_tourl", LumoValue::text(link));
        vc->showMsgViewWithMsg(msg);
        ASSERT_NE(nullptr, vc->msgView());
        EXPECT_EQ(nullptr, vc->vContainer()->superview()) << "the message stands in the container's place";
        EXPECT_EQ(link, vc->userMsg()["msg_tourl"]);
        ASSERT_NE(nullptr, vc->msgView()->gotoWeb());
        tapOn(vc->msgView()->gotoWeb());
        ASSERT_NE(nullptr, content<LumoMesWebView>());
        EXPECT_EQ(nullptr, vc->msgView());
        // Opening the link takes the message down and puts the container back into the
        // controller's view, now holding the web page.
        EXPECT_EQ(vc->view(), vc->vContainer()->superview());
        EXPECT_EQ(c.viewType, vc->viewType());
        EXPECT_EQ("消息中心", title());
        EXPECT_FALSE(backShown());
        EXPECT_TRUE(closeShown());
        // The link is used up once the page is open. count() is used because reading a missing key
        // with [] would insert it.
        EXPECT_EQ(0u, vc->userMsg().count("msg_tourl"));
        // Opening the page does not finish the login; the game hears of it only after Close.
        EXPECT_TRUE(game.heard.empty());
        tapOn(vc->vContainer()->navTitle()->btnClose());
        EXPECT_TRUE(until([&] { return heard(c.heard); })) << c.viewType;
        EXPECT_TRUE(until([] { return LumoBaseWindow::instance()->isHidden(); }));
    }
}

TEST_F(LumoUserVCPhoneTest, ARotationLaysTheViewOutOverTheWindowAgain)
{
    LumoUserHandle::showUserView();
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    LumoUserVC* vc = controller();
    EXPECT_EQ(0x1E, vc->supportedInterfaceOrientations());
    auto* app = ember::UIApplication::sharedApplication();
    // The application object is shared and outlives this test, so its orientation is put back at
    // the end.
    const int before = app->statusBarOrientation();
    vc->willRotateToInterfaceOrientation(ember::kUIInterfaceOrientationPortrait);
    app->setStatusBarOrientation(ember::kUIInterfaceOrientationPortrait);
    // A deliberately wrong frame: if it matches the window afterwards, the rotation has laid the
    // view out again.
    vc->view()->setFrame(ember::EMBounds(0, 0, 10, 10));
    step();
    step();
    const ember::EMBounds f = vc->view()->frame(), w = LumoBaseWindow::instance()->bounds();
    EXPECT_TRUE(f.equals(w)) << f.origin.x << "," << f.origin.y << " " << f.size.width << "x" << f.size.height
                             << " / " << w.size.width << "x" << w.size.height;
    app->setStatusBarOrientation(before);
    step();
}

// The settings are opened against the embedded server, and only then is the SDK pointed to a peer
// that answers every such request with code 3. Changing the server earlier would make the
// registration fail.
TEST_F(LumoUserVCPhoneTest, ALostSessionOnTheSubAccountChangeLogsOutToTheLoginView)
{
    ASSERT_NO_FATAL_FAILURE(openSettingsWithSubAccounts("switcher1"));
    // From here a user server that has lost the session (code 3).
    HttpPeer peer;
    HttpPeer::Answer lost;
    lost.body = R"({"code":3,"msg":"登录已失效"})";
    peer.answer("/user/index.php", lost);
    writeSettings(peer.url("/user/"));
    game.heard.clear();
    // The peer's answer to this request must end the session: the game hears the logout and the
    // login view replaces the settings.
    content<LumoSetUpUserV>()->changeSubid()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside,
                                                                         nullptr);
    ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
    EXPECT_TRUE(until([&] { return heard("logout"); }));
    // The logout leaves the window open, ready for another login.
    EXPECT_FALSE(LumoBaseWindow::instance()->isHidden());
}

// A reply that cannot be used is not a lost session. The user is told that the network failed,
// stays in the settings and is not logged out, in contrast to a reply with code 3.
TEST_F(LumoUserVCPhoneTest, AGarbageSubAccountListSaysTheNetworkFailed)
{
    ASSERT_NO_FATAL_FAILURE(openSettingsWithSubAccounts("switcher2"));
    // From here a user server that answers what no JSON parses, or an object without its message.
    HttpPeer peer;
    writeSettings(peer.url("/user/"));
    // The first body is no JSON at all; the second parses but lacks msg, so it gets past the
    // parser and has to be caught by a later check.
    for (const char* body : { "<html>busy</html>", R"({"code":0})" }) {
        SCOPED_TRACE(body);
        HttpPeer::Answer garbage;
        garbage.body = body;
        peer.answer("/user/index.php", garbage);
        content<LumoSetUpUserV>()->changeSubid()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside,
                                                                             nullptr);
        ASSERT_TRUE(until([&] {
            LumoAlertView* info = LumoBaseWindow::instance()->customAlertView();
            // The info view may exist while hidden, so all three are tested: that it exists, that
            // it shows and what it says.
            return info && !info->isHidden() && info->label()->text() == "网络异常";
        }));
        EXPECT_NE(nullptr, content<LumoSetUpUserV>());
        EXPECT_FALSE(heard("logout"));
        // The info goes by itself after its wait.
        ASSERT_TRUE(until([] {
            // Waiting for it to go also separates the rounds: an info still showing from the first
            // body would satisfy the second body's wait at once.
            LumoAlertView* info = LumoBaseWindow::instance()->customAlertView();
            return !info || info->isHidden();
        }));
    }
}
