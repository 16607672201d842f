#include "ResourceUpdate.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "BWLog.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "ClientDebugConfig.h"
#include "DeviceKind.h"
#include "EMDirector.h"
#include "EMFileUtils.h"
#include "EMScheduler.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "InstallCommit.h"
#include "MD5.h"
#include "ResourceLoader.h"
#include "UpdateDelegateSlot.h"
#include "UpdatePaths.h"

using ember::EMResourceInfo;

namespace {

using updatepath::kListName;
using updatepath::kTempFolder;
// temp/ without its slash: the folder as one name.
const char* const kTempName = "temp";
const size_t kSampleSize = 256;
const size_t kWholeLimit = 1280;
// The transfer's result for an answer longer than its bound (libcurl's file-size code).
const int kOversizeResult = 63;
// The header of a resource list: its unpacked length at byte 32.
const size_t kListHeaderSize = 40;
const size_t kUnpackedLengthAt = 32;

// total += bytes, false (total unchanged) past what a signed count holds.
bool AddBytes(int64_t& total, uint64_t bytes)
{
    int64_t sum = 0;
    if (bytes > uint64_t(INT64_MAX) || __builtin_add_overflow(total, int64_t(bytes), &sum)) {
        return false;
    }
    total = sum;
    return true;
}

// The same for the totals the check reports: a local list may be anything, and a total past the
// bound stays at it (the transfer's own size bound fails such a file).
void AddBytesUpTo(int64_t& total, uint64_t bytes)
{
    if (!AddBytes(total, bytes)) {
        total = INT64_MAX;
    }
}

bool IsDiskFullError(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

ember::EMFileUtils* Files()
{
    return ember::EMFileUtils::sharedFileUtils();
}

// The resource root with the package directory: where the installed files, the list and temp/ lie.
std::string Root()
{
    return Files()->getResourceRootPath() + Files()->getPackageDirectory(0);
}

ember::EMScheduler* Scheduler()
{
    return ember::EMDirector::sharedDirector()->getScheduler();
}

std::string Hex(MD5& md5)
{
    md5.Final();
    char* text = md5.HexDigest();
    std::string digest(text);
    delete[] text;
    return digest;
}

// A retained slot: the new object is retained before the old one goes.
template <typename T>
void ReleaseObject(T*& slot)
{
    if (slot) {
        T* object = slot;
        slot = nullptr;
        object->release();
    }
}

template <typename T>
void HoldObject(T*& slot, T* object)
{
    object->retain();
    ReleaseObject(slot);
    slot = object;
}

} // namespace

ResourceUpdate::~ResourceUpdate()
{
    StopWorkers();
    ClearLists();
    DropUpdateDelegate(m_delegate);
}

void ResourceUpdate::StopWorkers()
{
    m_stopping.store(true);
    DropRequest();
    if (m_download) {
        m_download->Cancel();
        DropDownload();
    }
    StopPollers();
    JoinWorkers();
    m_stopping.store(false);
}

bool ResourceUpdate::RecoverInstall()
{
    const InstallCommit::Recovery r = InstallCommit::Recover(Root());
    return r == InstallCommit::kFinished || r == InstallCommit::kRolledBack;
}

bool ResourceUpdate::DropInstalledSet()
{
    std::string root = Root();
    struct stat st;
    if (root.empty() || ::lstat((root + kListName).c_str(), &st) != 0) {
        return false;
    }
    // The folder is the platform's and holds nothing but the update's files; emptied as temp/ is,
    // never through a link, and made again for the next install.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    const size_t slash = root.rfind('/');
    if (slash == std::string::npos) {
        return false;
    }
    const bool removed = updatepath::RemoveUnder(root.substr(0, slash + 1), root.substr(slash + 1));
    updatepath::MakeRoot(Root());
    if (!removed) {
        BW_LOG_ERROR("Install: the installed resources under %s cannot all be removed.", Root().c_str());
    }
    return removed;
}

void ResourceUpdate::HoldDownload(DownLoad* download)
{
    HoldObject(m_download, download);
}

void ResourceUpdate::DropDownload()
{
    ReleaseObject(m_download);
}

void ResourceUpdate::HoldRequest(UpdateRequest* request)
{
    HoldObject(m_request, request);
}

void ResourceUpdate::DropRequest()
{
    if (m_request) {
        // Its answer may still arrive: it finds no delegate.
        m_request->SetDelegate(nullptr);
    }
    ReleaseObject(m_request);
}

void ResourceUpdate::StopPollers()
{
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->getScheduler()->unscheduleSelector(schedule_selector(ResourceUpdate::PollCheck), this);
        director->getScheduler()->unscheduleSelector(schedule_selector(ResourceUpdate::PollInstall), this);
    }
}

void ResourceUpdate::JoinWorkers()
{
    if (m_checkThread.joinable()) {
        m_checkThread.join();
    }
    if (m_installThread.joinable()) {
        m_installThread.join();
    }
}

void ResourceUpdate::SetDelegate(ResourceUpdateDelegate* delegate)
{
    SetUpdateDelegate(m_delegate, delegate);
}

// ---- paths ----

std::string ResourceUpdate::GetTempFolderPath() const
{
    return Root() + kTempFolder;
}

std::string ResourceUpdate::GetTempListPath() const
{
    return GetTempFolderPath() + kListName;
}

std::string ResourceUpdate::GetLocalListPath() const
{
    return Root() + kListName;
}

std::string ResourceUpdate::GetTempFilePath(const EMResourceInfo& info) const
{
    return GetTempFolderPath() + info.package;
}

std::string ResourceUpdate::GetInstalledFilePath(const EMResourceInfo& info) const
{
    return Root() + info.package;
}

std::string ResourceUpdate::GetFileUrl(const EMResourceInfo& info) const
{
    if (m_progress.resUrl.empty()) {
        return std::string();
    }
    return m_progress.resUrl + info.package;
}

// ---- state ----

UpdateProgress ResourceUpdate::GetProgress()
{
    std::lock_guard<std::mutex> check(m_checkLock);
    std::lock_guard<std::mutex> install(m_installLock);
    return m_progress;
}

int32_t ResourceUpdate::GetState()
{
    return GetProgress().state;
}

bool ResourceUpdate::IsBusy()
{
    switch (GetState()) {
    case kStateNone:
    case kStateRequestFailed:
    case kStateAppUpdate:
    case kStateListFailed:
    case kStateCheckFinished:
    case kStateDownloadFailed:
    case kStateFinished:
        // Ended, or waiting for the delegate's answer.
        return false;
    default:
        return true;
    }
}

void ResourceUpdate::ResetProgress()
{
    m_progress = UpdateProgress();
}

void ResourceUpdate::ClearLists()
{
    m_downloadList.clear();
    m_installList.clear();
    m_resumeOffsets.clear();
    m_queuedPackages.clear();
    m_installPackages.clear();
    m_installedPackages.clear();
    m_downloadName = m_downloadList.end();
    m_hasLanguage = false;
}

bool ResourceUpdate::AddToDownloadList(const std::string& name, const std::string& language, const EMResourceInfo& info)
{
    if (name.empty() || language.empty()) {
        return false;
    }
    return m_downloadList[name].emplace(language, info).second;
}

bool ResourceUpdate::AddToInstallList(const std::string& name, const std::string& language, const EMResourceInfo& info)
{
    if (name.empty() || language.empty()) {
        return false;
    }
    return m_installList[name].emplace(language, info).second;
}

void ResourceUpdate::SetResumeOffset(const std::string& name, const std::string& language, int64_t offset)
{
    if (offset != 0) {
        m_resumeOffsets[name][language] = offset;
    }
}

int64_t ResourceUpdate::GetResumeOffset(const std::string& name, const std::string& language) const
{
    auto n = m_resumeOffsets.find(name);
    if (n == m_resumeOffsets.end()) {
        return 0;
    }
    auto l = n->second.find(language);
    return l == n->second.end() ? 0 : l->second;
}

void ResourceUpdate::Notify(const UpdateProgress& p)
{
    if (!m_delegate) {
        return;
    }
    switch (p.state) {
    case kStateRequesting:
    case kStateListDownloading:
    case kStateListDownloaded:
    case kStateCheckStarted:
    case kStateReplacingList:
    case kStateNone:
        m_delegate->OnStateChanged(p.state);
        break;
    case kStateRequestFailed:
        m_delegate->OnUpdateInfoFailed();
        break;
    case kStateAppUpdate:
        m_delegate->OnAppUpdateAvailable(p.appStatus, p.appUrl.c_str());
        break;
    case kStateListFailed:
        m_delegate->OnListDownloadFailed(p.resStatus);
        break;
    case kStateChecking:
        m_delegate->OnCheckProgress(p.entriesChecked, p.entriesToCheck);
        break;
    case kStateCheckFinished:
        m_delegate->OnCheckFinished(p.filesToDownload, p.bytesToDownload, p.resStatus);
        break;
    case kStateDownloading:
        m_delegate->OnFileDownloadProgress(p.currentDownload, p.filesDownloaded, p.filesToDownload,
                                           p.bytesDownloaded, p.bytesToDownload);
        break;
    case kStateDownloadFailed:
        m_delegate->OnFileDownloadFailed(p.resStatus);
        break;
    case kStateDownloadsFinished:
        m_delegate->OnDownloadsFinished();
        break;
    case kStateInstallStarted:
        m_delegate->OnInstallStarted(p.filesToInstall);
        break;
    case kStateInstalling:
        m_delegate->OnInstallProgress(p.filesInstalled, p.filesToInstall);
        break;
    case kStateFinished:
        m_delegate->OnUpdateFinished();
        break;
    default:
        // 4 (a resource update is offered) and unknown states tell nobody.
        break;
    }
}

void ResourceUpdate::SetStateAndNotify(int32_t state)
{
    m_progress.state = state;
    const UpdateProgress copy = m_progress;
    Notify(copy);
}

// ---- the run ----

void ResourceUpdate::Start()
{
    ClientDebugConfig* debug = GameConfig::GetInstance()->GetConfig<ClientDebugConfig>();
    if (debug && debug->IsIgnoreUpdate()) {
        SetStateAndNotify(kStateFinished);
        return;
    }
    if (IsBusy()) {
        BW_LOG_ERROR("Resource update already running (state %d).", static_cast<int>(GetState()));
        return;
    }
    StopWorkers();
    m_resumed = false;
    m_updated = false;
    m_listDownload = false;
    m_listRead = false;
    m_refetched = false;
    m_diskFull = false;
    m_totalFilesToDownload = 0;
    m_totalBytesToDownload = 0;
    m_totalFilesToInstall = 0;
    m_totalBytesToInstall = 0;
    // A real folder: a link standing there is removed, never written through. The root is made
    // first when it went, as the downloads and the install need it.
    if (!updatepath::MakeRoot(Root())) {
        BW_LOG_ERROR("No resource folder %s (%s).", Root().c_str(), std::strerror(errno));
    } else if (!updatepath::MakeFolderUnder(Root(), kTempName)) {
        BW_LOG_ERROR("No temp folder under %s (%s).", Root().c_str(), std::strerror(errno));
    }
    ClearLists();
    ResetProgress();
    RequestUpdateInfo();
}

std::string ResourceUpdate::GetLocalListChecksum() const
{
    unsigned char* bytes = nullptr;
    int size = 0;
    if (!Files()->getFileData(kListName, bytes, size) || !bytes) {
        return std::string();
    }
    MD5 md5;
    md5.Update(bytes, size_t(size));
    Files()->releaseFileData(bytes);
    return Hex(md5);
}

void ResourceUpdate::RequestUpdateInfo()
{
    SetStateAndNotify(kStateRequesting);
    UpdateRequest* request = UpdateRequest::create();
    if (!request) {
        SetStateAndNotify(kStateRequestFailed);
        return;
    }
    UpdateRequestParams params;
    params.size = 0;
    params.checkSum = GetLocalListChecksum();
    const ember::EMResHashHeader header = ResourceLoader::GetInstance()->GetListHeader();
    // UIntToString answers in one static buffer: the major number is copied out before the minor.
    const std::string major = UIntToString(header.words[0]);
    const std::string minor = UIntToString(header.words[1]);
    params.resVersion = major + "." + minor;
    if (Channel* channel = ChannelManager::GetInstance()->GetChannel()) {
        params.mainChannel = static_cast<uint32_t>(channel->GetMainChannelId());
        params.subChannel = static_cast<uint32_t>(channel->GetSubChannelId());
        params.appVersion = static_cast<uint32_t>(channel->GetAppVersionCode());
    }
    params.payChannel = 0;
    params.device = DetectDeviceKind();
    params.width = header.words[3];
    params.height = header.words[4];
    request->SetDelegate(this);
    HoldRequest(request);
    request->Request(params);
}

void ResourceUpdate::OnUpdateInfo(int appStatus, const char* appUrl, int resStatus, const char* resUrl)
{
    DropRequest();
    m_progress.appStatus = appStatus;
    m_progress.resStatus = resStatus;
    if (appUrl) {
        m_progress.appUrl = appUrl;
    }
    if (resUrl) {
        m_progress.resUrl = resUrl;
    }
    if (appStatus == 1 || appStatus == 2) {
        SetStateAndNotify(kStateAppUpdate);
        return;
    }
    CheckResources();
}

void ResourceUpdate::OnUpdateRequestFailed(int code, const char* text)
{
    DropRequest();
    SetStateAndNotify(kStateRequestFailed);
}

void ResourceUpdate::CheckResources()
{
    if (m_progress.resStatus == 1 || m_progress.resStatus == 2) {
        SetStateAndNotify(kStateResUpdate);
        DownloadResourceList();
        return;
    }
    StartCheck();
}

void ResourceUpdate::DownloadResourceList()
{
    const std::string address = m_progress.resUrl + kListName;
    SetStateAndNotify(kStateListDownloading);
    DownLoad* download = DownLoad::create();
    if (!download) {
        OnResourceListFailed();
        return;
    }
    download->SetDelegate(this);
    download->SetTargetRoot(Root());
    m_listDownload = true;
    // Streamed to the temp folder, never held whole; a list past the bound is no list.
    download->SetSizeLimit(kListSizeLimit);
    HoldDownload(download);
    download->StartThread(address.c_str(), GetTempListPath().c_str(), false, 0);
}

void ResourceUpdate::OnResourceListDownloaded()
{
    // The list has no digest of its own: it counts only when it reads completely, here on the main
    // thread before anything relies on it, so the check worker uses the copy as loaded. What it
    // unpacks to and the entries it holds are bounded before they are made, so the whole check
    // stays within a few tens of megabytes; a list that contradicts itself is refused before any
    // file is fetched.
    if (!ListFitsInMemory() || !ResourceLoader::GetInstance()->LoadLocalIndexFrom(kTempFolder, kListEntryLimit)) {
        BW_LOG_ERROR("Downloaded resource list unreadable.");
        ResourceLoader::GetInstance()->ClearLocalIndex();
        OnResourceListFailed();
        return;
    }
    if (ListContradictsItself(ResourceLoader::GetInstance()->GetLocalIndex())) {
        ResourceLoader::GetInstance()->ClearLocalIndex();
        OnResourceListFailed();
        return;
    }
    m_listRead = true;
    m_updated = true;
    SetStateAndNotify(kStateListDownloaded);
    StartCheck();
}

bool ResourceUpdate::ListFitsInMemory() const
{
    const int fd = updatepath::OpenUnder(Root(), std::string(kTempFolder) + kListName, O_RDONLY, false);
    unsigned char header[kListHeaderSize] = {};
    const bool read = fd >= 0 && ::pread(fd, header, sizeof(header), 0) == ssize_t(sizeof(header));
    if (fd >= 0) {
        ::close(fd);
    }
    if (!read) {
        return false;
    }
    const unsigned char* at = header + kUnpackedLengthAt;
    const uint32_t unpacked = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
    if (unpacked > kListUnpackedLimit) {
        BW_LOG_ERROR("Resource list unpacking to %u bytes refused (at most %lld).", unpacked,
                     static_cast<long long>(kListUnpackedLimit));
        return false;
    }
    return true;
}

bool ResourceUpdate::ListContradictsItself(const ResourceLoader::LocalIndex& index)
{
    // One file with one content, and no file where another entry needs a folder.
    std::map<std::string, const EMResourceInfo*> files;
    for (const auto& name : index) {
        for (const auto& language : name.second) {
            const EMResourceInfo& info = language.second;
            auto known = files.emplace(info.package, &info);
            if (!known.second && (known.first->second->hash != info.hash || known.first->second->size != info.size)) {
                BW_LOG_ERROR("Resource list gives %s two contents; refused.", info.package.c_str());
                return true;
            }
        }
    }
    // Every count of bytes the run makes is a sum of these: a list whose files add up past what a
    // count holds promises nothing a disk could take.
    int64_t total = 0;
    for (const auto& file : files) {
        if (!AddBytes(total, file.second->size)) {
            BW_LOG_ERROR("Resource list's sizes add up past %lld bytes at %s; refused.",
                         static_cast<long long>(INT64_MAX), file.first.c_str());
            return true;
        }
    }
    for (const auto& file : files) {
        for (size_t slash = file.first.find('/'); slash != std::string::npos; slash = file.first.find('/', slash + 1)) {
            if (files.count(file.first.substr(0, slash))) {
                BW_LOG_ERROR("Resource list names %s as a file and a folder; refused.",
                             file.first.substr(0, slash).c_str());
                return true;
            }
        }
    }
    return false;
}

void ResourceUpdate::OnResourceListFailed()
{
    // A refused or partial list is of no later use.
    updatepath::RemoveUnder(Root(), std::string(kTempFolder) + kListName);
    SetStateAndNotify(kStateListFailed);
}

bool ResourceUpdate::VerifyDownloadedFile(const EMResourceInfo& info)
{
    std::string digest;
    uint64_t size = 0;
    return GetTempFingerprint(info.package, digest, size) && size == info.size && digest == info.hash;
}

void ResourceUpdate::OnDownloadFinished()
{
    DropDownload();
    if (m_listDownload) {
        OnResourceListDownloaded();
        return;
    }
    if (m_downloadName == m_downloadList.end() || !m_hasLanguage || m_downloadLanguage == m_downloadName->second.end()) {
        return;
    }
    const std::string& name = m_downloadName->first;
    const std::string& language = m_downloadLanguage->first;
    const EMResourceInfo& info = m_downloadLanguage->second;
    // Every file, not only a resumed one, must match before it may be installed.
    if (!VerifyDownloadedFile(info)) {
        if (!m_refetched) {
            m_refetched = true;
            DownloadNext(false);
            return;
        }
        BW_LOG_ERROR("Downloaded %s does not match the list.", info.package.c_str());
        SetStateAndNotify(kStateDownloadFailed);
        return;
    }
    m_refetched = false;
    m_progress.filesDownloaded += 1;
    AddBytesUpTo(m_progress.bytesDownloaded, info.size - uint64_t(GetResumeOffset(name, language)));
    SetStateAndNotify(kStateDownloading);
    ++m_downloadLanguage;
    DownloadNext(true);
}

void ResourceUpdate::OnDownloadProgress(const char* localPath, int64_t bytesThisTransfer, int64_t total)
{
    if (m_listDownload || !m_delegate) {
        return;
    }
    m_delegate->OnFileDownloadProgress(localPath ? localPath : "", m_progress.filesDownloaded,
                                       m_progress.filesToDownload, m_progress.bytesDownloaded + bytesThisTransfer,
                                       m_progress.bytesToDownload);
}

void ResourceUpdate::OnDownloadFailed(int code, const char* text)
{
    const int writeError = m_download ? m_download->WriteError() : 0;
    DropDownload();
    if (writeError != 0) {
        // What this run left in temp/ goes, so a full disk has its space back and the next start
        // does not meet the same part again.
        BW_LOG_ERROR("Resource download cannot be written (%s); temp/ emptied.", std::strerror(writeError));
        m_diskFull = IsDiskFullError(writeError);
        RemoveTempFolder();
    }
    if (m_listDownload) {
        if (code == kOversizeResult) {
            BW_LOG_ERROR("Resource list larger than %lld bytes refused.", static_cast<long long>(kListSizeLimit));
        }
        OnResourceListFailed();
        return;
    }
    SetStateAndNotify(kStateDownloadFailed);
}

void ResourceUpdate::StartDownload()
{
    if (m_checkThread.joinable() || m_installThread.joinable() || GetState() != kStateCheckFinished) {
        BW_LOG_ERROR("Resource downloads start only after the check (state %d).", static_cast<int>(GetState()));
        return;
    }
    m_downloadName = m_downloadList.begin();
    m_hasLanguage = m_downloadName != m_downloadList.end();
    if (m_hasLanguage) {
        m_downloadLanguage = m_downloadName->second.begin();
    }
    m_listDownload = false;
    m_refetched = false;
    SetStateAndNotify(kStateDownloading);
    DownloadNext(true);
}

void ResourceUpdate::DownloadNext(bool canResume)
{
    while (true) {
        if (m_downloadName == m_downloadList.end()) {
            SetStateAndNotify(kStateDownloadsFinished);
            StartInstall();
            return;
        }
        if (!m_hasLanguage || m_downloadLanguage == m_downloadName->second.end()) {
            ++m_downloadName;
            m_hasLanguage = m_downloadName != m_downloadList.end();
            if (m_hasLanguage) {
                m_downloadLanguage = m_downloadName->second.begin();
            }
            canResume = true;
            continue;
        }
        break;
    }
    const std::string& name = m_downloadName->first;
    const std::string& language = m_downloadLanguage->first;
    const EMResourceInfo& info = m_downloadLanguage->second;
    const std::string address = GetFileUrl(info);
    if (address.empty()) {
        // Nothing says where the file comes from: the run cannot continue.
        BW_LOG_ERROR("No resource address for %s.", info.package.c_str());
        SetStateAndNotify(kStateDownloadFailed);
        return;
    }
    DownLoad* download = DownLoad::create();
    if (!download) {
        SetStateAndNotify(kStateDownloadFailed);
        return;
    }
    download->SetDelegate(this);
    download->SetTargetRoot(Root());
    // The temp file never grows past the listed size.
    download->SetSizeLimit(info.size > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(info.size));
    HoldDownload(download);
    m_progress.currentDownload = info.package;
    const int64_t offset = GetResumeOffset(name, language);
    if (offset != 0 && canResume) {
        m_resumed = true;
        download->StartThread(address.c_str(), GetTempFilePath(info).c_str(), true, offset);
    } else {
        m_resumed = false;
        download->StartThread(address.c_str(), GetTempFilePath(info).c_str(), false, 0);
    }
}

// ---- fingerprints ----

std::string ResourceUpdate::FingerprintOfBytes(const unsigned char* bytes, size_t length)
{
    MD5 md5;
    if (length <= kWholeLimit) {
        md5.Update(bytes, length);
        return Hex(md5);
    }
    const size_t gap = (length - kWholeLimit) / 4;
    const size_t offsets[5] = {0, kSampleSize + gap, 2 * kSampleSize + 2 * gap, 3 * kSampleSize + 3 * gap,
                               length - kSampleSize};
    for (size_t offset : offsets) {
        md5.Update(bytes + offset, kSampleSize);
    }
    return Hex(md5);
}

bool ResourceUpdate::FingerprintOfFile(int fd, std::string& digest, uint64_t& size)
{
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        return false;
    }
    const uint64_t length = uint64_t(st.st_size);
    std::vector<unsigned char> bytes;
    std::vector<std::pair<uint64_t, size_t>> pieces;
    if (length <= kWholeLimit) {
        pieces.emplace_back(0, size_t(length));
    } else {
        const uint64_t gap = (length - kWholeLimit) / 4;
        for (uint64_t at : {uint64_t(0), kSampleSize + gap, 2 * kSampleSize + 2 * gap, 3 * kSampleSize + 3 * gap,
                            length - kSampleSize}) {
            pieces.emplace_back(at, kSampleSize);
        }
    }
    MD5 md5;
    for (const auto& piece : pieces) {
        bytes.resize(piece.second);
        size_t done = 0;
        while (done < piece.second) {
            const ssize_t n = ::pread(fd, bytes.data() + done, piece.second - done, off_t(piece.first + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += size_t(n);
        }
        md5.Update(bytes.data(), bytes.size());
    }
    size = length;
    digest = Hex(md5);
    return true;
}

bool ResourceUpdate::GetTempFingerprint(const std::string& destination, std::string& digest, uint64_t& size)
{
    const int fd = updatepath::OpenUnder(Root(), std::string(kTempFolder) + destination, O_RDONLY, false);
    const bool ok = fd >= 0 && FingerprintOfFile(fd, digest, size);
    if (fd >= 0) {
        ::close(fd);
    }
    return ok;
}

bool ResourceUpdate::GetFileFingerprint(const char* name, std::string& digest, uint64_t& size)
{
    unsigned char* bytes = nullptr;
    int length = 0;
    if (!name || !Files()->getFileData(name, bytes, length) || !bytes || length <= 0) {
        if (bytes) {
            Files()->releaseFileData(bytes);
        }
        return false;
    }
    size = static_cast<uint64_t>(length);
    digest = FingerprintOfBytes(bytes, size_t(length));
    Files()->releaseFileData(bytes);
    return true;
}

// ---- check worker ----

void ResourceUpdate::StartCheck()
{
    SetStateAndNotify(kStateCheckStarted);
    ember::EMScheduler* scheduler = Scheduler();
    scheduler->unscheduleSelector(schedule_selector(ResourceUpdate::PollCheck), this);
    if (m_checkThread.joinable()) {
        m_checkThread.join();
    }
    {
        std::lock_guard<std::mutex> guard(m_checkLock);
        m_checkProgress = false;
        m_checkFinished = false;
    }
    m_checkThread = std::thread(&ResourceUpdate::CheckThread, this);
    scheduler->scheduleSelector(schedule_selector(ResourceUpdate::PollCheck), this, 0.0f, false);
}

void ResourceUpdate::CheckThread()
{
    // A list downloaded this run was read into the copy on the main thread already.
    CheckAllEntries();
    ResourceLoader::GetInstance()->ClearLocalIndex();
    std::lock_guard<std::mutex> guard(m_checkLock);
    m_checkFinished = true;
}

void ResourceUpdate::CheckAllEntries()
{
    const ResourceLoader::LocalIndex& index = ResourceLoader::GetInstance()->GetLocalIndex();
    {
        std::lock_guard<std::mutex> guard(m_checkLock);
        m_progress.state = kStateChecking;
    }
    ClearLists();
    m_totalFilesToDownload = 0;
    m_totalBytesToDownload = 0;
    m_totalFilesToInstall = 0;
    m_totalBytesToInstall = 0;
    {
        std::lock_guard<std::mutex> guard(m_checkLock);
        m_progress.entriesChecked = 0;
        m_progress.entriesToCheck = static_cast<int32_t>(index.size());
    }
    for (const auto& name : index) {
        if (m_stopping.load()) {
            break;
        }
        for (const auto& language : name.second) {
            CheckEntry(name.first, language.first, language.second);
            std::lock_guard<std::mutex> guard(m_checkLock);
            m_checkProgress = true;
            m_progress.entriesChecked += 1;
        }
    }
    std::lock_guard<std::mutex> guard(m_checkLock);
    m_progress.filesToDownload = m_totalFilesToDownload;
    m_progress.bytesToDownload = m_totalBytesToDownload;
    m_progress.filesToInstall = m_totalFilesToInstall;
    m_progress.bytesToInstall = m_totalBytesToInstall;
}

void ResourceUpdate::CheckEntry(const std::string& name, const std::string& language, const EMResourceInfo& info)
{
    const std::string& dst = info.package;
    std::string digest;
    uint64_t size = 0;
    // The names of one package share its file: it is read once per check, not once per name.
    const std::string key = dst + "\n" + info.hash + "\n" + std::to_string(info.size);
    auto known = m_installedPackages.find(key);
    if (known == m_installedPackages.end()) {
        const std::string installed = Files()->getPackageDirectory(0) + dst;
        const bool same =
            GetFileFingerprint(installed.c_str(), digest, size) && size == info.size && digest == info.hash;
        known = m_installedPackages.emplace(key, same).first;
    }
    if (known->second) {
        return;
    }
    int64_t partial = 0;
    bool complete = false;
    // A link in temp/ counts as no file: the download replaces it.
    digest.clear();
    size = 0;
    if (GetTempFingerprint(dst, digest, size)) {
        complete = size == info.size && digest == info.hash;
        partial = int64_t(size);
    }
    // Many entries may share one package (with one digest): it is downloaded once, and every
    // entry installs from that one temp file, so the count and the bytes asked about are real.
    if (!complete && m_queuedPackages.insert(dst).second) {
        m_totalFilesToDownload += 1;
        const int64_t offset = partial > kResumeThreshold && uint64_t(partial) < info.size ? partial : 0;
        AddBytesUpTo(m_totalBytesToDownload, info.size - uint64_t(offset));
        AddToDownloadList(name, language, info);
        SetResumeOffset(name, language, offset);
    }
    // The install writes each package once, so it counts once however many names it holds.
    if (m_installPackages.insert(dst).second) {
        m_totalFilesToInstall += 1;
        AddBytesUpTo(m_totalBytesToInstall, info.size);
    }
    AddToInstallList(name, language, info);
}

void ResourceUpdate::PollCheck(float delta)
{
    UpdateProgress copy;
    bool progress = false;
    bool finished = false;
    {
        std::lock_guard<std::mutex> guard(m_checkLock);
        copy = m_progress;
        progress = m_checkProgress;
        m_checkProgress = false;
        finished = m_checkFinished;
    }
    if (progress) {
        // Reported from the copy, outside the lock, so a delegate may call back in; completion
        // follows on a later frame.
        Notify(copy);
        return;
    }
    if (!finished) {
        return;
    }
    retain();
    Scheduler()->unscheduleSelector(schedule_selector(ResourceUpdate::PollCheck), this);
    m_checkThread.join();
    SetStateAndNotify(kStateCheckFinished);
    release();
}

// ---- install worker ----

void ResourceUpdate::StartInstall()
{
    m_progress.state = kStateInstallStarted;
    SetStateAndNotify(kStateInstallStarted);
    ember::EMScheduler* scheduler = Scheduler();
    scheduler->unscheduleSelector(schedule_selector(ResourceUpdate::PollInstall), this);
    if (m_installThread.joinable()) {
        m_installThread.join();
    }
    {
        std::lock_guard<std::mutex> guard(m_installLock);
        m_installProgress = false;
        m_listProgress = false;
        m_installFinished = false;
        m_installFailed = false;
    }
    m_installThread = std::thread(&ResourceUpdate::InstallThread, this);
    scheduler->scheduleSelector(schedule_selector(ResourceUpdate::PollInstall), this, 0.0f, false);
}

void ResourceUpdate::InstallThread()
{
    int error = 0;
    const bool ok = InstallFiles(error);
    if (ok || IsDiskFullError(error)) {
        // The install is complete: the temp folder and its leftovers go before finished is set,
        // so the next run never meets a removal still under way. A disk too full to install them
        // gets that space back, and the next start fetches them again.
        RemoveTempFolder();
    }
    std::lock_guard<std::mutex> guard(m_installLock);
    m_installFailed = !ok;
    if (IsDiskFullError(error)) {
        m_diskFull = true;
    }
    m_installFinished = true;
}

bool ResourceUpdate::InstallFiles(int& error)
{
    bool updated = false;
    {
        std::lock_guard<std::mutex> guard(m_installLock);
        m_progress.state = kStateInstalling;
        if (!m_installList.empty()) {
            m_updated = true;
        }
        updated = m_updated;
    }
    // Every package is staged once, however many names it holds, moved out of temp/ (a rename, so
    // the install needs no room for a second copy); the list goes last, and then all of them switch
    // in one commit. Nothing to install writes nothing.
    const std::string root = Root();
    InstallCommit install(root);
    std::set<std::string> staged;
    for (const auto& name : m_installList) {
        for (const auto& language : name.second) {
            const EMResourceInfo& info = language.second;
            if (!staged.insert(info.package).second) {
                continue;
            }
            if (m_stopping.load()) {
                BW_LOG_ERROR("Install stopped before %s; nothing changed.", info.package.c_str());
                return false;
            }
            if (!install.StageMove(info.package, root, std::string(kTempFolder) + info.package)) {
                error = install.LastError();
                BW_LOG_ERROR("Install of %s failed.", info.package.c_str());
                return false;
            }
            std::lock_guard<std::mutex> guard(m_installLock);
            m_progress.filesInstalled += 1;
            AddBytesUpTo(m_progress.bytesInstalled, info.size);
            m_progress.currentInstall = GetInstalledFilePath(info);
            m_installProgress = true;
        }
    }
    if (updated) {
        {
            std::lock_guard<std::mutex> guard(m_installLock);
            m_progress.state = kStateReplacingList;
            m_listProgress = true;
        }
        // Only a list this run downloaded and read replaces the local one.
        if (m_listRead && !install.StageMove(kListName, root, std::string(kTempFolder) + kListName)) {
            error = install.LastError();
            return false;
        }
    }
    if (!install.Commit()) {
        error = install.LastError();
        return false;
    }
    return true;
}

void ResourceUpdate::RemoveTempFolder()
{
    // Never through a link: temp/ as a link loses the link only.
    updatepath::RemoveUnder(Root(), kTempName);
}

void ResourceUpdate::PollInstall(float delta)
{
    UpdateProgress copy;
    bool progress = false;
    bool list = false;
    bool finished = false;
    bool failed = false;
    {
        std::lock_guard<std::mutex> guard(m_installLock);
        copy = m_progress;
        progress = m_installProgress;
        list = !progress && m_listProgress;
        if (progress) {
            m_installProgress = false;
        } else if (list) {
            m_listProgress = false;
        }
        finished = m_installFinished;
        failed = m_installFailed;
    }
    // One report per frame: the files' progress first, then the list's step, then the end.
    if (progress) {
        if (m_delegate) {
            m_delegate->OnInstallProgress(copy.filesInstalled, copy.filesToInstall);
        }
        return;
    }
    if (list) {
        if (m_delegate) {
            m_delegate->OnStateChanged(kStateReplacingList);
        }
        return;
    }
    if (!finished) {
        return;
    }
    retain();
    Scheduler()->unscheduleSelector(schedule_selector(ResourceUpdate::PollInstall), this);
    m_installThread.join();
    // A failed install changed nothing in place; it is reported as a failed download, the one
    // failure the delegate knows after the check.
    SetStateAndNotify(failed ? kStateDownloadFailed : kStateFinished);
    release();
}
