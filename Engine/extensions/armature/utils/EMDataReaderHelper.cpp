/*
 * Reads armature config files, either at once on the calling thread or through a queue served by a
 * loader thread, and registers what the parsers find with the data manager. An asynchronous load
 * travels as a request to the thread, which reads and parses it into a record; a scheduled
 * main-thread step then takes one record per call, finishes the registration, loads sprite sheets
 * and calls the target. The list of paths makes a repeated load a no-op until removeConfigFile is
 * called. Two counters drive the progress value and decide when the scheduled step starts and
 * stops.
 */
#include "EMDataReaderHelper.h"

#include "EMCommon.h"
#include "EMData.h"
#include "EMDirector.h"
#include "EMFileUtils.h"
#include "EMResourceManager.h"
#include "EMScheduler.h"

NS_EM_BEGIN
namespace extension {

namespace {
EMDataReaderHelper* s_helper = nullptr;
} // namespace

// A local static is built on first use, and the language guards that against two threads arriving
// together. It is recursive because registerNow holds it while the manager's add methods lock it
// again.
std::recursive_mutex& EMDataReaderHelper::addLock()
{
    static std::recursive_mutex s_addLock;
    return s_addLock;
}

EMDataReaderHelper* EMDataReaderHelper::sharedDataReaderHelper()
{
    if (!s_helper)
        s_helper = new EMDataReaderHelper();
    return s_helper;
}

void EMDataReaderHelper::purge()
{
    if (!s_helper)
        return;
    // The hand-over step goes first: the scheduler's retain would otherwise keep the reader calling
    // back into a manager that is being purged.
    if (EMDirector* director = EMDirector::existingDirector())
        director->getScheduler()->unscheduleSelector(
            schedule_selector(EMDataReaderHelper::addDataAsyncCallBack), s_helper);
    s_helper->m_configFileList.clear();
    EMDataReaderHelper* helper = s_helper;
    // Cleared before the release, so the shared pointer does not outlast the object.
    s_helper = nullptr;
    helper->release();
}

EMDataReaderHelper::~EMDataReaderHelper()
{
    // The thread is stopped before the two lists are emptied. Requests it has not handled and
    // records not yet collected each still own a retained target, which must be given back here.
    m_queue.stop();
    // What the thread left behind is dropped here on the main thread, without callbacks.
    for (ArmatureLoadRequest* request : m_queue.takeRequests()) {
        EM_SAFE_RELEASE(request->target);
        delete request;
    }
    for (ArmatureLoadRecord* record : m_queue.takeResults()) {
        // A deferred definition still carries the reference that registerNow would have released.
        for (ArmatureDeferredEntry& entry : record->deferred)
            entry.data->release();
        if (record->request)
            EM_SAFE_RELEASE(record->request->target);
        delete record->request;
        delete record;
    }
}

// The match is exact and case-sensitive on the text from the last dot: "hero.v2.json" is JSON,
// while "hero.JSON" and a name without a dot have no known kind.
ArmatureFileKind EMDataReaderHelper::fileKindOf(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return ARMATURE_FILE_NONE;
    const std::string extension = path.substr(dot);
    if (extension == ".xml")
        return ARMATURE_FILE_XML;
    if (extension == ".json" || extension == ".ExportJson")
        return ARMATURE_FILE_JSON;
    return ARMATURE_FILE_NONE;
}

// The slash is kept so that a file name can be appended directly: "ui/hero.json" gives "ui/", and
// "hero.json" gives an empty string.
std::string EMDataReaderHelper::directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

// Runs the reader of the file's kind; a file without a known kind is read but not parsed.
void parseFile(ArmatureFileKind kind, const char* text, size_t length, ArmatureLoadRecord* record)
{
    if (kind == ARMATURE_FILE_JSON)
        EMDataReaderHelper::addDataFromJsonCache(text, length, record);
    else if (kind == ARMATURE_FILE_XML)
        EMDataReaderHelper::addDataFromXML(text, length, record);
}

} // namespace

void EMDataReaderHelper::addDataFromFile(const std::string& configFilePath)
{
    for (const std::string& loaded : m_configFileList) {
        if (loaded == configFilePath)
            return;
    }
    m_configFileList.push_back(configFilePath);

    // This record is given no request, which registerData takes as a sign to register at once and
    // not defer.
    ArmatureLoadRecord record;
    record.fileName = configFilePath;
    record.directory = directoryOf(configFilePath);
    const ArmatureFileKind kind = fileKindOf(configFilePath);

    unsigned char* bytes = nullptr;
    int size = 0;
    EMResourceManager* resources = EMResourceManager::sharedResourceManager();
    if (!resources->getFileData(configFilePath.c_str(), bytes, size) || !bytes || size <= 0) {
        EMLog("EMDataReaderHelper: armature file %s could not be read", configFilePath.c_str());
        resources->releaseFileData(bytes);
        return;
    }
    parseFile(kind, reinterpret_cast<const char*>(bytes), static_cast<size_t>(size), &record);
    // The parser works straight on this buffer, so it is released only after parsing; the failure
    // path above releases it too.
    resources->releaseFileData(bytes);
}

void EMDataReaderHelper::addDataFromFileAsync(const std::string& imagePath, const std::string& sheetPath,
                                              const std::string& configFilePath, const std::string& key,
                                              EMObject* target, ArmatureAsyncLoadCallback callback)
{
    for (const std::string& loaded : m_configFileList) {
        if (loaded != configFilePath)
            continue;
        // The path is listed when a load is posted, not when it ends, so the file may still be in
        // the queue. The callback therefore runs inside this call with the progress of the current
        // batch: 4 posted and 3 outstanding give 0.25, and nothing outstanding gives 1.
        if (target && callback) {
            ArmatureSheetList sheets;
            if (!imagePath.empty() && !sheetPath.empty())
                sheets.emplace_back(sheetPath, imagePath);
            float progress = 1.0f;
            if (m_asyncRefTotalCount != 0 || m_asyncRefCount != 0)
                progress = m_asyncRefTotalCount == 0
                               ? 0.0f
                               : static_cast<float>(m_asyncRefTotalCount - m_asyncRefCount) /
                                     static_cast<float>(m_asyncRefTotalCount);
            (target->*callback)(configFilePath.c_str(), key.c_str(), sheets, progress);
        }
        return;
    }
    m_configFileList.push_back(configFilePath);

    if (!m_queue.isStarted())
        startThread();

    // Scheduled only when the first load of a batch arrives; addDataAsyncCallBack unschedules
    // itself once the count is back at zero.
    if (m_asyncRefCount == 0)
        EMDirector::sharedDirector()->getScheduler()->scheduleSelector(
            schedule_selector(EMDataReaderHelper::addDataAsyncCallBack), this, 0.0f, false);
    ++m_asyncRefCount;
    // The total covers the whole batch and is reset only when nothing is outstanding, so adding
    // loads midway can lower the progress.
    ++m_asyncRefTotalCount;

    // Keeps the target alive until its callback has run. The matching release is in
    // addDataAsyncCallBack, or in the destructor if the load is never delivered.
    if (target)
        target->retain();

    ArmatureLoadRequest* request = new ArmatureLoadRequest();
    request->key = key;
    request->fileName = configFilePath;
    request->directory = directoryOf(configFilePath);
    request->target = target;
    request->callback = callback;
    // The flag is copied here, so a later change in the manager does not affect a request already
    // posted.
    request->autoLoadSheets = EMArmatureDataManager::sharedArmatureDataManager()->getAutoLoadSheets();
    request->imagePath = imagePath;
    request->sheetPath = sheetPath;
    request->fileKind = fileKindOf(configFilePath);
    m_queue.post(request);
}

void EMDataReaderHelper::startThread()
{
    // The file layer and the resource manager are made here on the main thread: their first creation
    // is not guarded against the loader thread's reads. The director's purge frees both, so it stops
    // this thread first.
    EMFileUtils::sharedFileUtils();
    EMResourceManager::sharedResourceManager();
    EMDirector::addPurgeHook(&EMDataReaderHelper::purge);
    // The handler captures this, so the queue must be stopped before the object is gone; the
    // destructor does that first.
    m_queue.start([this](ArmatureLoadRequest* request) { return loadRequest(request); });
}

// Runs on the loader thread. A record is returned even when the file could not be read, because
// the main thread lowers its outstanding count once per record and would otherwise keep polling
// for a load that never arrives.
ArmatureLoadRecord* EMDataReaderHelper::loadRequest(ArmatureLoadRequest* request)
{
    {
        // Keeps this read apart from the sprite-sheet loads in addDataAsyncCallBack, which take
        // the same mutex. It is released before parsing, so a long parse does not hold up the main
        // thread's sheets.
        std::lock_guard<std::mutex> fileRead(m_fileReadMutex);
        unsigned char* bytes = nullptr;
        int size = 0;
        EMResourceManager* resources = EMResourceManager::sharedResourceManager();
        if (resources->getFileData(request->fileName.c_str(), bytes, size) && bytes && size > 0) {
            EMData* data = new EMData(bytes, static_cast<unsigned long>(size));
            // The length is passed explicitly because the copied bytes have no terminator.
            request->fileText.assign(reinterpret_cast<const char*>(data->getBytes()),
                                     static_cast<size_t>(data->getSize()));
            data->release();
        } else {
            EMLog("EMDataReaderHelper: armature file %s could not be read", request->fileName.c_str());
        }
        resources->releaseFileData(bytes);
    }

    ArmatureLoadRecord* record = new ArmatureLoadRecord();
    record->request = request;
    record->fileName = request->fileName;
    record->directory = request->directory;
    if (!request->fileText.empty())
        parseFile(request->fileKind, request->fileText.data(), request->fileText.size(), record);

    return record;
}

// Handles at most one finished load per call, which spreads the sheet loading over several calls.
// Definitions and sheets are in place before the target is told, so its callback can use them.
void EMDataReaderHelper::addDataAsyncCallBack(float)
{
    ArmatureLoadRecord* record = m_queue.takeResult();
    if (!record)
        return;
    ArmatureLoadRequest* request = record->request;
    EMArmatureDataManager* manager = EMArmatureDataManager::sharedArmatureDataManager();
    // Names that were already taken when the thread parsed them are registered here, on the main
    // thread. registerNow gives up the reference each entry held, so the entries are not to be
    // used afterwards.
    for (ArmatureDeferredEntry& entry : record->deferred)
        registerNow(entry.kind, entry.name, entry.data, record->fileName);
    record->deferred.clear();

    ArmatureSheetList sheets;
    if (!request->imagePath.empty() && !request->sheetPath.empty()) {
        std::lock_guard<std::mutex> fileRead(m_fileReadMutex);
        sheets.emplace_back(request->sheetPath, request->imagePath);
        manager->addSpriteFrameFromFile(request->sheetPath, request->imagePath, "");
    }
    for (const std::string& name : record->sheetQueue) {
        // Locked anew for each sheet, which gives the loader thread a chance to read between them.
        std::lock_guard<std::mutex> fileRead(m_fileReadMutex);
        // With directory "ui/" and name "hero" the pair is "ui/hero.plist" and "ui/hero.png".
        const std::string sheet = record->directory + name + ".plist";
        const std::string image = record->directory + name + ".png";
        sheets.emplace_back(sheet, image);
        manager->addSpriteFrameFromFile(sheet, image, "");
    }

    // Lowered before the progress is worked out, so this load counts as done: a batch of two
    // reports 0.5 and then 1.
    --m_asyncRefCount;
    if (request->target && request->callback) {
        const float progress = static_cast<float>(m_asyncRefTotalCount - m_asyncRefCount) /
                               static_cast<float>(m_asyncRefTotalCount);
        (request->target->*request->callback)(request->fileName.c_str(), request->key.c_str(), sheets,
                                              progress);
    }
    EM_SAFE_RELEASE(request->target);
    delete request;
    delete record;

    // Tested after the callback, which may itself have posted a load; the count is then above zero
    // and polling goes on.
    if (m_asyncRefCount == 0) {
        m_asyncRefTotalCount = 0;
        EMDirector::sharedDirector()->getScheduler()->unscheduleSelector(
            schedule_selector(EMDataReaderHelper::addDataAsyncCallBack), this);
    }
}

// Kind 0 is an armature, 1 an animation and anything else a texture. The caller's reference to
// data is used up here, so the caller must not release it again.
void EMDataReaderHelper::registerNow(int kind, const std::string& name, EMObject* data, const std::string& file)
{
    EMArmatureDataManager* manager = EMArmatureDataManager::sharedArmatureDataManager();
    std::lock_guard<std::recursive_mutex> lock(addLock());
    if (kind == 0)
        manager->addArmatureData(name, static_cast<EMArmatureData*>(data), file);
    else if (kind == 1)
        manager->addAnimationData(name, static_cast<EMAnimationData*>(data), file);
    else
        manager->addTextureData(name, static_cast<EMTextureData*>(data), file);
    data->release();
}

// On the asynchronous path a name that is already registered is not replaced from the loader
// thread; it waits in the record for addDataAsyncCallBack. This includes a name that appears twice
// in the same file. New names, and everything from a synchronous load, are registered straight
// away.
void EMDataReaderHelper::registerData(int kind, const std::string& name, EMObject* data, ArmatureLoadRecord* record)
{
    if (record->request) {
        EMArmatureDataManager* manager = EMArmatureDataManager::sharedArmatureDataManager();
        std::lock_guard<std::recursive_mutex> lock(addLock());
        const bool taken = (kind == 0 && manager->getArmatureData(name)) ||
                           (kind == 1 && manager->getAnimationData(name)) ||
                           (kind == 2 && manager->getTextureData(name));
        if (taken) {
            // The entry takes over the reference to data, so nothing is released on this path.
            record->deferred.push_back(ArmatureDeferredEntry{ kind, name, data });
            return;
        }
    }
    registerNow(kind, name, data, record->fileName);
}

size_t EMDataReaderHelper::getQueuedResultCount()
{
    return m_queue.queuedResultCount();
}

void EMDataReaderHelper::removeConfigFile(const std::string& configFilePath)
{
    for (auto it = m_configFileList.rbegin(); it != m_configFileList.rend(); ++it) {
        if (*it == configFilePath) {
            // A reverse iterator's base lies one element further on, so it is advanced first: in
            // A, B, C a match on B erases B and not C. The loop must end here, since the erase
            // invalidates its iterators.
            m_configFileList.erase(std::next(it).base());
            return;
        }
    }
}

} // namespace extension
NS_EM_END
