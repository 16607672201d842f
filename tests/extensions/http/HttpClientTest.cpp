// The HTTP client against a loopback peer: delivery order and pacing, status codes and redirects by
// request type, header lines on the wire, failures (refusal, time-outs, a cut body, a refused option,
// an unset type, an unverifiable certificate) and the lifetime of the callback's target.
#include "HttpTestSupport.h"

#include <cstdio>

namespace emtest {
namespace {

// Dispatch is paused while nothing is pending, resumes with a send, hands over one response per
// frame and pauses again when the count is back at 0.
TEST_F(HttpFixture, TwoRequestsInOneFrameAreDeliveredInSendOrderOnSeparateFramesThenDispatchPauses)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    HttpPeer::Answer first;
    first.body = "first";
    // The slower answer goes first: order must follow sending, not finishing on the wire.
    first.delayMs = 150;
    HttpPeer::Answer second;
    second.body = "second";
    peer.answer("/a", first);
    peer.answer("/b", second);
    EXPECT_TRUE(client->isDispatchPaused());

    sendAndRelease(makeRequest(kHttpGet, peer.url("/a"), "A"));
    sendAndRelease(makeRequest(kHttpGet, peer.url("/b"), "B"));
    // The count rises at the send itself, before any transfer has finished.
    EXPECT_EQ(client->getPendingCount(), 2);
    EXPECT_FALSE(client->isDispatchPaused());
    // Both responses wait in the queue before any frame runs.
    ASSERT_TRUE(peer.waitForAnswered(2, 5000));
    // The peer having answered does not mean that the client has queued the response yet; the
    // pause leaves time for that. If the second were still on its way, the frame check below would
    // measure the network and not the pacing.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    ASSERT_TRUE(pumpUntil(2));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].tag, "A");
    EXPECT_EQ(log[0].body, "first");
    EXPECT_EQ(log[1].tag, "B");
    EXPECT_EQ(log[1].body, "second");
    // Both responses were waiting, so a gap of exactly one frame shows that a frame delivers one
    // and leaves the other for the next.
    EXPECT_EQ(log[1].frame, log[0].frame + 1);
    EXPECT_EQ(client->getPendingCount(), 0);
    EXPECT_TRUE(client->isDispatchPaused());
    // One more frame shows that nothing is delivered twice.
    step();
    EXPECT_EQ(log.size(), 2u);
}

// Only code 200 counts as success here. Other codes, even 201 and 206, still hand over their code,
// body and header, with an empty error because the transfer itself went through.
TEST_F(HttpFixture, StatusCodesAndRedirectsByRequestType)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    HttpPeer::Answer ok;
    ok.body = "whole";
    ok.headers = {"X-Kind: full"};
    peer.answer("/ok", ok);
    HttpPeer::Answer partial;
    partial.status = 206;
    partial.reason = "Partial Content";
    partial.body = "tail";
    peer.answer("/partial", partial);
    HttpPeer::Answer created;
    created.status = 201;
    created.reason = "Created";
    created.body = "made";
    peer.answer("/created", created);
    peer.redirect("/moved", "/ok");

    struct Case
    {
        HttpRequestType type;
        const char* path;
        const char* method;
        bool succeeded;
        int code;
        const char* body;
        // The path of the last request the peer saw.
        const char* lastPath;
    };
    // GET and DELETE follow the redirect and keep their method: DELETE /moved makes the peer see
    // DELETE /moved and then DELETE /ok. POST and PUT stop at the 302, so their last path is still
    // /moved.
    const Case cases[] = {
        {kHttpGet, "/ok", "GET", true, 200, "whole", "/ok"},
        {kHttpGet, "/partial", "GET", false, 206, "tail", "/partial"},
        {kHttpPost, "/created", "POST", false, 201, "made", "/created"},
        {kHttpGet, "/missing", "GET", false, 404, "", "/missing"},
        {kHttpGet, "/moved", "GET", true, 200, "whole", "/ok"},
        {kHttpDelete, "/moved", "DELETE", true, 200, "whole", "/ok"},
        {kHttpPost, "/moved", "POST", false, 302, "", "/moved"},
        {kHttpPut, "/moved", "PUT", false, 302, "", "/moved"},
    };
    // The peer's list grows over all cases, so this marks where the current case's requests begin.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        EMHttpRequest* r = makeRequest(c.type, peer.url(c.path), c.path);
        if (c.type == kHttpPost || c.type == kHttpPut) {
            // The data holds a zero byte, so its length of 5 is passed along; measured as a C
            // string it would end after "k=v".
            r->setRequestData("k=v\0z", 5);
        }
        sendAndRelease(r);
        // The target is worked out before pumping starts, so this waits for exactly one more
        // delivery than the log holds now.
        ASSERT_TRUE(pumpUntil(log.size() + 1));
        const Delivery& d = log.back();
        EXPECT_EQ(d.succeeded, c.succeeded);
        EXPECT_EQ(d.code, c.code);
        EXPECT_EQ(d.body, c.body);
        if (!c.succeeded) {
            EXPECT_EQ(d.error, "");
        }
        EXPECT_NE(d.header.find("HTTP/1.1 " + std::to_string(c.code)), std::string::npos);
        std::vector<HttpPeer::Request> got = peer.requests();
        // Without a new request, reading got[seen] below would run past the end of the list.
        ASSERT_GT(got.size(), seen);
        // Every request of this case carries the method; only the first one went to the case's path.
        EXPECT_EQ(got[seen].path, c.path);
        for (size_t i = seen; i < got.size(); ++i) {
            EXPECT_EQ(got[i].method, c.method);
            if (c.type == kHttpPost || c.type == kHttpPut) {
                EXPECT_EQ(got[i].body, std::string("k=v\0z", 5));
            }
        }
        EXPECT_EQ(got.back().path, c.lastPath);
        seen = got.size();
    }
    // The first delivery is the plain /ok case. Header lines are handed over with their line ends
    // still on them.
    EXPECT_NE(log[0].header.find("X-Kind: full\r\n"), std::string::npos);
}

TEST_F(HttpFixture, HeaderLinesReachThePeerUnchanged)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    sendAndRelease(makeRequest(kHttpGet, peer.url("/plain"), "plain"));
    EMHttpRequest* ranged = makeRequest(kHttpGet, peer.url("/ranged"), "ranged");
    char line[64];
    // The line is built with an odd-case name, so a client that rewrote or normalised it would be
    // caught.
    std::snprintf(line, sizeof(line), "RANGE: bytes=%d-", 100);
    ranged->setHeaders({line});
    sendAndRelease(ranged);
    ASSERT_TRUE(pumpUntil(2));

    std::vector<HttpPeer::Request> got = peer.requests();
    ASSERT_EQ(got.size(), 2u);
    auto rangeLines = [](const HttpPeer::Request& r) {
        std::vector<std::string> out;
        for (const std::string& l : r.headerLines) {
            // The name is matched without regard to case, so a range line in another spelling is
            // collected too and fails the exact comparison below.
            if (strncasecmp(l.c_str(), "range", 5) == 0) {
                out.push_back(l);
            }
        }
        return out;
    };
    // The plain request was sent first and must carry no range line of any spelling.
    EXPECT_TRUE(rangeLines(got[0]).empty());
    EXPECT_EQ(rangeLines(got[1]), std::vector<std::string>{"RANGE: bytes=100-"});
}

TEST_F(HttpFixture, FailedTransfersKeepCodeMinusOneWithTheLibraryText)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    // A status line arrives, then the link closes short of the declared length.
    HttpPeer::Answer cut;
    cut.status = 206;
    cut.reason = "Partial Content";
    cut.body = "0123456789";
    // Four of the ten declared body bytes are sent before the link closes.
    cut.sendBodyBytes = 4;
    peer.answer("/cut", cut);

    sendAndRelease(makeRequest(kHttpGet, peer.url("/cut"), "cut"));
    const std::string refused = "http://127.0.0.1:" + std::to_string(HttpPeer::closedPort()) + "/";
    sendAndRelease(makeRequest(kHttpGet, refused, "refused"));
    ASSERT_TRUE(pumpUntil(2));
    for (const Delivery& d : log) {
        SCOPED_TRACE(d.tag);
        EXPECT_FALSE(d.succeeded);
        // For the cut transfer a 206 status line did arrive, yet the code stays at -1: a transfer
        // that fails does not report the status it had seen.
        EXPECT_EQ(d.code, -1);
        EXPECT_FALSE(d.error.empty());
    }
    EXPECT_NE(log[0].error.find("transfer closed"), std::string::npos) << log[0].error;
    // Leaving off the first letter accepts both "Connect" and "connect" in the library's message.
    EXPECT_NE(log[1].error.find("onnect"), std::string::npos) << log[1].error;
}

TEST_F(HttpFixture, RequestsThatCannotBePerformedFailWithoutTraffic)
{
    // The peer answers nothing in this test; it listens so that a request sent by mistake would be
    // noticed.
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    // Never given a type.
    EMHttpRequest* unset = new EMHttpRequest();
    unset->setUrl(peer.url("/unset").c_str());
    unset->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
    unset->setTag("unset");
    sendAndRelease(unset);
    // A URL beyond what the transfer library accepts as an option.
    std::string huge = peer.url("/") + std::string(9 * 1024 * 1024, 'a');
    sendAndRelease(makeRequest(kHttpGet, huge, "refused option"));
    // Requests that never start must still be delivered as failures; otherwise their callbacks
    // would wait for good.
    ASSERT_TRUE(pumpUntil(2));
    for (const Delivery& d : log) {
        SCOPED_TRACE(d.tag);
        EXPECT_FALSE(d.succeeded);
        EXPECT_EQ(d.code, -1);
        EXPECT_FALSE(d.error.empty());
        EXPECT_TRUE(d.body.empty());
    }
    // Waits 200 ms for a first request and expects the wait to run out, so traffic that starts
    // late is caught as well.
    EXPECT_FALSE(peer.waitForRequests(1, 200));
}

TEST_F(HttpFixture, TimeOutsAreReadWhenATransferIsConfigured)
{
    HttpPeer peer;
    HttpPeer::Unanswering silent;
    ASSERT_TRUE(peer.isListening());
    ASSERT_NE(silent.port(), 0);
    HttpPeer::Answer hold;
    // The peer takes this request and never answers it, so only the client's own time limit can
    // end the transfer.
    hold.never = true;
    peer.answer("/hold", hold);

    // The held transfer is to run with connect 30 and read 2, the silent one with connect 1 and
    // read 30. The short limit is the one each must hit, and a value taken at the wrong moment
    // would cost about 30 s.
    client->setTimeoutForConnect(30);
    client->setTimeoutForRead(2);
    auto started = std::chrono::steady_clock::now();
    sendAndRelease(makeRequest(kHttpGet, peer.url("/hold"), "held"));
    const std::string silentUrl = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    sendAndRelease(makeRequest(kHttpGet, silentUrl, "silent"));
    // The first transfer runs with its values; the second is still queued when they change.
    ASSERT_TRUE(peer.waitForRequests(1, 5000));
    // This must come after the wait above: the request reaching the peer proves that the first
    // transfer has already taken its limits.
    client->setTimeoutForRead(30);
    client->setTimeoutForConnect(1);

    ASSERT_TRUE(pumpUntil(2, 15000));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The two limits add up to about 3 s, so 10 leaves room for a slow machine and still rules out
    // either value of 30.
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(log[0].tag, "held");
    EXPECT_EQ(log[1].tag, "silent");
    for (const Delivery& d : log) {
        SCOPED_TRACE(d.tag);
        EXPECT_FALSE(d.succeeded);
        EXPECT_EQ(d.code, -1);
    }
    // The whole-transfer bound of 2 s, and the connect bound of 1 s set after the send.
    EXPECT_NE(log[0].error.find("timed out after 2"), std::string::npos) << log[0].error;
    // The message is checked in pieces, for the phase, the duration and the kind of failure, so
    // that the wording between them may differ.
    EXPECT_NE(log[1].error.find("connect"), std::string::npos) << log[1].error;
    EXPECT_NE(log[1].error.find("after 1"), std::string::npos) << log[1].error;
    EXPECT_NE(log[1].error.find("Timeout"), std::string::npos) << log[1].error;
}

TEST_F(HttpFixture, ASelfSignedCertificateIsRefused)
{
    HttpPeer peer(HttpPeer::Mode::kTls);
    ASSERT_TRUE(peer.isListening());
    peer.answer("/secret", HttpPeer::Answer());
    sendAndRelease(makeRequest(kHttpGet, peer.url("/secret"), "tls"));
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_FALSE(log[0].succeeded);
    EXPECT_EQ(log[0].code, -1);
    EXPECT_NE(log[0].error.find("certificate"), std::string::npos) << log[0].error;
    // The handshake fails before any HTTP is sent, so the peer must not have seen the request at
    // all.
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(HttpFixture, TheTargetOutlivesItsCallerUntilTheResponseIsDelivered)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    bool destroyed = false;
    // The receiver sets the flag when it is destroyed, so the test can tell that moment without
    // touching a freed object.
    Receiver* target = new Receiver(&log, &frame, &destroyed);
    EMHttpRequest* r = new EMHttpRequest();
    r->setRequestType(kHttpGet);
    r->setUrl(peer.url("/x").c_str());
    r->setResponseCallback(target, httpresponse_selector(Receiver::onResponse));
    client->send(r);
    // The game lets both go right after sending.
    r->release();
    // After both releases the client holds the request and the request holds the target, which is
    // all that keeps the callback's object alive.
    target->release();
    EXPECT_FALSE(destroyed);

    ASSERT_TRUE(pumpUntil(1));
    EXPECT_TRUE(log[0].targetAlive);
    // No answer was set for /x, so the peer replies 404; any delivered response serves this test.
    EXPECT_EQ(log[0].code, 404);
    // The delivered response was the last holder of the request, and so of the target.
    EXPECT_TRUE(destroyed);
}

TEST_F(HttpFixture, NullSendsAndNullCallbacksKeepThePendingCountRight)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    // A null send must neither raise the count nor resume dispatch, since no response would ever
    // bring them back.
    client->send(nullptr);
    EXPECT_EQ(client->getPendingCount(), 0);
    EXPECT_TRUE(client->isDispatchPaused());

    // No callback: still counted as delivered.
    EMHttpRequest* silent = new EMHttpRequest();
    silent->setRequestType(kHttpGet);
    silent->setUrl(peer.url("/quiet").c_str());
    sendAndRelease(silent);
    sendAndRelease(makeRequest(kHttpGet, peer.url("/loud"), "loud"));
    EXPECT_EQ(client->getPendingCount(), 2);
    // Only the request with a callback writes to the log. Delivery follows send order, so once
    // "loud" is there the silent one has been dealt with too, and the count must be 0.
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_EQ(log[0].tag, "loud");
    EXPECT_EQ(client->getPendingCount(), 0);
    EXPECT_TRUE(client->isDispatchPaused());
    // Both requests went out on the wire; the missing callback affects only the delivery.
    EXPECT_EQ(peer.requests().size(), 2u);
}

TEST_F(HttpFixture, OnlyHttpAndHttpsAndAtMostTenRedirects)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    // A file the client must never read, named by a redirect and by a request.
    const std::string secret = testing::TempDir() + "http_scheme_secret.txt";
    {
        FILE* f = std::fopen(secret.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("secret", f);
        std::fclose(f);
    }
    HttpPeer::Answer ok;
    ok.body = "end";
    peer.answer("/end", ok);
    // A chain of ten redirects is followed; one of eleven and a loop are not.
    for (int i = 0; i < 11; ++i)
        peer.redirect("/chain" + std::to_string(i), "/chain" + std::to_string(i + 1));
    // Replaces the last link set by the loop, so the chain ends at a real answer: /chain1 needs
    // ten redirects to reach /end, /chain0 eleven.
    peer.redirect("/chain10", "/end");
    peer.redirect("/loop", "/loop");
    peer.redirect("/tofile", "file://" + secret);
    peer.redirect("/toftp", "ftp://127.0.0.1:" + std::to_string(peer.port()) + "/x");

    struct Case
    {
        const char* tag;
        std::string url;
        bool succeeded;
        size_t requests; // what the peer sees of this case
    };
    // With a limit of ten redirects the peer sees at most eleven requests, the first and ten
    // followed. So /chain1 just arrives, while /chain0 and the loop stop after the same eleven. A
    // redirect to another scheme ends after the one request that returned it, and a direct file or
    // ftp address never reaches the peer as a request.
    const Case cases[] = {
        { "ten redirects", peer.url("/chain1"), true, 11 },
        { "eleven redirects", peer.url("/chain0"), false, 11 },
        { "a loop", peer.url("/loop"), false, 11 },
        { "redirect to a file", peer.url("/tofile"), false, 1 },
        { "redirect to ftp", peer.url("/toftp"), false, 1 },
        { "a file", "file://" + secret, false, 0 },
        { "ftp", "ftp://127.0.0.1:" + std::to_string(peer.port()) + "/x", false, 0 },
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        sendAndRelease(makeRequest(kHttpGet, c.url, c.tag));
        ASSERT_TRUE(pumpUntil(log.size() + 1));
        const Delivery& d = log.back();
        EXPECT_EQ(d.succeeded, c.succeeded);
        // Checked for every case, so the file's text may not slip out even with a failed delivery.
        EXPECT_EQ(d.body.find("secret"), std::string::npos);
        if (c.succeeded) {
            EXPECT_EQ(d.body, "end");
        } else {
            EXPECT_EQ(d.code, -1);
            EXPECT_FALSE(d.error.empty());
        }
        const size_t got = peer.requests().size();
        // The peer's total covers all cases so far; subtracting the earlier total leaves this
        // case's share.
        EXPECT_EQ(got - seen, c.requests);
        seen = got;
    }
    std::remove(secret.c_str());
}

} // namespace
} // namespace emtest
