// The client's worker beside the main thread: a stream of requests handed over while transfers run,
// and destruction while a transfer is held open with more requests queued behind it.
#include "../http/HttpTestSupport.h"

namespace emtest {
namespace {

TEST_F(HttpFixture, RequestsSentWhileTheWorkerRunsArriveInOrderOnePerFrame)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    const int kCount = 12;
    for (int i = 0; i < kCount; ++i) {
        HttpPeer::Answer a;
        a.body = "body" + std::to_string(i);
        a.delayMs = i % 3;
        peer.answer("/" + std::to_string(i), a);
    }
    // Sends interleave with frames, so the queues are touched from both sides at once.
    for (int i = 0; i < kCount; ++i) {
        sendAndRelease(makeRequest(kHttpGet, peer.url("/" + std::to_string(i)), std::to_string(i)));
        step();
    }
    ASSERT_TRUE(pumpUntil(kCount, 15000));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(log[i].tag, std::to_string(i));
        EXPECT_EQ(log[i].body, "body" + std::to_string(i));
        if (i > 0) {
            EXPECT_GT(log[i].frame, log[i - 1].frame);
        }
    }
    EXPECT_EQ(client->getPendingCount(), 0);
}

TEST_F(HttpFixture, DestructionStopsARunningTransferJoinsAndReleasesWhatIsQueued)
{
    HttpPeer peer;
    ASSERT_TRUE(peer.isListening());
    HttpPeer::Answer hold;
    hold.never = true;
    peer.answer("/hold", hold);
    client->setTimeoutForRead(60);

    bool destroyed[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        Receiver* target = new Receiver(&log, &frame, &destroyed[i]);
        EMHttpRequest* r = new EMHttpRequest();
        r->setRequestType(kHttpGet);
        r->setUrl(peer.url("/hold").c_str());
        r->setResponseCallback(target, httpresponse_selector(Receiver::onResponse));
        client->send(r);
        r->release();
        target->release();
    }
    ASSERT_TRUE(peer.waitForRequests(1, 5000));

    auto started = std::chrono::steady_clock::now();
    EMDirector* d = director;
    director = nullptr;
    d->purgeDirector();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The progress check ends the held transfer well before its 60 s bound.
    EXPECT_LT(seconds, 5.0);
    EXPECT_TRUE(log.empty());
    for (bool gone : destroyed) {
        EXPECT_TRUE(gone);
    }
    EXPECT_EQ(peer.requests().size(), 1u);
}

} // namespace
} // namespace emtest
