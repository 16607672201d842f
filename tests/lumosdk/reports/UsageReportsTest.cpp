// The usage reports as the report servers receive them: each GET's "crypt", percent-decoded and
// decrypted with the server's key, is exactly the report text; when each report goes out on the
// stepped clock; and the installer clean-up that deletes only a plain item of the installer's.
#include "../LumoFixture.h"

#include "DESUtils.h"
#include "HttpPeer.h"
#include "LumoCountTXZlog.h"
#include "LumoDeviceHandle.h"
#include "UIWindow.h"
#include "LumoRequestHandler.h"
#include "LumoStatisticalReport.h"

using lumotest::LumoFixture;

namespace {

// Turns "%2B" back into "+". A "%" without two characters after it is copied as it stands, and a
// plain "+" stays a plus, not a space.
std::string PercentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's own step then passes the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits at "&" and then at the first "=", so a value may contain more of them. A field without
// "=" gets an empty value, and a repeated key keeps its last one.
std::map<std::string, std::string> Fields(const std::string& text)
{
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t amp = text.find('&', start);
        std::string field = text.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        size_t eq = field.find('=');
        out[field.substr(0, eq)] = eq == std::string::npos ? "" : field.substr(eq + 1);
        if (amp == std::string::npos)
            break;
        start = amp + 1;
    }
    return out;
}

} // namespace

class UsageReportsTest : public LumoFixture
{
protected:
    void SetUp() override
    {
        LumoFixture::SetUp();
        // The peer's address goes into the settings, so it must be listening before they are
        // written.
        ASSERT_TRUE(m_peer.isListening());
        std::string base = m_peer.url("/");
        WriteSettings(lumotest::SettingsText({ { "PassportReportServer", base + "passport/" },
                                               { "StatisticsServer", base + "statistics/" } }));
    }
    void TearDown() override
    {
        // The request handler goes first; then the model and the phone-only flag, both shared by
        // the process, are put back for the next test.
        LumoRequestHandler::shutdown();
        ember::UIDevice::currentDevice()->setModel("Linux");
        LumoDeviceHandle::setOnlySupportIPhone(false);
        LumoFixture::TearDown();
    }

    // Every report received so far: (server, clear text), in arrival order.
    std::vector<std::pair<std::string, std::string>> Received(size_t count)
    {
        // Waits up to five seconds for at least this many requests, then returns all of them since
        // the test began. A second call therefore repeats the earlier reports at the front.
        EXPECT_TRUE(m_peer.waitForRequests(count, 5000));
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : m_peer.requests()) {
            EXPECT_EQ("GET", r.method);
            const std::string marker = "/report.php?crypt=";
            size_t at = r.path.find(marker);
            EXPECT_NE(std::string::npos, at) << r.path;
            // For "/passport/report.php?crypt=..." the marker is found at 9, and the eight
            // characters from index 1 give "passport".
            std::string server = r.path.substr(1, at - 1);
            std::string escaped = r.path.substr(at + marker.size());
            // Base64's "+", "/" and "=" travel escaped.
            EXPECT_EQ(std::string::npos, escaped.find_first_of("+/=")) << escaped;
            // Each server has its own key, so the name from the path decides which one decrypts
            // the report.
            auto clear = DESUtils::decryptUseDES(PercentDecode(escaped),
                                                 server == "passport" ? lumotest::kReportKey : lumotest::kStatisticsKey);
            EXPECT_TRUE(clear.has_value()) << r.path;
            out.emplace_back(server, clear.value_or(""));
        }
        return out;
    }

    HttpPeer m_peer;
};

TEST_F(UsageReportsTest, FirstStartSendsBothStartReportsAndNoRunTimeReport)
{
    LumoCountTXZlog::countTXZLog();
    // No earlier start is on record here, so this call sends nothing, and the total checked below
    // stays at two.
    LumoCountTXZlog::reportTimespanOfRunning();
    LumoStatisticalReport::initReport("0");
    auto got = Received(2);
    ASSERT_EQ(2u, m_peer.requests().size());
    // The arrival order is not fixed, so the reports are looked up by server; this works because
    // each server gets exactly one.
    std::map<std::string, std::string> byServer(got.begin(), got.end());
    EXPECT_EQ(*LumoCountTXZlog::startReportText(), byServer["passport"]);
    // A find result of 0 means that the report begins with this text.
    EXPECT_EQ(0u, byServer["passport"].find("programme=4182sdk&appid=" + DESUtils::getAppid() + "&appver="));
    auto start = Fields(byServer["passport"]);
    EXPECT_EQ("1.7.3", start["clientVer"]);
    EXPECT_EQ("start", start["report"]);
    EXPECT_EQ("apple", start["devBrand"]);
    EXPECT_EQ("0*0", start["screenR"]);
    auto stats = Fields(byServer["statistics"]);
    // The same field name holds different things: the app's version here, the fixed "1.7.3" in the
    // start report.
    EXPECT_EQ(DESUtils::getAppVersion(), stats["clientVer"]);
    EXPECT_EQ((std::map<std::string, std::string>{ { "report", "start" }, { "result", "0" } }),
              (std::map<std::string, std::string>{ { "report", stats["report"] }, { "result", stats["result"] } }));
    // The statistics text is the canonical text of its entries.
    EXPECT_EQ(DESUtils::getMD5Str(LumoStatisticalReport::entries({ { "report", "start" }, { "result", "0" } })),
              byServer["statistics"]);
    // The file now holds the start.
    EXPECT_EQ(std::to_string(lumotest::FakeSeconds()), Read(Docs() + "TimeStatistics.txt"));
}

TEST_F(UsageReportsTest, ForegroundReportsTheRunUpToTheBackgroundChange)
{
    const long t0 = lumotest::FakeSeconds();
    // With nothing recorded yet, this only notes t0 as the beginning of the run.
    LumoCountTXZlog::reportTimespanOfRunning();
    // FakeSeconds returns a reference, so assigning to it moves the clock. The run lasts from t0
    // to t0 + 120; the 180 seconds in the background up to t0 + 300 are not part of it, and the
    // next run begins at t0 + 300.
    lumotest::FakeSeconds() = t0 + 120;
    LumoCountTXZlog::recordBackTime();
    lumotest::FakeSeconds() = t0 + 300;
    LumoCountTXZlog::reportTimespanOfRunning();
    auto got = Received(1);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ("passport", got[0].first);
    EXPECT_EQ(LumoCountTXZlog::runTimeReportText(std::to_string(t0), std::to_string(t0 + 120)), got[0].second);
    auto f = Fields(got[0].second);
    EXPECT_EQ("timeStat", f["report"]);
    EXPECT_EQ(std::to_string(t0), f["beginTime"]);
    EXPECT_EQ(std::to_string(t0 + 120), f["endTime"]);
    EXPECT_EQ(std::to_string(t0 + 300), Read(Docs() + "TimeStatistics.txt"));
    // Two background changes without a read: nothing goes out, the record restarts.
    LumoCountTXZlog::recordBackTime();
    LumoCountTXZlog::recordBackTime();
    LumoCountTXZlog::reportTimespanOfRunning();
    // The logout report serves as a marker: once it has arrived the total must be two, and a
    // run-time report would have made it three.
    LumoStatisticalReport::userlogoutReport("0", "u1");
    Received(2);
    EXPECT_EQ(2u, m_peer.requests().size());
}

TEST_F(UsageReportsTest, DeviceTypeAndIdentifiersOfTheTwoKinds)
{
    // A tablet laid out as a phone: the start report follows the layout, the statistics the model.
    ember::UIDevice::currentDevice()->setModel("iPad6,7");
    LumoDeviceHandle::setOnlySupportIPhone(true);
    // The identifier sits in a dictionary nested under the same key, and the file must exist
    // before the first report is built.
    Write(Docs() + "Library/devid.plist",
          "<plist><dict><key>DEVID</key><dict><key>DEVID</key><string>dev-7</string></dict></dict></plist>");
    LumoCountTXZlog::countTXZLog();
    Received(1);
    LumoStatisticalReport::userloginReport("1", "uid-9");
    auto got = Received(2);
    // The two requests run side by side: they may arrive in either order.
    auto first = Fields(got[0].second);
    auto second = Fields(got[1].second);
    // The "report" field tells which is which, and the references give both their proper names
    // whatever the order.
    auto& login = first["report"] == "login" ? first : second;
    auto& start = first["report"] == "login" ? second : first;
    EXPECT_EQ("iphone", start["devicetype"]);
    EXPECT_EQ("ipad", login["devicetype"]);
    EXPECT_EQ("dev-7", start["udid"]);
    // Both kinds of report must identify the device in the same way, even though their device
    // types differ here.
    for (const char* key : { "udid", "devmac", "idfa" })
        EXPECT_EQ(start[key], login[key]) << key;
    EXPECT_EQ("login", login["report"]);
    EXPECT_EQ("1", login["result"]);
    EXPECT_EQ("uid-9", login["uid"]);

    LumoStatisticalReport::makedealReport("u", "o-1", "60 gold", "6.00", "6", "SMS", "0");
    LumoStatisticalReport::registerReport("0", "u2");
    // The result starts with the two reports already received, so the new ones are at 2 and 3.
    got = Received(4);
    // These two run side by side too.
    auto third = Fields(got[2].second);
    auto fourth = Fields(got[3].second);
    auto& deal = third["report"] == "makedeal" ? third : fourth;
    auto& reg = third["report"] == "makedeal" ? fourth : third;
    EXPECT_EQ("makedeal", deal["report"]);
    EXPECT_EQ("60 gold", deal["subject"]);
    EXPECT_EQ("SMS", deal["paytype"]);
    EXPECT_EQ("registe", reg["report"]);
}

TEST_F(UsageReportsTest, WithoutSettingsNoReportGoesOut)
{
    WriteSettings(lumotest::SettingsText(), 0644);
    LumoCountTXZlog::countTXZLog();
    LumoStatisticalReport::initReport("0");
    LumoCountTXZlog::reportTimespanOfRunning();
    // A passing run waits the full 300 ms, since only the timeout shows that nothing was sent.
    EXPECT_FALSE(m_peer.waitForRequests(1, 300));
}

TEST_F(UsageReportsTest, InstallerCleanUpDeletesOnlyAPlainItemOfTheInstaller)
{
    // The marker holds the path of the installed item, relative to documents; the version file is
    // written when the clean-up has dealt with it.
    const std::string marker = Docs() + "a5a5f389-ce97-11e3-b00c-001ec9b9622b/ipaPath.txt";
    const std::string versionFile = Docs() + "C2C6A5AD-C28A-C486-41E3-DA8EDE112958/ver.txt";
    struct Case
    {
        const char* name;
        std::function<void()> make;
        const char* path;
        const char* deleted;   // the item that must be gone, or null
        const char* kept;      // an item that must stay, or null
        bool markerGone;
    };
    // The folder case removes the whole top folder "Payload", not just the named file. From "dot
    // dot" to "statistics" the item is refused and kept, yet the marker still goes. For a missing
    // item and an absolute path the marker stays as well.
    const Case cases[] = {
        { "missing item", [] {}, "gone.ipa", nullptr, nullptr, false },
        { "file", [&] { Write(Docs() + "game.ipa", "x"); }, "game.ipa", "game.ipa", nullptr, true },
        { "folder", [&] { Write(Docs() + "Payload/app/bin", "x"); }, "Payload/app/bin", "Payload", nullptr, true },
        { "dot dot", [&] { Write(m_dir + "outside.txt", "x"); }, "../outside.txt", nullptr, "../outside.txt", true },
        { "symlink",
          [&] {
              // The link lies inside documents but leads outside, so a delete that followed it
              // would reach this file.
              Write(m_dir + "target/keep.txt", "x");
              std::filesystem::create_symlink(m_dir + "target", Docs() + "link");
          },
          "link/keep.txt", nullptr, "../target/keep.txt", true },
        { "database", [&] { Write(Docs() + "Lumo_manage.sqlite", "db"); }, "Lumo_manage.sqlite", nullptr,
          "Lumo_manage.sqlite", true },
        { "library", [&] { Write(Docs() + "Library/lumo_idfa.txt", "id"); }, "Library/lumo_idfa.txt", nullptr,
          "Library/lumo_idfa.txt", true },
        { "statistics", [&] { Write(Docs() + "TimeStatistics.txt", "1"); }, "TimeStatistics.txt", nullptr,
          "TimeStatistics.txt", true },
        // An absolute path names nothing below documents: the clean-up stops there.
        { "absolute", [&] { Write(m_dir + "abs.txt", "x"); }, "", nullptr, "../abs.txt", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // The absolute path depends on the test folder, known only at run time, so the table
        // leaves it empty and it is built here.
        std::string path = std::string(c.name) == "absolute" ? m_dir + "abs.txt" : c.path;
        Write(marker, path);
        // Removed before each case, so that a version file found afterwards was written by this
        // call.
        std::filesystem::remove(versionFile);
        LumoCountTXZlog::deleteIPA();
        if (c.deleted) {
            // symlink_status looks at the entry itself, so a link left behind with no target would
            // still count as present.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Docs() + c.deleted)));
        }
        if (c.kept) {
            EXPECT_TRUE(std::filesystem::exists(Docs() + c.kept));
        }
        EXPECT_EQ(c.markerGone, !std::filesystem::exists(marker));
        if (c.markerGone) {
            EXPECT_EQ(DESUtils::getAppVersion(), Read(versionFile));
        }
        // In two cases the marker is kept; removing its folder stops it from reaching the next
        // case and leaves none for the final check.
        std::filesystem::remove_all(Docs() + "a5a5f389-ce97-11e3-b00c-001ec9b9622b");
    }
    // No marker: nothing happens.
    std::filesystem::remove(versionFile);
    LumoCountTXZlog::deleteIPA();
    EXPECT_FALSE(std::filesystem::exists(versionFile));
}
