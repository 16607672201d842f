/*
 * Passes file requests to a worker and its results back to the requesters' selectors. Each request
 * retains its target until its result is delivered or dropped. The pending count, touched only on
 * the main thread, decides when the frame callback is scheduled and when it is removed.
 */
#include "EMFileLoader.h"

#include "EMDirector.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EMScheduler.h"

NS_EM_BEGIN

EMFileLoader::EMFileLoader(EMResourceManager* owner) : m_owner(owner) {}

EMFileLoader::~EMFileLoader()
{
    // Comes first because the worker's callable uses this object and its mutex.
    m_queue.stop();
    // Left-over requests and undelivered results are dropped on the main thread, where the
    // targets' counts belong.
    for (_EMAsyncFileStruct* request : m_queue.takeRequests()) {
        EM_SAFE_RELEASE(request->target);
        delete request;
    }
    for (_EMAsyncFileInfo* result : m_queue.takeResults()) {
        dropResult(result);
    }
    if (m_scheduler) {
        m_scheduler->unscheduleSelector(schedule_selector(EMFileLoader::loadFileAsyncCallBack), this);
        EM_SAFE_RELEASE_NULL(m_scheduler);
    }
    m_pendingCount = 0;
}

// Ends a result for both delivery and teardown: the target's reference, the request, the bytes and
// the result itself.
void EMFileLoader::dropResult(_EMAsyncFileInfo* result)
{
    if (result->request) {
        EM_SAFE_RELEASE(result->request->target);
        delete result->request;
    }
    m_owner->releaseFileData(result->bytes);
    delete result;
}

void EMFileLoader::loadFileAsync(const char* name, EMObject* target, FileLoadedSelector selector)
{
    if (!name) {
        return;
    }
    if (!m_queue.isStarted()) {
        // The worker reads through the file utilities; they are made here, before it starts.
        EMFileUtils::sharedFileUtils();
        m_queue.start([this](_EMAsyncFileStruct* request) { return readFile(request); });
    }
    if (m_pendingCount == 0) {
        EMScheduler* scheduler = EMDirector::sharedDirector()->getScheduler();
        scheduler->scheduleSelector(schedule_selector(EMFileLoader::loadFileAsyncCallBack), this, 0, false);
        // Retained before the old pointer is released, as both may be the same scheduler.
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
    m_queue.post(request);
}

_EMAsyncFileInfo* EMFileLoader::readFile(_EMAsyncFileStruct* request)
{
    _EMAsyncFileInfo* result = new _EMAsyncFileInfo();
    result->request = request;
    std::lock_guard<std::mutex> read(m_readMutex);
    // A failed read still yields a result, so the selector is called and the pending count comes
    // down.
    if (!m_owner->getFileData(request->fileName.c_str(), result->bytes, result->size)) {
        m_owner->releaseFileData(result->bytes);
        result->size = 0;
    }
    return result;
}

void EMFileLoader::loadFileAsyncCallBack(float dt)
{
    _EMAsyncFileInfo* result = m_queue.takeResult();
    // The worker has nothing ready yet; the callback stays scheduled for a later frame.
    if (!result) {
        return;
    }
    _EMAsyncFileStruct* request = result->request;
    if (request->target && request->selector) {
        (request->target->*request->selector)(request->fileName.c_str(), result->bytes, result->size);
    }
    // The bytes are released here, so a target that needs them longer must copy them in its
    // selector.
    dropResult(result);

    // Lowered after the selector, which may load another file: the count then goes from 1 to 2 and
    // back to 1, and the callback stays scheduled.
    --m_pendingCount;
    if (m_pendingCount == 0 && m_scheduler) {
        m_scheduler->unscheduleSelector(schedule_selector(EMFileLoader::loadFileAsyncCallBack), this);
        EM_SAFE_RELEASE_NULL(m_scheduler);
    }
}

size_t EMFileLoader::getQueuedResultCount()
{
    return m_queue.queuedResultCount();
}

NS_EM_END
