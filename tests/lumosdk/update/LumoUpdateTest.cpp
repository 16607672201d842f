// The update check against a loopback SDK server: the request body as sent, the version rule
// (a missing part counts as 0), the status of each reply, what a stand-alone check, a check from the
// login view and one in front of the last-user login do with it, the prompt's two layouts drawn on
// the headless surface and driven by taps, and the unanswered stand-alone check that now ends.
#include "../user/LumoUserFixture.h"

#include <cstdlib>

#include "DESUtils.h"
#include "LumoAlertView.h"
#include "LumoUpdateHandle.h"
#include "LumoUpdateV.h"
#include "LumoUpdateVC.h"

using lumotest::LumoUserTest;

namespace {

// Callbacks land in the inherited heard list along with the login and logout ones, so one vector
// comparison checks both what the game heard and how often.
class UpdateDelegate : public lumotest::RecordingDelegate
{
public:
    void cancelUpdateCallBack() override { heard.push_back("cancelUpdate"); }
};

// Joins the JSON by hand with no escaping, so svrver and log must not hold quotes or backslashes.
// An empty log still sends the key as "log":"", while withLog = false leaves the key out; the
// tests use both forms.
std::string UpdateReply(const std::string& svrver, int flag, const std::string& log, bool withLog = true)
{
    std::string j = R"({"result":{"code":0},"svrver":")" + svrver + R"(","flag":)" + std::to_string(flag) +
                    R"(,"url":"http://127.0.0.1:9/app.ipa")";
    if (withLog)
        j += R"(,"log":")" + log + "\"";
    return j + "}";
}

// One version part more than this build: newer under the rule that a missing part counts as 0.
std::string Newer()
{
    return DESUtils::getAppVersion() + ".1";
}

} // namespace

class LumoUpdateTest : public LumoUserTest
{
protected:
    void SetUp() override
    {
        LumoUserTest::SetUp();
        // Must come after the base SetUp, which registers its own delegate, game. Registered
        // earlier, updates would be replaced and its heard list would stay empty.
        LumoSDK::instance()->setSdkdelegate(&updates);
    }
    // One call covers several checks: the no-newer test serves once and then runs three. Calling
    // it again changes the reply for the checks that follow, as the last-user cases do.
    void serve(const std::string& body)
    {
        HttpPeer::Answer a;
        a.body = body;
        peer.answer("/lumosdk", a);
    }
    // Runs a check and steps frames until its reply has been handled.
    void check(LumoTarget* target = nullptr, const std::string& action = std::string())
    {
        // waitForAnswered is given a running total, so the count is taken before the check starts.
        // With 3 earlier requests it waits for the 4th, not for one that was answered long ago.
        const size_t before = peer.requests().size();
        LumoUpdateHandle::requestCheckUpdate(target, action);
        // In a helper, a failed ASSERT leaves only the helper and the test goes on. That is why
        // callers test prompt() for null before they use it.
        ASSERT_TRUE(peer.waitForAnswered(before + 1, 5000));
        // An answer sent by the peer is not yet an answer handled: the reply is taken up while
        // frames are stepped. The waiting alert going away marks that point, and two further
        // frames let follow-up work run before the caller looks.
        ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->customAlertView()->isHidden(); }));
        frames(2);
    }
    // Looks among the direct children of the window's root controller. Null means there is no root
    // or no prompt under it. The pointer is borrowed, so after a tap the tests call this again
    // instead of using the old one.
    LumoUpdateVC* prompt() const
    {
        ember::UIViewController* top = LumoBaseWindow::instance()->rootViewController();
        if (!top)
            return nullptr;
        for (ember::UIViewController* c : top->childViewControllers())
            if (auto* vc = dynamic_cast<LumoUpdateVC*>(c))
                return vc;
        return nullptr;
    }
    // Gives the first /lumosdk request of the test, not the latest, so it suits a test that runs a
    // single check. Without such a request it gives an empty string.
    std::string body() const
    {
        for (auto& r : peer.requests())
            if (r.path == "/lumosdk")
                return r.body;
        return std::string();
    }
    bool windowShown() const { return !LumoBaseWindow::instance()->isHidden(); }
    UpdateDelegate updates;
};

TEST_F(LumoUpdateTest, MissingVersionPartsCountAsZero)
{
    // Parts compare as numbers from the left: "1.10" against "1.9" is 10 against 9, so the server
    // is not newer, although text order would say it is. "2" beats "1.9.9" on the first part
    // alone, and an empty version counts as 0, below "1".
    const struct
    {
        const char* mine;
        const char* server;
        bool newer;
    } cases[] = {
        { "1.10", "1.9", false }, { "1.9", "1.10", true },   { "1.2", "1.2", false },
        { "1.0", "1.0.1", true }, { "1.0.1", "1.0", false }, { "1.0", "1.0.0", false },
        { "2", "1.9.9", false },  { "1.2.3", "1.3", true },  { "", "1", true },
        { "1.0", "1.0.0.0.1", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.newer, LumoUpdateHandle::isBigVersion(c.mine, c.server)) << c.mine << " vs " << c.server;
}

TEST_F(LumoUpdateTest, StatusOfEachReply)
{
    const std::string mine = DESUtils::getAppVersion();
    // The version is weighed before the flag: an equal version with flag 1 is still kNoNewer. For
    // a newer one, flag 1 forces, while 0 and 7 both mean optional. The result code has to be
    // there and be 0, and svrver has to be non-empty text; an array or an absent key makes the
    // reply invalid.
    const struct
    {
        std::string reply;
        // Passed as checkUpdate's second argument. When true it outweighs the reply: a body that
        // would otherwise be a forced update comes out as kInvalid.
        bool error;
        int status;
    } cases[] = {
        { UpdateReply(Newer(), 1, ""), false, LumoUpdateHandle::kForced },
        { UpdateReply(Newer(), 0, ""), false, LumoUpdateHandle::kOptional },
        { UpdateReply(Newer(), 7, "x"), false, LumoUpdateHandle::kOptional },
        { UpdateReply(mine, 1, ""), false, LumoUpdateHandle::kNoNewer },
        { UpdateReply("0", 1, ""), false, LumoUpdateHandle::kNoNewer },
        { UpdateReply(Newer(), 1, ""), true, LumoUpdateHandle::kInvalid },
        { UpdateReply("", 1, ""), false, LumoUpdateHandle::kInvalid },
        { R"({"result":{"code":3},"svrver":"99","flag":1})", false, LumoUpdateHandle::kInvalid },
        { R"({"result":{},"svrver":"99","flag":1})", false, LumoUpdateHandle::kInvalid },
        { R"({"svrver":"99","flag":1})", false, LumoUpdateHandle::kInvalid },
        { R"({"result":{"code":0},"flag":1})", false, LumoUpdateHandle::kInvalid },
        { R"({"result":{"code":0},"svrver":["9"],"flag":1})", false, LumoUpdateHandle::kInvalid },
        { "{}", false, LumoUpdateHandle::kInvalid },
    };
    for (const auto& c : cases) {
        // The cases share one content store, so an address left by an offered update would spoil
        // the next case that expects none.
        content.remove("plist");
        LumoValue v;
        ASSERT_TRUE(LumoValue::parse(c.reply.data(), c.reply.size(), &v)) << c.reply;
        EXPECT_EQ(c.status, LumoUpdateHandle::checkUpdate(&v, c.error)) << c.reply;
        // Only an offered update leaves its address.
        const bool offered = c.status == LumoUpdateHandle::kForced || c.status == LumoUpdateHandle::kOptional;
        EXPECT_EQ(offered ? "http://127.0.0.1:9/app.ipa" : "", content.text("plist")) << c.reply;
    }
    EXPECT_EQ(LumoUpdateHandle::kInvalid, LumoUpdateHandle::checkUpdate(nullptr, false));
}

// The profile is read once a process, as on a device: one case a process.
struct ProfileCase
{
    const char* name;
    // Raw file bytes. Empty means that no file is written at all, which is a different case from a
    // profile without teams.
    std::string profile;
    const char* teams;
    const char* teamName;
};
// Shown by its name in the test list.
void PrintTo(const ProfileCase& c, std::ostream* os)
{
    *os << c.name;
}

class LumoUpdateProfileTest : public LumoUpdateTest, public testing::WithParamInterface<ProfileCase>
{
};

TEST_P(LumoUpdateProfileTest, TheBodyCarriesTheValuesAsTheyAreAndTheProfilesTeams)
{
    const ProfileCase& c = GetParam();
    serve(UpdateReply("0", 0, ""));
    // The file has to be in place before the first teamIdentifier() call, since the profile is
    // read once and later changes would not be seen.
    if (!c.profile.empty())
        lumotest::WriteFile(m_dir + "bundle/embedded.mobileprovision", c.profile);
    EXPECT_EQ(c.teams, LumoUpdateHandle::teamIdentifier());
    EXPECT_EQ(c.teamName, LumoUpdateHandle::teamName());
    check();
    // Values go out without percent-encoding. In the TwoTeams case the profile's &amp; becomes a
    // plain ampersand and the body ends in "TeamName=Team a&b", so the body is compared whole
    // instead of being split at "&".
    const std::string expected = "appid=" + DESUtils::getAppid() + "&chid=" + DESUtils::getChannel() +
                                 "&sdkver=1.7.3&idfa=" + DESUtils::getDeviceIDFA() + "&osVer=9.3&appver=" +
                                 DESUtils::getAppVersion() + "&TeamIdentifier=" + c.teams + "&TeamName=" + c.teamName;
    EXPECT_EQ(expected, body());
}

// The bytes around the plist make sure it is found inside a larger blob and not expected at byte
// 0. Several teams are joined with "_", and an absent TeamName gives an empty text. The case names
// become part of the test names, so GoogleTest wants them unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Profiles, LumoUpdateProfileTest,
    testing::Values(
        ProfileCase{ "TwoTeams",
                     "\x30\x82sig<plist version=\"1.0\"><dict><key>TeamIdentifier</key><array><string>A</string>"
                     "<string>B</string></array><key>TeamName</key><string>Team a&amp;b</string></dict></plist>\x01",
                     "A_B", "Team a&b" },
        ProfileCase{ "OneTeam",
                     "\x30<plist version=\"1.0\"><dict><key>TeamIdentifier</key><array><string>A</string></array>"
                     "</dict></plist>",
                     "A", "" },
        ProfileCase{ "NoTeams", "\x30<plist version=\"1.0\"><dict><key>TeamIdentifier</key><array/></dict></plist>",
                     "", "" },
        ProfileCase{ "NoProfile", "", "", "" }),
    [](const testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

// The content key "singe" tells the two kinds of check apart: when it is set, the game asked for
// the check; when it is absent, the check belongs to the login view.
TEST_F(LumoUpdateTest, NoNewerBuildClosesOnlyAStandAloneCheck)
{
    serve(UpdateReply(DESUtils::getAppVersion(), 1, ""));
    // From the login view: the window stays open, nothing is heard.
    check();
    EXPECT_TRUE(windowShown());
    EXPECT_TRUE(updates.heard.empty());
    EXPECT_EQ(nullptr, prompt());
    // Asked for by the game: the window closes and the game hears the cancel, once.
    content.set("singe", std::string("0"));
    check();
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(std::vector<std::string>{ "cancelUpdate" }, updates.heard);
    EXPECT_FALSE(content.has("singe"));
    // The marker was used up by the check before, so this one no longer counts as the game's and
    // adds no second cancel.
    check();
    EXPECT_EQ(1u, updates.heard.size());
}

TEST_F(LumoUpdateTest, AForcedUpdateOffersOnlyTheUpdateButtonAtTheStripsBottomRight)
{
    // With no log key in the reply, the message falls back to the built-in text for a forced
    // update. The ten leading spaces are put before a server's own text too, as the "get it" case
    // shows.
    serve(UpdateReply(Newer(), 1, "", false));
    check();
    LumoUpdateVC* vc = prompt();
    ASSERT_NE(nullptr, vc);
    LumoUpdateV* v = vc->updateV();
    EXPECT_EQ("          强制更新", v->lblMessage()->text());
    EXPECT_EQ("   更新提示", v->lblTitle()->text());
    EXPECT_FALSE(v->btnUpdate()->isHidden());
    EXPECT_TRUE(v->btnCancel()->isHidden());
    const float w = float(kWidth);
    EXPECT_EQ(ember::EMBounds(0, 0, w, 105), v->vContent()->frame());
    // The right margin is 15: 80 of button plus 15 gives w - 95. Cancel sits one more step of 95
    // to the left, at w - 190, which leaves a gap of 15 between the two.
    EXPECT_EQ(ember::EMBounds(w - 95, 67, 80, 30), v->btnUpdate()->frame());
    // Hidden, the cancel button still keeps its place left of update.
    EXPECT_EQ(ember::EMBounds(w - 190, 67, 80, 30), v->btnCancel()->frame());
    frames();
    // The update button's blue in its place; the white strip where cancel would be, and the
    // window's dim below the strip.
    EXPECT_TRUE(near(int(w) - 95 + 6, 67 + 4, 52, 152, 219, 6));
    EXPECT_TRUE(near(int(w) - 190 + 6, 67 + 4, 255, 255, 255, 6));
    EXPECT_TRUE(near(int(w) - 95 + 6, 150, 0, 0, 128, 8));
}

TEST_F(LumoUpdateTest, AnOptionalUpdateOffersBothAndCancelTakesThePromptAway)
{
    // An empty log is treated like an absent one: the optional prompt shows its own built-in text.
    serve(UpdateReply(Newer(), 0, ""));
    content.set("singe", std::string("0"));
    check();
    LumoUpdateVC* vc = prompt();
    ASSERT_NE(nullptr, vc);
    LumoUpdateV* v = vc->updateV();
    EXPECT_EQ("          新版本发布，请及时更新", v->lblMessage()->text());
    ASSERT_FALSE(v->btnCancel()->isHidden());
    // Copied by value, because the prompt is gone after the tap and its views must not be asked
    // again.
    const ember::EMBounds u = v->btnUpdate()->frame();
    EXPECT_EQ(ember::EMBounds(u.origin.x - 95, u.origin.y, 80, 30), v->btnCancel()->frame());
    EXPECT_EQ("http://127.0.0.1:9/app.ipa", content.text("plist"));
    frames();
    // The middle of the cancel button: one step of 95 left of update, then half of its 80 by 30
    // size. The strip starts at 0,0, so its frames serve as tap positions.
    tap(u.origin.x - 95 + 40, u.origin.y + 15);
    frames();
    EXPECT_EQ(nullptr, prompt());
    EXPECT_FALSE(content.has("plist"));
    // The check was the game's: the cancel closes the window and tells the game.
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(std::vector<std::string>{ "cancelUpdate" }, updates.heard);
}

TEST_F(LumoUpdateTest, TheUpdateButtonHandsTheAddressToThePlatform)
{
    // A stand-in opener on the path records what it is asked to open.
    const std::string bin = m_dir + "bin/";
    const std::string opened = m_dir + "opened.txt";
    // The script runs with PATH cut down to this one folder: the shell is named by its full path
    // and printf is built into it. printf '%s' adds no newline, so the file can be compared with
    // the address exactly.
    lumotest::WriteFile(bin + "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + "'\n");
    ::chmod((bin + "xdg-open").c_str(), 0700);
    // Kept as a string of its own, since the pointer from getenv may no longer hold after setenv.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", bin.c_str(), 1);
    serve(UpdateReply(Newer(), 1, "get it"));
    check();
    LumoUpdateVC* vc = prompt();
    ASSERT_NE(nullptr, vc);
    EXPECT_EQ("          get it", vc->updateV()->lblMessage()->text());
    const ember::EMBounds u = vc->updateV()->btnUpdate()->frame();
    tap(u.origin.x + 40, u.origin.y + 15);
    frames();
    EXPECT_EQ(nullptr, prompt());
    bool done = false;
    // The opener writes its file in its own time, so the test polls for up to 500 times 4 ms,
    // about 2 s. Comparing the full text also rides out a file that exists but is still empty.
    for (int i = 0; i < 500 && !done; ++i) {
        done = lumotest::ReadFile(opened) == "http://127.0.0.1:9/app.ipa";
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(done);
}

TEST_F(LumoUpdateTest, TheLastUserLoginFollowsTheCheck)
{
    const struct
    {
        const char* name;
        std::string reply;
        // A reply with nothing to offer, be it no newer version or an invalid body, lets the login
        // go ahead. An offered update, forced or optional, holds it back.
        bool logsIn;
    } cases[] = {
        { "no newer", UpdateReply(DESUtils::getAppVersion(), 0, ""), true },
        { "invalid", R"({"result":{"code":5}})", true },
        { "forced", UpdateReply(Newer(), 1, ""), false },
        { "optional", UpdateReply(Newer(), 0, ""), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.reply);
        content.set("logWithLastUser", std::string("0"));
        // Each case finds no user list on the device, so an opened login view asks the server.
        std::filesystem::remove(LumoUserHandle::markerPath("lumo_userlist_sign"));
        // Counted before the check because login views opened in earlier cases have already asked
        // for the list. The later test for lists + 1 then sees this case's request alone.
        const size_t lists = lumotest::CountOf(lumotest::UserActions(peer), "GetUserNameListByDevice");
        check(recorder, "done:");
        if (c.logsIn) {
            // The last-user login answers the target's action; without a stored user, "-1" at once,
            // and no login view opens.
            ASSERT_TRUE(until([&] { return !recorder->got.empty(); }));
            ASSERT_EQ(1u, recorder->got.size());
            EXPECT_EQ("-1", recorder->got[0].code);
            EXPECT_EQ("no account view", lumotest::ShownAccountView());
            EXPECT_EQ(nullptr, prompt());
        } else {
            // The login view opens under the prompt and asks for the device's users; the target hears
            // nothing.
            EXPECT_EQ("login", lumotest::ShownAccountView());
            EXPECT_NE(nullptr, prompt());
            EXPECT_TRUE(until([&] {
                return lumotest::CountOf(lumotest::UserActions(peer), "GetUserNameListByDevice") == lists + 1;
            }));
            EXPECT_TRUE(recorder->got.empty());
        }
        // After a reply the marker stays set, whatever the outcome. A check that gets no reply
        // clears it, as the unanswered test shows.
        EXPECT_EQ("0", content.text("logWithLastUser"));
        // The recorder and the window are shared by the cases: old deliveries would end the next
        // wait at once, and an open prompt would be found again.
        recorder->got.clear();
        LumoBaseWindow::instance()->close();
    }
}

TEST_F(LumoUpdateTest, AnUnansweredStandAloneCheckEndsAsCancelled)
{
    std::string path = m_dir + "config/heroclient/lumo_sdk.plist";
    // SetUp has already written settings that point at the peer. They are replaced by a server
    // address on a closed port, and reload() has to follow the write for the new address to count.
    std::filesystem::remove(path);
    std::ofstream(path) << lumotest::SettingsText(
        { { "SDKServer", "http://127.0.0.1:" + std::to_string(HttpPeer::closedPort()) + "/" } });
    ::chmod(path.c_str(), 0600);
    LumoSettings::reload();
    // The window stays open only when neither marker is set. Before a last-user login it closes
    // without a cancel, as the game did not ask for that check.
    const struct
    {
        const char* name;
        bool singe;
        bool lastUser;
        bool windowAfter;
        std::vector<std::string> heard;
    } cases[] = {
        { "from the login view", false, false, true, {} },
        { "stand-alone", true, false, false, { "cancelUpdate" } },
        { "before a last-user login", false, true, false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        updates.heard.clear();
        if (c.singe)
            content.set("singe", std::string("0"));
        if (c.lastUser)
            content.set("logWithLastUser", std::string("0"));
        // Called directly and not through check(), which would wait for a request that never
        // reaches the peer.
        LumoUpdateHandle::requestCheckUpdate(nullptr, std::string());
        // Proves that the waiting alert is up as soon as the call returns. Otherwise the wait for
        // it to hide could succeed before the check had begun.
        EXPECT_FALSE(LumoBaseWindow::instance()->customAlertView()->isHidden());
        ASSERT_TRUE(until([] { return LumoBaseWindow::instance()->customAlertView()->isHidden(); }));
        frames(2);
        EXPECT_EQ(c.windowAfter, windowShown());
        EXPECT_EQ(c.heard, updates.heard);
        // Nothing stale is left for the next check.
        EXPECT_FALSE(content.has("singe"));
        EXPECT_FALSE(content.has("logWithLastUser"));
        LumoBaseWindow::instance()->close();
    }
}

TEST_F(LumoUpdateTest, PromptLayoutsByDevice)
{
    // Each device has the same frames with and without cancel; only the hidden state differs. The
    // step between the buttons is 80 + 15 = 95 on the phone (385 to 290) and 140 + 30 = 170 on the
    // pad (854 to 684).
    const struct
    {
        const char* model;
        bool cancel;
        ember::EMBounds panel;
        ember::EMBounds title;
        ember::EMBounds message;
        ember::EMBounds update;
        ember::EMBounds cancelFrame;
    } cases[] = {
        { "iPhone", false, { 0, 0, 480, 105 }, { 0, 10, 480, 20 }, { 0, 30, 480, 40 }, { 385, 67, 80, 30 },
          { 290, 67, 80, 30 } },
        { "iPhone", true, { 0, 0, 480, 105 }, { 0, 10, 480, 20 }, { 0, 30, 480, 40 }, { 385, 67, 80, 30 },
          { 290, 67, 80, 30 } },
        { "iPad", false, { 0, 0, 1024, 210 }, { 0, 5, 1024, 40 }, { 0, 45, 1024, 80 }, { 854, 142, 140, 50 },
          { 684, 142, 140, 50 } },
        { "iPad", true, { 0, 0, 1024, 210 }, { 0, 5, 1024, 40 }, { 0, 45, 1024, 80 }, { 854, 142, 140, 50 },
          { 684, 142, 140, 50 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.cancel ? " with cancel" : " update only"));
        // Set before create(), as the font sizes are checked right after it, before a show call
        // has run.
        ember::UIDevice::currentDevice()->setModel(c.model);
        auto* parent = new ember::UIView();
        parent->initWithFrame(ember::EMBounds(0, 0, c.panel.size.width, 600));
        LumoUpdateV* v = LumoUpdateV::create();
        ASSERT_NE(nullptr, v);
        parent->addSubview(v);
        // The third letter tells the models apart: 'a' in "iPad", 'h' in "iPhone".
        const bool pad = c.model[2] == 'a';
        EXPECT_EQ(pad ? 35 : 16, v->lblTitle()->font().pointSize());
        EXPECT_EQ(pad ? 30 : 14, v->lblMessage()->font().pointSize());
        if (c.cancel)
            v->showUpdateAndCancelWithInfo("m");
        else
            v->showOnlyUpdateWithInfo("m");
        EXPECT_EQ(parent->bounds(), v->frame());
        EXPECT_EQ(c.panel, v->vContent()->frame());
        EXPECT_EQ(c.title, v->lblTitle()->frame());
        EXPECT_EQ(c.message, v->lblMessage()->frame());
        EXPECT_EQ(c.update, v->btnUpdate()->frame());
        EXPECT_EQ(c.cancelFrame, v->btnCancel()->frame());
        EXPECT_EQ(!c.cancel, v->btnCancel()->isHidden());
        // Shown alone, cancel moves into the update button's place, on the phone from x 290 to
        // 385. The same view is reused, so this also checks that a later show call undoes the
        // earlier layout.
        v->showOnlyCancelWithInfo("c");
        EXPECT_TRUE(v->btnUpdate()->isHidden());
        EXPECT_FALSE(v->btnCancel()->isHidden());
        EXPECT_EQ(c.update, v->btnCancel()->frame());
        // Gives up the reference that new created. Neither parent nor v is used after this.
        parent->release();
    }
}
