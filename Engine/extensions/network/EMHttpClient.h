// The engine's asynchronous HTTP client: one worker thread performs the sent requests one at a time,
// in send order, with libcurl's easy interface; a selector on the director's scheduler hands at most
// one response per frame back to its request's callback. The public calls belong to the main thread;
// the worker touches only the queues (under their locks), the quit flag and the two time-outs.
#pragma once

#include "EMHttpRequest.h"
#include "EMHttpResponse.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

NS_EM_BEGIN

class EMScheduler;

namespace extension {

class EMHttpClient : public EMObject
{
public:
    // Created on first use; the director's scheduler owns it from then on, so it lives until the
    // director is purged.
    static EMHttpClient* getInstance();

    // Queues the request (retained) for the worker and resumes the dispatch selector. The first call
    // starts the worker, a null request included; a null request queues nothing.
    void send(EMHttpRequest* request);

    // Client-wide, read by the worker when it configures a transfer: a value set before `send`
    // applies to that request and every later one.
    void setTimeoutForConnect(int seconds) { m_timeoutForConnect.store(seconds); }
    int getTimeoutForConnect() const { return m_timeoutForConnect.load(); }
    // The bound on the whole transfer.
    void setTimeoutForRead(int seconds) { m_timeoutForRead.store(seconds); }
    int getTimeoutForRead() const { return m_timeoutForRead.load(); }

    // Requests sent whose responses have not been delivered yet.
    int getPendingCount() const { return m_pendingCount; }
    // Whether the dispatch selector is paused on the scheduler (it is whenever nothing is pending).
    bool isDispatchPaused() const { return m_dispatchPaused; }

    // The scheduled selector: delivers at most one response, pauses itself when nothing is pending.
    void dispatchResponseCallbacks(float delta);

private:
    struct WorkerState;

    EMHttpClient();
    ~EMHttpClient() override;

    void startWorker();
    void workerLoop();
    void perform(EMHttpResponse* response);
    static int abortCheck(void* client, long long, long long, long long, long long);

    std::atomic<int> m_timeoutForConnect{30};
    std::atomic<int> m_timeoutForRead{60};
    int m_pendingCount = 0;
    bool m_dispatchPaused = false;
    // Not retained: it holds this client.
    EMScheduler* m_scheduler = nullptr;
    std::unique_ptr<WorkerState> m_state;
};

} // namespace extension
NS_EM_END
