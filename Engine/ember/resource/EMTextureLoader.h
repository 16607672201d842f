// Loads textures in the background: a worker thread reads resource bytes and decodes images (or
// parses PVR data, or reads a sprite sheet's property list), and a per-frame drain on the main
// thread makes one texture per frame, caches it under its resource name and calls the requester.
// Threads: addImageAsync, the drain and the destructor on the main thread; the worker touches only
// its queues (each under its mutex), the plist map (under its mutex) and resource reads (under the
// read mutex). Owned by value by the resource manager.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "EMLoaderQueue.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMDictionary;
class EMImage;
class EMResourceManager;
class EMScheduler;
class EMTexture2D;
class EMTexturePVR;

// texture (or null), requested file name, plist name (empty for images), the texture's resource
// name (empty without a texture), sheet flag.
typedef void (EMObject::*TextureLoadedSelector)(EMTexture2D* texture, const char* fileName, const char* plistName,
                                                const char* resourceName, bool isSheet);
#define textureloaded_selector(_SELECTOR) static_cast<ember::TextureLoadedSelector>(&_SELECTOR)

struct _EMAsyncTextureStruct
{
    std::string fileName;
    std::string textureName;
    std::string plistName;
    bool isSheet = false;
    EMObject* target = nullptr;
    TextureLoadedSelector selector = nullptr;
};

struct _EMAsyncImageInfo
{
    _EMAsyncTextureStruct* request = nullptr;
    EMImage* image = nullptr;
    EMTexturePVR* pvr = nullptr;
    EMDictionary* sheet = nullptr;
    // The PVR levels point into these until the drain uploads them.
    unsigned char* bytes = nullptr;
    unsigned char* inflated = nullptr;
};

class EMTextureLoader : public EMObject
{
public:
    explicit EMTextureLoader(EMResourceManager* owner);
    // Stops the worker and drops what is still queued.
    ~EMTextureLoader() override;

    void addImageAsync(const char* path, EMObject* target, TextureLoadedSelector selector);
    const char* textureFileForPlist(const char* plistName);
    bool isKnownResource(const char* name);
    void loadImageData(_EMAsyncImageInfo* result, _EMAsyncTextureStruct* request);
    void addImageAsyncCallBack(float dt);

    // Registers a loaded sheet's frames with its texture under the sheet's plist name, in place of
    // the sprite frame cache's own registration (which is used while none is set).
    typedef void (*SheetFramesHandler)(EMDictionary* sheet, EMTexture2D* texture, const char* sheetName);
    static void setSheetFramesHandler(SheetFramesHandler handler);

    int getPendingCount() const { return m_pendingCount; }
    // Results the worker finished that no frame has delivered yet; any thread.
    size_t getQueuedResultCount();

private:
    void answerAtOnce(const char* path, bool isSheet, EMObject* target, TextureLoadedSelector selector);
    // The worker's step: reads and decodes one request.
    _EMAsyncImageInfo* loadRequest(_EMAsyncTextureStruct* request);
    void dropResult(_EMAsyncImageInfo* result);

    EMResourceManager* m_owner = nullptr;
    int m_pendingCount = 0;
    // The scheduler the drain is on, retained while it is scheduled.
    EMScheduler* m_scheduler = nullptr;
    std::mutex m_readMutex;
    std::mutex m_plistMutex;
    std::map<std::string, std::string> m_plistMap;
    // Last: the worker stops before the members it reads go.
    EMLoaderQueue<_EMAsyncTextureStruct, _EMAsyncImageInfo> m_queue;
};

NS_EM_END
