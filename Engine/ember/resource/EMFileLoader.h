// Reads resource files in the background: a worker reads the bytes through the resource manager
// and a per-frame drain on the main thread hands them to the requester, one result per frame.
// Threads: loadFileAsync, the drain and the destructor on the main thread; the worker touches only
// its queues (each under its mutex) and resource reads (under the read mutex). Owned by value by
// the resource manager.
#pragma once

#include <mutex>
#include <string>

#include "EMLoaderQueue.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMResourceManager;
class EMScheduler;

// file name, bytes (null when the read failed; NUL-terminated; freed after the call), size.
typedef void (EMObject::*FileLoadedSelector)(const char* fileName, unsigned char* bytes, int size);
#define fileloaded_selector(_SELECTOR) static_cast<ember::FileLoadedSelector>(&_SELECTOR)

struct _EMAsyncFileStruct
{
    std::string fileName;
    EMObject* target = nullptr;
    FileLoadedSelector selector = nullptr;
};

struct _EMAsyncFileInfo
{
    _EMAsyncFileStruct* request = nullptr;
    unsigned char* bytes = nullptr;
    int size = 0;
};

class EMFileLoader : public EMObject
{
public:
    explicit EMFileLoader(EMResourceManager* owner);
    // Stops the worker and drops what is still queued.
    ~EMFileLoader() override;

    void loadFileAsync(const char* name, EMObject* target, FileLoadedSelector selector);
    void loadFileAsyncCallBack(float dt);

    int getPendingCount() const { return m_pendingCount; }
    // Results the worker finished that no frame has delivered yet; any thread.
    size_t getQueuedResultCount();

private:
    // The worker's step: reads one request's bytes.
    _EMAsyncFileInfo* readFile(_EMAsyncFileStruct* request);
    void dropResult(_EMAsyncFileInfo* result);

    EMResourceManager* m_owner = nullptr;
    int m_pendingCount = 0;
    EMScheduler* m_scheduler = nullptr;
    std::mutex m_readMutex;
    EMLoaderQueue<_EMAsyncFileStruct, _EMAsyncFileInfo> m_queue;
};

NS_EM_END
