#include "DynamicData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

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
// SQLite's companions of the file, which belong with it.
const char* const kDatabaseCompanions[] = {"", "-journal", "-wal", "-shm"};

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

std::string DynamicData::DatabasePath() const
{
    // The account and the settings are the player's data, not a cache: they live in the data
    // folder, which clearing caches leaves alone. The folder ends with its separator.
    return EMFileUtils::sharedFileUtils()->getWritablePath() + kDatabaseName;
}

void DynamicData::MoveOldDatabase(const std::string& path) const
{
    // Earlier versions kept the store in the resource cache: it moves once, when the data folder
    // has none yet.
    EMPlatformFileProtocol* files = EMFileUtils::sharedFileUtils();
    const std::string root = files->getWritableRootPath();
    if (root.empty() || Exists(path) || !Exists(root + kDatabaseName)) {
        return;
    }
    for (const char* companion : kDatabaseCompanions) {
        const std::string from = root + kDatabaseName + companion;
        if (Exists(from) && std::rename(from.c_str(), (path + companion).c_str()) != 0) {
            // Another file system: the store stays where it is and is opened from there.
            BW_LOG_ERROR("DynamicData: cannot move %s (%s).", from.c_str(), std::strerror(errno));
            return;
        }
    }
    BW_LOG_INFO("DynamicData: the account store moved to %s.", path.c_str());
}

BWSQLiteDatabase* DynamicData::OpenDatabase()
{
    std::string path = DatabasePath();
    // Without a data folder the name alone would open a file in the working directory.
    if (path == kDatabaseName) {
        return nullptr;
    }
    if (!m_database || !m_database->IsOpen()) {
        MoveOldDatabase(path);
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
    std::string path = DatabasePath();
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
