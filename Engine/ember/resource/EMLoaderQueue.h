// The work queue behind the background loaders (files, textures, armature data): the main thread
// posts requests, one worker thread turns each into a result, and the main thread's per-frame drain
// takes the results one at a time.
// Threads: start, post, takeResult, stop and the left-over takes on the main thread; the worker runs
// the work with no lock of the queue held, inside an autorelease pool of its own per request.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "EMThreadAutoreleasePool.h"

NS_EM_BEGIN

template <typename Request, typename Result>
class EMLoaderQueue
{
public:
    using Work = std::function<Result*(Request*)>;

    EMLoaderQueue() = default;
    ~EMLoaderQueue() { stop(); }
    EMLoaderQueue(const EMLoaderQueue&) = delete;
    EMLoaderQueue& operator=(const EMLoaderQueue&) = delete;

    bool isStarted() const { return m_worker.joinable(); }

    // Starts the worker once; whatever the work needs made on the main thread is made before.
    void start(Work work)
    {
        if (isStarted()) {
            return;
        }
        m_work = std::move(work);
        {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            m_quit = false;
        }
        m_worker = std::thread(&EMLoaderQueue::run, this);
    }

    void post(Request* request)
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(request);
        m_wake.notify_one();
    }

    // The oldest finished result, or null.
    Result* takeResult()
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        if (m_results.empty()) {
            return nullptr;
        }
        Result* result = m_results.front();
        m_results.pop_front();
        return result;
    }

    // Results the worker finished that no drain has taken yet; any thread.
    size_t queuedResultCount()
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        return m_results.size();
    }

    // Quit wins over queued work: the worker leaves after its current request and is joined. What it
    // did not reach and what nobody took stay for takeRequests and takeResults.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            m_quit = true;
            m_wake.notify_all();
        }
        if (m_worker.joinable()) {
            m_worker.join();
        }
    }

    // After stop: the owner drops these on the main thread, where the targets' counts belong.
    std::deque<Request*> takeRequests()
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        return std::move(m_requests);
    }
    std::deque<Result*> takeResults()
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        return std::move(m_results);
    }

private:
    void run()
    {
        for (;;) {
            [[maybe_unused]] EMThreadAutoreleasePool pool;
            Request* request = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_requestMutex);
                m_wake.wait(lock, [this] { return m_quit || !m_requests.empty(); });
                if (m_quit) {
                    return;
                }
                request = m_requests.front();
                m_requests.pop_front();
            }
            Result* result = m_work(request);
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_results.push_back(result);
        }
    }

    Work m_work;
    std::deque<Request*> m_requests;
    std::deque<Result*> m_results;
    std::thread m_worker;
    std::mutex m_requestMutex;
    std::mutex m_resultMutex;
    std::condition_variable m_wake;
    // Guarded by the request mutex.
    bool m_quit = false;
};

NS_EM_END
