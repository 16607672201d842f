#include "DynamicData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BWLog.h"
#include "EMFileUtils.h"

using ember::EMFileUtils;
using ember::EMPlatformFileProtocol;
using ember::brightwork::BWSQLiteDatabase;

DynamicData::~DynamicData()
{
    DeleteAllData();
    if (m_database) {
        m_database->Close();
        EM_SAFE_DELETE(m_database);
    }
}

bool DynamicData::InitData(IData* data)
{
    return data && data->Init();
}

void DynamicData::UpdateAll(float dt)
{
    for (auto& entry : m_dataObjects) {
        entry.second->Update(dt);
    }
}

void DynamicData::ClearAllData()
{
    for (auto& entry : m_dataObjects) {
        entry.second->_Clear();
    }
}

void DynamicData::DeleteAllData()
{
    for (auto& entry : m_dataObjects) {
        delete entry.second;
    }
    m_dataObjects.clear();
}

namespace {

const char* const kDatabaseName = "bramble";
// SQLite's companions of the file, which belong with it. The file itself is last: once it stands
// in the data folder the move is over, so a stop before that finds the old store whole again.
const char* const kDatabaseCompanions[] = {"-journal", "-wal", "-shm", ""};

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A plain file of its own: a link (which may point anywhere) or anything else is not the store.
bool IsPlainFile(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Copies `from` (never through a link) to "<to>.moving", made durable, and renames it to `to`: the
// move across file systems, where a rename cannot go. False with errno set; nothing half-written
// stays under `to`.
bool CopyInto(const std::string& from, const std::string& to)
{
    const std::string part = to + ".moving";
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    ::unlink(part.c_str());
    const int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    const int error = errno;
    ok = ok && ::fsync(out) == 0;
    if (out >= 0) {
        ok = ::close(out) == 0 && ok;
    }
    ::close(in);
    ok = ok && ::rename(part.c_str(), to.c_str()) == 0;
    if (!ok) {
        const int last = errno ? errno : error;
        ::unlink(part.c_str());
        errno = last;
    }
    return ok;
}

} // namespace

std::string DynamicData::DatabasePath() const
{
    // The account and the settings are the player's data, not a cache: they live in the data
    // folder, which clearing caches leaves alone. The folder ends with its separator.
    return EMFileUtils::sharedFileUtils()->getWritablePath() + kDatabaseName;
}

std::string DynamicData::MoveOldDatabase(const std::string& path) const
{
    // Earlier versions kept the store in the resource cache: it moves once, when the data folder
    // has none yet.
    EMPlatformFileProtocol* files = EMFileUtils::sharedFileUtils();
    const std::string root = files->getWritableRootPath();
    const std::string old = root + kDatabaseName;
    if (root.empty() || Exists(path) || !Exists(old)) {
        return path;
    }
    // A link in the old place is never followed (its target may lie anywhere): a new store is made
    // in the data folder and the link is left as it is.
    for (const char* companion : kDatabaseCompanions) {
        const std::string from = old + companion;
        if (Exists(from) && !IsPlainFile(from)) {
            BW_LOG_ERROR("DynamicData: %s is no plain file; the old store is not moved.", from.c_str());
            return path;
        }
    }
    for (const char* companion : kDatabaseCompanions) {
        const std::string from = old + companion;
        const std::string to = path + companion;
        if (!Exists(from)) {
            // A companion the old store has not must not be taken for its own.
            ::unlink(to.c_str());
            continue;
        }
        if (std::rename(from.c_str(), to.c_str()) == 0) {
            continue;
        }
        // Another file system (the caches folder on its own disk): a copy made whole, then the
        // old file goes.
        const bool copied = errno == EXDEV && CopyInto(from, to);
        if (!copied) {
            BW_LOG_ERROR("DynamicData: cannot move %s (%s); the store is opened where it is.", from.c_str(),
                         std::strerror(errno));
            // Companions moved ahead of it go back beside it, so the store opens whole.
            for (const char* back : kDatabaseCompanions) {
                if (back == companion) {
                    break;
                }
                const std::string moved = path + back;
                if (Exists(moved) && std::rename(moved.c_str(), (old + back).c_str()) != 0 &&
                    CopyInto(moved, old + back)) {
                    ::unlink(moved.c_str());
                }
            }
            return old;
        }
        ::unlink(from.c_str());
    }
    BW_LOG_INFO("DynamicData: the account store moved to %s.", path.c_str());
    return path;
}

BWSQLiteDatabase* DynamicData::OpenDatabase()
{
    std::string path = DatabasePath();
    // Without a data folder the name alone would open a file in the working directory.
    if (path == kDatabaseName) {
        return nullptr;
    }
    if (!m_database || !m_database->IsOpen()) {
        path = MoveOldDatabase(path);
    } else {
        path = m_databasePath;
    }
    if (!m_database) {
        m_database = new BWSQLiteDatabase();
    }
    if (!m_database->IsOpen()) {
        if (!m_database->Open(path.c_str())) {
            m_database->Close();
            EM_SAFE_DELETE(m_database);
            return nullptr;
        }
        m_databasePath = path;
        // A commit appends to the write-ahead log without waiting for the disk, which a busy disk
        // makes a frame-long stall on this thread; the file stays whole on a power loss, which may
        // take back only the last commits. On a damaged file this fails (logged) and the caller's
        // statements find the damage.
        m_database->DirectStatement("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    }
    return m_database;
}

void DynamicData::CloseDatabase()
{
    if (m_database) {
        m_database->Close();
    }
}

void DynamicData::DeleteDatabase()
{
    CloseDatabase();
    EMPlatformFileProtocol* files = EMFileUtils::sharedFileUtils();
    // The store that was open, wherever it lay; else the data folder's.
    std::string path = m_databasePath.empty() ? DatabasePath() : m_databasePath;
    if (path == kDatabaseName) {
        return;
    }
    // The log and its index go with the file: a log left behind would be replayed into the next
    // file of the name.
    for (const char* companion : kDatabaseCompanions) {
        const std::string part = path + companion;
        if (files->isFileExist(part.c_str())) {
            files->removePath(part.c_str());
        }
    }
}
