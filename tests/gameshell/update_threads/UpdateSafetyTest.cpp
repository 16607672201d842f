// What a hostile update server can do to the files, over http and https: totals past 32 bits, a
// switch that fails half way, an install stopped by the end of the process, bodies longer than their
// entries, answers of hundreds of megabytes, and a package of many names changed. After each, the
// installed files are the old set or the new one whole (MD5 of every file against one list), the
// temp folder never holds more than the listed bytes, and the next start reaches its end.
#include <gtest/gtest.h>

#include <fcntl.h>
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

    // Each case starts with no update, no loader, no events and an empty install.
    void StartFresh()
    {
        ResourceUpdate::DestroyInstance();
        ResourceLoader::DestroyInstance();
        delegate->events.clear();
        std::filesystem::remove_all(m_resRoot);
        std::filesystem::create_directories(m_resRoot);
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
    const Case cases[] = {
        {"two files of 2,000,000,000 bytes", huge, 2, 4000000000LL},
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
    // "temp" is a plain name to the path rules, but the temp folder stands there: the package
    // switched before it and the list must go back. The journal's own name is refused with the list,
    // before anything is fetched.
    struct Blocker
    {
        File file;
        int endState;
    };
    const Blocker blockers[] = {{{"zz.bin", "", "temp", Bytes(500, 14)}, 12},
                                {{"zz.bin", "", "install.journal", Bytes(500, 15)}, 6}};
    for (const Blocker& blocker : blockers) {
        const File& blocked = blocker.file;
        for (HttpPeer::Mode mode : {HttpPeer::Mode::kPlain, HttpPeer::Mode::kTlsTrusted}) {
            SCOPED_TRACE(blocked.dst + (mode == HttpPeer::Mode::kPlain ? " http" : " https"));
            StartFresh();
            HttpPeer peer(mode);
            ASSERT_TRUE(peer.isListening());
            InstallOld({config});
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
        testing::internal::CaptureStdout();
        StartRun();
        ASSERT_TRUE(RunToEnd(120000)) << delegate->Path();
        const std::string out = testing::internal::GetCapturedStdout();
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

} // namespace
} // namespace updatetest
