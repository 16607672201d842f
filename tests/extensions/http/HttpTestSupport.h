// Shared fixture of the HTTP client tests: the director's scheduler stepped in frames while the
// client's worker talks to a loopback peer, and a target that records every response it is given.
#pragma once

#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMHttpClient.h"
#include "EMScheduler.h"
#include "HttpPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace emtest {

using namespace ember;
using namespace ember::extension;

struct Delivery
{
    std::string tag;
    bool succeeded = false;
    int code = 0;
    std::string body;
    std::string header;
    std::string error;
    int frame = 0;
    bool targetAlive = false;
};

// Records responses; `destroyed` tells whether the request let it go.
class Receiver : public EMObject
{
public:
    Receiver(std::vector<Delivery>* log, const int* frame, bool* destroyed = nullptr)
        : m_log(log), m_frame(frame), m_destroyed(destroyed)
    {
    }
    ~Receiver() override
    {
        m_alive = false;
        if (m_destroyed) {
            *m_destroyed = true;
        }
    }
    void onResponse(EMHttpClient* client, EMHttpResponse* response)
    {
        Delivery d;
        d.tag = response->getHttpRequest()->getTag();
        d.succeeded = response->isSucceed();
        d.code = response->getResponseCode();
        d.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
        d.header.assign(response->getResponseHeader()->begin(), response->getResponseHeader()->end());
        d.error = response->getErrorBuffer();
        d.frame = *m_frame;
        d.targetAlive = m_alive;
        m_log->push_back(d);
    }

private:
    std::vector<Delivery>* m_log;
    const int* m_frame;
    bool* m_destroyed;
    bool m_alive = true;
};

class HttpFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        director = EMDirector::sharedDirector();
        scheduler = director->getScheduler();
        client = EMHttpClient::getInstance();
        receiver = new Receiver(&log, &frame);
    }
    void TearDown() override
    {
        EM_SAFE_RELEASE_NULL(receiver);
        EMAutoreleasePoolStack::sharedPoolManager()->pop();
        if (EMDirector* d = director) {
            director = nullptr;
            // Takes the client with it: the worker is stopped and joined.
            d->purgeDirector();
        }
    }

    // A request of the game's form; the caller keeps the returned reference.
    EMHttpRequest* makeRequest(HttpRequestType type, const std::string& url, const std::string& tag)
    {
        EMHttpRequest* r = new EMHttpRequest();
        r->setRequestType(type);
        r->setUrl(url.c_str());
        r->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
        r->setTag(tag.c_str());
        return r;
    }
    void sendAndRelease(EMHttpRequest* r)
    {
        client->send(r);
        r->release();
    }

    void step() { ++frame; scheduler->update(1.0f / 60.0f); }

    // Steps frames until `count` responses arrived, bounded in wall time (the worker is real).
    bool pumpUntil(size_t count, int timeoutMs = 8000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (log.size() < count && std::chrono::steady_clock::now() < end) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return log.size() >= count;
    }

    EMDirector* director = nullptr;
    EMScheduler* scheduler = nullptr;
    EMHttpClient* client = nullptr;
    Receiver* receiver = nullptr;
    std::vector<Delivery> log;
    int frame = 0;
};

} // namespace emtest
