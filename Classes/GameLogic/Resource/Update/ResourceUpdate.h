// Brings the resource files up to date once per start, before the player logs in: asks the update
// server, offers a newer application, fetches the server's resource list when it offers new
// resources, checks every listed file against the disk (check worker), downloads what is missing
// or wrong into "temp/" (resuming partial files), installs the downloads and the new list (install
// worker), and reports every step to one ResourceUpdateDelegate (the entrance screen).
// Threads: the main thread, except the check and install workers; each worker shares its progress
// fields with the main thread under its own lock and is joined by the main thread once it has
// set its finished flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "BWSingletonClass.h"
#include "DownLoad.h"
#include "EMObject.h"
#include "EMResourceInfo.h"
#include "ResourceLoader.h"
#include "UpdateRequest.h"

struct UpdateProgress
{
    int32_t appStatus = 0;
    std::string appUrl;
    int32_t resStatus = 0;
    std::string resUrl;
    int32_t filesToDownload = 0;
    int64_t bytesToDownload = 0;
    int32_t filesDownloaded = 0;
    int64_t bytesDownloaded = 0;
    std::string currentDownload;
    std::string currentInstall;
    int32_t filesInstalled = 0;
    int32_t filesToInstall = 0;
    int64_t bytesInstalled = 0;
    int64_t bytesToInstall = 0;
    int32_t entriesChecked = 0;
    int32_t entriesToCheck = 0;
    int32_t state = 0;
};

class ResourceUpdateDelegate
{
public:
    virtual ~ResourceUpdateDelegate() = default;
    virtual void OnCheckFinished(int filesToDownload, int64_t bytesToDownload, int resStatus) = 0;
    virtual void OnDownloadsFinished() = 0;
    virtual void OnFileDownloadProgress(const std::string& file, int filesDone, int filesTotal, int64_t bytesDone,
                                        int64_t bytesTotal) = 0;
    virtual void OnFileDownloadFailed(int resStatus) = 0;
    virtual void OnUpdateInfoFailed() = 0;
    virtual void OnReserved(int) {}
    virtual void OnInstallStarted(int filesToInstall) = 0;
    virtual void OnInstallProgress(int filesInstalled, int filesToInstall) = 0;
    virtual void OnStateChanged(int state) = 0;
    virtual void OnListDownloadFailed(int resStatus) = 0;
    virtual void OnUpdateFinished() = 0;
    virtual void OnAppUpdateAvailable(int appStatus, const char* appUrl) = 0;
    virtual void OnCheckProgress(int checked, int total) = 0;
};

class ResourceUpdate : public ember::EMObject,
                       public ember::brightwork::BWSingletonClass<ResourceUpdate>,
                       public DownLoadDelegate,
                       public UpdateRequestDelegate
{
public:
    typedef std::map<std::string, ember::EMResourceInfo> LanguageMap;
    typedef std::map<std::string, LanguageMap> EntryList;
    typedef std::map<std::string, std::map<std::string, int64_t>> OffsetList;

    enum State
    {
        kStateNone = 0,
        kStateRequesting = 1,
        kStateRequestFailed = 2,
        kStateAppUpdate = 3,
        kStateResUpdate = 4,
        kStateListDownloading = 5,
        kStateListFailed = 6,
        kStateListDownloaded = 7,
        kStateCheckStarted = 8,
        kStateChecking = 9,
        kStateCheckFinished = 10,
        kStateDownloading = 11,
        kStateDownloadFailed = 12,
        kStateDownloadsFinished = 13,
        kStateInstallStarted = 14,
        kStateInstalling = 15,
        kStateReplacingList = 16,
        kStateFinished = 17,
    };

    // A partial temp file longer than this is continued where it stopped.
    static const int32_t kResumeThreshold = 10240;
    // The resource list is streamed to "temp/" and refused past this size, far above any real list.
    static constexpr int64_t kListSizeLimit = 16 * 1024 * 1024;
    // What a list may unpack to and the entries (name and language pairs) it may hold: thirty and
    // twenty times the shipped list, and small enough that reading and checking the largest list
    // stays within 64 MB.
    static constexpr int64_t kListUnpackedLimit = 4 * 1024 * 1024;
    static constexpr size_t kListEntryLimit = 20000;

    ResourceUpdate() = default;
    ~ResourceUpdate() override;
    ResourceUpdate(const ResourceUpdate&) = delete;
    ResourceUpdate& operator=(const ResourceUpdate&) = delete;

    void SetDelegate(ResourceUpdateDelegate* delegate);
    // Refused (logged) while a step of an earlier run is still under way.
    void Start();
    void CheckResources();
    void StartDownload();
    // Stops the query, the transfer and the workers of a run and waits for them: nothing of the run
    // touches the loader or the file layer afterwards, and nothing more is reported.
    void StopWorkers();
    // At start-up, before the resource list is read: finishes or rolls back an install that a
    // stopped process left half done. True when files changed.
    static bool RecoverInstall();
    // At start-up, when the installed set cannot start the game: every installed file and the list
    // go, so the bundle's own set is read, and the next update installs the server's set whole.
    // False when nothing was installed (the bundle's set itself failed) or it could not all go.
    static bool DropInstalledSet();
    void SetUpdated(bool updated) { m_updated = updated; }
    bool HasUpdatedResources() const { return m_updated; }
    // The last failure of this run was a disk without room for the files.
    bool IsDiskFull() const { return m_diskFull; }

    // UpdateRequestDelegate
    void OnUpdateInfo(int appStatus, const char* appUrl, int resStatus, const char* resUrl) override;
    void OnUpdateRequestFailed(int code, const char* text) override;
    // DownLoadDelegate
    void OnDownloadFinished() override;
    void OnDownloadProgress(const char* localPath, int64_t bytesThisTransfer, int64_t total) override;
    void OnDownloadFailed(int code, const char* text) override;

    // Fingerprint of a file read through the file layer: MD5 of the whole file up to 1280 bytes,
    // else of five 256-byte pieces; false for an unreadable or empty file.
    static bool GetFileFingerprint(const char* name, std::string& digest, uint64_t& size);
    static std::string FingerprintOfBytes(const unsigned char* bytes, size_t length);
    // The same of an open file, reading only the pieces the fingerprint takes.
    static bool FingerprintOfFile(int fd, std::string& digest, uint64_t& size);
    // Of the file temp/ + destination, never through a link; false when there is none.
    static bool GetTempFingerprint(const std::string& destination, std::string& digest, uint64_t& size);
    // A list that gives one file two contents, or names one path as a file and a folder.
    static bool ListContradictsItself(const ResourceLoader::LocalIndex& index);

    // Check worker (its body and steps public for the benchmark and the tests).
    void StartCheck();
    void CheckAllEntries();
    void CheckEntry(const std::string& name, const std::string& language, const ember::EMResourceInfo& info);
    void PollCheck(float delta);
    void StartInstall();
    void PollInstall(float delta);

    UpdateProgress GetProgress();
    int32_t GetState();
    const EntryList& GetDownloadList() const { return m_downloadList; }
    const EntryList& GetInstallList() const { return m_installList; }
    int64_t GetResumeOffset(const std::string& name, const std::string& language) const;
    bool IsBusy();

    std::string GetTempFolderPath() const;
    std::string GetTempListPath() const;
    std::string GetLocalListPath() const;
    std::string GetTempFilePath(const ember::EMResourceInfo& info) const;
    std::string GetInstalledFilePath(const ember::EMResourceInfo& info) const;
    std::string GetFileUrl(const ember::EMResourceInfo& info) const;

private:
    void Notify(const UpdateProgress& progress);
    void SetStateAndNotify(int32_t state);
    void RequestUpdateInfo();
    void DownloadResourceList();
    void OnResourceListDownloaded();
    void OnResourceListFailed();
    void DownloadNext(bool canResume);
    bool VerifyDownloadedFile(const ember::EMResourceInfo& info);
    // The downloaded list's header against kListUnpackedLimit.
    bool ListFitsInMemory() const;
    void SetResumeOffset(const std::string& name, const std::string& language, int64_t offset);
    // The current transfer and query, held so a stop can end them.
    void HoldDownload(DownLoad* download);
    void DropDownload();
    void HoldRequest(UpdateRequest* request);
    void DropRequest();
    bool AddToDownloadList(const std::string& name, const std::string& language, const ember::EMResourceInfo& info);
    bool AddToInstallList(const std::string& name, const std::string& language, const ember::EMResourceInfo& info);
    void ClearLists();
    void ResetProgress();
    std::string GetLocalListChecksum() const;
    void CheckThread();
    void InstallThread();
    // False with the error of the step that failed.
    bool InstallFiles(int& error);
    void RemoveTempFolder();
    void JoinWorkers();
    void StopPollers();

    EntryList m_downloadList;
    EntryList::iterator m_downloadName = m_downloadList.end();
    LanguageMap::iterator m_downloadLanguage;
    bool m_hasLanguage = false;
    EntryList m_installList;
    OffsetList m_resumeOffsets;
    // Packages one check has queued: entries packed together fetch their package once.
    std::set<std::string> m_queuedPackages;
    // Packages the check has counted for the install: each is written, and counted, once.
    std::set<std::string> m_installPackages;
    // Whether a package (by its path, digest and size) is installed as listed, as far as one check
    // has read it.
    std::map<std::string, bool> m_installedPackages;
    DownLoad* m_download = nullptr;
    UpdateRequest* m_request = nullptr;
    // Set by StopWorkers: the workers leave at their next step.
    std::atomic<bool> m_stopping{false};
    ResourceUpdateDelegate* m_delegate = nullptr;
    bool m_listDownload = false;
    int32_t m_totalFilesToDownload = 0;
    int64_t m_totalBytesToDownload = 0;
    int32_t m_totalFilesToInstall = 0;
    int64_t m_totalBytesToInstall = 0;
    UpdateProgress m_progress;
    bool m_updated = false;
    bool m_resumed = false;
    // A list this run downloaded and read completely: only such a list replaces the local one.
    bool m_listRead = false;
    // The current file was fetched once more after a mismatch.
    bool m_refetched = false;
    bool m_diskFull = false;

    // The check worker's lock and flags; m_progress and the totals are shared under it while it runs.
    std::mutex m_checkLock;
    bool m_checkProgress = false;
    bool m_checkFinished = false;
    std::thread m_checkThread;
    // The install worker's.
    std::mutex m_installLock;
    bool m_installProgress = false;
    bool m_listProgress = false;
    bool m_installFinished = false;
    bool m_installFailed = false;
    std::thread m_installThread;
};
