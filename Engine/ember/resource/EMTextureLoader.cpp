/*
 * Carries a texture or sprite sheet request from the main thread to a worker and back. Requests
 * that can be settled from the cache or the catalogue are answered at once; the rest are queued,
 * read and decoded by the worker, and finished by a drain that is scheduled only while requests
 * are pending. A request travels inside its result, and its target stays retained until that
 * result is dropped. Each posted request must therefore yield one result, even a failed one, or
 * the pending count would not return to zero. A sheet's texture name is learned by reading its
 * plist and remembered for later requests.
 */
#include "EMTextureLoader.h"

#include <cstdlib>

#include "EMConfiguration.h"
#include "EMDictionary.h"
#include "EMDirector.h"
#include "EMFileUtils.h"
#include "EMImage.h"
#include "EMResourceManager.h"
#include "EMScheduler.h"
#include "EMSpriteFrameCache.h"
#include "EMString.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"
#include "EMTexturePVR.h"

NS_EM_BEGIN

namespace {
// Shared by all loaders and read when a sheet is delivered, not when it is requested, so a change
// also applies to sheets already on their way.
EMTextureLoader::SheetFramesHandler s_sheetFramesHandler = nullptr;

bool hasSuffix(const std::string& text, const char* suffix)
{
    return EMFileUtils::sharedFileUtils()->hasSuffix(text.c_str(), suffix);
}
} // namespace

void EMTextureLoader::setSheetFramesHandler(SheetFramesHandler handler)
{
    s_sheetFramesHandler = handler;
}

EMTextureLoader::EMTextureLoader(EMResourceManager* owner) : m_owner(owner) {}

EMTextureLoader::~EMTextureLoader()
{
    // Joining the worker comes first: from here on nothing else adds results or touches the
    // requests taken below. Their selectors are not called.
    m_queue.stop();
    // What the worker did not reach, and what it finished but no frame delivered, is dropped
    // here on the main thread, where the targets' counts belong.
    for (_EMAsyncTextureStruct* request : m_queue.takeRequests()) {
        EM_SAFE_RELEASE(request->target);
        delete request;
    }
    for (_EMAsyncImageInfo* result : m_queue.takeResults()) {
        dropResult(result);
    }
    // Set only while the drain is scheduled. Without this the scheduler would go on calling a
    // destroyed loader.
    if (m_scheduler) {
        m_scheduler->unscheduleSelector(schedule_selector(EMTextureLoader::addImageAsyncCallBack), this);
        EM_SAFE_RELEASE_NULL(m_scheduler);
    }
    m_pendingCount = 0;
    std::lock_guard<std::mutex> plist(m_plistMutex);
    m_plistMap.clear();
}

// Takes over the result and all it holds, including the request and the count on its target. Parts
// that were never filled in are null.
void EMTextureLoader::dropResult(_EMAsyncImageInfo* result)
{
    if (result->request) {
        EM_SAFE_RELEASE(result->request->target);
        delete result->request;
    }
    EM_SAFE_RELEASE(result->image);
    EM_SAFE_RELEASE(result->pvr);
    EM_SAFE_RELEASE(result->sheet);
    // The PVR is released before these buffers because its levels point into them.
    EMFileUtils::sharedFileUtils()->releaseFileData(result->bytes);
    std::free(result->inflated);
    delete result;
}

// Null for a sheet the worker has not read yet, so it does not mean that the sheet lacks a
// texture.
const char* EMTextureLoader::textureFileForPlist(const char* plistName)
{
    if (!plistName) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_plistMutex);
    if (m_plistMap.empty()) {
        return nullptr;
    }
    auto it = m_plistMap.find(plistName);
    // Entries are never changed once recorded, and only the main thread empties the map.
    return it == m_plistMap.end() ? nullptr : it->second.c_str();
}

bool EMTextureLoader::isKnownResource(const char* name)
{
    return name && m_owner->findResource(name);
}

// Runs the selector inside addImageAsync, before that call returns, so callers must have their
// state ready beforehand.
void EMTextureLoader::answerAtOnce(const char* path, bool isSheet, EMObject* target, TextureLoadedSelector selector)
{
    if (target && selector) {
        (target->*selector)(nullptr, path, isSheet ? path : "", "", isSheet);
    }
}

void EMTextureLoader::addImageAsync(const char* path, EMObject* target, TextureLoadedSelector selector)
{
    if (!path) {
        return;
    }
    bool isSheet = EMFileUtils::sharedFileUtils()->hasSuffix(path, ".plist");
    if (isSheet) {
        const char* textureFile = textureFileForPlist(path);
        // Only a sheet read earlier can be refused here: if "a.plist" was recorded with "a.png"
        // and that name is not in the catalogue, the answer is null at once. An unread sheet goes
        // to the worker, even if the plist itself is unknown, and a failure arrives through the
        // drain.
        if (textureFile && !isKnownResource(textureFile)) {
            answerAtOnce(path, true, target, selector);
            return;
        }
    } else {
        if (!isKnownResource(path)) {
            answerAtOnce(path, false, target, selector);
            return;
        }
        // Only images take this short way. A sheet is read again even when its texture is cached,
        // and its frames are registered again.
        EMTexture2D* cached = EMTextureCache::sharedTextureCache()->textureForName(path);
        if (cached) {
            if (target && selector) {
                (target->*selector)(cached, path, "", cached->getResourceName(), false);
            }
            return;
        }
    }

    if (!m_queue.isStarted()) {
        // The worker reads these; they are made here, on the main thread, before it starts.
        EMConfiguration::sharedConfiguration();
        EMFileUtils::sharedFileUtils();
        m_queue.start([this](_EMAsyncTextureStruct* request) { return loadRequest(request); });
    }
    // The scheduler is retained so the drain is later removed from the same one it was put on,
    // whatever the director returns by then.
    if (m_pendingCount == 0) {
        EMScheduler* scheduler = EMDirector::sharedDirector()->getScheduler();
        scheduler->scheduleSelector(schedule_selector(EMTextureLoader::addImageAsyncCallBack), this, 0, false);
        scheduler->retain();
        EM_SAFE_RELEASE(m_scheduler);
        m_scheduler = scheduler;
    }
    ++m_pendingCount;
    // Balanced in dropResult; it keeps the target alive until its selector has run.
    EM_SAFE_RETAIN(target);

    _EMAsyncTextureStruct* request = new _EMAsyncTextureStruct();
    request->fileName = path;
    request->textureName = isSheet ? "" : path;
    request->plistName = isSheet ? path : "";
    request->isSheet = isSheet;
    request->target = target;
    request->selector = selector;
    // Posting comes last: from here the worker may write the request's texture name, so the
    // request must not be touched on this thread.
    m_queue.post(request);
}

_EMAsyncImageInfo* EMTextureLoader::loadRequest(_EMAsyncTextureStruct* request)
{
    _EMAsyncImageInfo* result = new _EMAsyncImageInfo();
    result->request = request;
    // A plist name with no texture name marks a sheet whose texture is still to be found. On any
    // failure the result is returned without image or PVR, which the drain reports as a null
    // texture.
    if (!request->plistName.empty() && request->textureName.empty()) {
        unsigned char* bytes = nullptr;
        int size = 0;
        EMDictionary* sheet = nullptr;
        {
            // The lock must be let go before loadImageData, which takes the same mutex; std::mutex
            // cannot be locked twice by one thread.
            std::lock_guard<std::mutex> read(m_readMutex);
            if (m_owner->getFileData(request->plistName.c_str(), bytes, size)) {
                sheet = EMFileUtils::sharedFileUtils()->createEMDictionaryWithData(bytes, unsigned(size));
            }
            m_owner->releaseFileData(bytes);
        }
        if (sheet) {
            // A missing key or a value of another type gives null through the casts, and the sheet
            // is then treated as failed.
            EMDictionary* metadata = dynamic_cast<EMDictionary*>(sheet->objectForKey(std::string("metadata")));
            EMString* file = metadata ? dynamic_cast<EMString*>(metadata->objectForKey(std::string("textureFileName")))
                                      : nullptr;
            if (file && file->length() > 0) {
                // The name is used as it stands, not joined to the plist's folder: "ui/a.plist"
                // naming "a.png" looks up "a.png".
                request->textureName = file->getCString();
                {
                    std::lock_guard<std::mutex> lock(m_plistMutex);
                    // Recorded before the texture is known to load, which lets addImageAsync
                    // refuse the next request if that texture is unknown. A second read of the
                    // same plist leaves the first entry as it is.
                    m_plistMap.emplace(request->plistName, request->textureName);
                }
                result->sheet = sheet;
                loadImageData(result, request);
            } else {
                // Made on this thread and never shared: its counts are this thread's.
                sheet->release();
            }
        }
    } else if (!request->textureName.empty()) {
        loadImageData(result, request);
    }
    return result;
}

void EMTextureLoader::loadImageData(_EMAsyncImageInfo* result, _EMAsyncTextureStruct* request)
{
    const EMResourceInfo* info = m_owner->findResource(request->textureName.c_str());
    if (!info) {
        return;
    }
    EMFileUtils* files = EMFileUtils::sharedFileUtils();
    unsigned char* bytes = nullptr;
    int size = 0;
    bool read = false;
    {
        std::lock_guard<std::mutex> lock(m_readMutex);
        read = files->getResourceData(info->name.c_str(), info->sourcePath.c_str(), info->package.c_str(), bytes, size);
    }
    if (read && size > 0) {
        const std::string& name = request->textureName;
        if (hasSuffix(name, ".jpg") || hasSuffix(name, ".jpeg") || hasSuffix(name, ".png")) {
            bool jpeg = hasSuffix(name, ".jpg") || hasSuffix(name, ".jpeg");
            EMImage* image = new EMImage();
            // The file bytes are released at the end of this method, so the decoded image must not
            // depend on them, unlike a PVR.
            if (image->initWithImageData(bytes, size, jpeg ? kEMImageFormatJPEG : kEMImageFormatPNG, 0, 0, 8)) {
                result->image = image;
            } else {
                image->release();
            }
        } else if (hasSuffix(name, ".pvr") || hasSuffix(name, ".pvr.emz") || hasSuffix(name, ".pvr.gz")) {
            // Parsed here, uploaded by the drain: the levels point into the bytes, which travel
            // with the result until then.
            unsigned char* inflated = nullptr;
            unsigned int parseLength = 0;
            const unsigned char* parse = emPVRBytesForName(name.c_str(), bytes, unsigned(size), &inflated, &parseLength);
            EMTexturePVR* pvr = new EMTexturePVR();
            if (parse && emTexturePVRInitWithData(pvr, parse, parseLength)) {
                result->pvr = pvr;
                result->bytes = bytes;
                result->inflated = inflated;
                // Ownership has moved to the result; clearing the pointer keeps the release at the
                // end from freeing bytes the PVR still points into.
                bytes = nullptr;
            } else {
                pvr->release();
                std::free(inflated);
            }
        }
    }
    files->releaseFileData(bytes);
}

void EMTextureLoader::addImageAsyncCallBack(float dt)
{
    // One result per call spreads the uploads over frames. With none ready the drain stays
    // scheduled and tries again next frame.
    _EMAsyncImageInfo* result = m_queue.takeResult();
    if (!result) {
        return;
    }
    _EMAsyncTextureStruct* request = result->request;
    EMTextureCache* cache = EMTextureCache::sharedTextureCache();
    // Asked again because the cache may have changed since the request: if "a.png" was posted
    // twice, the second delivery finds the first one's texture and its own decoded image is simply
    // dropped.
    EMTexture2D* texture = cache->textureForName(request->textureName.c_str());
    if (!texture && (result->image || result->pvr)) {
        EMTexture2D* made = new EMTexture2D();
        bool ok = result->image ? made->initWithImage(result->image)
                                : (result->pvr->createGLTexture() && emTextureAdoptPVR(made, result->pvr));
        // A texture that could not be made is not cached: the requester gets null.
        if (ok) {
            made->setResourceName(request->textureName.c_str());
            cache->addTextureForName(made, request->textureName.c_str());
            // The pool's count keeps the texture alive through the selector below; a target that
            // wants it longer must retain it.
            made->autorelease();
            texture = made;
        } else {
            made->release();
        }
    }
    if (result->sheet && texture) {
        // The plist name goes with the frames, so removing another sheet leaves them.
        const char* sheetName = request->plistName.c_str();
        if (s_sheetFramesHandler) {
            s_sheetFramesHandler(result->sheet, texture, sheetName);
        } else {
            EMSpriteFrameCache::sharedSpriteFrameCache()->addFramesFromDictionary(result->sheet, texture, sheetName);
        }
    }
    // A request without a target still fills the cache and registers the frames.
    if (request->target) {
        if (request->selector) {
            (request->target->*request->selector)(texture, request->fileName.c_str(), request->plistName.c_str(),
                                                  texture ? texture->getResourceName() : "", request->isSheet);
        }
    }
    // Only after the selector, since the name strings passed to it belong to the request; a
    // receiver that keeps them must copy them.
    dropResult(result);

    // Lowered after the selector so that a request posted from inside it still finds the drain
    // scheduled: the count goes from 1 to 2 and back to 1, and the drain stays on.
    --m_pendingCount;
    if (m_pendingCount == 0 && m_scheduler) {
        m_scheduler->unscheduleSelector(schedule_selector(EMTextureLoader::addImageAsyncCallBack), this);
        EM_SAFE_RELEASE_NULL(m_scheduler);
    }
}

size_t EMTextureLoader::getQueuedResultCount()
{
    return m_queue.queuedResultCount();
}

NS_EM_END
