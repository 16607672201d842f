// The build's channel against the game-server peer: the account requests byte by byte, the payment
// order and its reply into the SDK's payment, the payment page address from a file's format, and
// the SDK's callbacks played on its delegate.
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Analytics.h"
#include "BWNotificationCenter.h"
#include "ChannelFixture.h"
#include "DeviceKind.h"
#include "EMScheduler.h"
#include "UIKitDispatch.h"
#include "GameHelper.h"
#include "GameBuildSettings.h"
#include "LumoChannel.h"
#include "LumoBaseWindow.h"
#include "LumoContentInfo.h"
#include "LumoUserVC.h"
#include "RechargeData.h"
#include "ServerConfig.h"
#include "../SdkPaymentPeer.h"

using namespace shelltest;

namespace {

// Records names in the order they arrive. The tests keep it on the stack while the notification
// centre is a singleton, so RemoveObserverFromAll must run before the test returns, or the centre
// would be left with a dangling pointer.
struct Observer : ember::brightwork::BWObserver
{
    std::vector<std::string> seen;
    void OnNotification(const char* name, ember::EMObject*) override { seen.push_back(name); }
};

// Prepares a payment address for an XML attribute: "?g=%u&m=%u" is written as "?g=%u&amp;m=%u" and
// the parser turns it back. Only the ampersand is handled, so a test format must not contain a
// double quote or a less-than sign.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        out += ch == '&' ? std::string("&amp;") : std::string(1, ch);
    }
    return out;
}

struct LumoChannelTest : ChannelFixture
{
    void SetUp() override
    {
        ChannelFixture::SetUp();
        // The channel registers the common screens when it starts.
        DetectDeviceKind();
    }

    // A 900 frame of operation 4022: result, then the order text's bytes.
    static std::vector<uint8_t> OrderReply(uint32_t result, const std::string& order)
    {
        // 208 bytes: the operation at 0, the result at 4 and a zero-filled 200-byte text at 8. A
        // shorter order therefore ends in a 0, one of exactly 200 bytes has no terminator, and a
        // longer one is cut. The numbers are copied in the host's byte order.
        std::vector<uint8_t> body(4 + 4 + 200, 0);
        const uint32_t op = 4022;
        std::memcpy(body.data(), &op, 4);
        std::memcpy(body.data() + 4, &result, 4);
        std::memcpy(body.data() + 8, order.data(), std::min<size_t>(order.size(), 200));
        return GameServerPeer::MakeFrame(900, body);
    }

    // Lists one offer for the payment tests. snprintf cuts a name that is too long for its field
    // and still terminates it.
    void AddItem(uint32_t product, uint32_t price, uint32_t coin, const char* name)
    {
        RechargeItem item;
        item.rechargeId = product;
        item.rechargePrice = price;
        item.goldAmount = coin;
        std::snprintf(item.rechargeName, sizeof(item.rechargeName), "%s", name);
        DynamicData::GetInstance()->GetData<RechargeData>()->AddRechargeItem(&item);
    }

    // Everything in the record is zero except the 64-bit character id at byte 8.
    void MakeLeadingActor(uint64_t characterId)
    {
        uint8_t record[192] = {};
        std::memcpy(record + 8, &characterId, 8);
        CharacterManager::GetInstance()->CreateLeadingActor(record);
    }

    // Reads the report file afresh on every call. A file that does not exist gives an empty list,
    // because getline fails at once; the tests use that as "nothing was reported".
    std::vector<std::string> AnalyticsLines()
    {
        std::ifstream in(AnalyticsFilePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

} // namespace

// The login body is two 128-byte texts and four 32-bit numbers, 272 bytes in all. The peer never
// answers here, so the waiting state set by the request is still there to be checked.
TEST_F(LumoChannelTest, LoginSendsTheAccountRequestByteForByte)
{
    Channel* channel = StartLumoChannel();
    ConnectToPeer();
    ASSERT_TRUE(channel->Login("road_1", "secret1"));
    const auto frames = Sent(300);
    ASSERT_EQ(frames.size(), 1u);
    const std::vector<uint8_t>& b = frames[0].body;
    ASSERT_EQ(b.size(), 272u);
    EXPECT_EQ(TextAt(b, 0, 128), "road_1");
    EXPECT_EQ(TextAt(b, 128, 128), "secret1");
    EXPECT_EQ(U32At(b, 256), 6u);
    EXPECT_EQ(U32At(b, 260), 1u);
    EXPECT_EQ(U32At(b, 264), 0u);
    EXPECT_EQ(U32At(b, 268), 3000u);
    // TextAt stops at the first 0 and would not notice bytes left behind the name, so the rest of
    // the field, from byte 6 after the six letters of "road_1", is checked separately.
    for (size_t i = 6; i < 128; ++i) {
        ASSERT_EQ(b[i], 0) << i;
    }
    EXPECT_TRUE(Waiting()->IsWaiting(kCommunicateLogin));
    EXPECT_EQ(LoginState::Get().GetAccountName(), "road_1");
    EXPECT_EQ(LoginState::Get().GetPassword(), "secret1");

    // The registration body has a zero number straight after the texts, so the channel ids sit 4
    // bytes later than in the login: 260 and 264 instead of 256 and 260.
    ASSERT_TRUE(channel->Register("road_2", "secret2"));
    const auto reg = Sent(200);
    ASSERT_EQ(reg.size(), 1u);
    ASSERT_EQ(reg[0].body.size(), 292u);
    EXPECT_EQ(TextAt(reg[0].body, 0, 128), "road_2");
    EXPECT_EQ(TextAt(reg[0].body, 128, 128), "secret2");
    EXPECT_EQ(U32At(reg[0].body, 256), 0u);
    EXPECT_EQ(U32At(reg[0].body, 260), 6u);
    EXPECT_EQ(U32At(reg[0].body, 264), 1u);
    EXPECT_EQ(U32At(reg[0].body, 272), 3000u);
    EXPECT_TRUE(Waiting()->IsWaiting(kCommunicateRegister));
}

// Both checks happen before anything is queued or remembered. "a" is one character short of the
// account's minimum of 2; "ab" just meets it, so the second call fails on its five-letter password
// alone and each call gives one toast.
TEST_F(LumoChannelTest, BadInputToastsAndSendsNothing)
{
    const std::vector<std::string> texts = { "The account needs 2 to 10 characters.", "The password needs 6 to 8 characters." };
    PutTexts({ { 20000028, texts[0] }, { 20000029, texts[1] } });
    Channel* channel = StartLumoChannel();
    ConnectToPeer();
    EXPECT_FALSE(channel->Login("a", "secret1"));
    EXPECT_FALSE(channel->Register("ab", "short"));
    EXPECT_EQ(ShownToasts(), texts);
    // Nothing in this test writes the queue out, so a request made by mistake would still be
    // counted here.
    EXPECT_EQ(Network::GetInstance()->GetQueuedCount(), 0u);
    EXPECT_EQ(LoginState::Get().GetAccountName(), "");
}

TEST_F(LumoChannelTest, SDKLoginNeedsTheSDKsUserAndSendsItsToken)
{
    Channel* channel = StartLumoChannel();
    ConnectToPeer();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(channel->SDKLogin());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("SDK Not Loinged!"), std::string::npos) << log;

    // Installs the channel's callback object as the SDK's delegate; without it sdkdelegate() below
    // would have nothing to play the login on.
    channel->InitSDK();
    Observer observer;
    ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&observer, "on_sdk_login_success");
    testing::internal::CaptureStdout();
    // Plays the SDK's answer directly, without a login server. The notification reaches the
    // observer in DispatchNotifications, and the capture spans both calls so that a token logged
    // in either would be found.
    LumoSDK::instance()->sdkdelegate()->loginCallBack("tok-123");
    ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
    const std::string callbackLog = testing::internal::GetCapturedStdout();
    EXPECT_EQ(callbackLog.find("tok-123"), std::string::npos) << "the token is never logged";
    EXPECT_EQ(observer.seen, std::vector<std::string>{ "on_sdk_login_success" });
    EXPECT_TRUE(channel->IsLoggedIn());
    EXPECT_EQ(channel->GetSDKToken(), "tok-123");

    // The same call that failed above now succeeds, because the callback has stored a token. The
    // token takes the place of name and password: a 128-byte text at 0, then the numbers from 128
    // on.
    ASSERT_TRUE(channel->SDKLogin());
    const auto frames = Sent(207);
    ASSERT_EQ(frames.size(), 1u);
    const auto& b = frames[0].body;
    ASSERT_EQ(b.size(), 160u);
    EXPECT_EQ(TextAt(b, 0, 128), "tok-123");
    EXPECT_EQ(U32At(b, 128), 6u);
    EXPECT_EQ(U32At(b, 132), 1u);
    EXPECT_EQ(U32At(b, 136), 0u);
    EXPECT_EQ(U32At(b, 140), 3000u);
    ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&observer);
}

// Follows one payment from Pay through the order request and the server's reply to the SDK's own
// request. The busy state lasts from Pay until the order is handed to the SDK, not until the money
// is paid.
TEST_F(LumoChannelTest, PaymentOrderLeadsIntoTheSDKsPayment)
{
    SdkPaymentPeer payments;
    // Goes before StartLumoChannel, which writes its default SDK settings only when no
    // lumo_sdk.plist exists; settings already in place are kept.
    payments.Install(m_dir);
    Channel* channel = StartLumoChannel();
    ConnectToPeer();
    AddItem(3, 6, 60, "Sixty gold");
    MakeLeadingActor(77);

    ASSERT_TRUE(channel->Pay(3));
    testing::internal::CaptureStdout();
    // Product 4 is not listed either, but the log shows that the refusal comes from the payment
    // still under way. The single 16-byte frame below, with product 3 at byte 12, shows that the
    // refused call sent nothing.
    EXPECT_FALSE(channel->Pay(4));
    const std::string busy = testing::internal::GetCapturedStdout();
    EXPECT_NE(busy.find("Busy Now!"), std::string::npos);
    EXPECT_TRUE(Waiting()->IsWaiting(kCommunicatePayOrder));
    const auto frames = Sent(899);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].body.size(), 16u);
    EXPECT_EQ(U32At(frames[0].body, 0), 4021u);
    EXPECT_EQ(U32At(frames[0].body, 4), 6u);
    EXPECT_EQ(U32At(frames[0].body, 8), 1u);
    EXPECT_EQ(U32At(frames[0].body, 12), 3u);

    // 10000 is the result that lets the payment go on; the failing order in the next test uses 51.
    peer.Send(OrderReply(10000, "ORDER-0001"));
    // The SDK's payment window opens and its pay init reaches the payment server, signed with the
    // build's payment key (an empty set when the sign does not check).
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PumpUntil([&] { return payments.Orders(GAME_PAY_KEY).size() == 1; }));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Waiting()->IsWaiting(kCommunicatePayOrder));
    EXPECT_FALSE(LumoBaseWindow::instance()->isHidden());
    auto pays = payments.Orders(GAME_PAY_KEY);
    EXPECT_EQ(pays[0]["dealseq"], "ORDER-0001");
    // The offer's whole price of 6 is sent as text with two decimals.
    EXPECT_EQ(pays[0]["fee"], "6.00");
    EXPECT_EQ(pays[0]["game"], "7326");
    // Presence is checked before the value because operator[] on a missing key would insert an
    // empty text, and the comparison with "" would then pass for a field that was never sent. The
    // uid check below keeps the same order.
    EXPECT_EQ(pays[0].count("gamesvr"), 1u);
    EXPECT_EQ(pays[0]["gamesvr"], "");
    EXPECT_EQ(pays[0]["subject"], "Sixty gold");
    EXPECT_EQ(pays[0].count("uid"), 1u);
    EXPECT_EQ(pays[0]["uid"], "");
    EXPECT_EQ(pays[0]["urlScheme"], GAME_URL_SCHEME);
    EXPECT_FALSE(channel->IsPayBusy());

    // An order text that fills its 200 bytes without a 0 arrives whole, and no more.
    ASSERT_TRUE(channel->Pay(3));
    // Exactly the size of the reply's text field. Reading it as a C string would run past the
    // field, so the length has to be bounded by 200.
    const std::string full(200, 'Z');
    peer.Send(OrderReply(10000, full));
    testing::internal::CaptureStdout();
    // Orders returns every payment received so far, so the second one is waited for as a count of
    // 2 and read at index 1.
    ASSERT_TRUE(PumpUntil([&] { return payments.Orders(GAME_PAY_KEY).size() == 2; }));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(payments.Orders(GAME_PAY_KEY)[1]["dealseq"], full);
}

// The result number picks the text: 51 is shown with text 20000000 + 51 = 20000051. No offer is
// listed, yet Pay succeeds, so the offer is not needed until a good reply arrives.
TEST_F(LumoChannelTest, AFailedOrderShowsItsTextAndEndsThePayment)
{
    PutTexts({ { 20000051, "The shop is closed." } });
    SdkPaymentPeer payments;
    payments.Install(m_dir);
    Channel* channel = StartLumoChannel();
    ConnectToPeer();
    ASSERT_TRUE(channel->Pay(3));
    peer.Send(OrderReply(51, ""));
    testing::internal::CaptureStdout();
    // The end of the busy state is the signal that the reply was handled. The toast and the closed
    // waiting state are looked at after it, as they would not be there yet right after the send.
    ASSERT_TRUE(PumpUntil([&] { return !channel->IsPayBusy(); }));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Error Occur!!!!!@@@@@@"), std::string::npos) << log;
    EXPECT_EQ(ShownToasts(), std::vector<std::string>{ "The shop is closed." });
    EXPECT_FALSE(Waiting()->IsWaiting(kCommunicatePayOrder));
    // No payment window, no request to the payment server.
    EXPECT_TRUE(LumoBaseWindow::instance()->isHidden());
    EXPECT_TRUE(payments.http.requests().empty());
}

TEST_F(LumoChannelTest, AnOrderWithoutItsItemWaitsBusy)
{
    SdkPaymentPeer payments;
    payments.Install(m_dir);
    Channel* channel = StartLumoChannel();
    ConnectToPeer();
    MakeLeadingActor(77);
    ASSERT_TRUE(channel->Pay(9));
    peer.Send(OrderReply(10000, "ORDER-9"));
    // Waits for the stored order id and not for the busy state to end, since that does not happen
    // here: the order is good, but product 9 has no listed offer from which to fill the SDK's
    // payment.
    ASSERT_TRUE(PumpUntil([&] { return channel->GetOrderId() == "ORDER-9"; }));
    EXPECT_TRUE(channel->IsPayBusy());
    EXPECT_TRUE(LumoBaseWindow::instance()->isHidden());
    EXPECT_TRUE(payments.http.requests().empty());
}

// The values fill the format strictly by position: game id, main and sub channel, server, account,
// character, the number 3000 and the product. The letters in the address play no part in the
// choice.
TEST_F(LumoChannelTest, PaymentPageAddressTakesEachValueWithItsKind)
{
    Channel* channel = StartLumoChannel();
    LoginState& state = LoginState::Get();
    ServerRecord server;
    server.SetServerId(12);
    state.SetSelectedServer(server);
    // Above 2147483647, so an account id treated as signed would show up as a negative number.
    state.SetAccountId(4000000000u);
    // The largest 64-bit value; a character id cut to 32 bits or printed as signed would not give
    // these twenty digits.
    MakeLeadingActor(18446744073709551615ULL);
    // In the second row "%s" uses up the place of the game id, so "m" receives the second value,
    // 6, and not 10001. "%n" must come out as plain text: given to a real printf it would write to
    // memory.
    struct Case { const char* format; bool ok; const char* url; };
    const Case cases[] = {
        { "http://127.0.0.1/pay?g=%u&m=%u&s=%u&srv=%u&a=%llu&c=%llu&d=%u&p=%u", true,
          "http://127.0.0.1/pay?g=10001&m=6&s=1&srv=12&a=4000000000&c=18446744073709551615&d=3000&p=5" },
        // A conversion that does not fit its value is copied as written; later ones keep their places.
        { "http://127.0.0.1/?x=%s&m=%u&%n", true, "http://127.0.0.1/?x=%s&m=6&%n" },
        { "", false, "" },
    };
    for (const Case& c : cases) {
        Put("Server.xml", std::string("<Server><CenterServer Addr=\"127.0.0.1\" Port=\"7000\"/>"
                                      "<UpdateServer Addr=\"http://127.0.0.1/\"/><PayServer Addr=\"") +
                              Escaped(c.format) + "\"/></Server>");
        ServerConfig* servers = GameConfig::GetInstance()->GetConfig<ServerConfig>();
        // Every row replaces Server.xml, so the configuration is emptied and loaded again before
        // the address is built.
        servers->Clear();
        testing::internal::CaptureStdout();
        servers->LoadSync();
        // Starts with a text no row expects. The row with the empty format thus also proves that a
        // refused call clears the caller's string instead of leaving it alone.
        std::string url = "stale";
        EXPECT_EQ(channel->GetPayURL(url, 5), c.ok) << c.format;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(url, c.url);
    }
    std::string url;
    EXPECT_FALSE(channel->GetPayURL(url, 0));
    CharacterManager::GetInstance()->RemoveLeadingActor();
    EXPECT_FALSE(channel->GetPayURL(url, 5));
}

// On its own channel InitSDK configures the SDK, sets the delegate and sends one notification; the
// two window calls after that are told apart by the root controller and its view type.
TEST_F(LumoChannelTest, SDKStartsOnlyForItsOwnChannel)
{
    Channel* channel = StartLumoChannel();
    Observer observer;
    ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&observer, "on_sdk_init_success");
    channel->InitSDK();
    ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
    EXPECT_TRUE(channel->IsSDKInited());
    // Log option 1: the SDK's own login choice ("option" "0").
    EXPECT_EQ(LumoContentInfo::getContentIfo().text("option"), "0");
    EXPECT_EQ(LumoSDK::instance()->sdkdelegate(), LumoSDKCallBackIOS::GetInstance());
    EXPECT_EQ(observer.seen, std::vector<std::string>{ "on_sdk_init_success" });
    ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&observer);

    // The user centre opens the SDK's window on its login views.
    ASSERT_TRUE(LumoBaseWindow::instance()->isHidden());
    channel->ShowUserCenter();
    EXPECT_FALSE(LumoBaseWindow::instance()->isHidden());
    EXPECT_NE(dynamic_cast<LumoUserVC*>(LumoBaseWindow::instance()->rootViewController()), nullptr);
    // The account settings of a signed-in SDK user: the set-up view.
    LumoBaseWindow::purge();
    // purge comes first so that the visible window below is the work of ShowAccountSettings and
    // not left over from ShowUserCenter. The "sub_guid" value is what makes the SDK's user count
    // as signed in.
    LumoContentInfo::getContentIfo().set("sub_guid", std::string("g-1"));
    channel->ShowAccountSettings();
    EXPECT_FALSE(LumoBaseWindow::instance()->isHidden());
    auto* user = dynamic_cast<LumoUserVC*>(LumoBaseWindow::instance()->rootViewController());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->viewType(), 6);
}

// The counterpart of the test above: the file still says "6.1", but the override makes the main id
// 7, and InitSDK then leaves the SDK untouched.
TEST_F(LumoChannelTest, DebugOverriddenChannelConfiguresNothing)
{
    // Written before the channel starts, because the override is applied during Initialize.
    PutDebugFile("<MainChannelID Activate=\"1\">7</MainChannelID>");
    Channel* channel = StartLumoChannel();
    EXPECT_EQ(channel->GetMainChannelId(), 7);
    channel->InitSDK();
    EXPECT_FALSE(channel->IsSDKInited());
    // The SDK was neither given a log option nor a delegate.
    EXPECT_FALSE(LumoContentInfo::getContentIfo().has("option"));
    EXPECT_EQ(LumoSDK::instance()->sdkdelegate(), nullptr);
    EXPECT_EQ(LumoSDK::instance()->existingHandle(), nullptr);
    // Nor does a login callback reach a channel that is not the SDK's.
    testing::internal::CaptureStdout();
    // Called on the callback object itself, since no delegate was set on the SDK. The channel
    // check therefore has to be in the callback too, not just in InitSDK.
    LumoSDKCallBackIOS::GetInstance()->loginCallBack("tok");
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(channel->IsLoggedIn());
}

// Missing settings stop the SDK but not the channel: no init flag and no notification, one line in
// the log, and the delegate is set all the same. The account login does not depend on the SDK.
TEST_F(LumoChannelTest, WithoutItsSettingsTheSDKIsNotStartedAndSaysSo)
{
    Channel* channel = StartLumoChannel("6.1", false);
    Observer observer;
    ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&observer, "on_sdk_init_success");
    testing::internal::CaptureStdout();
    channel->InitSDK();
    const std::string log = testing::internal::GetCapturedStdout();
    ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
    EXPECT_FALSE(channel->IsSDKInited());
    EXPECT_NE(log.find("the channel SDK has no settings and is not started"), std::string::npos) << log;
    EXPECT_TRUE(observer.seen.empty());
    // Its answers still reach the game: a logout, which fails at once, restarts it.
    EXPECT_EQ(LumoSDK::instance()->sdkdelegate(), LumoSDKCallBackIOS::GetInstance());
    ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&observer);
    // The game's own login still goes to the login server.
    ConnectToPeer();
    ASSERT_TRUE(channel->Login("road_1", "secret1"));
    EXPECT_EQ(Sent(300).size(), 1u);
}

// The two payment ways use different success numbers: the wallet's is 1, the other's is 0. The
// rows include the mix-ups, so a wallet result of 0 and a plugin result of 1 must report nothing.
TEST_F(LumoChannelTest, PaymentResultsReportOnlyWhatWasPaid)
{
    Channel* channel = StartLumoChannel();
    AddItem(3, 6, 60, "Sixty gold");
    channel->SetPayProduct(3);
    LumoSDKDelegate* sdk = LumoSDKCallBackIOS::GetInstance();
    struct Case { bool wallet; int result; size_t lines; };
    // The third number is the running total of lines, as the file is not cleared between rows:
    // four unpaid results keep it at 0, then the two paid ones bring it to 1 and 2.
    const Case cases[] = { { false, 2, 0 }, { false, 1, 0 }, { false, 3, 0 }, { true, 0, 0 },
                           { false, 0, 1 }, { true, 1, 2 } };
    for (const Case& c : cases) {
        if (c.wallet) {
            sdk->alipayCallBack(c.result);
        } else {
            sdk->UPPayPluginResult(c.result);
        }
        EXPECT_EQ(AnalyticsLines().size(), c.lines) << c.wallet << " " << c.result;
    }
    const auto lines = AnalyticsLines();
    EXPECT_EQ(lines[0], R"({"event":"pay","cash":6.0,"source":1,"coin":60.0})");
    // Purchases priced at zero or below are dropped, so the total stays at the 2 payment lines.
    // The next purchase has a price, and its quotes must be escaped to keep the line valid JSON.
    AnalyticsBuy("gold", 1, 0.0);
    AnalyticsBuy("gold", 1, -3.0);
    EXPECT_EQ(AnalyticsLines().size(), 2u);
    AnalyticsBuy("lottery \"ten\"", 1, 250.0);
    EXPECT_EQ(AnalyticsLines().back(), R"({"event":"buy","item":"lottery \"ten\"","amount":1,"price":250.0})");
}

TEST_F(LumoChannelTest, TheReportsLiveInTheDocumentsFolderAndRotatePastTheirBound)
{
    const std::string documents = ember::EMFileUtils::sharedFileUtils()->getWritablePath();
    EXPECT_EQ(AnalyticsFilePath(), documents + "analytics.jsonl");
    const std::string cache = ember::EMFileUtils::sharedFileUtils()->getWritableRootPath();
    // Every start adds its reports; past the bound the file starts again beside one older copy.
    const std::string item(200, 'g');
    // The length of one line: 48 characters of JSON around an empty name, the 200 of the name and
    // the line break, 249 bytes together. The template must match the writer's format, or the
    // bounds below are off.
    const long perReport = long(std::string(R"({"event":"buy","item":"","amount":1,"price":1.0})").size() + item.size()) + 1;
    // About three times the limit. Neither file may exceed the limit, so two cannot hold it all
    // and the file must rotate at least twice; the missing ".2" then shows that the older copy is
    // replaced, not shifted on.
    const long reports = 3 * kAnalyticsFileLimit / perReport;
    for (long i = 0; i < reports; ++i) {
        AnalyticsBuy(item.c_str(), 1, 1.0);
    }
    EXPECT_LE(long(std::filesystem::file_size(AnalyticsFilePath())), kAnalyticsFileLimit);
    EXPECT_LE(long(std::filesystem::file_size(AnalyticsFilePath() + ".1")), kAnalyticsFileLimit);
    // The older copy has to be nearly full, within two lines or 498 bytes of the limit. This
    // catches a rotation that comes too early, which the upper bounds alone would let through.
    EXPECT_GT(long(std::filesystem::file_size(AnalyticsFilePath() + ".1")), kAnalyticsFileLimit - 2 * perReport);
    EXPECT_FALSE(std::filesystem::exists(cache + "analytics.jsonl"));
    EXPECT_FALSE(std::filesystem::exists(AnalyticsFilePath() + ".2"));
    // The newest report is the last line of the current file.
    EXPECT_EQ(AnalyticsLines().back(), R"({"event":"buy","item":")" + item + R"(","amount":1,"price":1.0})");
}

// The channel keeps the product's number and looks the offer up when the payment's answer arrives.
// If the list has changed by then there is no price to report, and the other offer's 30 and 300
// must not be used instead.
TEST_F(LumoChannelTest, APaymentForAnOfferNoLongerListedReportsNothing)
{
    Channel* channel = StartLumoChannel();
    AddItem(3, 6, 60, "Sixty gold");
    channel->SetPayProduct(3);
    // A fresh recharge list without the product arrived before the payment's answer.
    DynamicData::GetInstance()->GetData<RechargeData>()->ClearRechargeItems();
    AddItem(4, 30, 300, "Three hundred gold");
    // 0 is this callback's paid result, so the missing report is due to the missing offer and not
    // to a failed payment.
    LumoSDKCallBackIOS::GetInstance()->UPPayPluginResult(0);
    EXPECT_TRUE(AnalyticsLines().empty());
}

// Logout clears the flag twice: at once in the call, and again when the SDK's request ends.
// Setting the flag back to true in between makes the second clearing visible.
TEST_F(LumoChannelTest, LogoutReachesTheSDKAndItsAnswerComesWhenItsRequestEnds)
{
    Channel* channel = StartLumoChannel();
    channel->InitSDK();
    channel->SetLoggedIn(true);
    channel->Logout();
    EXPECT_FALSE(channel->IsLoggedIn());
    channel->SetLoggedIn(true);
    ember::EMScheduler* scheduler = ember::EMDirector::sharedDirector()->getScheduler();
    // The main queue's pass (the game's director exists before any SDK call).
    ember::UIKitRunLoop::install();
    // The SDK's logout request ends (no user server answers here) on the main queue.
    for (int i = 0; i < 2500 && channel->IsLoggedIn(); ++i) {
        // The step of a sixtieth is simulated time, while the SDK's request ends in real time; the
        // 2 ms sleep gives it that time. 2500 rounds allow at least 5 seconds and are used up only
        // if the answer never comes.
        scheduler->update(1.0f / 60.0f);
        if (channel->IsLoggedIn())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The SDK's logout answer logs the channel out again, once.
    EXPECT_FALSE(channel->IsLoggedIn());
    // Sets the flag once more and runs another pass; an answer delivered twice would clear it
    // here.
    channel->SetLoggedIn(true);
    scheduler->update(1.0f / 60.0f);
    EXPECT_TRUE(channel->IsLoggedIn());
}

// Error 15001 opens a question instead of a toast. Answer 2 sends nothing, and answer 0 queues a
// 899 frame whose body is just the operation number 4006; payment orders travel in the same frame
// type with operation 4021.
TEST_F(LumoChannelTest, TheExchangeQuestionAsksTheServerOnConfirm)
{
    PutTexts({ { 20500164, "See the exchange?" } });
    StartLumoChannel();
    ConnectToPeer();
    ShowErrorCode(15001);
    ASSERT_EQ(Boxes()->GetBoxes().size(), 1u);
    EXPECT_EQ(Boxes()->GetBoxes()[0].text, "See the exchange?");
    EXPECT_TRUE(Boxes()->Answer(2));
    EXPECT_EQ(Network::GetInstance()->GetQueuedCount(), 0u);
    // The first answer has used up the box, so the question is raised again before it is
    // confirmed.
    ShowErrorCode(15001);
    EXPECT_TRUE(Boxes()->Answer(0));
    const auto frames = Sent(899);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].body.size(), 4u);
    EXPECT_EQ(U32At(frames[0].body, 0), 4006u);
}

// Half of the fourteen callbacks listed are answered. The rows are written by hand, so a callback
// added to the delegate is not covered until it gets its own row.
TEST_F(LumoChannelTest, TheCallbackObjectAnswersItsSevenCallbacksOnly)
{
    using C = LumoSDKDelegate;
    const struct
    {
        C::Callback callback;
        bool answers;
    } cases[] = {
        { C::kLoginCallBack, true },         { C::kQuickLogCallBack, true },     { C::kLogOutCallBack, true },
        { C::kAlipayCallBack, true },        { C::kUPPayPluginResult, true },    { C::kCancelUpdateCallBack, true },
        { C::kSetOnlySupportIPhone, true },  { C::kGameLoginCallback, false },   { C::kGameLoginSuc, false },
        { C::kCallBackForgetGamePwd, false }, { C::kLogSendSMSCallback, false }, { C::kAlipaysafeResult, false },
        { C::kClosePayCallback, false },     { C::kBackCheckDel, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answers, LumoSDKCallBackIOS::GetInstance()->implements(c.callback)) << c.callback;
    }
}
