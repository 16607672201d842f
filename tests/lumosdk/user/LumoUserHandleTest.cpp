// The account logic against a loopback user server: the SDK data on the wire, the logins and the
// sub-account choice, the quick login's late token, the device user list, the logouts, the link
// query after a game-account login, and the registration reply.
#include "LumoUserFixture.h"

#include "DESUtils.h"
#include "LumoActionAlertV.h"
#include "LumoAlertView.h"
#include "LumoFiles.h"

using namespace lumotest;

namespace {

// These canned replies differ in the parts that decide the next step: how many sub-accounts the
// list holds and their refer_type. One entry of type 1 leads straight to a sub-login, two need a
// saved choice or the chooser, an empty list opens the chooser with no names, and type 2 takes the
// game-account path. The passport token pt-1 is in each of them, so later checks can follow it
// into the database and the next request.
const char* const kOneSub =
    R"({"code":1,"msg":"","data":{"user_name":"alice","tel_binded_status":1,"passport_id":"p1","token":"pt-1",)"
    R"("sub_guid_list":[{"sub_guid":"s1","refer_type":1,"refer_name":"alice","sub_user_name":"Alice"}]}})";
const char* const kTwoSubs =
    R"({"code":1,"msg":"","data":{"user_name":"alice","tel_binded_status":0,"passport_id":"p1","token":"pt-1",)"
    R"("sub_guid_list":[{"sub_guid":"s1","refer_type":1,"refer_name":"a1","sub_user_name":"One"},)"
    R"({"sub_guid":"s2","refer_type":1,"refer_name":"a2","sub_user_name":"Two"}]}})";
const char* const kNoSubs =
    R"({"code":1,"data":{"user_name":"alice","passport_id":"p1","token":"pt-1","sub_guid_list":[]}})";
const char* const kGameSub =
    R"({"code":1,"data":{"user_name":"alice","passport_id":"p1","token":"pt-1",)"
    R"("sub_guid_list":[{"sub_guid":"s7","refer_type":2,"refer_name":"hero1","sub_user_name":"Hero"}]}})";
// The second reply of a passport login. Its token_key is what the game finally hears, while token
// repeats the passport's own pt-1.
const char* const kSubLogin = R"({"code":1,"data":{"token_key":"tk-1","guid":"s1","user_name":"alice","token":"pt-1"}})";

} // namespace

// makePlainSDKData merges the caller's pairs into eight common ones and sorts the result by key,
// so two own values give ten keys. A caller's value wins over a common one of the same key:
// game_id comes out as "own". The files for the device id and the channel are written first
// because the text takes udid and channel_name from them.
TEST_F(LumoUserTest, ThePlainTextHoldsTheCommonValuesSortedWithTheOwnOnes)
{
    WriteFile(LumoFiles::libraryPath() + "devid.plist",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>DEVID</key><dict><key>DEVID</key><string>dev-9</string></dict></dict>"
              "</plist>");
    WriteFile(m_dir + "bundle/Lumo_Channel.plist",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>channelId</key><string>ch7</string></dict></plist>");
    auto pairs = Pairs(LumoUserHandle::makePlainSDKData({ { "user_name", "u" }, { "token", "t" } }));
    std::vector<std::string> keys;
    for (auto& p : pairs)
        keys.push_back(p.first);
    // The order itself is under test here, so the keys are collected as they stand in the text;
    // the later checks look fields up by name and would not notice a wrong order.
    EXPECT_EQ((std::vector<std::string>{ "channel_name", "current_app_id", "game_id", "idfa", "mac", "sdk_ver", "token",
                                         "udid", "user_name", "ver" }),
              keys);
    auto f = Fields(LumoUserHandle::makePlainSDKData({ { "game_id", "own" } }));
    EXPECT_EQ("9", f["ver"]);
    EXPECT_EQ("ch7", f["channel_name"]);
    EXPECT_EQ("dev-9", f["udid"]);
    EXPECT_EQ("1.7.3", f["sdk_ver"]);
    EXPECT_EQ("own", f["game_id"]);
    // Only the length is checked, not the value: six pairs of digits and five separators make 17
    // characters.
    EXPECT_EQ(17u, f["mac"].size());
    // The body decrypts to that text under the shared key.
    auto body = LumoUserHandle::makeSDKData({ { "a", "b" } });
    // A fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(LumoUserHandle::makePlainSDKData({ { "a", "b" } }), EvpDecrypt(*body));
}

// Sends one request through each entry point and then reads the plain text the server received.
// The scripted reply has code 0, so no login goes on to a second request: seven calls leave
// exactly seven requests, and request i belongs to case i.
TEST_F(LumoUserTest, NamesAndPasswordsOnTheWire)
{
    answer({ R"({"code":0,"msg":"x"})" });
    // requestChangePwd is given no name, so its request takes this one from the content values,
    // capital letter included.
    content.set("user_name", std::string("Carol"));
    // One at a time: the handler runs its transfers side by side.
    const std::vector<std::function<void()>> calls = {
        [&] { LumoUserHandle::request4182Log(recorder, "done:", "MiXed", std::string("a&b=c")); },
        [&] { LumoUserHandle::requestRegist(recorder, "done:", "Bob", "a&b=c", "0", "inv"); },
        [&] { LumoUserHandle::requestCheckUserName(recorder, "done:", "Bob"); },
        [&] { LumoUserHandle::requestChangePwd(recorder, "done:", "a&b=c", "a&b=c"); },
        [&] { LumoUserHandle::requestSendCode(recorder, "done:", "123456", "4"); },
        [&] { LumoUserHandle::requestSendCode(recorder, "done:", "13800001234", "2"); },
        [&] { LumoUserHandle::gameLogReferAccount("Dave", "pw", "reg", recorder, "done:"); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        calls[i]();
        // Waiting for reply i + 1 before the next call keeps the requests in the order of the
        // calls, which the comparison by index below relies on.
        ASSERT_TRUE(until([&] { return recorder->got.size() == i + 1; })) << i;
    }
    // A bind of another mode sends nothing and never answers.
    LumoUserHandle::requestBind(recorder, "done:", "1", "2", 0);
    // There is no event to wait for when nothing should come, so a few frames give a stray reply
    // the chance to show up before the count.
    frames(3);
    EXPECT_EQ(7u, recorder->got.size());
    auto reqs = userRequests();
    ASSERT_EQ(7u, reqs.size());
    struct Case
    {
        const char* action;
        std::vector<std::string> inText;
        std::vector<std::string> notInText;
    };
    // The login, the registration and the game-account reference send the name in lower case
    // (MiXed becomes mixed), while the name check and the password change send it as given. In
    // user_password the characters & and = are escaped, since they separate the pairs: a&b=c
    // travels as a%26b%3Dc. The number sent with act 4 goes out as phone_end, the one sent with
    // act 2 as phone_num, and the latter carries neither a name nor a token.
    const Case cases[] = {
        { "GetSubUserList", { "user_name=mixed", "user_password=a%26b%3Dc" }, { "token=" } },
        { "register", { "user_name=bob", "user_password=a%26b%3Dc", "is_upgrade=0", "invite_code=inv" }, {} },
        { "getusernameexist", { "user_name=Bob" }, {} },
        { "ModifyUserPassword", { "user_password=a%26b%3Dc", "new_password=a&b=c", "user_name=Carol" }, {} },
        { "SendPhoneVerifyCode", { "phone_end=123456", "act=4" }, { "phone_num=" } },
        { "SendPhoneVerifyCode", { "phone_num=13800001234", "act=2" }, { "user_name=", "token=" } },
        { "ReferAccount", { "user_name=dave", "refer_type=game_user", "sub_type=reg" }, {} },
    };
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(cases[i].action);
        EXPECT_EQ(cases[i].action, reqs[i].first);
        for (auto& t : cases[i].inText)
            EXPECT_NE(std::string::npos, reqs[i].second.find(t)) << t << " in " << reqs[i].second;
        for (auto& t : cases[i].notInText)
            EXPECT_EQ(std::string::npos, reqs[i].second.find(t)) << t;
    }
}

// How a reply becomes the message the views get. A refused registration shows the server's own
// text for code 7, but a fixed text for code 501 whatever the server wrote; the code handed on is
// "0" then. The table below runs genericResult directly, without a transfer.
TEST_F(LumoUserTest, ReplyTextsAndTheGenericHandler)
{
    answer({ R"({"code":7,"msg":"从服务器"})", R"({"code":501,"msg":"ignored"})" });
    LumoUserHandle::requestRegist(recorder, "done:", "a", "b", "0", "");
    ASSERT_TRUE(until([&] { return recorder->got.size() == 1; }));
    LumoUserHandle::requestRegist(recorder, "done:", "a", "b", "0", "");
    ASSERT_TRUE(until([&] { return recorder->got.size() == 2; }));
    EXPECT_EQ("从服务器", recorder->got[0].msg);
    EXPECT_EQ("获取用户列表失败", recorder->got[1].msg);
    EXPECT_EQ("0", recorder->got[1].code);

    struct Case
    {
        std::optional<std::string> reply;
        const char* code;
        const char* msg;
        bool alert;
        const char* tel;
    } cases[] = {
        { std::nullopt, "0", "网络异常", false, "" },
        { std::string(R"({"code":1,"data":{"exist":1,"user_tel":"138"}})"), "1", "", true, "138" },
        { std::string(R"({"code":1,"data":{"exist":"1"}})"), "1", "", false, "" },
        { std::string(R"({"code":1,"data":{}})"), "1", "", false, "" },
        { std::string(R"({"code":3,"msg":"no"})"), "0", "no", false, "" },
        { std::string("not json"), "0", "网络异常", false, "" },
        { std::string(R"({"code":3})"), "0", "网络异常", false, "" },
    };
    for (auto& c : cases) {
        LumoUserMsg r = LumoUserHandle::genericResult(c.reply);
        EXPECT_EQ(c.code, r.code) << c.reply.value_or("none");
        EXPECT_EQ(c.msg, r.msg);
        EXPECT_EQ(c.alert, r.isShowRegistAlert);
        EXPECT_EQ(c.tel, r.usertel);
    }
    // An empty code counts as a failure.
    EXPECT_EQ("0", LumoUserHandle::errorBackMsg("m", "").code);
}

// A single ordinary sub-account needs no choice, so the login goes on by itself from the list
// request to the sub-login, with or without the marker for a remembered choice. The round without
// the marker has to come first, because the marker stays once it is saved.
TEST_F(LumoUserTest, OneOrdinarySubAccountLogsInDirectlyAndIsStored)
{
    for (bool marker : { false, true }) {
        SCOPED_TRACE(marker);
        if (marker)
            LumoUserHandle::saveSubidSign();
        recorder->got.clear();
        // The last user is written last: its row tells that this round's writes are done.
        LumoDataBase::executeSQL("DELETE FROM lumo_userfirst_table", {});
        answer({ kOneSub, kSubLogin });
        LumoUserHandle::request4182Log(recorder, "done:", "Alice", std::string("pw"));
        // Both conditions are needed: the delivery is queued before the login stores its user, so
        // a wait for the delivery alone could read the tables too early.
        ASSERT_TRUE(until([&] { return recorder->got.size() == 1 && LumoHandleDataBase::getFirstUser().size() == 1; }));
        const LumoUserMsg& r = recorder->got[0];
        EXPECT_EQ("1", r.code);
        EXPECT_FALSE(r.isShowSubView);
        EXPECT_EQ("tk-1", content.text("token_key"));
        EXPECT_EQ("s1", content.text("sub_guid"));
        // The value is a flag rather than a count: one sub-account gives "0", while several, or
        // none at all, give "1" in the next test.
        EXPECT_EQ("0", content.text("user_list_count"));
        EXPECT_EQ("alice", content.text("userlog_name"));
        EXPECT_EQ("pt-1", LumoHandleDataBase::getUserTokenByName("alice").value_or(""));
        auto first = LumoHandleDataBase::getFirstUser();
        ASSERT_EQ(1u, first.size());
        EXPECT_EQ("alice", first.front()["user_name"]);
        // callBackGame takes the token from the content values, so the game hears the sub-login's
        // tk-1 and not the passport's pt-1.
        LumoUserHandle::callBackGame();
        EXPECT_EQ("login:tk-1", game.heard.back());
    }
    // The sub-login went with the passport token.
    auto reqs = userRequests();
    // Index 0 is the list request of the first round, index 1 the sub-login that followed it.
    EXPECT_EQ("SubUserlogin", reqs[1].first);
    EXPECT_EQ("pt-1", Fields(reqs[1].second)["token"]);
    EXPECT_EQ("s1", Fields(reqs[1].second)["user_guid"]);
}

// The chooser is skipped only when the marker is set and a saved row names one of the
// sub-accounts; with either missing the user has to choose. An empty list also opens the chooser,
// with nothing to offer.
TEST_F(LumoUserTest, SeveralSubAccountsFollowTheMarkerAndTheSavedChoice)
{
    struct Case
    {
        const char* name;
        const char* list;
        bool marker;
        bool savedRow;
        bool chooser;
        std::vector<std::string> names;
    } cases[] = {
        { "marker and saved row", kTwoSubs, true, true, false, {} },
        { "marker, no saved row", kTwoSubs, true, false, true, { "One", "Two" } },
        { "no marker", kTwoSubs, false, true, true, { "One", "Two" } },
        { "no sub-accounts", kNoSubs, false, false, true, {} },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker file and the saved row outlive a round, so each case clears both before it
        // sets up its own; otherwise the first case would decide the later ones.
        LumoUserHandle::removeSubidSign();
        if (c.marker)
            LumoUserHandle::saveSubidSign();
        LumoDataBase::executeSQL("DELETE FROM lumo_sub_table", {});
        // The row names s2, the second entry of the list, so a login that simply took the first
        // entry would fail the check on user_guid.
        if (c.savedRow)
            LumoHandleDataBase::updateSubTableWithPwd("", "alice", "a2", "s2", "1");
        recorder->got.clear();
        answer({ c.list, kSubLogin });
        // The server's record grows over the rounds, so only the difference counts: one more
        // request when the chooser opens, two more when the sub-login follows.
        const size_t before = userRequests().size();
        LumoUserHandle::request4182Log(recorder, "done:", "alice", std::string("pw"));
        ASSERT_TRUE(until([&] { return recorder->got.size() == 1; }));
        EXPECT_EQ(c.chooser, recorder->got[0].isShowSubView);
        EXPECT_EQ(c.names, recorder->got[0].arrayData);
        EXPECT_EQ("1", content.text("user_list_count"));
        auto reqs = userRequests();
        EXPECT_EQ(c.chooser ? before + 1 : before + 2, reqs.size());
        if (!c.chooser)
            EXPECT_EQ("s2", Fields(reqs.back().second)["user_guid"]);
    }
}

// For a sub-account of type 2 the saved password decides. With one, the game gets the name and the
// password in plain form, although the table holds it protected, and the caller is never called
// back. Without one, the caller is told to show the game-password view. In the first case guid
// takes the refer_name hero1, not the sub_guid s7.
TEST_F(LumoUserTest, AGameAccountWithASavedPasswordGoesToTheGameOnly)
{
    LumoHandleDataBase::updateSubTableWithPwd(DESUtils::protectSecret("g&pw"), "alice", "hero1", "s7", "0");
    answer({ kGameSub });
    LumoUserHandle::request4182Log(recorder, "done:", "alice", std::string("pw"));
    ASSERT_TRUE(until([&] { return !game.heard.empty(); }));
    EXPECT_EQ("game:hero1/g&pw", game.heard.back());
    EXPECT_EQ("hero1", content.text("guid"));
    frames(3);
    EXPECT_TRUE(recorder->got.empty());
    // Without a saved password: the game-password view.
    LumoDataBase::executeSQL("DELETE FROM lumo_sub_table", {});
    LumoUserHandle::request4182Log(recorder, "done:", "alice", std::string("pw"));
    ASSERT_TRUE(until([&] { return recorder->got.size() == 1; }));
    EXPECT_TRUE(recorder->got[0].isShowGamePwdView);
    EXPECT_EQ("hero1", recorder->got[0].gamename);
}

// The delivery runs before the reply's token is stored, so a game called back from inside it still
// hears the old one. The same call made after the delivery gets the new token.
TEST_F(LumoUserTest, TheQuickLoginsTokenArrivesAfterItsDelivery)
{
    answer({ R"({"code":1,"data":{"guid":"g1","token_key":"new-tk"}})" });
    content.set("token_key", std::string("old-tk"));
    // This hook runs inside the delivery, the only moment at which the old token can still be
    // observed.
    recorder->inDelivery = [] { LumoUserHandle::callBackGame(); };
    LumoUserHandle::requestQuickLog(recorder, "done:");
    ASSERT_TRUE(until([&] { return recorder->got.size() == 1; }));
    EXPECT_EQ("0", recorder->got[0].forceRegisteWarn);
    EXPECT_EQ((std::vector<std::string>{ "quick:old-tk" }), game.heard);
    EXPECT_EQ("new-tk", content.text("token_key"));
    EXPECT_TRUE(LumoUserHandle::isQuickLogin());
    recorder->inDelivery = nullptr;
    LumoUserHandle::callBackGame();
    EXPECT_EQ("quick:new-tk", game.heard.back());
}

// Code 1 alone does not make a quick login: a missing and an empty token_key both fail it. The
// view gets the server's msg if there is one and the fallback text if not, and the token held
// before stays in place.
TEST_F(LumoUserTest, AQuickLoginReplyWithoutATokenIsAFailedLogin)
{
    struct Case { const char* reply; const char* shown; };
    const Case cases[] = {
        { R"({"code":1,"msg":"no trial","data":{"guid":"g1"}})", "no trial" },
        { R"({"code":1,"data":{"guid":"g1","token_key":""}})", "\xE7\xBD\x91\xE7\xBB\x9C\xE5\xBC\x82\xE5\xB8\xB8" },
    };
    for (const Case& c : cases) {
        recorder->got.clear();
        // Both values are set anew for each case, so that a change made by one reply cannot be
        // mistaken for the work of the next.
        content.set("token_key", std::string("old-tk"));
        content.set("quicklog", std::string());
        answer({ c.reply });
        LumoUserHandle::requestQuickLog(recorder, "done:");
        ASSERT_TRUE(until([&] { return recorder->got.size() == 1; })) << c.reply;
        EXPECT_EQ("0", recorder->got[0].code) << c.reply;
        EXPECT_EQ(c.shown, recorder->got[0].msg) << c.reply;
        EXPECT_FALSE(LumoUserHandle::isQuickLogin()) << c.reply;
        EXPECT_EQ("old-tk", content.text("token_key")) << c.reply;
    }
    EXPECT_TRUE(game.heard.empty());
}

TEST_F(LumoUserTest, APassportLoginWithoutATokenIsAFailedLoginAndStoresNothing)
{
    // A hostile or broken user server: code 1 without a passport token (with or without a list),
    // a sub-login without a login token, and replies that are no JSON at all.
    struct Case
    {
        const char* name;
        std::vector<std::string> replies;
        const char* shown;
        // How far the login got: 1 means it stopped at the list reply, 2 that the sub-login was
        // sent and its reply refused.
        size_t requests;
    } cases[] = {
        { "no token, no list", { R"({"code":1,"data":{"user_name":"alice"}})" }, "网络异常", 1 },
        { "empty token, a list", { R"({"code":1,"msg":"bad","data":{"user_name":"alice","token":"",)"
                                   R"("sub_guid_list":[{"sub_guid":"s1","refer_type":1,"sub_user_name":"A"}]}})" },
          "bad", 1 },
        { "garbage", { "<html>busy</html>" }, "网络异常", 1 },
        { "sub-login without its token", { kOneSub, R"({"code":1,"data":{"guid":"s1","user_name":"alice"}})" },
          "网络异常", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->got.clear();
        content.set("token_key", std::string("old-tk"));
        const size_t before = userRequests().size();
        answer(c.replies);
        LumoUserHandle::request4182Log(recorder, "done:", "Alice", std::string("pw"));
        // The login can still write to the database after its delivery. Waiting until no
        // background flow is left makes the checks on what was or was not stored meaningful.
        ASSERT_TRUE(until([&] { return recorder->got.size() == 1 && LumoUserHandle::backgroundFlows() == 0; }));
        const LumoUserMsg& r = recorder->got[0];
        EXPECT_EQ("0", r.code);
        EXPECT_EQ(c.shown, r.msg);
        // Without a passport token the list is not offered either, even in the case whose reply
        // does hold a sub-account.
        EXPECT_FALSE(r.isShowSubView);
        EXPECT_TRUE(r.arrayData.empty());
        EXPECT_EQ("old-tk", content.text("token_key"));
        EXPECT_EQ(before + c.requests, userRequests().size());
    }
    // Only the sub-login's refusal stores the passport it proved, as any refused sub-login does.
    EXPECT_EQ("pt-1", LumoHandleDataBase::getUserTokenByName("alice").value_or(""));
    // The last case above left alice in the tables, so they are emptied before the check that a
    // reply without a token leaves no first user, no token and no list entry behind.
    LumoDataBase::executeSQL("DELETE FROM lumo_user_table", {});
    LumoDataBase::executeSQL("DELETE FROM lumo_userfirst_table", {});
    for (const char* reply : { R"({"code":1,"data":{"user_name":"alice"}})", "not json" }) {
        recorder->got.clear();
        answer({ reply });
        LumoUserHandle::request4182Log(recorder, "done:", "alice", std::string("pw"));
        ASSERT_TRUE(until([&] { return recorder->got.size() == 1 && LumoUserHandle::backgroundFlows() == 0; }));
        EXPECT_TRUE(LumoHandleDataBase::getFirstUser().empty()) << reply;
        EXPECT_FALSE(LumoHandleDataBase::getUserTokenByName("alice")) << reply;
        EXPECT_TRUE(LumoHandleDataBase::getUserList().empty()) << reply;
    }
    EXPECT_TRUE(game.heard.empty());
}

// Each reply replaces the token that the next request shows, so the third request carries trial-2,
// and trial-3 is stored but not sent here.
TEST_F(LumoUserTest, AQuickLoginShowsTheTrialsTokenOnceItHasOne)
{
    answer({ R"({"code":1,"data":{"guid":"g1","token_key":"trial-1"}})",
             R"({"code":1,"data":{"guid":"g1","token_key":"trial-2"}})",
             R"({"code":1,"data":{"guid":"g1","token_key":"trial-3"}})" });
    // The first quick login has no trial to show; each next one shows the token the last reply gave
    // (the server gives the device's trial back to that token only).
    for (const char* shown : { "", "trial-1", "trial-2" }) {
        const size_t before = recorder->got.size();
        LumoUserHandle::requestQuickLog(recorder, "done:");
        ASSERT_TRUE(until([&] { return recorder->got.size() == before + 1; }));
        auto sent = Fields(userRequests().back().second);
        EXPECT_EQ("fastlogin", userRequests().back().first);
        EXPECT_EQ(shown, sent["token"]);
    }
}

// The trial's token has to outlive a logout, and a successful upgrade uses it up. The order of the
// cases matters: the plain registration comes first and neither sends the token nor consumes it,
// the first upgrade sends it, and the second finds none left.
TEST_F(LumoUserTest, AnUpgradeCarriesTheTrialsOwnToken)
{
    const char* registered = R"({"code":1,"data":{"guid":"g1","token_key":"rtk","passport_id":"p1","token":"rt"}})";
    answer({ R"({"code":1,"data":{"guid":"g1","token_key":"trial-tk"}})", registered, registered, registered });
    LumoUserHandle::requestQuickLog(recorder, "done:");
    ASSERT_TRUE(until([&] { return recorder->got.size() == 1; }));
    // A logout (or a new start) clears the content values: the token is kept apart from them.
    LumoUserHandle::requestUserLogOut(nullptr, std::string(), "0");
    // The registrations must start only after the content values are gone; otherwise the token
    // they send could still come from there.
    ASSERT_TRUE(until([&] { return content.text("token_key").empty(); }));
    struct Case { const char* upgrade; const char* token; } cases[] = {
        { "0", "" },           // a plain registration proves no trial
        { "1", "trial-tk" },   // the upgrade proves the trial by its own token
        { "1", "" },           // and only once: the trial is the passport's now
    };
    for (const Case& c : cases) {
        const size_t before = recorder->got.size();
        LumoUserHandle::requestRegist(recorder, "done:", "tina", "pw123", c.upgrade, "");
        ASSERT_TRUE(until([&] { return recorder->got.size() == before + 1; }));
        auto sent = Fields(userRequests().back().second);
        EXPECT_EQ("register", userRequests().back().first);
        EXPECT_EQ(c.upgrade, sent["is_upgrade"]);
        EXPECT_EQ(c.token, sent["token"]) << c.upgrade;
    }
}

// A marker file records that the server has answered with data, and from then on the list comes
// from the local database. A request that times out leaves no marker, so the next call goes to the
// server again. An empty list counts as an answer.
TEST_F(LumoUserTest, TheDeviceListIsAskedForOnceAfterAReplyWithData)
{
    // The first answer never comes, so a short timeout keeps the wait for its failure brief.
    LumoRequestHandler::setTimeoutMs(400);
    HttpPeer::Answer silent;
    silent.never = true;
    HttpPeer::Answer empty;
    empty.body = R"({"data":{"list":[]}})";
    peer.answers("/user/index.php", { silent, empty });
    LumoBaseWindow::instance()->setRootViewController(LumoUserVC::create());
    auto asked = [&] { return userRequests().size(); };
    // No reply: the next call asks again.
    LumoUserHandle::requestUserListWithTarget();
    // The hidden alert is the sign that the unanswered request has ended; a failure gives the view
    // controller no list to wait for.
    ASSERT_TRUE(until([&] { return LumoBaseWindow::instance()->customAlertView()->isHidden(); }));
    EXPECT_FALSE(DESUtils::isExistFile(LumoUserHandle::markerPath("lumo_userlist_sign")));
    LumoUserHandle::requestUserListWithTarget();
    ASSERT_TRUE(until([&] { return root()->userArray().has_value(); }));
    EXPECT_TRUE(root()->userArray()->empty());
    EXPECT_TRUE(DESUtils::isExistFile(LumoUserHandle::markerPath("lumo_userlist_sign")));
    EXPECT_EQ(2u, asked());
    // From now on the database answers, even with nothing in it.
    LumoUserHandle::requestUserListWithTarget();
    frames(3);
    EXPECT_EQ(2u, asked());
    for (auto& r : userRequests())
        EXPECT_EQ("GetUserNameListByDevice", r.first);
    // Stored users come with their tokens.
    LumoHandleDataBase::updateUser("zed", "zt");
    LumoUserHandle::requestUserListWithTarget();
    // There is no wait before this check: the list read from the database is set during the call
    // itself.
    EXPECT_EQ((std::vector<LumoUserListEnt>{ { "zed", "zt" } }), *root()->userArray());
}

// The type decides who hears of the logout and when the values go. "0" tells the game and clears
// the values, while "1" and "3" call the target's action and leave the game out, which is why one
// entry is all it has heard at the end.
TEST_F(LumoUserTest, LogoutsByType)
{
    answer({ R"({"code":1})" });
    content.set("sub_guid", std::string("s-9"));
    content.set("option", std::string("0"));
    // The option value "0" hides the button. The logout clears that value too, so the same
    // question is answered with true afterwards.
    EXPECT_FALSE(LumoUserHandle::isShowbtnOption());
    LumoUserHandle::requestUserLogOut(nullptr, std::string(), "0");
    ASSERT_TRUE(until([&] { return !game.heard.empty(); }));
    // The game still gets the sub_guid, so the value is read before the logout clears it.
    EXPECT_EQ("logout:s-9", game.heard.back());
    EXPECT_TRUE(LumoUserHandle::isShowbtnOption());
    EXPECT_FALSE(content.has("sub_guid"));

    // "1": the action sees the values, which go right after it; the flags stay.
    for (const char* k : { "token_key", "user_name", "quicklog", "guid" })
        content.set(k, std::string("v"));
    LumoUserHandle::setIsSendSMS(true);
    bool sawToken = false;
    recorder->inDelivery = [&] { sawToken = content.has("token_key"); };
    LumoUserHandle::requestUserLogOut(recorder, "back", "1");
    ASSERT_TRUE(until([&] { return recorder->backs == 1; }));
    EXPECT_TRUE(sawToken);
    EXPECT_FALSE(content.has("token_key"));
    EXPECT_FALSE(content.has("quicklog"));
    EXPECT_TRUE(LumoUserHandle::isShowSendSMS());
    // "3": four values go first.
    content.set("token_key", std::string("v"));
    content.set("user_name", std::string("kept"));
    LumoUserHandle::requestUserLogOut(recorder, "back", "3");
    ASSERT_TRUE(until([&] { return recorder->backs == 2; }));
    // The hook set for type "1" is still in place and ran again, this time finding token_key
    // already gone; user_name is not among the values removed.
    EXPECT_FALSE(sawToken);
    EXPECT_EQ("kept", content.text("user_name"));
    EXPECT_EQ(1u, game.heard.size());
}

// The reply code picks the path after a game-account login. Code 29 means a linked passport: its
// ids are stored, a second request fetches the token, and the game hears of its login. Code 1
// shows the invitation instead and the game hears nothing yet. A refusal does not hold the player
// up: the game login is reported as it is.
TEST_F(LumoUserTest, TheLinkQueryAfterAGameLogin)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> replies;
        const char* expect;
    } cases[] = {
        { "linked", { R"({"code":29,"data":{"user_name":"pp","sub_guid":"sg","passport_id":"pid"}})",
                      R"({"code":1,"data":{"token_key":"gtk"}})" }, "gameLoginSuc" },
        { "not linked", { R"({"code":1})" }, "showGameAlertV" },
        { "refused", { R"({"code":0,"msg":"x"})" }, "gameLoginSuc" },
    };
    answer({ R"({"flag":"n"})" }, "/sysmsg/sdkway");
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.heard.clear();
        // A new controller for each case, so that an invitation left by an earlier one cannot
        // satisfy the check.
        LumoUserVC* vc = LumoUserVC::create();
        vc->setLogInType(1);
        LumoBaseWindow::instance()->setRootViewController(vc);
        content.set("guid", std::string("hero1"));
        answer(c.replies);
        LumoUserHandle::showStateGame("suc");
        // The notice inviting the game account into the passport plan, over the account view.
        auto invited = [vc] {
            LumoActionAlertV* a = vc->vAlert();
            return a && a->superview() == vc->view() &&
                   a->lblInfo()->text() == "立即加入4182会员计划，\n享受更多平台福利 ！" &&
                   a->btnLeft()->title() == "已有4182通行证" && a->btnRight()->title() == "注册4182通行证";
        };
        // Waiting for either outcome lets a wrong one end the wait at once and fail in the checks
        // below, which tell the two apart.
        ASSERT_TRUE(until([&] { return !game.heard.empty() || invited(); }));
        if (std::string(c.expect) == "gameLoginSuc") {
            EXPECT_EQ("gameLoginSuc", game.heard.back());
            EXPECT_FALSE(invited());
        } else {
            EXPECT_TRUE(invited());
            EXPECT_TRUE(game.heard.empty());
        }
        if (std::string(c.name) == "linked") {
            EXPECT_EQ("pid", content.text("passport_id"));
            EXPECT_EQ("sg", content.text("sub_guid"));
            EXPECT_EQ("gtk", content.text("token_key"));
        }
    }
}

// The reply holds no user_name, so the name comes from the request, in lower case, and the
// passport token is stored under that same spelling: a lookup has to use newuser. A new passport
// starts with the phone status "0" until changeTelbindedStatus replaces it.
TEST_F(LumoUserTest, RegistrationStoresTheLowerCasedName)
{
    answer({ R"({"code":1,"data":{"guid":"g5","token_key":"rtk","passport_id":"p5","token":"rt"}})" });
    LumoUserHandle::requestRegist(recorder, "done:", "NewUser", "pw", "0", "");
    ASSERT_TRUE(until([&] { return recorder->got.size() == 1; }));
    EXPECT_EQ("1", recorder->got[0].code);
    EXPECT_EQ("newuser", content.text("user_name"));
    EXPECT_EQ("rtk", content.text("token_key"));
    EXPECT_EQ("rt", LumoHandleDataBase::getUserTokenByName("newuser").value_or(""));
    EXPECT_TRUE(LumoUserHandle::checkISShowQuick());
    EXPECT_EQ("0", LumoUserHandle::getbindPhoeText());
    LumoUserHandle::changeTelbindedStatus("1");
    EXPECT_EQ("1", LumoUserHandle::getbindPhoeText());
}
