#include "DynamicData.h"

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

std::string DynamicData::DatabasePath() const
{
    // The writable root already ends with its separator.
    EMPlatformFileProtocol* files = EMFileUtils::sharedFileUtils();
    return files->getWritableRootPath() + "bramble";
}

BWSQLiteDatabase* DynamicData::OpenDatabase()
{
    std::string path = DatabasePath();
    // Without a writable root the name alone would open a file in the working directory.
    if (path == "bramble") {
        return nullptr;
    }
    if (!m_database) {
        m_database = new BWSQLiteDatabase();
    }
    if (!m_database->IsOpen() && !m_database->Open(path.c_str())) {
        m_database->Close();
        EM_SAFE_DELETE(m_database);
        return nullptr;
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
    if (path != "bramble" && files->isFileExist(path.c_str())) {
        files->removePath(path.c_str());
    }
}
