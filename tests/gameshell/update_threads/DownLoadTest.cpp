// One file download against a loopback peer, both ways: through the engine's HTTP client (the
// header line of a resume, append on 206 at the offset, truncate on 200, three attempts, the
// shared connect time-out) and on its own transfer thread (truncate or append, the range asked,
// progress of this run only, a cut run failing at once, error pages never written, a 200 to a
// resume replacing the partial file, an answer without Content-Length, cancel on destruction).
#include <gtest/gtest.h>

#include "../UpdateFixture.h"
#include "DownLoad.h"
#include "EMHttpClient.h"

namespace updatetest {
namespace {

// Both kinds of ending go into one list as text, so comparing that list with a single entry proves
// the right result and also that it came only once.
class LoadDelegate : public ember::EMObject, public DownLoadDelegate
{
public:
    void OnDownloadFinished() override { results.push_back("finished"); }
    void OnDownloadProgress(const char* path, int64_t bytes, int64_t total) override
    {
        // The two lists grow together: progress[i] and totals[i] belong to the same report.
        progress.push_back(bytes);
        totals.push_back(total);
    }
    void OnDownloadFailed(int code, const char* text) override
    {
        results.push_back("failed " + std::to_string(code));
    }
    std::vector<std::string> results;
    std::vector<int64_t> progress;
    std::vector<int64_t> totals;
};

struct DownLoadTest : UpdateFixture
{
    void SetUp() override
    {
        // The base set-up goes first because the target path is built from its resource root.
        // TearDown runs in the reverse order and releases the delegate before the base is taken
        // down.
        UpdateFixture::SetUp();
        d = new LoadDelegate();
        target = m_resRoot + "temp/sub/file.bin";
    }
    void TearDown() override
    {
        EM_SAFE_RELEASE_NULL(d);
        UpdateFixture::TearDown();
    }
    bool RunToResult(int timeoutMs = 60000)
    {
        // Either ending stops the wait; progress reports do not.
        return RunUntil([&] { return !d->results.empty(); }, timeoutMs);
    }
    std::string Range(const HttpPeer::Request& r) const
    {
        for (const std::string& line : r.headerLines) {
            // The name is matched without regard to case because the client path sends "RANGE:"
            // and the thread path "Range:". The line is returned as it was sent, so callers
            // compare the exact spelling; an empty string means no range was asked.
            if (strncasecmp(line.c_str(), "Range:", 6) == 0) {
                return line;
            }
        }
        return "";
    }
    LoadDelegate* d = nullptr;
    std::string target;
};

// Partial files are cut from the front of this body, so a resumed file equals it only if the rest
// was joined at the right byte.
const std::string kBody = Bytes(4000, 9);

TEST_F(DownLoadTest, ClientPathAppendsOnlyOnAPartAtTheOffsetAndTruncatesOnAWholeAnswer)
{
    struct Case
    {
        const char* what;
        bool ignoreRange;
        std::string expected;
    };
    // Both rows start from the first 1000 bytes. A 206 adds the other 3000 to make 4000; a 200
    // brings all 4000, and appending those would leave 5000 bytes and fail the comparison.
    const Case cases[] = {
        {"206 appends", false, kBody},
        {"200 truncates", true, kBody},
    };
    for (const Case& c : cases) {
        // The delegate is shared by all cases. With an old result still in the list, RunToResult
        // would return before this case's download had ended.
        d->results.clear();
        HttpPeer peer;
        HttpPeer::Answer whole = Ok(kBody);
        whole.ignoreRange = c.ignoreRange;
        peer.answer("/f", whole);
        PutFile("temp/sub/file.bin", kBody.substr(0, 1000));
        DownLoad* load = DownLoad::create();
        load->SetDelegate(d);
        load->Start(peer.url("/f").c_str(), target.c_str(), true, 1000);
        // Read straight after Start, before any frame has run: the time-out is set when the
        // download starts, not when an answer comes.
        EXPECT_EQ(ember::extension::EMHttpClient::getInstance()->getTimeoutForConnect(), 600);
        ASSERT_TRUE(RunToResult()) << c.what;
        ASSERT_EQ(peer.requests().size(), 1u);
        EXPECT_EQ(Range(peer.requests()[0]), "RANGE: bytes=1000-") << c.what;
        EXPECT_EQ(d->results, std::vector<std::string>{"finished"}) << c.what;
        EXPECT_TRUE(ReadFile("temp/sub/file.bin") == c.expected) << c.what;
    }
    // The shared client keeps the long time-out for later requests.
    EXPECT_EQ(ember::extension::EMHttpClient::getInstance()->getTimeoutForConnect(), 600);
}

TEST_F(DownLoadTest, ClientPathFailsOnceAfterTheThirdFailedAttempt)
{
    HttpPeer peer; // every path 404
    DownLoad* load = DownLoad::create();
    load->SetDelegate(d);
    testing::internal::CaptureStdout();
    load->Start(peer.url("/none").c_str(), target.c_str(), false, 0);
    ASSERT_TRUE(RunToResult());
    const std::string out = testing::internal::GetCapturedStdout();
    // Three requests but one result: the first two failures are logged or retried without reaching
    // the delegate.
    EXPECT_EQ(peer.requests().size(), 3u);
    EXPECT_EQ(d->results, std::vector<std::string>{"failed 404"});
    EXPECT_NE(out.find("Receive Error!"), std::string::npos);
    EXPECT_FALSE(Exists("temp/sub/file.bin"));
}

TEST_F(DownLoadTest, ThreadPathTruncatesOrAppendsAndAsksForTheRest)
{
    struct Case
    {
        const char* what;
        int offset;
        std::string before;
        const char* range;
    };
    // With offset 0 the 24 stale bytes must be dropped, as appending would give 4024 bytes. With
    // offset 1500 the peer supplies the remaining 2500 bytes.
    const Case cases[] = {
        {"offset 0 truncates", 0, "stale bytes that must go", ""},
        {"offset appends", 1500, kBody.substr(0, 1500), "Range: bytes=1500-"},
    };
    for (const Case& c : cases) {
        d->results.clear();
        d->progress.clear();
        HttpPeer peer;
        peer.answer("/f", Ok(kBody));
        PutFile("temp/sub/file.bin", c.before);
        DownLoad* load = DownLoad::create();
        load->SetDelegate(d);
        load->StartThread(peer.url("/f?v=1").c_str(), target.c_str(), false, c.offset);
        ASSERT_TRUE(RunToResult()) << c.what;
        ASSERT_EQ(peer.requests().size(), 1u) << c.what;
        EXPECT_EQ(peer.requests()[0].path, "/f?v=1");
        // An empty expected value means that a download from offset 0 sends no Range line at all.
        EXPECT_EQ(Range(peer.requests()[0]), c.range) << c.what;
        EXPECT_EQ(d->results, std::vector<std::string>{"finished"}) << c.what;
        EXPECT_TRUE(ReadFile("temp/sub/file.bin") == kBody) << c.what;
    }
}

TEST_F(DownLoadTest, ThreadProgressCountsOnlyThisRunsBytes)
{
    HttpPeer peer;
    HttpPeer::Answer slow = Ok(kBody);
    slow.delayMs = 300;
    peer.answer("/f", slow);
    PutFile("temp/sub/file.bin", kBody.substr(0, 1000));
    DownLoad* load = DownLoad::create();
    load->SetDelegate(d);
    load->StartThread(peer.url("/f").c_str(), target.c_str(), true, 1000);
    // Wait in wall time for the whole answer before the next report, so one report shows it.
    ASSERT_TRUE(peer.waitForAnswered(1, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    scheduler->update(0.5f);
    ASSERT_TRUE(RunToResult());
    EXPECT_EQ(d->results, std::vector<std::string>{"finished"});
    for (size_t i = 0; i < d->progress.size(); ++i) {
        // The body has 4000 bytes and 1000 are already on disk, so this run moves 3000. Counting
        // the earlier part would push the total to 4000.
        EXPECT_LE(d->progress[i], 3000);
        EXPECT_EQ(d->totals[i], 3000);
    }
}

TEST_F(DownLoadTest, ThreadPathRefusesWrongAnswersAndNeverWritesThem)
{
    HttpPeer::Answer missing;
    missing.status = 404;
    missing.reason = "Not Found";
    missing.body = "<html>no such file</html>";
    HttpPeer::Answer cut = Ok(kBody);
    // The cut is counted from the start of the answer's body, not of the file: a run from 0 leaves
    // 2500 bytes, a resume at 1000 leaves 1000 + 2500 = 3500.
    cut.sendBodyBytes = 2500;
    HttpPeer::Answer whole = Ok(kBody);
    whole.ignoreRange = true;
    HttpPeer::Answer open = Ok(kBody);
    open.omitContentLength = true;
    struct Case
    {
        const char* what;
        HttpPeer::Answer answer;
        int offset;
        size_t requests;
        const char* result;
        std::string file;
    };
    // What separates the first three rows is whether data arrived: an error page counts as none
    // and is retried, while a cut body ends the run after one request and keeps the bytes it got.
    const Case cases[] = {
        {"a 404 page is no data, tried three times", missing, 1000, 3, "failed 404", kBody.substr(0, 1000)},
        {"a cut run that got bytes fails at once", cut, 0, 1, "failed 18", kBody.substr(0, 2500)},
        {"a cut resume fails at once", cut, 1000, 1, "failed 18", kBody.substr(0, 3500)},
        {"a 200 to a resume replaces the partial file", whole, 1000, 1, "finished", kBody},
        {"no Content-Length: the connection's end", open, 0, 1, "finished", kBody},
    };
    for (const Case& c : cases) {
        d->results.clear();
        HttpPeer peer;
        peer.answer("/f", c.answer);
        // Rows with offset 0 find this partial file too and must drop it; otherwise the cut run
        // from 0 would leave 3500 bytes instead of 2500.
        PutFile("temp/sub/file.bin", kBody.substr(0, 1000));
        DownLoad* load = DownLoad::create();
        load->SetDelegate(d);
        testing::internal::CaptureStdout();
        load->StartThread(peer.url("/f").c_str(), target.c_str(), true, c.offset);
        EXPECT_TRUE(RunToResult()) << c.what;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(peer.requests().size(), c.requests) << c.what;
        EXPECT_EQ(d->results, std::vector<std::string>{c.result}) << c.what;
        EXPECT_TRUE(ReadFile("temp/sub/file.bin") == c.file) << c.what << " " << ReadFile("temp/sub/file.bin").size();
    }
}

TEST_F(DownLoadTest, DestroyingADownloadCancelsItsRetry)
{
    HttpPeer peer;
    DownLoad* load = DownLoad::create();
    // The test's own reference keeps the object valid for the IsThreadRunning calls and for the
    // unscheduling below; the release further down gives it back.
    load->retain();
    load->SetDelegate(d);
    testing::internal::CaptureStdout();
    load->StartThread(peer.url("/none").c_str(), target.c_str(), false, 0);
    ASSERT_TRUE(peer.waitForAnswered(1, 5000));
    // The first transfer has to be over before the retry is taken off the scheduler, so that what
    // is dropped is the next attempt and not a running one.
    ASSERT_TRUE(RunUntil([&] { return !load->IsThreadRunning(); }));
    // The retry waits on the scheduler; taking the download off it drops the retry with it.
    scheduler->unscheduleAllForTarget(load);
    load->release();
    // The condition never holds, so frames run until the 600 ms are used up before the requests
    // are counted.
    RunUntil([] { return false; }, 600);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(peer.requests().size(), 1u);
    // A cancelled download reports neither an end nor a failure, even though its first attempt got
    // a 404.
    EXPECT_TRUE(d->results.empty());
}

} // namespace
} // namespace updatetest
