#include "EMFileLoader.h"

#include "EMDirector.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EMScheduler.h"
#include "EMThreadAutoreleasePool.h"

NS_EM_BEGIN

EMFileLoader::EMFileLoader(EMResourceManager* owner) : m_owner(owner) {}

EMFileLoader::~EMFileLoader()
{
    // Set and signalled under the sleep mutex, as requesters signal, so the worker cannot miss
    // it between its emptiness test and its wait.
    {
        std::lock_guard<std::mutex> sleep(m_sleepMutex);
        m_quit = true;
        m_sleepCondition.notify_one();
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
    // Left-over requests and undelivered results are dropped on the main thread, where the
    // targets' counts belong.
    for (_EMAsyncFileStruct* request : m_requestQueue) {
        EM_SAFE_RELEASE(request->target);
        delete request;
    }
    m_requestQueue.clear();
    for (_EMAsyncFileInfo* result : m_resultQueue) {
        dropResult(result);
    }
    m_resultQueue.clear();
    if (m_scheduler) {
        m_scheduler->unscheduleSelector(schedule_selector(EMFileLoader::loadFileAsyncCallBack), this);
        EM_SAFE_RELEASE_NULL(m_scheduler);
    }
    m_pendingCount = 0;
}

void EMFileLoader::dropResult(_EMAsyncFileInfo* result)
{
    if (result->request) {
        EM_SAFE_RELEASE(result->request->target);
        delete result->request;
    }
    m_owner->releaseFileData(result->bytes);
    delete result;
}

void EMFileLoader::startWorker()
{
    // The worker reads through the file utilities; they are made here, before it starts.
    EMFileUtils::sharedFileUtils();
    m_quit = false;
    m_started = true;
    m_worker = std::thread(&EMFileLoader::loadingThread, this);
}

void EMFileLoader::loadFileAsync(const char* name, EMObject* target, FileLoadedSelector selector)
{
    if (!name) {
        return;
    }
    if (!m_started) {
        startWorker();
    }
    if (m_pendingCount == 0) {
        EMScheduler* scheduler = EMDirector::sharedDirector()->getScheduler();
        scheduler->scheduleSelector(schedule_selector(EMFileLoader::loadFileAsyncCallBack), this, 0, false);
        scheduler->retain();
        EM_SAFE_RELEASE(m_scheduler);
        m_scheduler = scheduler;
    }
    ++m_pendingCount;
    EM_SAFE_RETAIN(target);
    _EMAsyncFileStruct* request = new _EMAsyncFileStruct();
    request->fileName = name;
    request->target = target;
    request->selector = selector;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requestQueue.push_back(request);
    }
    std::lock_guard<std::mutex> sleep(m_sleepMutex);
    m_sleepCondition.notify_one();
}

void EMFileLoader::loadingThread()
{
    for (;;) {
        EMThreadAutoreleasePool pool;
        _EMAsyncFileStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> sleep(m_sleepMutex);
            // Quit wins over queued work: the destructor drops what is left.
            if (m_quit) {
                break;
            }
            {
                std::lock_guard<std::mutex> lock(m_requestMutex);
                if (!m_requestQueue.empty()) {
                    request = m_requestQueue.front();
                    m_requestQueue.pop_front();
                }
            }
            if (!request) {
                m_sleepCondition.wait(sleep);
                continue;
            }
        }
        _EMAsyncFileInfo* result = new _EMAsyncFileInfo();
        result->request = request;
        {
            std::lock_guard<std::mutex> read(m_readMutex);
            if (!m_owner->getFileData(request->fileName.c_str(), result->bytes, result->size)) {
                m_owner->releaseFileData(result->bytes);
                result->size = 0;
            }
        }
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_resultQueue.push_back(result);
    }
}

void EMFileLoader::loadFileAsyncCallBack(float dt)
{
    _EMAsyncFileInfo* result = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        if (m_resultQueue.empty()) {
            return;
        }
        result = m_resultQueue.front();
        m_resultQueue.pop_front();
    }
    _EMAsyncFileStruct* request = result->request;
    if (request->target && request->selector) {
        (request->target->*request->selector)(request->fileName.c_str(), result->bytes, result->size);
    }
    dropResult(result);

    --m_pendingCount;
    if (m_pendingCount == 0 && m_scheduler) {
        m_scheduler->unscheduleSelector(schedule_selector(EMFileLoader::loadFileAsyncCallBack), this);
        EM_SAFE_RELEASE_NULL(m_scheduler);
    }
}

size_t EMFileLoader::getQueuedResultCount()
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    return m_resultQueue.size();
}

NS_EM_END
