// Loads animation export files for the armature data manager: each config file once, synchronously on
// the caller's thread or through the one loader thread, whose results a scheduler step hands over on the
// main thread one per frame. Public calls belong to the main thread; the readers run on either thread.
#pragma once

#include "EMArmatureDataManager.h"

#include <mutex>
#include <string>
#include <vector>

#include "EMLoaderQueue.h"

NS_EM_BEGIN
namespace extension {

enum ArmatureFileKind
{
    ARMATURE_FILE_NONE = 0,
    ARMATURE_FILE_XML = 1,
    ARMATURE_FILE_JSON = 2,
};

struct ArmatureLoadRequest
{
    std::string key;
    std::string fileName;
    std::string fileText;
    ArmatureFileKind fileKind = ARMATURE_FILE_NONE;
    std::string directory;
    EMObject* target = nullptr;
    ArmatureAsyncLoadCallback callback = nullptr;
    bool autoLoadSheets = false;
    std::string imagePath;
    std::string sheetPath;
};

// A definition the loader thread read under a name already registered: replacing it there would
// release the old entry off the main thread, so the hand-over registers it.
struct ArmatureDeferredEntry
{
    int kind = 0; // 0 armature, 1 animation, 2 texture
    std::string name;
    EMObject* data = nullptr; // the reader's creation reference
};

struct ArmatureLoadRecord
{
    ArmatureLoadRequest* request = nullptr;
    std::vector<std::string> sheetQueue;
    float contentScale = 0.0f;
    std::string fileName;
    std::string directory;
    float toolVersion = 0.0f;
    float dataVersion = 0.0f;
    std::vector<ArmatureDeferredEntry> deferred;
};

class EMDataReaderHelper : public EMObject
{
public:
    static EMDataReaderHelper* sharedDataReaderHelper();
    static void purge();

    ~EMDataReaderHelper() override;

    void addDataFromFile(const std::string& configFilePath);
    void addDataFromFileAsync(const std::string& imagePath, const std::string& sheetPath,
                              const std::string& configFilePath, const std::string& key, EMObject* target,
                              ArmatureAsyncLoadCallback callback);
    void removeConfigFile(const std::string& configFilePath);

    static void addDataFromJsonCache(const char* text, size_t length, ArmatureLoadRecord* record);
    static void addDataFromXML(const char* text, size_t length, ArmatureLoadRecord* record);
    // Registers a definition for the record's file and drops the reader's reference, or defers it to
    // the hand-over when a loader-thread registration would replace an entry.
    static void registerData(int kind, const std::string& name, EMObject* data, ArmatureLoadRecord* record);
    static void registerNow(int kind, const std::string& name, EMObject* data, const std::string& file);
    void addDataAsyncCallBack(float dt);

    // Loaded files waiting for the hand-over step; lets callers and tests see the loader's progress.
    size_t getQueuedResultCount();

    // The lock around registry operations while the loader thread can run; recursive because registry
    // operations nest (a removal of a file removes its names one by one).
    static std::recursive_mutex& addLock();

    static ArmatureFileKind fileKindOf(const std::string& path);
    static std::string directoryOf(const std::string& path);

private:
    // The loader thread's step: reads and parses one file.
    ArmatureLoadRecord* loadRequest(ArmatureLoadRequest* request);
    void startThread();

    std::vector<std::string> m_configFileList;
    int m_asyncRefCount = 0;
    int m_asyncRefTotalCount = 0;
    std::mutex m_fileReadMutex;
    // Last: the loader thread stops before the members it reads go.
    EMLoaderQueue<ArmatureLoadRequest, ArmatureLoadRecord> m_queue;
};

} // namespace extension
NS_EM_END
