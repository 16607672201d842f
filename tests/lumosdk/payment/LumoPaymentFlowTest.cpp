// A payment against the embedded payment server (tools/server on loopback ports): the offered
// types, the web page's paid link settling the order, the wallet and card plug-in stand-ins answered
// by touch, the card format's page, the SMS page and close.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "../LumoKitFixture.h"
#include "../../support/EmbeddedServer.h"
#include "EMTestTextures.h"
#include "HttpPeer.h"
#include "LumoBaseWindow.h"
#include "LumoPayContainerV.h"
#include "LumoPayStandIns.h"
#include "LumoPaymentHandle.h"
#include "LumoPaymentMainV.h"
#include "LumoPaymentPages.h"
#include "LumoPaymentRecords.h"
#include "LumoPaymentVC.h"
#include "LumoSDK.h"
#include "UIAlertView.h"
#include "UIKitDispatch.h"
#include "UIWebView.h"

using namespace lumotest;

namespace {

// The tests drive the payment screens from the test thread and check what the player sees, what
// the game's delegate hears and what the player store holds. SetUp starts the server, points the
// settings at its port and adds an order. A test then opens a payment with start(), presses views
// with tapOn() and waits with until(), which draws frames while the server works. This key goes
// both to the server's environment and into each payment, so the two sides must keep using the
// same constant.
const char* const kOrderKey = "TestOrderKey0123456789abcdefABCD";

std::atomic<long long>& Micros()
{
    // The count is never set back, so engine time runs on from one test to the next. It is atomic
    // so that other threads may read the clock while step() moves it.
    static std::atomic<long long> us{ 1700000000LL * 1000000 };
    return us;
}

void SteppedClock(ember::emTimeval* tp)
{
    // One load serves both parts, so they belong to the same moment: 1700000000016667 gives
    // 1700000000 s and 16667 us.
    const long long us = Micros().load();
    tp->tv_sec = static_cast<long>(us / 1000000);
    tp->tv_usec = static_cast<long>(us % 1000000);
}

// Writes down each callback as text and, at the same index, whether the SDK window was hidden at
// that moment. The two lists must be cleared together or the indices no longer match.
class PayDelegate : public LumoSDKDelegate
{
public:
    // Claims every callback, so the SDK has no reason to leave one out as unimplemented.
    bool implements(Callback) const override { return true; }
    void alipayCallBack(int result) override { note("alipay:" + std::to_string(result)); }
    void UPPayPluginResult(int result) override { note("uppay:" + std::to_string(result)); }
    void closePayCallback() override { note("close"); }
    void alipaysafeResult(const char* result) override { note(std::string("safe:") + result); }
    void note(const std::string& what)
    {
        heard.push_back(what);
        windowClosed.push_back(LumoBaseWindow::instance()->isHidden());
    }
    std::vector<std::string> heard;
    std::vector<bool> windowClosed;
};

} // namespace

class LumoPaymentFlowTest : public LumoKitTest
{
protected:
    void SetUp() override
    {
        LumoKitTest::SetUp();
        // From here engine time moves only when step() is called, however long the real waits are.
        ember::EMClock::setTimeSource(SteppedClock);
        // The card type's picture is named in lower case, junnet, although the mode's code is
        // JUNNET.
        for (const char* code : { "tenpaywap", "upmp", "alipaywap", "chinaunicom", "junnet", "giftcard" })
            picture(std::string("Payment/Common/paymentType/") + code);
        // The server is started with the path of this file, so it has to exist first; the port in
        // it is a filler until the real one is known.
        writeSettings(9, false);
        m_port = m_server.start(m_dir + "server", m_dir + "config/heroclient/lumo_sdk.plist", { { "LUMO_PAY_KEY", kOrderKey } });
        ASSERT_GT(m_port, 0) << "the embedded server did not start: " << m_server.readyLine();
        // Written again now that start() has returned the real port, since the SDK takes the
        // payment address from these settings.
        writeSettings(m_port, false);
        ember::UIKitRunLoop::install();
        LumoSDK::instance()->setSdkdelegate(&game);
        // Comes after the server's start because addOrder only inserts: the pay_order table must
        // already be there.
        addOrder("order-1");
    }
    void TearDown() override
    {
        // Taken down from the user's side inwards: the window goes first, then the requests, and
        // only then the server they talk to.
        LumoBaseWindow::purge();
        LumoRequestHandler::shutdown();
        m_server.stop();
        ember::EMClock::setTimeSource(nullptr);
        LumoKitTest::TearDown();
    }
    void picture(const std::string& name)
    {
        // The pixel list must hold width times height entries, here 4 x 4 = 16.
        auto bytes = ember::test::EMTestEncodePng(4, 4, std::vector<uint32_t>(16, 0x808080ffu));
        WriteFile(m_dir + "bundle/SdkResource.bundle/" + name + ".png", std::string(bytes.begin(), bytes.end()));
    }
    void writeSettings(int port, bool sms)
    {
        const std::string path = m_dir + "config/heroclient/lumo_sdk.plist";
        std::filesystem::remove(path);
        std::string text = SettingsText({ { "PayServer", "http://127.0.0.1:" + std::to_string(port) + "/pay/" } });
        // The 7 is the length of "</dict>", which the new text puts back at its end. The first
        // "</dict>" found is taken, so the settings text must hold no nested dictionary.
        if (sms)
            text.replace(text.find("</dict>"), 7, "<key>SMSComposer</key><string>1</string>\n<key>SIMNetworkCode</key><string>01</string>\n</dict>");
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the mode is changed and the file read.
        std::ofstream(path) << text;
        ::chmod(path.c_str(), 0600);
        // The SDK goes on with the old values until this call, so it must follow both the writing
        // and the chmod.
        LumoSettings::reload();
    }
    // The game server's order, as its 4022 leaves it in the player store.
    // Product 1 is the 6.00 offer, 3 the 98.00 one: the payment server settles an order at its price.
    void addOrder(const std::string& id, int product = 1)
    {
        // Works on the server's own database file. The id is pasted into the SQL, so it must hold
        // no quote.
        sqlite3* db = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open((m_dir + "server/players.sqlite").c_str(), &db));
        const std::string sql = "INSERT INTO pay_order (order_id, character_id, product) VALUES ('" + id + "', 7, " +
                                std::to_string(product) + ")";
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
        sqlite3_close(db);
    }
    // Opens the database anew for each question, so a poll sees what the server has committed by
    // then. A missing row or a failing query reads as not paid, and until() simply asks again.
    bool orderPaid(const std::string& id)
    {
        sqlite3* db = nullptr;
        sqlite3_open((m_dir + "server/players.sqlite").c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT paid FROM pay_order WHERE order_id = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        const bool paid = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return paid;
    }
    void step()
    {
        // About one frame at 60 per second; the clock moves before the drawing, so the frame
        // already sees the new time.
        Micros() += 16667;
        director->drawScene();
    }
    bool until(const std::function<bool()>& done)
    {
        // 3000 rounds with 2 ms of sleep allow at least 6 s of real time for the server and about
        // 50 s of engine time (3000 x 16667 us). The condition is tested before each frame and
        // once more at the end.
        for (int i = 0; i < 3000; ++i) {
            if (done())
                return true;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void tapOn(ember::UIView* v)
    {
        // A failed assertion leaves only this helper: the test is marked as failed but carries on
        // after the call.
        ASSERT_NE(nullptr, v);
        step();
        // With a null view the rectangle is converted to window coordinates, in which the touch is
        // given.
        ember::EMBounds r = v->convertRectToView(v->bounds(), nullptr);
        const float x = r.origin.x + r.size.width / 2, y = r.origin.y + r.size.height / 2;
        auto* control = dynamic_cast<ember::UIControl*>(v);
        // A real touch is used only if the view's centre is on the screen and the hit test finds
        // this very view. A control that is off screen or covered gets its action directly; any
        // other view then gets nothing.
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight && view->overlayRoot()->hitTest(ember::EMCoord(x, y)) == v)
            tap(x, y);
        else if (control)
            control->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        step();
    }
    LumoPaymentVC* controller() { return dynamic_cast<LumoPaymentVC*>(LumoBaseWindow::instance()->rootViewController()); }
    // Gives null while there is no payment, no container or a page of another type, so it can be
    // polled inside until().
    template <class V> V* page()
    {
        LumoPaymentVC* vc = controller();
        return vc && vc->container() ? dynamic_cast<V*>(vc->container()->content()) : nullptr;
    }
    // Starts a payment of the order and waits for the main view.
    LumoPaymentMainV* start(const std::string& fee = "6.00", const std::string& order = "order-1")
    {
        // A payment shown before stays the root until the new one's pay init answers.
        LumoPaymentVC* before = controller();
        LumoSDK::instance()->showPayWith(order.c_str(), fee.c_str(), "123", "", "60 Gold", kOrderKey, "u1", "org.test");
        if (!until([&] { return controller() != before && page<LumoPaymentMainV>() != nullptr; }))
            return nullptr;
        step();
        return page<LumoPaymentMainV>();
    }
    // The messages of the alerts on the screen, each answered by its button once read.
    std::vector<std::string> takeAlerts()
    {
        std::vector<std::string> messages;
        // The alerts are gathered first and dismissed afterwards, because dismissing one may
        // change the view lists being walked.
        std::vector<ember::UIAlertView*> shown;
        for (ember::UIWindow* w : ember::UIApplication::sharedApplication()->windows())
            for (ember::UIView* s : w->subviews())
                if (auto* alert = dynamic_cast<ember::UIAlertView*>(s); alert && alert->isVisible()) {
                    shown.push_back(alert);
                    messages.push_back(alert->messageLabel()->text());
                }
        for (ember::UIAlertView* alert : shown)
            alert->dismissWithClickedButtonIndex(0, false);
        return messages;
    }
    // A button's tag is its index in the offered types, which is how its code is found. Null means
    // the mode is not offered; a payment must be open, as the controller is not checked.
    ember::UIButton* modeButton(const std::string& code)
    {
        LumoPaymentVC* vc = controller();
        const auto& types = vc->paymentBaseInfo()->payType();
        for (ember::UIButton* b : vc->mainView()->selectionPayModeBtnArray())
            if (types[b->tag()]->code() == code)
                return b;
        return nullptr;
    }

    // The test framework builds a new fixture for each test, so the lists of callbacks start
    // empty.
    PayDelegate game;
    servertest::EmbeddedServer m_server;
    int m_port = 0;
};

TEST_F(LumoPaymentFlowTest, TheOfferedModesFollowThePicturesAndTheSim)
{
    LumoPaymentMainV* v = start();
    ASSERT_NE(nullptr, v) << "no main view";
    EXPECT_EQ("order-1", v->lblSeqNo()->text());
    EXPECT_EQ("6.00", v->lblAmount()->text());
    // No SIM here: the SMS type is not offered; the channel's wallet takes the recommended slot.
    EXPECT_EQ(nullptr, modeButton("chinaunicom"));
    EXPECT_FALSE(v->btnRecommendMode()->isHidden());
    for (const char* code : { "tenpaywap", "upmp", "alipaywap", "JUNNET", "giftcard" })
        EXPECT_NE(nullptr, modeButton(code)) << code;
    // Six pictures less the SMS type leave five, so no further mode has slipped in.
    EXPECT_EQ(5u, v->selectionPayModeBtnArray().size());
}

TEST_F(LumoPaymentFlowTest, TheWebPagesPaidLinkSettlesTheGameServersOrder)
{
    ASSERT_NE(nullptr, start());
    tapOn(modeButton("tenpaywap"));
    // An object of the right type is not enough: the link can be looked for only once loading has
    // ended and the page has text.
    ASSERT_TRUE(until([&] { auto* w = page<ember::UIWebView>(); return w && !w->isLoading() && !w->pageText().empty(); }));
    ember::UIWebView* web = page<ember::UIWebView>();
    EXPECT_TRUE(controller()->container()->vNavTitle()->btnBack()->isHidden());
    std::string paid;
    for (const auto& p : web->paragraphs())
        for (const auto& run : p.runs)
            if (run.href.find("result=paid") != std::string::npos)
                paid = run.href;
    ASSERT_FALSE(paid.empty()) << web->pageText();
    // The address is loaded directly instead of touching the link, so the test does not depend on
    // where the page lays it out.
    web->loadRequest(paid);
    // The settling shows only in the player store, which is therefore polled.
    ASSERT_TRUE(until([&] { return orderPaid("order-1"); }));
    tapOn(controller()->container()->vNavTitle()->btnClose());
    // Closing is all the game hears, even though the order is paid by now.
    ASSERT_EQ(std::vector<std::string>{ "close" }, game.heard);
    EXPECT_TRUE(game.windowClosed[0]);
}

TEST_F(LumoPaymentFlowTest, TheWalletsCancelGivesZeroAndThePluginsCancelTwoAfterTheWindowClosed)
{
    ASSERT_NE(nullptr, start());
    tapOn(modeButton("alipaywap"));
    ASSERT_TRUE(until([] { return LumoWalletService::panel() != nullptr; }));
    // The SDK window is out of the way while the wallet's panel is up.
    EXPECT_TRUE(LumoBaseWindow::instance()->isHidden());
    tapOn(LumoWalletService::panel()->button(2));
    ASSERT_EQ(std::vector<std::string>{ "alipay:0" }, game.heard);

    game.heard.clear();
    game.windowClosed.clear();
    ASSERT_NE(nullptr, start());
    tapOn(modeButton("upmp"));
    // Unlike the wallet with its own panel, the plug-in is presented over the payment's
    // controller.
    ASSERT_TRUE(until([&] { return controller() && controller()->presentedViewController() != nullptr; }));
    auto* plugin = dynamic_cast<LumoStandInPanelVC*>(controller()->presentedViewController());
    ASSERT_NE(nullptr, plugin);
    EXPECT_FALSE(plugin->textLabel()->text().empty());
    tapOn(plugin->button(2));
    ASSERT_EQ(std::vector<std::string>{ "uppay:2" }, game.heard);
    // The value was taken inside the callback, so it proves the window was hidden before the game
    // was told.
    EXPECT_TRUE(game.windowClosed[0]);
}

TEST_F(LumoPaymentFlowTest, TheWalletsSuccessAloneReportsPaid)
{
    ASSERT_NE(nullptr, start());
    tapOn(modeButton("alipaywap"));
    ASSERT_TRUE(until([] { return LumoWalletService::panel() != nullptr; }));
    tapOn(LumoWalletService::panel()->button(1));
    // The first result ended that payment, so the second answer needs a new one; the callbacks of
    // both gather in the same list.
    ASSERT_TRUE(start() != nullptr);
    tapOn(modeButton("alipaywap"));
    ASSERT_TRUE(until([] { return LumoWalletService::panel() != nullptr; }));
    // Of the wallet's three buttons only the first gives 1; the second gave 0 above, as the third
    // does on cancel.
    tapOn(LumoWalletService::panel()->button(0));
    EXPECT_EQ((std::vector<std::string>{ "alipay:0", "alipay:1" }), game.heard);
}

TEST_F(LumoPaymentFlowTest, ACardOfTheWrongFormatShowsTheEntryErrorPageWithCloseOnly)
{
    LumoPaymentMainV* v = start();
    ASSERT_NE(nullptr, v);
    tapOn(modeButton("giftcard"));
    ASSERT_EQ(4u, v->selectionAmountBtnArray().size());
    EXPECT_EQ("10元", v->selectionAmountBtnArray()[0]->titleForState(0));
    // The tag is the amount itself, so touching the button with tag 20 makes the card fee "20.00".
    EXPECT_EQ(20, v->selectionAmountBtnArray()[1]->tag());
    tapOn(v->selectionAmountBtnArray()[1]);
    EXPECT_EQ("20.00", controller()->cardPayment()->cardfee());
    // The amount stays when the player looks at another card type.
    tapOn(modeButton("JUNNET"));
    EXPECT_EQ("20.00", controller()->cardPayment()->cardfee());
    tapOn(modeButton("giftcard"));
    tapOn(v->btnPaymentSubmit());
    // Empty fields are refused by an alert on the main view. Reading it also dismisses it, so it
    // does not cover the next touch.
    EXPECT_EQ(std::vector<std::string>{ "账号或密码不能为空" }, takeAlerts());
    // Both fields are filled now, so the check for empty ones passes and the format is what fails.
    v->txtCardNo()->setText("12");
    v->txtCardPwd()->setText("123456");
    tapOn(v->btnPaymentSubmit());
    ASSERT_TRUE(until([&] { return page<LumoPaymentFailed>() != nullptr; }));
    EXPECT_EQ("输入格式错误或面额不足", page<LumoPaymentFailed>()->lblExpositive()->text());
    EXPECT_EQ("请返回重新输入！错误代码:1013", page<LumoPaymentFailed>()->lblRemark()->text());
    EXPECT_TRUE(controller()->container()->vNavTitle()->btnBack()->isHidden());
    EXPECT_FALSE(controller()->container()->vNavTitle()->btnClose()->isHidden());
    // Called directly, without a deal, to show that the same page picks its text by the code: 1013
    // blames the entry, 1002 the request.
    controller()->showCardPaymentFailedView("1002");
    EXPECT_EQ("请求失效或支付失败", page<LumoPaymentFailed>()->lblExpositive()->text());
}

TEST_F(LumoPaymentFlowTest, TheSmsPageShowsTheFeeAndTheComposerWritesTheOutbox)
{
    // Has to come before start(): these settings supply the composer and the SIM's network code,
    // without which the SMS mode is not offered.
    writeSettings(m_port, true);
    LumoPaymentMainV* v = start("6.00");
    ASSERT_NE(nullptr, v);
    ASSERT_NE(nullptr, modeButton("chinaunicom"));
    tapOn(modeButton("chinaunicom"));
    ASSERT_TRUE(until([&] { return page<LumoSMSPayment>() != nullptr; }));
    LumoSMSPayment* sms = page<LumoSMSPayment>();
    EXPECT_EQ("6.00", sms->lblOrderAmount()->text());
    // The order's 6.00 plus the message's 0.1; the sum has two decimals while the SMS cost has
    // one.
    EXPECT_EQ("6.10", sms->lblSumCost()->text());
    EXPECT_EQ("0.1", sms->lblSMSCost()->text());
    tapOn(sms->btnSubmit());
    auto* composer = dynamic_cast<LumoStandInPanelVC*>(controller()->presentedViewController());
    ASSERT_NE(nullptr, composer);
    // The composer's first button sends. The result page is in place right after the touch, so no
    // until() is needed.
    tapOn(composer->button(0));
    ASSERT_NE(nullptr, page<LumoSMSResultV>());
    EXPECT_EQ(nullptr, controller()->presentedViewController());
    const std::string outbox = ReadFile(LumoMessageComposer::outboxPath());
    EXPECT_NE(std::string::npos, outbox.find("\"to\": \"10655000\"")) << outbox;
    struct stat st;
    ASSERT_EQ(0, ::stat(LumoMessageComposer::outboxPath().c_str(), &st));
    // The mask keeps the permission bits only; the outbox must be open to its owner alone.
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(LumoPaymentFlowTest, SmsAmountsAndRepliesTheFlowRefuses)
{
    writeSettings(m_port, true);
    // Product 3 is the 98.00 offer, so the order's price agrees with the fee asked for below.
    addOrder("order-98", 3);
    // Both spellings must meet the limit of 30: 98 is a whole amount, so its size is what gets it
    // refused, and the player stays on the main view.
    for (const char* fee : { "98.00", "98" }) {
        ASSERT_NE(nullptr, start(fee, "order-98"));
        tapOn(modeButton("chinaunicom"));
        EXPECT_EQ(std::vector<std::string>{ "联通短信支付仅支持30元以下整额订单" }, takeAlerts()) << fee;
        EXPECT_NE(nullptr, page<LumoPaymentMainV>());
    }
    // A reply without a number and a text is a failure shown with its code.
    ASSERT_NE(nullptr, start());
    // The reply is built by hand and given straight to the controller. Its code is "0" and its
    // respdata only "x", so the content is what makes it fail.
    LumoValue reply = LumoValue::object();
    LumoValue result = LumoValue::object();
    result.set("code", LumoValue::text("0"));
    reply.set("result", result);
    reply.set("paytype", LumoValue::text("chinaunicom"));
    reply.set("respdata", LumoValue::text("x"));
    controller()->receiveUnCardPaymentResultWithData(LumoPayReply{ reply, std::nullopt });
    ASSERT_NE(nullptr, page<LumoPaymentFailed>());
    EXPECT_EQ("出错啦!支付失败", page<LumoPaymentFailed>()->lblExpositive()->text());
    EXPECT_EQ("错误代码:0", page<LumoPaymentFailed>()->lblRemark()->text());
}

TEST_F(LumoPaymentFlowTest, RepliesWithoutACodeShowTheNetworkErrorPage)
{
    // A payment server that answers garbage, an object without a result, or a result without its
    // code: the network-error page, never "错误代码:" with nothing after it.
    HttpPeer garbage;
    ASSERT_TRUE(garbage.isListening());
    // Sends the payment requests to the peer; its answer path is the settings' "/pay/" followed by
    // "lumopay/sdkps".
    writeSettings(garbage.port(), false);
    for (const char* body : { "<html>busy</html>", "{}", R"({"result":{}})", R"({"result":{"code":""}})" }) {
        SCOPED_TRACE(body);
        HttpPeer::Answer a;
        a.body = body;
        garbage.answer("/pay/lumopay/sdkps", a);
        // The failure page of the round before is still up, so the wait must also ask for a new
        // controller or it would end at once.
        LumoPaymentVC* before = controller();
        LumoSDK::instance()->showPayWith("order-1", "6.00", "123", "", "60 Gold", kOrderKey, "u1", "org.test");
        ASSERT_TRUE(until([&] { return controller() != before && page<LumoPaymentFailed>() != nullptr; }));
        EXPECT_EQ("出错啦!支付失败", page<LumoPaymentFailed>()->lblExpositive()->text());
        EXPECT_EQ("服务器忙, 请稍后重试", page<LumoPaymentFailed>()->lblRemark()->text());
    }
    // The deals' outcomes by the same rule: what no JSON parses to, and no reply at all.
    writeSettings(m_port, false);
    // A real payment is opened again so that there is a controller to take the replies built
    // below.
    ASSERT_NE(nullptr, start());
    for (bool card : { true, false }) {
        // Two replies for each of the two receivers make four rounds: an empty object without an
        // error, and an error without a reply. The error's own text must not appear; the page
        // shows the server-busy remark instead.
        for (const LumoPayReply& r : { LumoPayReply{ LumoValue::object(), std::nullopt },
                                       LumoPayReply{ std::nullopt, LumoPayError{ "网络连接失败", 0 } } }) {
            if (card)
                controller()->receiveCardPaymentResultWithData(r);
            else
                controller()->receiveUnCardPaymentResultWithData(r);
            ASSERT_NE(nullptr, page<LumoPaymentFailed>()) << card;
            EXPECT_EQ("服务器忙, 请稍后重试", page<LumoPaymentFailed>()->lblRemark()->text()) << card;
        }
    }
}
