// What a hostile update server can do to the files, over http and https: totals past 32 bits and
// past a signed count, a switch that fails half way, an install stopped by the end of the process,
// bodies longer than their entries, answers of hundreds of megabytes, names that would make folders
// of the update's own files or are too long to stage, a stalled or trickling transfer, and a
// package of many names changed. After each, the
// installed files are the old set or the new one whole (MD5 of every file against one list), the
// temp folder never holds more than the listed bytes, and the next start reaches its end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <thread>
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's count of live heap bytes (its allocator interface).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "../UpdateFixture.h"
#include "InstallCommit.h"
#include "KillAtCall.h"

#ifndef EM_SAMPLE_BUNDLE_DIR
#error "EM_SAMPLE_BUNDLE_DIR names the build tree's bundle folder"
#endif

namespace updatetest {
namespace {

const uint32_t kWords[5] = {1, 2, 5, 960, 640};
const uint32_t kNewWords[5] = {1, 3, 5, 960, 640};

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A field of /proc/self/status or /proc/self/io, in its own unit.
int64_t ProcField(const char* file, const std::string& key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stoll(line.substr(key.size() + 1));
        }
    }
    return -1;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define EM_SANITIZED_HEAP 1
#endif

// The client's memory while a run goes on, sampled from its own thread: in a sanitizer build the
// live heap (its resident size keeps freed blocks in quarantine and says nothing of the program),
// else the peak resident size, started again from the current one.
class MemoryWatch
{
public:
    MemoryWatch()
    {
#ifdef EM_SANITIZED_HEAP
        m_idle = int64_t(__sanitizer_get_current_allocated_bytes());
        m_peak = m_idle;
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                m_peak = std::max<int64_t>(m_peak, int64_t(__sanitizer_get_current_allocated_bytes()));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
#else
        const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
        if (fd >= 0) {
            m_reset = ::write(fd, "5", 1) == 1;
            ::close(fd);
        }
        m_idle = ProcField("/proc/self/status", "VmRSS") * 1024;
#endif
    }
    ~MemoryWatch() { Stop(); }

    // Bytes above the idle level at the peak.
    int64_t Stop()
    {
#ifdef EM_SANITIZED_HEAP
        if (m_thread.joinable()) {
            m_stop.store(true);
            m_thread.join();
        }
#else
        m_peak = m_reset ? ProcField("/proc/self/status", "VmHWM") * 1024 : INT64_MAX / 2;
#endif
        return m_peak - m_idle;
    }
    int64_t idle() const { return m_idle; }

private:
    int64_t m_idle = 0;
    int64_t m_peak = 0;
    bool m_reset = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A list whose entries are given as JSON ("name":{...}), for sizes no test holds in memory.
std::string RawList(const std::string& datas, const uint32_t words[5])
{
    std::string out = testpkg::buildResHash("{\"Datas\":{" + datas + "}}");
    for (int i = 0; i < 5; ++i) {
        testpkg::putLE32(out, 12 + 4 * i, words[i]);
    }
    return out;
}

// The files that a request for anything but the update query asked for.
std::vector<std::string> Fetched(const HttpPeer& peer)
{
    std::vector<std::string> out;
    for (const HttpPeer::Request& r : peer.requests()) {
        if (r.path.rfind("/update", 0) != 0) {
            out.push_back(r.path);
        }
    }
    return out;
}

struct UpdateSafetyTest : UpdateFixture
{
    void SetUp() override
    {
        UpdateFixture::SetUp();
        ::setenv("EM_CA_FILE", HttpPeer::testAuthorityFile().c_str(), 1);
        // Not "config.pkg": the fixture's own tables live there.
        config = File{"a.xml", "", "tables.pkg", Bytes(3000, 11)};
        newConfig = File{"a.xml", "", "tables.pkg", Bytes(3100, 12)};
        big = File{"big.png", "", "pkg/big.pkg", Bytes(20000, 13)};
    }

    // Each case starts with no update, no loader, no events and nothing installed: not even the
    // resource folder, which the run makes again as it does once a player cleared it.
    void StartFresh()
    {
        ResourceUpdate::DestroyInstance();
        ResourceLoader::DestroyInstance();
        delegate->events.clear();
        std::filesystem::remove_all(m_resRoot);
    }

    // The old set: its files installed and its list in place.
    void InstallOld(const std::vector<File>& files)
    {
        oldList = ListOf(files, kWords);
        PutLocalList(oldList, false);
        for (const File& f : files) {
            PutFile(f.dst, f.bytes);
        }
    }

    void Serve(HttpPeer& peer, int resStatus, const std::vector<File>& files)
    {
        peer.answer("/update", Ok(UpdateReply(0, "", resStatus, peer.url("/res/"))));
        newList = ListOf(files, kNewWords);
        peer.answer("/res/res_hash", Ok(newList));
        for (const File& f : files) {
            peer.answer("/res/" + f.dst, Ok(f.bytes));
        }
        PointAt(peer.url("/update"));
    }

    // MD5 of every installed file by its path under the root: not the temp folder, nor the
    // fixture's own tables ("config.pkg", where its "Server.xml" lives).
    std::map<std::string, std::string> Installed() const
    {
        std::map<std::string, std::string> out;
        for (auto it = std::filesystem::recursive_directory_iterator(m_resRoot);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            const std::string relative = it->path().string().substr(m_resRoot.size());
            if (relative == "temp" || relative.rfind("temp/", 0) == 0) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file() && relative != "config.pkg") {
                out[relative] = Md5Of(ReadWhole(it->path().string()));
            }
        }
        return out;
    }

    static std::map<std::string, std::string> SetOf(const std::vector<File>& files, const std::string& list)
    {
        std::map<std::string, std::string> out;
        for (const File& f : files) {
            out[f.dst] = Md5Of(f.bytes);
        }
        out["res_hash"] = Md5Of(list);
        return out;
    }

    // Every file under temp/ against its listed size.
    void ExpectTempWithin(const std::map<std::string, int64_t>& listed) const
    {
        const std::string temp = m_resRoot + "temp/";
        if (!std::filesystem::exists(temp)) {
            return;
        }
        for (auto& e : std::filesystem::recursive_directory_iterator(temp)) {
            if (!e.is_regular_file()) {
                continue;
            }
            const std::string relative = e.path().string().substr(temp.size());
            auto found = listed.find(relative);
            ASSERT_NE(found, listed.end()) << relative << " is in temp/ unlisted";
            EXPECT_LE(int64_t(e.file_size()), found->second) << relative;
        }
    }

    // The next start in a new process: a half-done install is settled, the list read anew, and a
    // server that offers nothing lets the run end.
    void NextStartEnds(HttpPeer& peer)
    {
        ResourceUpdate::DestroyInstance();
        ResourceLoader::DestroyInstance();
        ResourceUpdate::RecoverInstall();
        ResourceLoader::GetInstance()->ReadResourceIndex();
        peer.answer("/update", Ok(UpdateReply(0, "", 0, "")));
        delegate->events.clear();
        StartRun();
        ASSERT_TRUE(RunToEnd()) << delegate->Path();
        EXPECT_EQ(delegate->events.back().state, 17) << delegate->Path();
    }

    // A run to its end with the log held back; the log.
    std::string RunQuietly(int timeoutMs = 60000)
    {
        testing::internal::CaptureStdout();
        StartRun();
        const bool ended = RunToEnd(timeoutMs);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ended) << delegate->Path();
        return out;
    }

    // The old set whole now and after the next start, which reaches its end with no failure box.
    void OldSetStaysThroughTheNextStart(HttpPeer& peer)
    {
        EXPECT_EQ(Installed(), SetOf({config}, oldList));
        NextStartEnds(peer);
        EXPECT_EQ(Installed(), SetOf({config}, oldList));
    }

    // A run whose list from the server is refused: the list's failure box, not one file asked for,
    // nothing of the list kept, and the old set through the next start.
    void ListIsRefused(HttpPeer& peer)
    {
        const std::string out = RunQuietly();
        EXPECT_EQ(delegate->Path(), "1 5 6") << out;
        EXPECT_EQ(Fetched(peer), std::vector<std::string>{"/res/res_hash"});
        EXPECT_FALSE(Exists("temp/res_hash"));
        OldSetStaysThroughTheNextStart(peer);
    }

    File config, newConfig, big;
    std::string oldList, newList;
};

TEST_F(UpdateSafetyTest, TotalsPassThirtyTwoBitsAndAPackageOfManyNamesCountsOnce)
{
    // Two entries of 2,000,000,000 bytes; then 1,500 names packed in one package of 1 MB.
    std::string huge;
    for (const char* name : {"a.bin", "b.bin"}) {
        huge += std::string(huge.empty() ? "" : ",") + "\"" + name + "\":{\"Hash\":\"" + std::string(32, '0') +
                "\",\"Src\":\"src/\",\"Dst\":\"huge/" + name + "\",\"Size\":2000000000}";
    }
    std::string packed;
    for (int i = 0; i < 1500; ++i) {
        packed += std::string(i ? "," : "") + "\"n" + std::to_string(i) + ".png\":{\"Hash\":\"" +
                  std::string(32, '1') + "\",\"Src\":\"src/\",\"Dst\":\"ui.pkg\",\"Size\":1048576}";
    }
    struct Case
    {
        const char* what;
        std::string datas;
        int files;
        int64_t bytes;
    };
    const std::string past31 = "\"c.bin\":{\"Hash\":\"" + std::string(32, '2') +
                               "\",\"Src\":\"src/\",\"Dst\":\"huge/c.bin\",\"Size\":3000000000}";
    const Case cases[] = {
        {"two files of 2,000,000,000 bytes", huge, 2, 4000000000LL},
        {"one file of 3,000,000,000 bytes", past31, 1, 3000000000LL},
        {"1,500 names in one package", packed, 1, 1048576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceUpdate::DestroyInstance();
        ResourceLoader::DestroyInstance();
        delegate->events.clear();
        delegate->startDownloads = false;
        HttpPeer peer(HttpPeer::Mode::kTlsTrusted);
        ASSERT_TRUE(peer.isListening());
        peer.answer("/update", Ok(UpdateReply(0, "", 1, peer.url("/res/"))));
        peer.answer("/res/res_hash", Ok(RawList(c.datas, kNewWords)));
        PointAt(peer.url("/update"));
        StartRun();
        ASSERT_TRUE(RunToEnd()) << delegate->Path();
        EXPECT_EQ(delegate->events.back().state, 10) << delegate->Path();
        EXPECT_EQ(delegate->checkFiles, c.files);
        EXPECT_EQ(delegate->checkBytes, c.bytes);
        const UpdateProgress progress = ResourceUpdate::GetInstance()->GetProgress();
        EXPECT_EQ(progress.filesToInstall, c.files);
        EXPECT_EQ(progress.bytesToInstall, c.bytes);
    }
}

TEST_F(UpdateSafetyTest, ASwitchThatFailsHalfWayPutsTheOldSetBack)
{
    // "zz.dir" is a plain name to the path rules, but a folder stands there: the package switched
    // before it and the list must go back. The journal's own name is refused with the list, before
    // anything is fetched.
    struct Blocker
    {
        File file;
        int endState;
    };
    const Blocker blockers[] = {{{"zz.bin", "", "zz.dir", Bytes(500, 14)}, 12},
                                {{"zz.bin", "", "install.journal", Bytes(500, 15)}, 6}};
    for (const Blocker& blocker : blockers) {
        const File& blocked = blocker.file;
        for (HttpPeer::Mode mode : {HttpPeer::Mode::kPlain, HttpPeer::Mode::kTlsTrusted}) {
            SCOPED_TRACE(blocked.dst + (mode == HttpPeer::Mode::kPlain ? " http" : " https"));
            StartFresh();
            HttpPeer peer(mode);
            ASSERT_TRUE(peer.isListening());
            InstallOld({config});
            std::filesystem::create_directories(m_resRoot + "zz.dir/in/the/way");
            Serve(peer, 1, {newConfig, blocked});
            testing::internal::CaptureStdout();
            StartRun();
            ASSERT_TRUE(RunToEnd()) << delegate->Path();
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(delegate->events.back().state, blocker.endState) << delegate->Path();
            EXPECT_EQ(Installed(), SetOf({config}, oldList));
            EXPECT_FALSE(Exists(InstallCommit::kJournalName));
            ExpectTempWithin({{"tables.pkg", 3100}, {blocked.dst, 500}, {"res_hash", ResourceUpdate::kListSizeLimit}});

            NextStartEnds(peer);
            EXPECT_EQ(Installed(), SetOf({config}, oldList));
        }
    }
}

TEST_F(UpdateSafetyTest, AnInstallStoppedByTheEndOfTheProcessIsSettledAtTheNextStart)
{
    // What a process that died during the switch leaves: the new files staged beside the old ones
    // with their backups, and the journal of the switch in one of its states.
    enum Moved { kNone, kPackage, kAll };
    struct Case
    {
        const char* what;
        const char* journal; // "commit", "rollback", "none" or "torn"
        Moved moved;
        bool newSet;
    };
    const Case cases[] = {
        {"decided, nothing moved yet", "commit", kNone, true},
        {"decided, the package moved", "commit", kPackage, true},
        {"decided, everything moved", "commit", kAll, true},
        {"going back, the package moved", "rollback", kPackage, false},
        {"stopped while staging", "none", kNone, false},
        {"a journal cut short", "torn", kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh();
        InstallOld({config});
        newList = ListOf({newConfig}, kNewWords);
        const std::vector<InstallCommit::Entry> entries = {
            {"tables.pkg", ".tables.pkg.stage.9.0", ".tables.pkg.backup.9.0"},
            {"res_hash", ".res_hash.stage.9.1", ".res_hash.backup.9.1"},
        };
        PutFile(entries[0].staged, newConfig.bytes);
        PutFile(entries[1].staged, newList);
        for (const auto& e : entries) {
            std::filesystem::create_hard_link(m_resRoot + e.target, m_resRoot + e.backup);
        }
        const int moves = c.moved == kNone ? 0 : c.moved == kPackage ? 1 : 2;
        for (int i = 0; i < moves; ++i) {
            std::filesystem::rename(m_resRoot + entries[i].staged, m_resRoot + entries[i].target);
        }
        const std::string kind = c.journal;
        if (kind == "commit" || kind == "rollback") {
            PutFile(InstallCommit::kJournalName, InstallCommit::JournalText(kind == "commit", entries));
        } else if (kind == "torn") {
            const std::string whole = InstallCommit::JournalText(true, entries);
            PutFile(InstallCommit::kJournalName, whole.substr(0, whole.size() - 5));
        }

        HttpPeer peer;
        ASSERT_TRUE(peer.isListening());
        PointAt(peer.url("/update"));
        testing::internal::CaptureStdout();
        NextStartEnds(peer);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Installed(), c.newSet ? SetOf({newConfig}, newList) : SetOf({config}, oldList));
        EXPECT_FALSE(Exists(InstallCommit::kJournalName));
    }
}

TEST_F(UpdateSafetyTest, ABodyLongerThanItsEntryIsRefusedAtThatSize)
{
    // 20,000 bytes listed; the server sends 209,715,200.
    HttpPeer::Answer flood = Ok(big.bytes.substr(0, 100));
    flood.fillerBytes = 209715200 - 100;
    HttpPeer::Answer unannounced = flood;
    unannounced.omitContentLength = true;
    HttpPeer::Answer rightThenMore = Ok(big.bytes);
    rightThenMore.fillerBytes = 1000000;
    rightThenMore.omitContentLength = true;
    struct Case
    {
        const char* what;
        HttpPeer::Answer answer;
    };
    const Case cases[] = {
        {"announced", flood},
        {"not announced", unannounced},
        {"the right bytes and then more", rightThenMore},
    };
    for (HttpPeer::Mode mode : {HttpPeer::Mode::kPlain, HttpPeer::Mode::kTlsTrusted}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode == HttpPeer::Mode::kPlain ? " http" : " https"));
            StartFresh();
            HttpPeer peer(mode);
            ASSERT_TRUE(peer.isListening());
            InstallOld({config});
            Serve(peer, 1, {config, big});
            peer.answer("/res/" + big.dst, c.answer);
            testing::internal::CaptureStdout();
            StartRun();
            ASSERT_TRUE(RunToEnd()) << delegate->Path();
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(delegate->events.back().state, 12) << delegate->Path();
            EXPECT_NE(out.find("20000"), std::string::npos) << out;
            EXPECT_EQ(Installed(), SetOf({config}, oldList));
            ExpectTempWithin({{big.dst, 20000}, {"res_hash", ResourceUpdate::kListSizeLimit}});
            // Refused at once, not fetched again.
            size_t fetches = 0;
            for (const HttpPeer::Request& r : peer.requests()) {
                fetches += r.path == "/res/" + big.dst;
            }
            EXPECT_EQ(fetches, 1u);
        }
    }
}

TEST_F(UpdateSafetyTest, AnswersOfFourHundredMegabytesStayOutOfMemory)
{
    const int64_t kHostile = 400LL * 1024 * 1024;
    HttpPeer::Answer reply = Ok("{\"app\":{\"status\":0},\"res\":{\"status\":1,\"update_url\":\"");
    reply.fillerBytes = kHostile;
    HttpPeer::Answer list = Ok("");
    list.fillerBytes = kHostile;
    HttpPeer::Answer openList = list;
    openList.omitContentLength = true;
    struct Case
    {
        const char* what;
        bool query; // the hostile answer is the query's reply, else the list
        HttpPeer::Answer answer;
        int endState;
        const char* error;
    };
    const Case cases[] = {
        {"query reply", true, reply, 2, "answer larger than 65536 bytes"},
        {"list, announced", false, list, 6, "Resource list larger than 16777216 bytes refused."},
        {"list, not announced", false, openList, 6, "Resource list larger than 16777216 bytes refused."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh();
        HttpPeer peer(HttpPeer::Mode::kTlsTrusted, 60000);
        ASSERT_TRUE(peer.isListening());
        InstallOld({config});
        Serve(peer, 1, {newConfig});
        peer.answer(c.query ? "/update" : "/res/res_hash", c.answer);
        // Idle: the client as it stands before the run, its peak measured from here.
        MemoryWatch watch;
        const std::string out = RunQuietly(120000);
        const int64_t above = watch.Stop();
        EXPECT_LT(above, 50 * 1024 * 1024) << "idle " << watch.idle() << " bytes, peak " << above << " above";
        EXPECT_EQ(delegate->events.back().state, c.endState) << delegate->Path();
        EXPECT_NE(out.find(c.error), std::string::npos) << out.substr(0, 4000);
        EXPECT_EQ(Installed(), SetOf({config}, oldList));
        EXPECT_FALSE(Exists("temp/res_hash"));
    }
}

TEST_F(UpdateSafetyTest, ChangingTheShippedInterfacePackageMovesItIntoPlaceOnce)
{
    // The shipped set as the build packs it: its list and its interface package with every name.
    const std::string bundle = std::string(EM_SAMPLE_BUNDLE_DIR) + "/Resource/";
    const std::string shippedList = ReadWhole(bundle + "res_hash");
    const std::string ui = ReadWhole(bundle + "ui.pkg");
    ASSERT_FALSE(shippedList.empty()) << "build the bundle target first";
    ASSERT_GT(ui.size(), 500000u);
    PutLocalList(shippedList, false);
    PutFile("ui.pkg", ui);
    ASSERT_TRUE(ResourceLoader::GetInstance()->LoadLocalIndexFrom(nullptr));
    std::vector<File> names;
    std::string changed = ui;
    changed.back() ^= 0x5a; // the last piece of the fingerprint
    for (const auto& name : ResourceLoader::GetInstance()->GetLocalIndex()) {
        for (const auto& language : name.second) {
            if (language.second.package == "ui.pkg") {
                names.push_back(File{name.first, "", "ui.pkg", changed});
            }
        }
    }
    ASSERT_GT(names.size(), 500u);
    HttpPeer peer(HttpPeer::Mode::kTlsTrusted);
    ASSERT_TRUE(peer.isListening());
    Serve(peer, 1, {names.front()});
    newList = ListOf(names, kNewWords);
    peer.answer("/res/res_hash", Ok(newList));
    ResourceLoader::DestroyInstance();

    int64_t writtenBefore = -1;
    delegate->onDownloadsFinished = [&] { writtenBefore = ProcField("/proc/self/io", "wchar"); };
    StartRun();
    ASSERT_TRUE(RunToEnd()) << delegate->Path();
    const int64_t written = ProcField("/proc/self/io", "wchar") - writtenBefore;
    ASSERT_GE(writtenBefore, 0);
    EXPECT_EQ(delegate->events.back().state, 17) << delegate->Path();
    EXPECT_TRUE(ReadFile("ui.pkg") == changed);
    EXPECT_TRUE(ReadFile("res_hash") == newList);
    // The package and the list are moved into place, not copied: the install writes the journal
    // and the log, no byte of either.
    EXPECT_LT(written, 256 * 1024)
        << names.size() << " names, " << written << " bytes written";
    for (const Event& e : delegate->events) {
        if (e.state == 14) {
            EXPECT_EQ(e.detail, "1");
        }
    }
}


TEST_F(UpdateSafetyTest, AListThatNamesTheUpdatesOwnFilesOrContradictsItselfIsRefusedBeforeAnyFetch)
{
    const File other{"other.png", "", "pkg/other.pkg", Bytes(600, 21)};
    struct Case
    {
        const char* what;
        std::vector<File> files;
    };
    const Case cases[] = {
        {"the list's own name", {newConfig, {"zz.bin", "", "res_hash", Bytes(500, 22)}}},
        {"the journal's name", {newConfig, {"zz.bin", "", "install.journal", Bytes(500, 23)}}},
        {"a file in the temp folder, which goes after every install", {newConfig, {"zz.bin", "", "temp/zz.pkg", Bytes(500, 28)}}},
        {"a staged file's name", {newConfig, {"zz.bin", "", ".zz.pkg.stage.1.0", Bytes(500, 24)}}},
        {"a backup's name in a folder", {newConfig, {"zz.bin", "", "pkg/.big.pkg.backup.3.1", Bytes(500, 25)}}},
        {"one file with two contents", {newConfig, big, {"big2.png", "", big.dst, Bytes(20000, 26)}}},
        {"a file where another entry needs a folder", {newConfig, other, {"pkg.png", "", "pkg", Bytes(500, 27)}}},
        // A folder named like the update's own files would stand where the next list or journal goes.
        {"a folder named like the list", {newConfig, {"zz.bin", "", "res_hash/zz.pkg", Bytes(500, 29)}}},
        {"a folder named like the journal", {newConfig, {"zz.bin", "", "install.journal/x", Bytes(500, 30)}}},
        {"a folder named like the journal being written", {newConfig, {"zz.bin", "", ".install.journal.new/x", Bytes(500, 31)}}},
        {"a folder named like temp further down", {newConfig, {"zz.bin", "", "pkg/temp/zz.pkg", Bytes(500, 32)}}},
        // 254 bytes pass the file system alone, but not as ".<name>.stage.<pid>.<n>".
        {"a name too long to be staged", {newConfig, {"zz.bin", "", std::string(254, 'z'), Bytes(500, 33)}}},
        {"a folder name too long to be staged", {newConfig, {"zz.bin", "", std::string(240, 'y') + "/zz.pkg", Bytes(500, 34)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh();
        HttpPeer peer;
        ASSERT_TRUE(peer.isListening());
        InstallOld({config});
        Serve(peer, 1, c.files);
        ListIsRefused(peer);
    }
}

TEST_F(UpdateSafetyTest, SizesThatAddUpPastACountAreRefusedOrHeldAtTheBound)
{
    // A list from the server is refused before any fetch; the installed list, which no server
    // vouches for, is checked with its totals held at the bound.
    const std::string biggest = "\"a.bin\":{\"Hash\":\"" + std::string(32, '0') +
                                "\",\"Src\":\"src/\",\"Dst\":\"a.bin\",\"Size\":9223372036854775807}";
    const std::string beside = "\"b.bin\":{\"Hash\":\"" + std::string(32, '1') +
                               "\",\"Src\":\"src/\",\"Dst\":\"b.bin\",\"Size\":129086}";
    const std::string past = "\"c.bin\":{\"Hash\":\"" + std::string(32, '2') +
                             "\",\"Src\":\"src/\",\"Dst\":\"c.bin\",\"Size\":18446744073709551615}";
    struct Case
    {
        const char* what;
        std::string datas;
        int64_t checkedBytes; // what the check of the installed list reports
    };
    const Case cases[] = {
        {"the largest count beside another file", biggest + "," + beside, INT64_MAX},
        // The reader takes no size past a signed count: the entry is no entry.
        {"one size past a signed count", past, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Offered by the server: the list's failure box, and no file asked for.
        StartFresh();
        HttpPeer peer;
        ASSERT_TRUE(peer.isListening());
        InstallOld({config});
        Serve(peer, 1, {newConfig});
        peer.answer("/res/res_hash", Ok(RawList(c.datas, kNewWords)));
        ListIsRefused(peer);

        // Installed already: the check's totals stop at the bound instead of wrapping.
        StartFresh();
        delegate->startDownloads = false;
        PutLocalList(RawList(c.datas, kWords));
        peer.answer("/update", Ok(UpdateReply(0, "", 0, "")));
        RunQuietly();
        delegate->startDownloads = true;
        EXPECT_EQ(delegate->events.back().state, 10) << delegate->Path();
        EXPECT_EQ(delegate->checkBytes, c.checkedBytes);
    }
}

TEST_F(UpdateSafetyTest, AFolderAtTheUpdatesOwnNamesGoesAtTheNextStart)
{
    // What an earlier client let a list leave: a folder where the list, the journal or the journal
    // being written belongs. Every later install failed on it; the next start removes it.
    for (const char* own : {"res_hash", "install.journal", ".install.journal.new"}) {
        SCOPED_TRACE(own);
        StartFresh();
        HttpPeer peer;
        ASSERT_TRUE(peer.isListening());
        InstallOld({config});
        if (std::string(own) == "res_hash") {
            // The folder stands where the list was.
            std::filesystem::remove(m_resRoot + own);
        }
        PutFile(std::string(own) + "/zz.pkg", Bytes(500, 35));
        Serve(peer, 1, {newConfig, big});
        testing::internal::CaptureStdout();
        ResourceUpdate::RecoverInstall();
        const std::string recovered = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, recovered.find("a folder stood at")) << recovered;
        EXPECT_FALSE(std::filesystem::is_directory(m_resRoot + own));
        ResourceLoader::GetInstance()->ReadResourceIndex();
        const std::string out = RunQuietly();
        EXPECT_EQ(delegate->events.back().state, 17) << delegate->Path() << out;
        EXPECT_EQ(Installed(), SetOf({newConfig, big}, newList));
    }
}

TEST_F(UpdateSafetyTest, ALinkAtOrInsideTempIsNeverWrittenOrEmptiedThrough)
{
    enum Kind { kTempIsALink, kFileIsALink, kFolderIsALink };
    struct Case
    {
        const char* what;
        Kind kind;
    };
    const Case cases[] = {
        {"temp/ itself a link to another folder", kTempIsALink},
        {"a link in the download's place", kFileIsALink},
        {"a folder of temp/ a link", kFolderIsALink},
    };
    const std::string outside = m_dir + "outside/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh();
        std::filesystem::remove_all(outside);
        std::filesystem::create_directories(outside + "pkg");
        // What the player keeps elsewhere, named as the download would be.
        const std::string kept = "the player's own bytes";
        std::ofstream(outside + "keep.txt") << kept;
        std::ofstream(outside + "pkg/big.pkg") << kept;
        std::ofstream(outside + "big.pkg") << kept;
        HttpPeer peer;
        ASSERT_TRUE(peer.isListening());
        InstallOld({config});
        Serve(peer, 1, {newConfig, big});
        if (c.kind == kTempIsALink) {
            std::filesystem::create_directory_symlink(outside, m_resRoot + "temp");
        } else if (c.kind == kFileIsALink) {
            std::filesystem::create_directories(m_resRoot + "temp/pkg");
            std::filesystem::create_symlink(outside + "pkg/big.pkg", m_resRoot + "temp/pkg/big.pkg");
        } else {
            std::filesystem::create_directories(m_resRoot + "temp");
            std::filesystem::create_directory_symlink(outside, m_resRoot + "temp/pkg");
        }
        RunQuietly();
        EXPECT_EQ(delegate->events.back().state, 17) << delegate->Path();
        EXPECT_EQ(Installed(), SetOf({newConfig, big}, newList));
        // The outside folder exactly as it was.
        EXPECT_EQ(ReadWhole(outside + "keep.txt"), kept);
        EXPECT_EQ(ReadWhole(outside + "pkg/big.pkg"), kept);
        EXPECT_EQ(ReadWhole(outside + "big.pkg"), kept);
        size_t files = 0;
        for (auto& e : std::filesystem::recursive_directory_iterator(outside)) {
            files += e.is_regular_file();
        }
        EXPECT_EQ(files, 3u);

        NextStartEnds(peer);
        EXPECT_EQ(Installed(), SetOf({newConfig, big}, newList));
    }
}

// The resource root on a small file system of its own, as on a device with little room left;
// unmounted when the case ends.
class SmallDisk
{
public:
    SmallDisk(const std::string& path, size_t bytes) : m_path(path)
    {
        std::filesystem::create_directories(path);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        m_mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
        m_error = errno;
    }
    ~SmallDisk()
    {
        if (m_mounted) {
            ::umount2(m_path.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return m_mounted; }
    int error() const { return m_error; }
    // Writes a file until the disk refuses more.
    static void Fill(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(4096, 'f');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }

private:
    std::string m_path;
    bool m_mounted = false;
    int m_error = 0;
};

TEST_F(UpdateSafetyTest, AFullDiskEmptiesWhatTheRunLeftAndSaysSo)
{
    // 200,000 bytes listed on a disk of 160 KiB; or the disk filled once the downloads are in.
    const File huge{"huge.png", "", "pkg/huge.pkg", Bytes(200000, 31)};
    enum When { kDuringTheDownload, kDuringTheInstall, kNothingToInstall };
    struct Case
    {
        const char* what;
        When when;
        int endState;
    };
    const Case cases[] = {
        {"during the download", kDuringTheDownload, 12},
        {"during the install", kDuringTheInstall, 12},
        {"nothing to install", kNothingToInstall, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh();
        SmallDisk disk(m_resRoot, 160 * 1024);
        if (!disk.mounted()) {
            GTEST_SKIP() << "no tmpfs mount (" << std::strerror(disk.error()) << "): the test needs root";
        }
        HttpPeer peer;
        ASSERT_TRUE(peer.isListening());
        InstallOld({config});
        if (c.when == kNothingToInstall) {
            Serve(peer, 0, {config});
            SmallDisk::Fill(m_resRoot + "filler");
        } else {
            Serve(peer, 1, {newConfig, c.when == kDuringTheDownload ? huge : big});
        }
        if (c.when == kDuringTheInstall) {
            delegate->onDownloadsFinished = [&] { SmallDisk::Fill(m_resRoot + "filler"); };
        }
        const std::string out = RunQuietly();
        delegate->onDownloadsFinished = nullptr;
        EXPECT_EQ(delegate->events.back().state, c.endState) << delegate->Path() << out;
        // The box says why; what the run left is gone, the old set whole.
        EXPECT_EQ(ResourceUpdate::GetInstance()->IsDiskFull(), c.endState == 12);
        EXPECT_FALSE(Exists("temp")) << out;
        EXPECT_FALSE(Exists(InstallCommit::kJournalName));
        std::filesystem::remove(m_resRoot + "filler");
        OldSetStaysThroughTheNextStart(peer);
    }
}

TEST_F(UpdateSafetyTest, AnInflatingListAndOneOfTooManyNamesAreRefusedWithinTheirBound)
{
    // 250 MB of JSON in a list of a few hundred kilobytes; 150,000 names; more names than the bound
    // in a list small enough to unpack; and a list at the bounds, whose every name is missing on
    // disk, checked whole.
    std::string inflating = "{\"Datas\":{}" + std::string(250 * 1000 * 1000, ' ') + "}";
    std::string many;
    auto names = [](int count, int perName) {
        std::string datas;
        datas.reserve(size_t(count) * 120);
        for (int i = 0; i < count; ++i) {
            datas += std::string(i ? "," : "") + "\"n" + std::to_string(i) + "\":{\"Hash\":\"" + std::string(32, 'a') +
                     "\",\"Src\":\"s/\",\"Dst\":\"p/" + std::to_string(i / perName) + ".pkg\",\"Size\":1000}";
        }
        return datas;
    };
    struct Case
    {
        const char* what;
        std::string list;
        int endState;
    };
    std::vector<Case> cases;
    cases.push_back({"250 MB unpacked", testpkg::buildResHash(inflating), 6});
    inflating.clear();
    inflating.shrink_to_fit();
    cases.push_back({"150,000 names", RawList(names(150000, 1), kNewWords), 6});
    cases.push_back({"25,000 names in under 4 MB", RawList(names(25000, 1), kNewWords), 6});
    cases.push_back({"20,000 names, every one missing", RawList(names(int(ResourceUpdate::kListEntryLimit), 1), kNewWords), 10});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFresh();
        delegate->startDownloads = false;
        HttpPeer peer(HttpPeer::Mode::kPlain, 60000);
        ASSERT_TRUE(peer.isListening());
        InstallOld({config});
        Serve(peer, 1, {newConfig});
        peer.answer("/res/res_hash", Ok(c.list));
        c.list.clear();
        c.list.shrink_to_fit();
        MemoryWatch watch;
        const std::string out = RunQuietly(120000);
        const int64_t above = watch.Stop();
        EXPECT_LT(above, 64 * 1024 * 1024) << "idle " << watch.idle() << " bytes, peak " << above << " above";
        std::printf("%s: peak %lld bytes above the client's own\n", c.what, static_cast<long long>(above));
        EXPECT_EQ(delegate->events.back().state, c.endState) << delegate->Path() << out.substr(0, 2000);
        EXPECT_EQ(Installed(), SetOf({config}, oldList));
        if (c.endState == 6) {
            EXPECT_EQ(Fetched(peer), std::vector<std::string>{"/res/res_hash"});
            delegate->startDownloads = true;
            OldSetStaysThroughTheNextStart(peer);
        }
    }
}

struct StalledServerTest : UpdateSafetyTest
{
    // The list's headers and a part of it, or a file's headers alone, then nothing on an open
    // connection (or `trickle` bytes a second).
    void Stall(bool list, int trickle = 0)
    {
        HttpPeer peer(HttpPeer::Mode::kPlain, 150000);
        ASSERT_TRUE(peer.isListening());
        StartFresh();
        InstallOld({config});
        Serve(peer, 1, {newConfig, big});
        HttpPeer::Answer silent = Ok(list ? newList : big.bytes);
        silent.sendBodyBytes = list ? 20 : 0;
        silent.holdOpen = true;
        silent.trickleBytesPerSecond = trickle;
        peer.answer(list ? "/res/res_hash" : "/res/" + big.dst, silent);
        testing::internal::CaptureStdout();
        const auto start = std::chrono::steady_clock::now();
        StartRun();
        ASSERT_TRUE(RunToEnd(140000)) << delegate->Path();
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
        testing::internal::GetCapturedStdout();
        // The failure box after about a minute, the transfer not tried again.
        EXPECT_EQ(delegate->events.back().state, list ? 6 : 12) << delegate->Path();
        EXPECT_GE(seconds, 55);
        EXPECT_LT(seconds, 100);
        size_t asked = 0;
        for (const std::string& path : Fetched(peer)) {
            asked += path == (list ? "/res/res_hash" : "/res/" + big.dst);
        }
        EXPECT_EQ(asked, 1u);
        OldSetStaysThroughTheNextStart(peer);
    }
};

TEST_F(StalledServerTest, SilenceInsideTheListFailsAfterAMinute)
{
    Stall(true);
}

TEST_F(StalledServerTest, AFilesHeadersThenSilenceFailAfterAMinute)
{
    Stall(false);
}

TEST_F(StalledServerTest, AFileTricklingInFailsAfterAMinuteAsSilenceDoes)
{
    // 2 bytes a second is never silent, and the file of 20,000 bytes would take close to three hours.
    Stall(false, 2);
}


// Runs this test again as a child process working in this test's folders, traced: from the child's
// mark on, it is killed (SIGKILL) at the entry of its `step`-th call that changes files. -1 when
// the child could not be run, 0 when it finished before that step, else the step it was killed at.
int RunKilledAt(const std::string& dir, const std::string& url, int step)
{
    const std::string filter = std::string("--gtest_filter=") +
                               testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                               testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.push_back(*e);
    }
    env.push_back("EM_TEST_FIXTURE_DIR=" + dir.substr(0, dir.size() - 1));
    env.push_back("EM_UPDATE_CHILD_URL=" + url);
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(&e[0]);
    }
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::vector<char*> argv = {&self[0], const_cast<char*>(filter.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    bool marked = false;
    int seen = 0;
    bool late = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    const CallsFollowed run = FollowCalls(
        child,
        [&](const user_regs_struct& regs) {
            const long call = long(regs.orig_rax);
            // The child's mark: kill(its own pid, 0) just before the run starts.
            if (call == SYS_kill && pid_t(regs.rdi) == child && regs.rsi == 0) {
                marked = true;
                return false;
            }
            return marked && ChangesFiles(call) && ++seen == step;
        },
        [&] { return late = std::chrono::steady_clock::now() > deadline; });
    if (!run.followed) {
        return -1;
    }
    if (run.killed) {
        return late ? -1 : step;
    }
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0 ? 0 : -1;
}

struct KilledInstallTest : UpdateSafetyTest
{
    // The child's part: the run, as far as it gets.
    bool RunAsChild()
    {
        const char* url = std::getenv("EM_UPDATE_CHILD_URL");
        if (!url) {
            return false;
        }
        PointAt(url);
        ::kill(::getpid(), 0);
        StartRun();
        const bool ended = RunToEnd(60000) && delegate->events.back().state == 17;
        std::fflush(stdout);
        ::_exit(ended ? 0 : 3);
    }

    // Kills the install at every step in turn, starting each time from `before`; after each the
    // next start finds one whole set, old or new, and a run then brings the new one.
    void KillAtEveryStep(bool overAnInstalledSet)
    {
        if (RunAsChild()) {
            return;
        }
        HttpPeer peer(HttpPeer::Mode::kPlain, 280000);
        ASSERT_TRUE(peer.isListening());
        const std::vector<File> oldFiles = overAnInstalledSet ? std::vector<File>{config} : std::vector<File>{};
        const std::vector<File> newFiles = {newConfig, big};
        int step = 1;
        for (; step < 400; ++step) {
            SCOPED_TRACE("killed at step " + std::to_string(step));
            StartFresh();
            if (overAnInstalledSet) {
                InstallOld(oldFiles);
            }
            Serve(peer, 1, newFiles);
            const int killed = RunKilledAt(m_dir, peer.url("/update"), step);
            ASSERT_GE(killed, 0) << "the child did not run to its end";
            if (killed == 0) {
                break; // the run got through: every step has been a kill point
            }
            // The next start: a half-done install settled into one whole set.
            ResourceUpdate::DestroyInstance();
            ResourceLoader::DestroyInstance();
            ResourceUpdate::RecoverInstall();
            const std::map<std::string, std::string> settled = Installed();
            const bool old = overAnInstalledSet ? settled == SetOf(oldFiles, oldList) : settled.empty();
            EXPECT_TRUE(old || settled == SetOf(newFiles, newList)) << testing::PrintToString(settled);
            // And it updates to the new set, with no failure box.
            ResourceLoader::GetInstance()->ReadResourceIndex();
            delegate->events.clear();
            RunQuietly();
            EXPECT_EQ(delegate->events.back().state, 17) << delegate->Path();
            EXPECT_EQ(Installed(), SetOf(newFiles, newList));
            EXPECT_FALSE(Exists(InstallCommit::kJournalName));
            EXPECT_FALSE(Exists("temp"));
        }
        // The download, the staging, the backups, the journal, the moves and the clean-up.
        EXPECT_GT(step, 15);
        std::printf("a run of %d steps killed at each\n", step - 1);
    }
};

TEST_F(KilledInstallTest, AFreshInstallKilledAtEveryStepComesBackWhole)
{
    KillAtEveryStep(false);
}

TEST_F(KilledInstallTest, AnInstallOverTheOldSetKilledAtEveryStepComesBackWhole)
{
    KillAtEveryStep(true);
}

} // namespace
} // namespace updatetest
