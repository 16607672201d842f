// Whole resource update runs against a loopback peer over http and https, with the check and
// install workers on their threads: the states the delegate sees on each road, resume of partial
// temp files, a cut transfer continued by the next run, wrong answers that must install nothing,
// failing or refused writes that leave everything installed as it was, and the limits of a run
// (one at a time, a second run in the process, no address for a needed file).
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "../UpdateFixture.h"

namespace updatetest {
namespace {

const uint32_t kWords[5] = {1, 2, 5, 960, 640};
const uint32_t kNewWords[5] = {1, 3, 5, 960, 640};

struct ResourceUpdateRunTest : UpdateFixture
{
    void SetUp() override
    {
        UpdateFixture::SetUp();
        big = File{"big.png", "", "pkg/big.pkg", Bytes(20000, 1)};
        chs = File{"title.png", "chs", "lang/title_chs.pkg", Bytes(700, 2)};
        eng = File{"title.png", "eng", "lang/title_eng.pkg", Bytes(900, 3)};
    }

    // The server: its reply, its list and every file under /res/.
    void Serve(HttpPeer& peer, int appStatus, int resStatus, const std::vector<File>& files)
    {
        peer.answer("/update", Ok(UpdateReply(appStatus, appStatus ? "http://127.0.0.1/app" : "", resStatus,
                                              peer.url("/res/"))));
        remoteList = ListOf(files, kNewWords);
        peer.answer("/res/res_hash", Ok(remoteList));
        for (const File& f : files) {
            peer.answer("/res/" + f.dst, Ok(f.bytes));
        }
        PointAt(peer.url("/update"));
    }

    std::vector<std::string> FilePaths(const HttpPeer& peer) const
    {
        std::vector<std::string> out;
        for (const HttpPeer::Request& r : peer.requests()) {
            if (r.path != "/update" && r.path.rfind("/update?", 0) != 0) {
                out.push_back(r.path);
            }
        }
        return out;
    }

    static std::string RangeOf(const HttpPeer& peer, const std::string& path)
    {
        std::string range = "none";
        for (const HttpPeer::Request& r : peer.requests()) {
            if (r.path != path) {
                continue;
            }
            range = "";
            for (const std::string& line : r.headerLines) {
                if (strncasecmp(line.c_str(), "Range:", 6) == 0) {
                    range = line;
                }
            }
        }
        return range;
    }

    // No staged sibling is left in a folder.
    bool NoStagedFiles() const
    {
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_resRoot)) {
            if (e.path().filename().string().find(".stage.") != std::string::npos) {
                return false;
            }
        }
        return true;
    }

    File big, chs, eng;
    std::string remoteList;
};

TEST_F(ResourceUpdateRunTest, ResourceUpdateOverHttpAndHttpsInstallsEveryFileAndTheNewList)
{
    for (HttpPeer::Mode mode : {HttpPeer::Mode::kPlain, HttpPeer::Mode::kTlsTrusted}) {
        SCOPED_TRACE(mode == HttpPeer::Mode::kPlain ? "http" : "https");
        ::setenv("EM_CA_FILE", HttpPeer::testAuthorityFile().c_str(), 1);
        ResourceUpdate::DestroyInstance();
        delegate->events.clear();
        // Nothing installed, not even the resource folder: the run makes it.
        std::filesystem::remove_all(m_resRoot);
        HttpPeer peer(mode);
        ASSERT_TRUE(peer.isListening());
        Serve(peer, 0, 1, {big, chs, eng});
        const std::string oldList = ListOf({big}, kWords);
        PutLocalList(oldList, false);

        StartRun();
        ASSERT_TRUE(RunToEnd()) << delegate->Path();
        EXPECT_TRUE(delegate->Follows("1 5 7 8 9+ 10 11 11+ 13 14 15+ 16 17")) << delegate->Path();
        EXPECT_TRUE(ResourceUpdate::GetInstance()->HasUpdatedResources());
        // Downloads one at a time: names, then languages, in byte order.
        EXPECT_EQ(FilePaths(peer), (std::vector<std::string>{"/res/res_hash", "/res/" + big.dst, "/res/" + chs.dst,
                                                              "/res/" + eng.dst}));
        EXPECT_TRUE(ReadFile(big.dst) == big.bytes);
        EXPECT_TRUE(ReadFile(chs.dst) == chs.bytes);
        EXPECT_TRUE(ReadFile(eng.dst) == eng.bytes);
        EXPECT_TRUE(ReadFile("res_hash") == remoteList);
        EXPECT_FALSE(Exists("temp"));
        EXPECT_TRUE(NoStagedFiles());
        // Checked counts (name, language) pairs, to-check counts names.
        std::string lastCheck;
        for (const Event& e : delegate->events) {
            if (e.state == 9) {
                lastCheck = e.detail;
            }
        }
        EXPECT_EQ(lastCheck, "3/2");
        EXPECT_EQ(delegate->checkFiles, 3);
        EXPECT_EQ(delegate->checkBytes, 21600);
    }
}

TEST_F(ResourceUpdateRunTest, EntriesSharingAPackageFetchItOnceAndAllInstall)
{
    // Three tables packed together (one package, one digest) beside a file of its own.
    const std::string tables = Bytes(12000, 4);
    const File a{"a.xml", "", "config.pkg", tables};
    const File b{"b.xml", "", "config.pkg", tables};
    const File c{"c.xml", "", "config.pkg", tables};
    HttpPeer peer(HttpPeer::Mode::kPlain);
    ASSERT_TRUE(peer.isListening());
    Serve(peer, 0, 1, {a, b, c, big});
    PutLocalList(ListOf({big}, kWords), false);
    PutFile("pkg/big.pkg", big.bytes);

    StartRun();
    ASSERT_TRUE(RunToEnd()) << delegate->Path();
    EXPECT_TRUE(ResourceUpdate::GetInstance()->HasUpdatedResources());
    EXPECT_EQ(FilePaths(peer), (std::vector<std::string>{"/res/res_hash", "/res/config.pkg"}));
    EXPECT_TRUE(ReadFile("config.pkg") == tables);
    EXPECT_TRUE(ReadFile("res_hash") == remoteList);
    EXPECT_FALSE(Exists("temp"));
    // The question's count and bytes are the one package's.
    EXPECT_EQ(delegate->checkFiles, 1);
    EXPECT_EQ(delegate->checkBytes, 12000);
}

TEST_F(ResourceUpdateRunTest, StatusZeroRepairsADamagedFileAndLeavesTheLocalListAlone)
{
    HttpPeer peer;
    Serve(peer, 0, 0, {big, chs});
    const std::string local = ListOf({big, chs}, kWords);
    PutLocalList(local);
    std::string damaged = big.bytes;
    damaged[0] ^= 0x55; // same size, another first piece

    PutFile(big.dst, damaged);
    PutFile(chs.dst, chs.bytes);

    StartRun();
    ASSERT_TRUE(RunToEnd()) << delegate->Path();
    EXPECT_TRUE(delegate->Follows("1 8 9+ 10 11 11+ 13 14 15+ 16 17")) << delegate->Path();
    EXPECT_EQ(FilePaths(peer), std::vector<std::string>{"/res/" + big.dst});
    EXPECT_TRUE(ReadFile(big.dst) == big.bytes);
    EXPECT_TRUE(ReadFile("res_hash") == local);
}

TEST_F(ResourceUpdateRunTest, AnApplicationUpdateWaitsForTheScreen)
{
    HttpPeer peer;
    Serve(peer, 1, 1, {big});
    StartRun();
    ASSERT_TRUE(RunToEnd());
    RunUntil([] { return false; }, 200);
    EXPECT_TRUE(delegate->Follows("1 3")) << delegate->Path();
    EXPECT_TRUE(FilePaths(peer).empty());
    // The screen answers: the resource road continues.
    ResourceUpdate::GetInstance()->CheckResources();
    delegate->events.clear();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(delegate->Follows("7 8 9+ 10 11 11+ 13 14 15+ 16 17")) << delegate->Path();
}

TEST_F(ResourceUpdateRunTest, AnUnverifiableServerFailsTheQuery)
{
    ::setenv("EM_CA_FILE", HttpPeer::testAuthorityFile().c_str(), 1);
    for (HttpPeer::Mode mode : {HttpPeer::Mode::kTlsOtherHost, HttpPeer::Mode::kTls}) {
        ResourceUpdate::DestroyInstance();
        delegate->events.clear();
        HttpPeer peer(mode);
        Serve(peer, 0, 1, {big});
        testing::internal::CaptureStdout();
        StartRun();
        ASSERT_TRUE(RunToEnd());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Receive Error!"), std::string::npos) << out;
        EXPECT_TRUE(delegate->Follows("1 2")) << delegate->Path();
        EXPECT_TRUE(peer.requests().empty());
    }
}

TEST_F(ResourceUpdateRunTest, PartialTempFilesResumeOnlyAboveTenKibibytes)
{
    struct Case
    {
        const char* what;
        std::string temp;
        const char* range; // "none": not fetched at all
    };
    const Case cases[] = {
        {"10240 bytes start again", big.bytes.substr(0, 10240), ""},
        {"10241 bytes continue", big.bytes.substr(0, 10241), "Range: bytes=10241-"},
        {"as long but other bytes start again", Bytes(20000, 77), ""},
        {"a complete copy installs without a download", big.bytes, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceUpdate::DestroyInstance();
        ResourceLoader::DestroyInstance();
        delegate->events.clear();
        std::filesystem::remove_all(m_resRoot);
        HttpPeer peer;
        Serve(peer, 0, 1, {big});
        PutFile("temp/" + big.dst, c.temp);
        StartRun();
        ASSERT_TRUE(RunToEnd()) << delegate->Path();
        EXPECT_EQ(delegate->events.back().state, 17);
        EXPECT_EQ(RangeOf(peer, "/res/" + big.dst), c.range);
        EXPECT_TRUE(ReadFile(big.dst) == big.bytes);
    }
}

TEST_F(ResourceUpdateRunTest, ACutTransferIsContinuedByTheNextRun)
{
    HttpPeer peer;
    Serve(peer, 0, 1, {big});
    HttpPeer::Answer cut = Ok(big.bytes);
    cut.sendBodyBytes = 15000;
    peer.answers("/res/" + big.dst, {cut, Ok(big.bytes)});
    testing::internal::CaptureStdout();
    StartRun();
    ASSERT_TRUE(RunToEnd());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(delegate->Follows("1 5 7 8 9+ 10 11+ 12")) << delegate->Path();
    EXPECT_EQ(ReadFile(big.dst), "<missing>");
    EXPECT_EQ(ReadFile("temp/" + big.dst).size(), 15000u);

    // The next run in the process: the list is fetched and checked anew.
    delegate->events.clear();
    StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(delegate->events.back().state, 17) << delegate->Path();
    EXPECT_EQ(RangeOf(peer, "/res/" + big.dst), "Range: bytes=15000-");
    EXPECT_TRUE(ReadFile(big.dst) == big.bytes);
}

TEST_F(ResourceUpdateRunTest, WrongAnswersNeverInstallAWrongByte)
{
    HttpPeer::Answer missing;
    missing.status = 404;
    missing.reason = "Not Found";
    missing.body = "<html>gone</html>";
    HttpPeer::Answer broken;
    broken.status = 500;
    broken.reason = "Internal Server Error";
    broken.body = big.bytes;
    HttpPeer::Answer cut = Ok(big.bytes);
    cut.sendBodyBytes = 5000; // of the rest after the partial file
    HttpPeer::Answer whole = Ok(big.bytes);
    whole.ignoreRange = true;
    HttpPeer::Answer open = Ok(big.bytes);
    open.omitContentLength = true;
    HttpPeer::Answer other = Ok(Bytes(20000, 5));
    struct Case
    {
        const char* what;
        HttpPeer::Answer answer;
        int endState;
        size_t fileRequests;
    };
    const Case cases[] = {
        {"404 page", missing, 12, 3},
        {"500", broken, 12, 3},
        {"cut body", cut, 12, 1},
        {"range ignored", whole, 17, 1},
        {"no Content-Length", open, 17, 1},
        // Fetched once more from the start, then given up.
        {"other bytes of the right size, twice", other, 12, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceUpdate::DestroyInstance();
        ResourceLoader::DestroyInstance();
        delegate->events.clear();
        std::filesystem::remove_all(m_resRoot);
        HttpPeer peer;
        Serve(peer, 0, 1, {big});
        peer.answer("/res/" + big.dst, c.answer);
        PutFile("temp/" + big.dst, big.bytes.substr(0, 12000));
        testing::internal::CaptureStdout();
        StartRun();
        ASSERT_TRUE(RunToEnd()) << delegate->Path();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(delegate->events.back().state, c.endState) << delegate->Path();
        EXPECT_EQ(FilePaths(peer).size(), 1 + c.fileRequests);
        const std::string installed = ReadFile(big.dst);
        EXPECT_TRUE(installed == big.bytes || installed == "<missing>");
        EXPECT_EQ(installed == big.bytes, c.endState == 17);
        EXPECT_EQ(ReadFile("res_hash") == remoteList, c.endState == 17);
    }
}

TEST_F(ResourceUpdateRunTest, AFailingOrRefusedWriteInstallsNothing)
{
    enum Kind { kLimit, kFileInTheWay, kLinkInTheWay };
    struct Case
    {
        const char* what;
        Kind kind;
    };
    const Case cases[] = {
        {"write fails midway", kLimit},
        {"a file where the folder goes", kFileInTheWay},
        {"a link where the folder goes", kLinkInTheWay},
    };
    const std::string outside = m_dir + "outside/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceUpdate::DestroyInstance();
        ResourceLoader::DestroyInstance();
        delegate->events.clear();
        std::filesystem::remove_all(m_resRoot);
        HttpPeer peer;
        Serve(peer, 0, 1, {chs, big});
        const std::string local = ListOf({chs}, kWords);
        PutLocalList(local, false);
        const std::string oldChs = "old chs bytes";
        PutFile(chs.dst, oldChs);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        if (c.kind == kLimit) {
            // After the downloads, before the install: the downloads are moved into place, but the
            // journal of the switch cannot be written whole.
            delegate->onDownloadsFinished = [&] {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit low = saved;
                low.rlim_cur = 100;
                ::setrlimit(RLIMIT_FSIZE, &low);
            };
        } else if (c.kind == kFileInTheWay) {
            PutFile("pkg", "a file, not a folder");
        } else {
            // Even as root: the folder is opened without following links.
            std::filesystem::create_directories(outside);
            std::filesystem::create_directory_symlink(outside, m_resRoot + "pkg");
        }
        testing::internal::CaptureStdout();
        StartRun();
        ASSERT_TRUE(RunToEnd()) << delegate->Path();
        testing::internal::GetCapturedStdout();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        delegate->onDownloadsFinished = nullptr;
        EXPECT_EQ(delegate->events.back().state, 12) << delegate->Path();
        EXPECT_EQ(ReadFile(chs.dst), oldChs);
        EXPECT_EQ(ReadFile("res_hash"), local);
        EXPECT_TRUE(NoStagedFiles());
        EXPECT_TRUE(Exists("temp/" + big.dst));
        if (c.kind == kLinkInTheWay) {
            EXPECT_TRUE(std::filesystem::is_empty(outside));
        }
    }
}

TEST_F(ResourceUpdateRunTest, TheLimitsOfARun)
{
    HttpPeer peer;
    Serve(peer, 0, 0, {big});
    // An empty list copy: nothing to check, nothing to download.
    StartRun();
    // A second start while the query is under way is refused.
    testing::internal::CaptureStdout();
    ResourceUpdate::GetInstance()->Start();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(delegate->Follows("1 8 10 11 13 14 17")) << delegate->Path();
    EXPECT_EQ(delegate->events[2].detail, "0/0/0");

    // A local list with a missing file but no address to fetch it from: the run stops at 12.
    ResourceUpdate::DestroyInstance();
    ResourceLoader::DestroyInstance();
    delegate->events.clear();
    HttpPeer bare;
    bare.answer("/update", Ok(UpdateReply(0, "", 0, "")));
    PointAt(bare.url("/update"));
    PutLocalList(ListOf({big}, kWords));
    testing::internal::CaptureStdout();
    StartRun();
    ASSERT_TRUE(RunToEnd());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(delegate->Follows("1 8 9 10 11 12")) << delegate->Path();

    // The first check emptied the loader's copy for good: a later run checks nothing it did not
    // download.
    delegate->events.clear();
    StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(delegate->Follows("1 8 10 11 13 14 17")) << delegate->Path();
}

TEST_F(ResourceUpdateRunTest, SkippingTheUpdateEndsAtOnce)
{
    Put("debug.xml", "<Debug><IgnoreUpdate>1</IgnoreUpdate></Debug>", false);
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<ClientDebugConfig>()->LoadSync());
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<ClientDebugConfig>()->IsIgnoreUpdate());
    StartRun();
    EXPECT_TRUE(delegate->Follows("17")) << delegate->Path();
}

} // namespace
} // namespace updatetest
