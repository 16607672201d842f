// The entry road's screens on their own layouts and the headless surface: the entrance's bar and
// texts through the table load and every report of the resource update, its questions answered
// through real taps, Enter after a login, the account screen's covered fields and checks, the
// server list's grids and taps, and the notice page's address and covers.
#include <cstring>
#include <fstream>
#include <sys/mount.h>
#include <thread>
#include <string>
#include <vector>

#include "../common/CommonFixture.h"
#include "AccountController.h"
#include "BWNotificationCenter.h"
#include "BWObserver.h"
#include "BWUIButton.h"
#include "BWUIGridView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BWUITextField.h"
#include "BWUIWebView.h"
#include "BaseDataConfig.h"
#include "CBufferResolve.h"
#include "Channel.h"
#include "ClientDebugConfig.h"
#include "EntranceController.h"
#include "EntranceMessageProcesser.h"
#include "GameMain.h"
#include "HttpPeer.h"
#include "MD5.h"
#include "EMTestPackage.h"
#include "ResourceUpdate.h"
#include "ServerConfig.h"
#include "NoticeController.h"
#include "ProfileData.h"
#include "SelectServerController.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Keeps the names of the posts it is registered for in order of arrival and ignores their objects.
// Count compares whole names, so a test can tell a post that came once from one that came twice or
// not at all.
struct Recorder : BWObserver
{
    void OnNotification(const char* name, EMObject*) override { names.push_back(name); }
    size_t Count(const char* name) const
    {
        size_t n = 0;
        for (const std::string& s : names) {
            n += s == name;
        }
        return n;
    }
    std::vector<std::string> names;
};

// The fields of one server record that the tests vary; ServerList writes them at their fixed
// offsets. In the cases below, flag bit 4 puts a server into the recommended grid, number 0 leaves
// the entrance's label empty, and the record with open 0 is the one a tap cannot choose.
struct Server
{
    const char* name;
    uint16_t id;
    uint16_t number;
    uint8_t flags;
    uint32_t open;
};

class EntryScreensTest : public commontest::CommonFixture
{
protected:
    // The base fixture must stand before texts, images or screens are added. A fatal assertion
    // inside it returns from its own function and no further, so its failure has to be asked for
    // here before going on.
    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Most texts are just a short form of their own id, so an expected string also proves
        // which id the screen asked for. The size texts use a plain %f, which prints six decimals
        // and lets a test read the computed number exactly.
        std::map<uint32_t, std::string> texts = {
            { 100003, "T100003" }, { 20000001, "S%u %s" }, { 20000028, "T20000028" }, { 20000163, "T20000163" },
            { 20100249, "T249" }, { 20100250, "T250 %0.1f" }, { 20100251, "T251 " }, { 20100252, "T252" },
            { 20100253, "M %f" }, { 20100257, "K %f" }, { 20100258, "T258" }, { 20100260, "T260" },
            { 20100261, "RM %f" }, { 20100262, "RK %f" }, { 20100269, "Yes" }, { 20100270, "Later" },
            { 20100271, "Quit" }, { 20100256, "T256" }, { 20100263, "T263" }, { 20100264, "T264" },
            { 20100266, "T266" }, { 20100267, "T267" },
        };
        PutTexts(texts);
        for (const char* picture : { "entrance_bkg.png", "loading_bar.png", "btn_enter_n.png", "btn_enter_p.png",
                                     "SS_Font_NewS.png", "SS_Font_HotS.png" }) {
            AddImage(picture, 40, 80, 160);
        }
        // Makes the eight numbered character pictures, entrance_char_0.png to entrance_char_7.png.
        for (int i = 0; i < 8; ++i) {
            AddImage("entrance_char_" + std::to_string(i) + ".png", 200, 60, 60);
        }
        // Toast, MessageBox and Communicate are registered beside the tested screens because the
        // tests read the toasts and boxes and use the covers they put over the other screens.
        for (const char* screen : { "Toast", "MessageBox", "Communicate", "Entrance", "Account", "SelectServer",
                                    "Notice" }) {
            Register(screen);
        }
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // channel list is therefore complete on disk before Initialize runs.
        std::ofstream(m_dir + "bundle/channel.plist", std::ios::binary | std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n  <string>6.1"
               "</string>\n</array>\n</plist>\n";
        ASSERT_TRUE(ChannelManager::GetInstance()->Initialize());
        // The recorder hears these three names and no others; Count gives 0 for any name that is
        // not in this list.
        for (const char* name : { "enter_game", "close_account_controller_scale", "on_notice_controller_closed" }) {
            BWNotificationCenter::GetInstance()->AddObserver(&recorder, name);
        }
    }

    void TearDown() override
    {
        // The base teardown goes first and the shell is destroyed after it. HasInstance is asked
        // so that a test that never made the shell does not create one here just to destroy it.
        CommonFixture::TearDown();
        // The entrance started the network thread; the shell's teardown parks and joins it.
        if (GameMain::HasInstance()) {
            GameMain::DestroyInstance();
        }
    }

    // Opens a window by name, waits until it is open and settled, and returns its controller as
    // type C. It returns a value, so it cannot use the ASSERT macros, which return nothing; a
    // failure is recorded and null comes back, and the caller has to assert on the pointer.
    template <class C>
    C* Open(const char* window, int effect = 0)
    {
        GameControllerManager* screens = GameControllerManager::GetInstance();
        EXPECT_TRUE(screens->OpenControllerWithEffect(window, effect, nullptr));
        C* c = dynamic_cast<C*>(screens->GetController(window));
        EXPECT_NE(c, nullptr);
        if (c) {
            EXPECT_TRUE(PumpOpen(c));
            Settle();
        }
        return c;
    }
    EntranceController* OpenEntrance() { return Open<EntranceController>("EntranceWnd"); }

    // Writes the debug setting and loads it again, so it works before the entrance opens as well
    // as after. The assertion here leaves this helper alone; the calling test runs on after a
    // failed load.
    void IgnoreUpdate()
    {
        Put("debug.xml", "<Debug><IgnoreUpdate>1</IgnoreUpdate></Debug>", false);
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<ClientDebugConfig>()->LoadSync());
    }

    // Gives -1 when the bar is missing or of another type. No case expects that value, so a broken
    // layout fails a comparison instead of crashing the test.
    static float Bar()
    {
        auto* bar = dynamic_cast<BWUIProgressView*>(Find("EntranceWnd/EntranceFrame/LoadingPanel/ProgressBar"));
        return bar ? bar->GetPercentage() : -1.0f;
    }
    // The question mark plays the same part for the text: it stands for a missing label and
    // matches no expected string.
    static std::string LoadingText()
    {
        auto* label = dynamic_cast<BWUIRichLabel*>(Find("EntranceWnd/EntranceFrame/LoadingPanel/progress_text"));
        return label ? label->GetText() : "?";
    }

    // The 303 reply of these servers, as the entrance processer reads it.
    static void ServerList(const std::vector<Server>& servers)
    {
        // An 8-byte head, then one fixed-size record for each server. The zero fill matters: it
        // ends each copied name and gives every field that is not written below the value 0.
        std::vector<uint8_t> body(8 + servers.size() * ServerRecord::kSize, 0);
        // Writes the lowest byte first whatever the host's byte order is: a count of 3 becomes the
        // bytes 3, 0, 0, 0. The body is captured by reference, so it must not be resized while
        // offsets into it are in use.
        auto u32 = [&body](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) body[at + i] = uint8_t(v >> (8 * i));
        };
        u32(0, 10000);
        u32(4, uint32_t(servers.size()));
        for (size_t i = 0; i < servers.size(); ++i) {
            uint8_t* r = body.data() + 8 + i * ServerRecord::kSize;
            // Copies the name without its end byte. It has to stay shorter than 66 bytes, since
            // the id starts at offset 66 and would otherwise overwrite the end of the name.
            std::memcpy(r, servers[i].name, std::strlen(servers[i].name));
            r[66] = uint8_t(servers[i].id);
            r[67] = uint8_t(servers[i].id >> 8);
            r[68] = uint8_t(servers[i].number);
            r[69] = uint8_t(servers[i].number >> 8);
            r[84] = servers[i].flags;
            u32(8 + i * ServerRecord::kSize + 88, servers[i].open);
            u32(8 + i * ServerRecord::kSize + 92, 1); // opened long ago
        }
        CBufferResolve reader;
        // The reader is given the first byte and one past the last. The body is a local that lives
        // until the processer has returned, so the reader must not be used after this function.
        reader.SetBuffer(body.data(), body.data() + body.size());
        MessageProcesserManager::GetInstance()->GetProcesser<EntranceMessageProcesser>()->OnServerList(reader);
    }
    // Appends to the stored accounts and removes nothing. A test that runs several cases has to
    // clear the list itself, or the accounts of earlier cases stay in front.
    static void StoreAccount(const char* name, int32_t lastServer)
    {
        AccountRecord account;
        account.SetAccountName(name);
        account.SetLastServer(lastServer);
        DynamicData::GetInstance()->GetData<ProfileData>()->GetAccounts().push_back(account);
    }
    // The toasts' full-screen window takes the touches while a toast shows: let them run out.
    void ToastsGone()
    {
        // Lets the toast window finish opening before waiting for it to go. The loop is bounded at
        // 40 frames of half a second, 20 seconds of game time, so a toast that never ends fails
        // the caller's check instead of hanging the run.
        PumpOpen(Toasts());
        for (int i = 0; i < 40 && Toasts()->IsActive(); ++i) {
            Frame(0.5f);
        }
        Settle();
    }

    Recorder recorder;
};

TEST_F(EntryScreensTest, TheBarFillsHalfDuringTheTableLoadAndAllOfItWithTheUpdateIgnored)
{
    EntranceController* entrance = OpenEntrance();
    ASSERT_NE(entrance, nullptr);
    EXPECT_EQ(LoadingText(), "T249");
    EXPECT_TRUE(Find("EntranceWnd/EntranceFrame/LoadingPanel")->IsVisible());
    EXPECT_FALSE(Find("EntranceWnd/EntranceFrame/EntrancePanel")->IsVisible());
    struct Case { float percent; float shown; };
    // In this phase the value is halved first and limited to 0 to 100 afterwards: 80 shows as 40,
    // and 250 becomes 125 and then 100. Limiting first would have shown 50 for the second case.
    for (const Case& c : { Case{ 80, 40 }, Case{ 250, 100 }, Case{ -5, 0 } }) {
        entrance->SetUpdateProgress(c.percent);
        EXPECT_FLOAT_EQ(Bar(), c.shown) << c.percent;
    }
    // The setting is read when progress is set, not when the entrance opens: the same 80 that gave
    // 40 above now fills the bar to 80, with the entrance still open.
    IgnoreUpdate();
    entrance->SetUpdateProgress(80);
    EXPECT_FLOAT_EQ(Bar(), 80);
    // Ignored, the update reports its end at once.
    entrance->BeginResourceUpdate();
    EXPECT_FALSE(entrance->IsUpdatePhase());
    EXPECT_EQ(LoadingText(), "T252");
    EXPECT_FLOAT_EQ(Bar(), 100);
}

// With the update ignored, BeginResourceUpdate starts no real run that could report in between.
// The test then calls the entrance's report methods itself, one after the other.
TEST_F(EntryScreensTest, EveryReportOfTheUpdateMovesTheBarAndTextAndZeroCountsLeaveThem)
{
    IgnoreUpdate();
    EntranceController* entrance = OpenEntrance();
    ASSERT_NE(entrance, nullptr);
    entrance->BeginResourceUpdate();
    // A starting value that no step produces, so the first case can show that step 1 leaves the
    // bar where it was.
    entrance->SetUpdateProgress(33);
    struct Case
    {
        const char* what;
        std::function<void()> report;
        float bar;
        const char* text;
    };
    // The order of the cases matters, since a report that changes nothing is checked against what
    // the case before it left. The download of 50 out of 200 bytes gives 25, and 300 out of 200
    // would be 150 but is held at 100 in both the bar and the text. A total of 0 has no
    // percentage, so bar and text stay.
    const Case cases[] = {
        { "step 1", [&] { entrance->OnStateChanged(1); }, 33, "T249" },
        { "step 5", [&] { entrance->OnStateChanged(5); }, 60, "T258" },
        { "step 7", [&] { entrance->OnStateChanged(7); }, 65, "T258" },
        { "step 8", [&] { entrance->OnStateChanged(8); }, 68, "T258" },
        { "step 16", [&] { entrance->OnStateChanged(16); }, 68, "T258" },
        { "verify of 0", [&] { entrance->OnCheckProgress(3, 0); }, 68, "T258" },
        { "verify half", [&] { entrance->OnCheckProgress(5, 10); }, 85, "T258" },
        { "download of 0 bytes", [&] { entrance->OnFileDownloadProgress("a", 1, 2, 5, 0); }, 85, "T258" },
        { "download", [&] { entrance->OnFileDownloadProgress("a", 1, 2, 50, 200); }, 25, "T250 25.0" },
        { "download past total", [&] { entrance->OnFileDownloadProgress("a", 2, 2, 300, 200); }, 100, "T250 100.0" },
        { "install begins", [&] { entrance->OnInstallStarted(4); }, 0, "T251 0.0%" },
        { "install of 0", [&] { entrance->OnInstallProgress(1, 0); }, 0, "T251 0.0%" },
        { "install", [&] { entrance->OnInstallProgress(1, 4); }, 25, "T251 25.0%" },
        { "finish", [&] { entrance->OnUpdateFinished(); }, 100, "T252" },
    };
    for (const Case& c : cases) {
        c.report();
        EXPECT_FLOAT_EQ(Bar(), c.bar) << c.what;
        EXPECT_EQ(LoadingText(), c.text) << c.what;
    }
}

TEST_F(EntryScreensTest, TheDownloadQuestionGivesTheSizeInItsUnitAndItsButtons)
{
    EntranceController* entrance = OpenEntrance();
    ASSERT_NE(entrance, nullptr);
    // Sizes up to and including 1,000,000 bytes are divided by 1000 and shown with the K text; one
    // byte more is divided by 1,000,000 and shown with the M text. Status 2 picks the texts with R
    // and the Quit button. The byte count has 64 bits because 4,000,000,000 is above
    // 2,147,483,647, the largest signed 32-bit value.
    struct Case { int64_t bytes; int status; const char* text; const char* cancel; };
    const Case cases[] = {
        { 1000000, 1, "K 1000.000000", "Later" }, { 1000001, 1, "M 1.000001", "Later" },
        { 1000000, 2, "RK 1000.000000", "Quit" }, { 1000001, 2, "RM 1.000001", "Quit" },
        // Past 32 bits: two files of 2,000,000,000 bytes.
        { 4000000000LL, 1, "M 4000.000000", "Later" },
    };
    for (const Case& c : cases) {
        entrance->OnCheckFinished(3, c.bytes, c.status);
        // The questions of earlier cases are never answered, so the newest one is read from the
        // back. The list is kept in a local because the reference to the box below points into it.
        const std::vector<MessageBoxItem> boxes = Boxes()->GetBoxes();
        ASSERT_FALSE(boxes.empty());
        const MessageBoxItem& box = boxes.back();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.type, 1);
        EXPECT_EQ(box.buttons[0], "Yes");
        EXPECT_EQ(box.buttons[2], c.cancel);
        EXPECT_FLOAT_EQ(Bar(), 100);
        EXPECT_EQ(LoadingText(), "T260");
    }
}

// One way for a download to fail. The field what also becomes the test's name, status is what the
// update server answers for the resources, and text is the expected failure box. fullDisk decides
// two things: whether temp/ gets the small disk, and whether the server has the file at all.
struct FailedDownloadCase
{
    const char* what;
    bool fullDisk;
    int status;
    const char* text;
};

// Adds the parameter to the entry fixture, so each case gets its own SetUp and TearDown.
class FailedDownloadTest : public EntryScreensTest, public ::testing::WithParamInterface<FailedDownloadCase>
{
};

// A real run against a loopback server: a file of 300,000 bytes, and temp/ on a disk of 64 KiB or
// the file missing on the server. The failure box says which.
TEST_P(FailedDownloadTest, TheFailureBoxSaysWhetherTheDiskIsFull)
{
    const FailedDownloadCase& c = GetParam();
    const std::string bytes(300000, 'r');
    // Its fingerprint: five pieces of 256 bytes, here all of one value like the first 1280 bytes.
    MD5 md5;
    // The digest must be taken over exactly 5 x 256 = 1280 bytes, not over the whole file. Filling
    // the file with different bytes would mean sampling at the real positions.
    const std::string sample = bytes.substr(0, 256 * 5);
    md5.Update(sample.data(), sample.size());
    md5.Final();
    // HexDigest hands over an array that the caller must free with delete[]; the text is copied
    // into a string before that.
    char* hex = md5.HexDigest();
    const std::string hash = hex;
    delete[] hex;
    // The list has to agree with what the server holds: the size is the 300,000 bytes of the body,
    // the hash is the one just made, and Dst is the name the file is requested under,
    // /res/big.pkg.
    std::string list = testpkg::buildResHash("{\"Datas\":{\"big.png\":{\"Hash\":\"" + hash +
                                             "\",\"Src\":\"s/\",\"Dst\":\"big.pkg\",\"Size\":300000}}}");
    // Sets the five 32-bit words at offsets 12, 16, 20, 24 and 28 to 1. They are changed inside
    // the finished list, so this must come after it is built and before it is copied into the
    // answer.
    for (int i = 0; i < 5; ++i) {
        testpkg::putLE32(list, 12 + 4 * i, 1);
    }
    {
        SCOPED_TRACE(c.what);
        const std::string root = ember::EMFileUtils::sharedFileUtils()->getResourceRootPath();
        const std::string temp = root + "temp";
        std::filesystem::create_directories(temp);
        bool mounted = false;
        // The memory disk holds 65,536 bytes, less than a quarter of the file, so writing the
        // download must run out of space. Mounting needs privileges; without them the case is
        // skipped before the server or the entrance is started.
        if (c.fullDisk) {
            mounted = ::mount("tmpfs", temp.c_str(), "tmpfs", 0, "size=65536") == 0;
            if (!mounted) {
                GTEST_SKIP() << "no tmpfs mount: the case needs root";
            }
        }
        // The peer picks its own address, so everything that contains a URL is built after it: the
        // update reply and Server.xml.
        HttpPeer peer;
        ASSERT_TRUE(peer.isListening());
        HttpPeer::Answer reply;
        // The application part reports status 0, and the resource part carries the status of the
        // case. The update URL ends in a slash because the list's name and the file's name are
        // appended to it.
        reply.body = "{\"app\":{\"status\":0},\"res\":{\"status\":" + std::to_string(c.status) +
                     ",\"update_url\":\"" + peer.url("/res/") + "\"}}";
        peer.answer("/update", reply);
        HttpPeer::Answer listAnswer;
        listAnswer.body = list;
        peer.answer("/res/res_hash", listAnswer);
        // When the disk is not the problem the file gets no answer, and its absence from the
        // server is what makes the download fail.
        if (c.fullDisk) {
            HttpPeer::Answer file;
            file.body = bytes;
            peer.answer("/res/big.pkg", file);
        }
        // The update address must point at the peer and be loaded before the update begins. The %s
        // in the pay address is plain text here, since nothing in this string is formatted.
        Put("Server.xml", "<Server>\n  <CenterServer Addr=\"127.0.0.1\" Port=\"7000\"/>\n  <UpdateServer Addr=\"" +
                              peer.url("/update") + "\"/>\n  <PayServer Addr=\"http://127.0.0.1/%s\"/>\n</Server>\n");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<ServerConfig>()->LoadSync());
        EntranceController* entrance = OpenEntrance();
        ASSERT_NE(entrance, nullptr);
        // The output of the run is collected from here to the end of the download, and its first
        // 2000 characters are printed if the wrong failure box appears.
        testing::internal::CaptureStdout();
        entrance->BeginResourceUpdate();
        // Runs frames until the newest box begins with the prefix. The download works in real time
        // while Frame advances game time, so the limit is 30 seconds on the steady clock and each
        // round sleeps 5 ms to give the workers room. rfind with position 0 matches at the start
        // alone, so "K" does not accept a text beginning with "RK".
        auto boxShows = [&](const std::string& prefix) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < deadline) {
                Frame(0.1f);
                const std::vector<MessageBoxItem> boxes = Boxes()->GetBoxes();
                if (!boxes.empty() && boxes.back().text.rfind(prefix, 0) == 0) {
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        };
        // The download question, answered as a player does.
        EXPECT_TRUE(boxShows(c.status == 2 ? "RK" : "K"));
        ASSERT_TRUE(PumpOpen(Boxes()));
        Settle();
        TapWidget(Find("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY"));
        // The three failure texts all begin with T2 and the question begins with K or RK, so this
        // wait cannot end on the question that was just answered.
        EXPECT_TRUE(boxShows("T2"));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::vector<MessageBoxItem> boxes = Boxes()->GetBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, c.text) << out.substr(0, 2000);
        EXPECT_EQ(LoadingText(), "T264");
        EXPECT_EQ(ResourceUpdate::GetInstance()->IsDiskFull(), c.fullDisk);
        // The workers must have stopped before the disk under temp/ is looked at and taken away,
        // or they could still be writing to it.
        ResourceUpdate::GetInstance()->StopWorkers();
        // Undoes the mount when this case made one. MNT_DETACH takes the disk out of the tree at
        // once, even if a file on it is still held open.
        if (mounted) {
            // What the failed download left went with it.
            EXPECT_TRUE(std::filesystem::is_empty(temp));
            ::umount2(temp.c_str(), MNT_DETACH);
        }
    }
}

// A full disk gives T266 for an optional update and T267 for a required one, and the missing file
// gives T256. The function at the end names the tests; such names must be unique and made of
// letters and digits, which is why they are written without spaces.
INSTANTIATE_TEST_SUITE_P(Failures, FailedDownloadTest,
                         ::testing::Values(FailedDownloadCase{"full", true, 1, "T266"},
                                           FailedDownloadCase{"fullRequired", true, 2, "T267"},
                                           FailedDownloadCase{"missingFile", false, 1, "T256"}),
                         [](const ::testing::TestParamInfo<FailedDownloadCase>& info) { return info.param.what; });

class RefusalTest : public EntryScreensTest, public ::testing::WithParamInterface<int>
{
};

// BtnC on the download question: a required update ends the game (analytics end, director ends);
// an optional one goes on with the old files.
TEST_P(RefusalTest, BtnCEndsTheGameOnlyForARequiredDownload)
{
    const int status = GetParam();
    EntranceController* entrance = OpenEntrance();
    ASSERT_NE(entrance, nullptr);
    // Set beforehand so that the answer's effect can be seen: going on with the old files clears
    // the mark, while ending the game leaves it alone.
    ResourceUpdate::GetInstance()->SetUpdated(true);
    entrance->OnCheckFinished(1, 5000, status);
    ASSERT_TRUE(PumpOpen(Boxes()));
    Settle();
    TapWidget(Find("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnC"));
    // The end is asked for as a flag that the director acts on in its next loop, so the test can
    // still run its checks after the tap.
    EXPECT_EQ(director->isPurgeDirectorInNextLoop(), status == 2);
    EXPECT_EQ(ResourceUpdate::GetInstance()->HasUpdatedResources(), status == 2);
    // A refusal that ends the game leaves the question's text in place; one that goes on moves to
    // the text that also follows a finished update.
    EXPECT_EQ(LoadingText(), status == 2 ? "T260" : "T252");
}

// Status 0 is included to show that 2 alone ends the game: 0 behaves like the optional 1.
INSTANTIATE_TEST_SUITE_P(Statuses, RefusalTest, ::testing::Values(0, 1, 2));

TEST_F(EntryScreensTest, ServerChoiceTakesTheAccountsFirstMatchOrTheLastRecord)
{
    // The list holds the ids 5, 5 and 9. Without an account, or with a last server 4 that is not
    // in it, the last record is chosen, gamma with id 9. With 5 both alpha and beta match, and the
    // first of them wins. The label is built from number and name, so gamma with number 3 reads
    // "S3 gamma".
    struct Case { bool account; int32_t last; const char* shown; uint16_t id; };
    const Case cases[] = {
        { false, 0, "S3 gamma", 9 }, { true, 4, "S3 gamma", 9 }, { true, 5, "S1 alpha", 5 },
    };
    for (const Case& c : cases) {
        // The accounts outlive the closed window, so each case starts by emptying them.
        DynamicData::GetInstance()->GetData<ProfileData>()->GetAccounts().clear();
        if (c.account) {
            StoreAccount("hero", c.last);
        }
        EntranceController* entrance = OpenEntrance();
        ASSERT_NE(entrance, nullptr);
        ServerList({ { "alpha", 5, 1, 0, 1 }, { "beta", 5, 2, 0, 1 }, { "gamma", 9, 3, 0, 1 } });
        Frame(0);
        EXPECT_TRUE(entrance->HasServerList());
        auto* label = dynamic_cast<BWUIRichLabel*>(
            Find("EntranceWnd/EntranceFrame/EntrancePanel/ServerPanel/Content/ServerName"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetText(), c.shown) << c.last;
        EXPECT_EQ(LoginState::Get().GetSelectedServerId(), c.id);
        EXPECT_EQ(LoginState::Get().GetSelectedServer().GetServerId(), c.id);
        // The entrance is closed so that the next case opens it afresh and shows the choice made
        // for its own account.
        GameControllerManager::GetInstance()->CloseController("EntranceWnd");
        Settle();
    }
    // A record without number leaves the label empty.
    EntranceController* entrance = OpenEntrance();
    // The stored account still has last server 5 from the loop, which this list lacks, so its one
    // record is chosen by the fallback and its number 0 is what the label sees.
    ServerList({ { "zero", 4, 0, 0, 1 } });
    Frame(0);
    EXPECT_EQ(dynamic_cast<BWUIRichLabel*>(Find("EntranceWnd/EntranceFrame/EntrancePanel/ServerPanel/Content/ServerName"))
                  ->GetText(),
              "");
    (void)entrance;
}

TEST_F(EntryScreensTest, EnterAfterTheLoginEntersAtOnceAndTheLoginClosesAnOpenAccountScreen)
{
    EntranceController* entrance = OpenEntrance();
    ASSERT_NE(entrance, nullptr);
    // State 1 ends the loading view: the entrance panel takes the place of the loading panel.
    entrance->SetEntranceState(1);
    Settle();
    EXPECT_TRUE(Find("EntranceWnd/EntranceFrame/EntrancePanel")->IsVisible());
    EXPECT_FALSE(Find("EntranceWnd/EntranceFrame/LoadingPanel")->IsVisible());
    // State 1 opens the notice.
    EXPECT_TRUE(PumpOpen(GameControllerManager::GetInstance()->GetController("NoticeWnd")));
    GameControllerManager::GetInstance()->CloseController("NoticeWnd");
    Settle();
    // Before the list and without an SDK user, Enter does nothing.
    TapWidget(Find("EntranceWnd/EntranceFrame/EntrancePanel/BtnEnter"));
    Frame(0);
    EXPECT_EQ(recorder.Count("enter_game"), 0u);

    ServerList({ { "alpha", 5, 1, 0, 1 } });
    AccountController* account = Open<AccountController>("AccountWnd", 1);
    ASSERT_NE(account, nullptr);
    BWNotificationCenter::GetInstance()->PostNotification("login_success");
    // A post is delivered by a frame, not by the call that makes it. A frame of 0 seconds delivers
    // it without moving any animation on.
    Frame(0);
    EXPECT_TRUE(entrance->IsLoggedIn());
    Settle();
    EXPECT_EQ(recorder.Count("close_account_controller_scale"), 1u);
    // The login by itself does not enter the game; it closes the account screen and leaves the
    // decision to the next press of Enter.
    EXPECT_EQ(recorder.Count("enter_game"), 0u);
    EXPECT_FALSE(account->IsOpened());

    // The same button that did nothing before the list and the login now posts enter_game straight
    // away, once, with no account screen in between.
    TapWidget(Find("EntranceWnd/EntranceFrame/EntrancePanel/BtnEnter"));
    Frame(0);
    EXPECT_EQ(recorder.Count("enter_game"), 1u);
}

TEST_F(EntryScreensTest, WithoutTheChannelSDKEnterAndAccountOpenTheAccountScreenOnceTheListIsIn)
{
    // No channel SDK settings in this test's home: the entrance's opening leaves the SDK unstarted.
    EntranceController* entrance = OpenEntrance();
    ASSERT_NE(entrance, nullptr);
    // Pins the condition the rest depends on: the buttons lead to the game's own account screen
    // here because no SDK has been started.
    ASSERT_FALSE(ChannelManager::GetInstance()->GetChannel()->IsSDKInited());
    entrance->SetEntranceState(1);
    Settle();
    GameControllerManager* screens = GameControllerManager::GetInstance();
    EXPECT_TRUE(PumpOpen(screens->GetController("NoticeWnd")));
    screens->CloseController("NoticeWnd");
    Settle();
    BWUIWidget* panel = Find("EntranceWnd/EntranceFrame/EntrancePanel");
    // HasController is asked first because GetController makes a controller when there is none
    // yet. Asking it alone would create the account screen just by looking.
    auto accountOpen = [screens]() {
        return screens->HasController("AccountWnd") && screens->GetController("AccountWnd")->IsOpened();
    };
    // Before the server list the login server is not there yet: nothing opens.
    TapWidget(Find("EntranceWnd/EntranceFrame/EntrancePanel/BtnEnter"));
    Settle();
    EXPECT_FALSE(accountOpen());
    ServerList({ { "alpha", 5, 1, 0, 1 } });
    Frame(0);
    const char* const buttons[] = { "EntranceWnd/EntranceFrame/EntrancePanel/BtnEnter",
                                    "EntranceWnd/EntranceFrame/EntrancePanel/AccountPanel/BtnAccount" };
    // The second round also proves that the first one cleaned up: the account screen must open
    // again after it was closed, and the entrance panel must be back to take the tap.
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        TapWidget(Find(button));
        Frame(0);
        ASSERT_TRUE(PumpOpen(screens->GetController("AccountWnd")));
        Settle();
        ASSERT_TRUE(accountOpen());
        EXPECT_FALSE(panel->IsVisible());
        EXPECT_TRUE(Find("AccountWnd/AccountFrame/MainFrame/AccField")->IsVisible());
        // Its close button: the entrance panel is back when the screen has closed.
        TapWidget(Find("AccountWnd/AccountFrame/BtnClose"));
        // Gives the closing effect up to 60 frames of 0.05 seconds, 3 seconds of game time, and
        // stops as soon as the screen is closed.
        for (int i = 0; i < 60 && accountOpen(); ++i) {
            Frame(0.05f);
        }
        Settle();
        EXPECT_FALSE(accountOpen());
        EXPECT_TRUE(panel->IsVisible());
    }
    EXPECT_EQ(recorder.Count("enter_game"), 0u);
}

TEST_F(EntryScreensTest, AccountFieldsFollowTheCoversAndTheChannelChecksTheInput)
{
    AccountController* account = Open<AccountController>("AccountWnd", 1);
    ASSERT_NE(account, nullptr);
    BWUIWidget* name = Find("AccountWnd/AccountFrame/MainFrame/AccField");
    BWUIWidget* password = Find("AccountWnd/AccountFrame/MainFrame/PwdField");
    ASSERT_TRUE(name && password);
    EXPECT_TRUE(name->IsVisible());
    // The fields show when neither cover is open, and each cover is a flag, not a count. The box
    // is reported open twice and closed once while the waiting window is up; when that goes too,
    // the fields return. With counting, one opening would be left over and they would stay hidden.
    // The last two steps show that the box alone is enough to hide them.
    struct Step { const char* post; bool shown; };
    const Step steps[] = {
        { "on_message_box_opened", false }, { "on_communicate_opened", false }, { "on_message_box_opened", false },
        { "on_message_box_closed", false }, { "on_communicate_closed", true },  { "on_message_box_opened", false },
        { "on_message_box_closed", true },
    };
    for (const Step& s : steps) {
        BWNotificationCenter::GetInstance()->PostNotification(s.post);
        Frame(0);
        EXPECT_EQ(name->IsVisible(), s.shown) << s.post;
        EXPECT_EQ(password->IsVisible(), s.shown) << s.post;
    }
    // The quick login is disabled on opening, and its press says so.
    TapWidget(Find("AccountWnd/AccountFrame/MainFrame/BtnQuick"));
    Frame(0);
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "T100003");
    ToastsGone();
    EXPECT_FALSE(Toasts()->IsActive());
    // An account name of 11 characters is refused by the channel before anything is sent.
    dynamic_cast<BWUITextField*>(name)->SetText("abcdefghijk");
    // The password is filled in as well, so that the refusal is about the name and not about an
    // empty field.
    dynamic_cast<BWUITextField*>(password)->SetText("secret1");
    TapWidget(Find("AccountWnd/AccountFrame/MainFrame/BtnLogin"));
    Frame(0);
    // Comparing the newest toast is enough to tell the refusals apart, since the quick login's
    // toast had another text.
    EXPECT_EQ(ShownToasts().back(), "T20000028");
}

TEST_F(EntryScreensTest, TheServerListFillsItsGridsAndATapChoosesAnEnterableServer)
{
    StoreAccount("hero", 5);
    // The list arrives before the screen exists, so the screen fills its grids from the stored
    // list on opening. Alpha and gamma share the id 5 on purpose.
    ServerList({ { "alpha", 5, 1, 1, 1 }, { "beta", 7, 2, 2 | 4, 0 }, { "gamma", 5, 3, 3, 1 } });
    // No server in the list has the id 9, so a later 5 can have come from the tap alone.
    LoginState::Get().SetSelectedServerId(9);
    SelectServerController* list = Open<SelectServerController>("SelectServerWnd", 1);
    ASSERT_NE(list, nullptr);
    // Of two records with the last id, the later one is the last server.
    EXPECT_EQ(list->GetLastServerIndex(), 2);
    auto* last = dynamic_cast<BWUIGridView*>(Find("SelectServerWnd/SelectServerFrame/MainFrame/LastServerPanel/LastServer"));
    auto* recommended = dynamic_cast<BWUIGridView*>(
        Find("SelectServerWnd/SelectServerFrame/MainFrame/RecommendServerPanel/RecommendServer"));
    auto* all = dynamic_cast<BWUIGridView*>(Find("SelectServerWnd/SelectServerFrame/MainFrame/AllServerPanel/AllServer"));
    ASSERT_TRUE(last && recommended && all);
    // One last server, then one recommended, as flag bit 4 is set in beta's 2 | 4 = 6 but not in
    // alpha's 1 or gamma's 3, then all three records. The tip stays hidden because a last server
    // was found.
    EXPECT_EQ(last->GetVisibleCellCount(), 1u);
    EXPECT_EQ(recommended->GetVisibleCellCount(), 1u);
    EXPECT_EQ(all->GetVisibleCellCount(), 3u);
    EXPECT_FALSE(Find("SelectServerWnd/SelectServerFrame/MainFrame/AllServerPanel/LastServerTip")->IsVisible());
    // Reads a cell's button title and gives a question mark if the cell, its button or its label
    // is missing, so the comparison fails without a null access.
    auto caption = [](BWUIGridCell* cell) {
        auto* b = cell ? dynamic_cast<BWUIButton*>(cell->FindWidgetByName("CellButton")) : nullptr;
        return b && b->PeekTitleLabel() ? b->PeekTitleLabel()->GetText() : std::string("?");
    };
    EXPECT_EQ(caption(last->CellAtIndex(0)), "S3 gamma");
    EXPECT_EQ(caption(recommended->CellAtIndex(0)), "S2 beta");
    EXPECT_EQ(caption(all->CellAtIndex(0)), "S1 alpha");

    // A closed server: its toast, and the choice stays.
    TapWidget(all->CellAtIndex(1)->FindWidgetByName("CellButton"));
    Frame(0);
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "T20000163");
    EXPECT_TRUE(list->IsOpened());
    // The toast's window would take the next tap, so it has to be gone before another cell is
    // pressed.
    ToastsGone();
    EXPECT_FALSE(Toasts()->IsActive());

    TapWidget(all->CellAtIndex(0)->FindWidgetByName("CellButton"));
    Frame(0);
    // The number is checked as well as the id: alpha and gamma both have the id 5, and the number
    // 1 alone proves that the tapped record was chosen, not the later one with the same id.
    EXPECT_EQ(LoginState::Get().GetSelectedServer().GetServerNumber(), 1);
    EXPECT_EQ(LoginState::Get().GetSelectedServerId(), 5);
    Settle();
    EXPECT_FALSE(list->IsOpened());
}

TEST_F(EntryScreensTest, ANewListWhileOpenRefreshesAllButTheLastGridAndNoListKeepsTheLastServer)
{
    StoreAccount("hero", 5);
    SelectServerController* list = Open<SelectServerController>("SelectServerWnd", 1);
    ASSERT_NE(list, nullptr);
    // No list yet: the tip shows and the account keeps its last server.
    EXPECT_TRUE(Find("SelectServerWnd/SelectServerFrame/MainFrame/AllServerPanel/LastServerTip")->IsVisible());
    EXPECT_EQ(DynamicData::GetInstance()->GetData<ProfileData>()->GetAccounts().front().GetLastServer(), 5);
    // Both servers carry flag 4, so the recommended grid grows to two cells together with the full
    // one.
    ServerList({ { "alpha", 5, 1, 4, 1 }, { "beta", 6, 2, 4, 1 } });
    Frame(0);
    auto* last = dynamic_cast<BWUIGridView*>(Find("SelectServerWnd/SelectServerFrame/MainFrame/LastServerPanel/LastServer"));
    EXPECT_EQ(dynamic_cast<BWUIGridView*>(Find("SelectServerWnd/SelectServerFrame/MainFrame/AllServerPanel/AllServer"))
                  ->GetVisibleCellCount(),
              2u);
    EXPECT_EQ(dynamic_cast<BWUIGridView*>(
                  Find("SelectServerWnd/SelectServerFrame/MainFrame/RecommendServerPanel/RecommendServer"))
                  ->GetVisibleCellCount(),
              2u);
    // Alpha has the account's last id 5 and is in the new list, and still the last-server grid
    // stays empty: it is filled on opening and not by a list that arrives later.
    EXPECT_EQ(last->GetVisibleCellCount(), 0u);
    // A list that lacks it forgets it.
    ServerList({ { "beta", 6, 2, 0, 1 } });
    // The search has a side effect on the account: if a list is there and the id is not in it, the
    // stored last server is replaced by kNoServerId. With no list at all, as at the start of this
    // test, it is left alone.
    EXPECT_FALSE(list->FindLastServer());
    EXPECT_EQ(DynamicData::GetInstance()->GetData<ProfileData>()->GetAccounts().front().GetLastServer(),
              SelectServerController::kNoServerId);
}

// format is the address as written in the settings and loaded is the address the page must end up
// with; an empty one means that nothing was loaded.
struct NoticeCase
{
    const char* name;
    const char* format; // null: no key
    const char* loaded;
};

// GoogleTest finds this by the argument's type and uses it to print the parameter. Without it the
// struct would be shown as raw bytes, with pointer values that change between runs.
void PrintTo(const NoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoticeTest : public EntryScreensTest, public ::testing::WithParamInterface<NoticeCase>
{
};

TEST_P(NoticeTest, TheNoticeLoadsItsAddressWithTheGameIdAndHidesUnderCovers)
{
    const NoticeCase& c = GetParam();
    std::string base = "<base>\n";
    // A null format leaves the key out of the file entirely, which is a different case from a key
    // with an unusable value.
    if (c.format) {
        base += std::string("  <d key=\"NOTICE_PAGE_URL\" value=\"") + c.format + "\"/>\n";
    }
    Put("base_data.xml", base + "  <d key=\"TOAST_STAY_TIME\" value=\"3\"/>\n</base>\n");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<BaseDataConfig>()->LoadSync());
    // Made before the waiting window opens, the screen hears of it.
    ASSERT_NE(GameControllerManager::GetInstance()->GetController("NoticeWnd"), nullptr);
    BWNotificationCenter::GetInstance()->PostNotification("on_communicate_opened");
    Frame(0);
    NoticeController* notice = Open<NoticeController>("NoticeWnd", 1);
    ASSERT_NE(notice, nullptr);
    // The game id 10001 takes the place of %u. With %s a number would be read as a pointer to
    // text, so that address is refused and stays empty, as it does when the key is missing.
    EXPECT_EQ(notice->GetLoadedAddress(), c.loaded);
    BWUIWidget* page = Find("NoticeWnd/NoticeFrame/NoticePage");
    ASSERT_NE(page, nullptr);
    // Opened under the waiting window, the page stays hidden until both covers have gone.
    EXPECT_FALSE(page->IsVisible());
    // One name is delivered once a frame.
    for (const char* post : { "on_message_box_opened", "on_message_box_opened", "on_communicate_closed" }) {
        BWNotificationCenter::GetInstance()->PostNotification(post);
        Frame(0);
        EXPECT_FALSE(page->IsVisible()) << post;
    }
    // One closing is enough although the box was reported open twice, so this cover too is a flag
    // and not a count.
    BWNotificationCenter::GetInstance()->PostNotification("on_message_box_closed");
    Frame(0);
    EXPECT_TRUE(page->IsVisible());
    // The page is hidden as soon as the close button is handled, while the screen itself still has
    // its closing effect to run. The report of the closing is therefore counted after Settle.
    TapWidget(Find("NoticeWnd/NoticeFrame/BtnClose"));
    Frame(0);
    EXPECT_FALSE(page->IsVisible());
    Settle();
    EXPECT_EQ(recorder.Count("on_notice_controller_closed"), 1u);
}

// The number case is the one that loads a page; the other two must leave the address empty and
// still pass all the checks on covers and closing.
INSTANTIATE_TEST_SUITE_P(Addresses, NoticeTest,
                         ::testing::Values(NoticeCase{ "number", "http://127.0.0.1:8080/notice?game=%u",
                                                       "http://127.0.0.1:8080/notice?game=10001" },
                                           // A conversion the game id does not fit loads nothing.
                                           NoticeCase{ "text", "http://127.0.0.1:8080/%s", "" },
                                           NoticeCase{ "missing", nullptr, "" }),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

} // namespace
