// The one registry of player-data objects: creates each on first request and keeps it until the
// game ends, updates all of them every frame, clears all of them on a reconnect or a return to the
// entrance scene, and owns the local database ("bramble" in the data folder). Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <typeinfo>

#include "BWSQLiteDatabase.h"
#include "BWSingletonClass.h"
#include "IData.h"

class DynamicData : public ember::brightwork::BWSingletonClass<DynamicData>
{
public:
    DynamicData() = default;
    ~DynamicData() override;
    DynamicData(const DynamicData&) = delete;
    DynamicData& operator=(const DynamicData&) = delete;

    // The object of class T, created on first request; null when its Init() fails (the next
    // request tries again with a new object).
    template <typename T>
    T* GetData();

    bool InitData(IData* data);
    void UpdateAll(float dt);
    void ClearAllData();
    void DeleteAllData();

    // The open local database, opened (and created) first when needed; null on failure.
    ember::brightwork::BWSQLiteDatabase* OpenDatabase();
    void CloseDatabase();
    void DeleteDatabase();

    size_t GetDataCount() const { return m_dataObjects.size(); }

    // While refused, the class's object cannot be had (as when its Init fails): the callers' paths
    // for a missing data object. The stored object, if any, stays for when the refusal ends.
    template <typename T>
    void SetRefused(bool refused)
    {
        const char* name = typeid(T).name();
        if (refused) {
            m_refused.insert(name);
        } else {
            m_refused.erase(name);
        }
    }

private:
    std::string DatabasePath() const;
    // Moves a store an earlier version kept in the resource cache to `path`; the path to open: the
    // new one, or the old one where it could not move (it is opened where it now is).
    std::string MoveOldDatabase(const std::string& path) const;

    std::map<std::string, IData*> m_dataObjects;
    std::set<std::string> m_refused;
    ember::brightwork::BWSQLiteDatabase* m_database = nullptr;
    // Where the open store lies (DeleteDatabase removes that one).
    std::string m_databasePath;
};

template <typename T>
T* DynamicData::GetData()
{
    const char* name = typeid(T).name();
    if (!name || name[0] == '\0') {
        return nullptr;
    }
    std::string key(name);
    if (m_refused.count(key) != 0) {
        return nullptr;
    }
    auto found = m_dataObjects.find(key);
    if (found != m_dataObjects.end()) {
        return dynamic_cast<T*>(found->second);
    }
    T* data = new T();
    if (!InitData(data)) {
        delete data;
        return nullptr;
    }
    m_dataObjects[key] = data;
    return data;
}
