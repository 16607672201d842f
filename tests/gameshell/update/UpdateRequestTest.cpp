// The update query against a loopback peer: the query byte for byte (with and without a local
// list), the three attempts 1 s apart, and the reply's values, defaults and a reply that is not JSON.
#include <gtest/gtest.h>

#include "../UpdateFixture.h"
#include "GameBuildSettings.h"
#include "UpdateRequest.h"

namespace updatetest {
namespace {

// One delegate callback kept as plain data. Fields a callback does not set keep these defaults, so
// a "failed" record has -1 for both statuses and empty addresses, which is the form the expected
// rows of the reply test use.
struct Answer
{
    std::string what;
    int appStatus = -1;
    std::string appUrl;
    int resStatus = -1;
    std::string resUrl;
    int code = 0;
};

class RequestDelegate : public ember::EMObject, public UpdateRequestDelegate
{
public:
    void OnUpdateInfo(int appStatus, const char* appUrl, int resStatus, const char* resUrl) override
    {
        // A null address is stored as the text "(null)". That keeps a missing address apart from
        // an empty one, and no std::string is built from a null pointer.
        answers.push_back(Answer{"info", appStatus, appUrl ? appUrl : "(null)", resStatus, resUrl ? resUrl : "(null)", 0});
    }
    void OnUpdateRequestFailed(int code, const char* text) override
    {
        Answer a;
        a.what = "failed";
        a.code = code;
        answers.push_back(a);
    }
    std::vector<Answer> answers;
};

struct UpdateRequestTest : UpdateFixture
{
    // The request is not handed back, so a test can follow it only through the delegate and the
    // peer's list of requests.
    void Ask(RequestDelegate* d)
    {
        UpdateRequest* request = UpdateRequest::create();
        request->SetDelegate(d);
        request->Request(UpdateRequestParams());
    }
};

TEST_F(UpdateRequestTest, TheQueryCarriesTheLocalListChannelAndVersionInTableOrder)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    // Application status 1 ends the run at state 3, so the query is the only request the peer
    // gets.
    peer.answer("/update", Ok(UpdateReply(1, "http://127.0.0.1/app", 1, "")));
    PointAt(peer.url("/update"));
    // The first two words come back in the query as ResVersion=1.2 and the last two as Width=960
    // and Height=640.
    const uint32_t words[5] = {1, 2, 5, 960, 640};
    const std::string list = ListOf({File{"a.png", "", "a.pkg", Bytes(100, 1)}}, words);
    PutLocalList(list);

    StartRun();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(delegate->Path(), "1 3");
    ASSERT_EQ(peer.requests().size(), 1u);
    // The whole path is compared, so the names, their order and the separators all count. CheckSum
    // is the MD5 of the list's bytes, while Size is expected to be 0 even with a list in place.
    // AppVersion is worked out from the build's own version name, so a new version does not break
    // the test.
    const std::string expected = "/update?Size=0&CheckSum=" + Md5Of(list) +
                                 "&ResVersion=1.2&MainChannel=6&SubChannel=1&PayChannel=0&Device=3000&Width=960"
                                 "&Height=640&AppVersion=" +
                                 std::to_string(Channel::ParseVersionCode(GAME_APP_VERSION_NAME));
    EXPECT_EQ(peer.requests()[0].path, expected);
    EXPECT_EQ(delegate->events.back().detail, "1 http://127.0.0.1/app");
}

TEST_F(UpdateRequestTest, WithoutALocalListTheValuesAreEmptyOrZero)
{
    HttpPeer peer;
    peer.answer("/update", Ok(UpdateReply(2, "http://127.0.0.1/app", 0, "")));
    PointAt(peer.url("/update"));
    StartRun();
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(peer.requests().size(), 1u);
    const std::string path = peer.requests()[0].path;
    // The searched text starts at the question mark, which also pins Size as the first key. Only
    // the values that depend on the local list are checked, along with MainChannel.
    EXPECT_NE(path.find("?Size=0&CheckSum=&ResVersion=0.0&MainChannel=6&"), std::string::npos) << path;
    EXPECT_NE(path.find("&Width=0&Height=0&"), std::string::npos) << path;
}

TEST_F(UpdateRequestTest, EmptyValuesKeepKeyAndEqualsSign)
{
    UpdateRequestParams params;
    params.size = 7;
    params.resVersion = "3.4";
    EXPECT_EQ(UpdateRequest::BuildQuery(params),
              "Size=7&CheckSum=&ResVersion=3.4&MainChannel=0&SubChannel=0&PayChannel=0&Device=0&Width=0&Height=0"
              "&AppVersion=0");
}

TEST_F(UpdateRequestTest, ThreeAttemptsOneSecondApartThenTheFailure)
{
    HttpPeer::Answer broken;
    broken.status = 500;
    broken.reason = "Internal Server Error";
    struct Case
    {
        std::vector<HttpPeer::Answer> answers;
        size_t requests;
        const char* result;
    };
    // The peer gives a row's answers in turn. In the second row two 500 replies use up two
    // attempts and the third brings the values: three requests, one "info".
    const Case cases[] = {
        {{broken, broken, broken}, 3, "failed"},
        {{broken, broken, Ok(UpdateReply(0, "", 1, "http://x/"))}, 3, "info"},
        {{broken, Ok(UpdateReply(0, "", 1, "http://x/"))}, 2, "info"},
    };
    for (const Case& c : cases) {
        HttpPeer peer;
        peer.answers("/update", c.answers);
        PointAt(peer.url("/update"));
        RequestDelegate* d = new RequestDelegate();
        testing::internal::CaptureStdout();
        Ask(d);
        // Before 1 s of game time has passed, no second attempt goes out.
        ASSERT_TRUE(peer.waitForAnswered(1, 5000));
        // These frames pass 0 s of game time, so a reply can be handled but a retry due after 1 s
        // cannot fire. Up to 20 rounds of 5 ms give a wrongly immediate second request time to
        // show.
        for (int i = 0; i < 20 && d->answers.empty(); ++i) {
            scheduler->update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(peer.requests().size(), 1u);
        ASSERT_TRUE(RunUntil([&] { return !d->answers.empty(); }));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(peer.requests().size(), c.requests);
        ASSERT_EQ(d->answers.size(), 1u);
        EXPECT_EQ(d->answers[0].what, c.result);
        size_t logged = 0;
        // Searching again from one past the last hit counts every log line, not just whether there
        // is one.
        for (size_t at = out.find("Receive Error!"); at != std::string::npos; at = out.find("Receive Error!", at + 1)) {
            ++logged;
        }
        // Each failed attempt logs once. A "failed" run has three of them; in an "info" run the
        // last request succeeded, so three requests give 2 lines and two requests give 1.
        EXPECT_EQ(logged, std::string(c.result) == "failed" ? 3u : c.requests - 1);
        if (std::string(c.result) == "failed") {
            EXPECT_EQ(d->answers[0].code, 500);
        }
        // A few more frames: nothing else arrives.
        RunUntil([] { return false; }, 100);
        EXPECT_EQ(d->answers.size(), 1u);
        d->release();
    }
}

TEST_F(UpdateRequestTest, ReplyValuesAndDefaults)
{
    struct Case
    {
        std::string body;
        Answer expected;
    };
    // A missing object gives status 0 and a null address. The last two bodies arrive with HTTP 200
    // and still fail, carrying that 200 as the code; "[1,2]" is valid JSON but not an object.
    const Case cases[] = {
        {"{\"app\":{\"status\":2,\"update_url\":\"http://127.0.0.1/new\"}}", {"info", 2, "http://127.0.0.1/new", 0, "(null)"}},
        {"{\"res\":{\"status\":1,\"update_url\":\"http://127.0.0.1/res/\"}}", {"info", 0, "(null)", 1, "http://127.0.0.1/res/"}},
        {"{}", {"info", 0, "(null)", 0, "(null)"}},
        {"not json", {"failed", -1, "", -1, "", 200}},
        {"[1,2]", {"failed", -1, "", -1, "", 200}},
    };
    for (const Case& c : cases) {
        HttpPeer peer;
        peer.answer("/update", Ok(c.body));
        PointAt(peer.url("/update"));
        RequestDelegate* d = new RequestDelegate();
        testing::internal::CaptureStdout();
        Ask(d);
        // A time-out here must not leave the test at once, because the capture of stdout has to be
        // ended by the next line first.
        EXPECT_TRUE(RunUntil([&] { return !d->answers.empty(); })) << c.body;
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(d->answers.size(), 1u) << c.body;
        const Answer& a = d->answers[0];
        EXPECT_EQ(a.what, c.expected.what) << c.body;
        EXPECT_EQ(a.appStatus, c.expected.appStatus) << c.body;
        EXPECT_EQ(a.appUrl, c.expected.appUrl) << c.body;
        EXPECT_EQ(a.resStatus, c.expected.resStatus) << c.body;
        EXPECT_EQ(a.resUrl, c.expected.resUrl) << c.body;
        EXPECT_EQ(a.code, c.expected.code) << c.body;
        // A reply that cannot be used is not asked for again, unlike the 500 replies in the
        // attempts test.
        EXPECT_EQ(peer.requests().size(), 1u) << c.body;
        d->release();
    }
}

} // namespace
} // namespace updatetest
