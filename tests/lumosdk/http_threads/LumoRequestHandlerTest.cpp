// The SDK's HTTP against a loopback peer: method and body as given and no header field of its own,
// the whole-transfer bound, an error status passed on as a reply, target/action delivery, and
// completions on the main thread in the order replies arrive.
#include "../LumoFixture.h"

#include <chrono>
#include <thread>

#include "HttpPeer.h"
#include "LumoRequestHandler.h"
#include "LumoTarget.h"
#include "UIKitDispatch.h"

using lumotest::LumoFixture;

namespace {

struct Outcome
{
    std::optional<std::string> reply;
    std::optional<LumoHttpError> error;
    std::thread::id thread;
};

class Receiver : public LumoTarget
{
public:
    explicit Receiver(bool answers)
    {
        if (answers)
            answerAction("onReply:", [this](const std::any& a) { replies.push_back(std::any_cast<LumoHttpReply>(a)); });
    }
    std::vector<LumoHttpReply> replies;
};

} // namespace

class LumoRequestHandlerTest : public LumoFixture
{
protected:
    void TearDown() override
    {
        LumoRequestHandler::shutdown();
        LumoRequestHandler::setTimeoutMs(30000);
        LumoFixture::TearDown();
    }

    // Runs main-queue passes until `done` holds or 10 s have gone by.
    template <class F> bool PumpUntil(F done)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            ember::UIKitRunLoop::runFrame();
            std::this_thread::yield();
        }
        return done();
    }

    // Header names of a request, lower case.
    static std::vector<std::string> HeaderNames(const HttpPeer::Request& r)
    {
        std::vector<std::string> names;
        for (const auto& line : r.headerLines) {
            std::string name = line.substr(0, line.find(':'));
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            names.push_back(name);
        }
        return names;
    }
};

TEST_F(LumoRequestHandlerTest, PostAndGetCarryOnlyWhatTheCallerGave)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    HttpPeer::Answer ok;
    ok.body = "{\"code\":1}";
    peer.answer("/post", ok);
    peer.answer("/get", ok);
    // A body over the library's 1,024-byte Expect threshold must still go at once.
    const std::string body(4000, 'b');
    std::vector<Outcome> outcomes;
    auto record = [&](const std::optional<std::string>& r, const std::optional<LumoHttpError>& e) {
        outcomes.push_back({ r, e, std::this_thread::get_id() });
    };
    LumoRequestHandler::requestWithUrl(peer.url("/post"), body, record);
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 1; }));
    LumoRequestHandler::requestWithUrl(peer.url("/get"), record);
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 2; }));
    LumoRequestHandler::requestWithUrl(peer.url("/post"), std::nullopt, record);
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 3; }));
    for (const auto& o : outcomes) {
        EXPECT_EQ("{\"code\":1}", o.reply.value_or(""));
        EXPECT_FALSE(o.error.has_value());
        EXPECT_EQ(std::this_thread::get_id(), o.thread);
    }
    auto requests = peer.requests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ(body, requests[0].body);
    EXPECT_EQ((std::vector<std::string>{ "host", "content-length" }), HeaderNames(requests[0]));
    EXPECT_EQ("GET", requests[1].method);
    EXPECT_EQ((std::vector<std::string>{ "host" }), HeaderNames(requests[1]));
    EXPECT_EQ("POST", requests[2].method);
    EXPECT_EQ("", requests[2].body);
}

TEST_F(LumoRequestHandlerTest, APostIsSentOnceWhenTheServerDropsTheConnection)
{
    // The first answer keeps its connection open; the server then drops the next request unanswered.
    // On a kept connection the library would send that POST again by itself: a second login or deal
    // that nobody asked for. A GET may go on a kept connection as before.
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    HttpPeer::Answer kept;
    kept.body = "{\"code\":1}";
    kept.keepAlive = true;
    HttpPeer::Answer dropped;
    dropped.hangUp = true;
    peer.answers("/post", { kept, dropped });
    std::vector<Outcome> outcomes;
    auto record = [&](const std::optional<std::string>& r, const std::optional<LumoHttpError>& e) {
        outcomes.push_back({ r, e, std::this_thread::get_id() });
    };
    LumoRequestHandler::requestWithUrl(peer.url("/post"), std::string("a=1"), record);
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 1; }));
    LumoRequestHandler::requestWithUrl(peer.url("/post"), std::string("a=2"), record);
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ("{\"code\":1}", outcomes[0].reply.value_or(""));
    EXPECT_TRUE(outcomes[1].error.has_value());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto requests = peer.requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("a=2", requests[1].body);
}

TEST_F(LumoRequestHandlerTest, ErrorStatusIsAReplyAndTheBoundEndsASlowOne)
{
    HttpPeer peer;
    HttpPeer::Answer failing;
    failing.status = 500;
    failing.reason = "Internal Server Error";
    failing.body = "broken";
    peer.answer("/500", failing);
    HttpPeer::Answer late;
    late.never = true;
    peer.answer("/late", late);
    // The 30 s bound, shortened: the peer never answers within it.
    LumoRequestHandler::setTimeoutMs(400);
    std::vector<Outcome> outcomes;
    auto start = std::chrono::steady_clock::now();
    LumoRequestHandler::requestWithUrl(peer.url("/late"), [&](const auto& r, const auto& e) {
        outcomes.push_back({ r, e, std::this_thread::get_id() });
    });
    LumoRequestHandler::requestWithUrl(peer.url("/500"), std::string("x"), [&](const auto& r, const auto& e) {
        outcomes.push_back({ r, e, std::this_thread::get_id() });
    });
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 2; }));
    auto took = std::chrono::steady_clock::now() - start;
    // Reply order: the quick 500 first, then the time-out.
    EXPECT_EQ("broken", outcomes[0].reply.value_or(""));
    EXPECT_FALSE(outcomes[0].error.has_value());
    EXPECT_FALSE(outcomes[1].reply.has_value());
    ASSERT_TRUE(outcomes[1].error.has_value());
    EXPECT_EQ(LumoHttpError::kTimedOut, outcomes[1].error->code);
    EXPECT_GE(took, std::chrono::milliseconds(350));
    EXPECT_LT(took, std::chrono::seconds(5));

    // The synchronous forms on this (non-main) test thread's behalf: the same rules.
    LumoHttpResponse response;
    LumoHttpError error;
    auto reply = LumoRequestHandler::requestWithUrl(peer.url("/500"), std::string("y"), &response, &error);
    EXPECT_EQ("broken", reply.value_or(""));
    EXPECT_EQ(500, response.status);
    EXPECT_FALSE(LumoRequestHandler::requestWithUrl(peer.url("/late"), std::string("z")).has_value());
    EXPECT_FALSE(LumoRequestHandler::requestWithUrl("http://127.0.0.1:" + std::to_string(HttpPeer::closedPort()) + "/",
                                                    std::string(), nullptr, &error)
                     .has_value());
    EXPECT_EQ(LumoHttpError::kTransport, error.code);
    EXPECT_FALSE(LumoRequestHandler::requestWithUrl("not a url", std::string(), nullptr, &error).has_value());
}

TEST_F(LumoRequestHandlerTest, CompletionsKeepTheOrderOfTheReplies)
{
    HttpPeer peer;
    HttpPeer::Answer slow;
    slow.body = "slow";
    slow.delayMs = 300;
    peer.answer("/slow", slow);
    HttpPeer::Answer quick;
    quick.body = "quick";
    peer.answer("/quick", quick);
    std::vector<std::string> order;
    auto record = [&](const std::optional<std::string>& r, const std::optional<LumoHttpError>&) {
        order.push_back(r.value_or("-"));
    };
    // Side by side: the slow one, asked first, does not hold up the quick one.
    LumoRequestHandler::requestWithUrl(peer.url("/slow"), record);
    LumoRequestHandler::requestWithUrl(peer.url("/quick"), record);
    // Nothing runs before the main queue's pass.
    ASSERT_TRUE(peer.waitForAnswered(1, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ((std::vector<std::string>{ "quick", "slow" }), order);
}

TEST_F(LumoRequestHandlerTest, TargetGetsTheReplyOnlyWhenItAnswersTheAction)
{
    HttpPeer peer;
    HttpPeer::Answer ok;
    ok.body = "reply";
    peer.answer("/t", ok);
    auto* answering = new Receiver(true);
    auto* silent = new Receiver(false);
    LumoRequestHandler::requestWithUrl(peer.url("/t"), std::string("a"), answering, "onReply:");
    LumoRequestHandler::requestWithUrl(peer.url("/t"), std::string("b"), silent, "onReply:");
    LumoRequestHandler::requestWithUrl(peer.url("/t"), std::string("c"), answering, "otherAction:");
    // The targets are held until their completions ran.
    EXPECT_EQ(3u, answering->retainCount());
    ASSERT_TRUE(peer.waitForAnswered(3, 5000));
    ASSERT_TRUE(PumpUntil([&] { return answering->retainCount() == 1 && silent->retainCount() == 1; }));
    ASSERT_EQ(1u, answering->replies.size());
    EXPECT_EQ("reply", answering->replies[0].bytes.value_or(""));
    EXPECT_TRUE(silent->replies.empty());
    answering->release();
    silent->release();
}

TEST_F(LumoRequestHandlerTest, WithoutSettingsNothingGoesOut)
{
    HttpPeer peer;
    peer.answer("/x", HttpPeer::Answer());
    WriteSettings(lumotest::SettingsText(), 0644);
    std::vector<Outcome> outcomes;
    LumoRequestHandler::requestWithUrl(peer.url("/x"), [&](const auto& r, const auto& e) {
        outcomes.push_back({ r, e, std::this_thread::get_id() });
    });
    ASSERT_TRUE(PumpUntil([&] { return outcomes.size() == 1; }));
    EXPECT_FALSE(outcomes[0].reply.has_value());
    EXPECT_EQ(LumoHttpError::kNoSettings, outcomes[0].error.value().code);
    EXPECT_FALSE(LumoRequestHandler::requestWithUrl(peer.url("/x"), std::string("s")).has_value());
    EXPECT_TRUE(peer.requests().empty());
}
