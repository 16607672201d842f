// The one registry of configuration tables: creates each table on first request and keeps it for
// the life of the process, loads the four start-up tables while the game starts, and (re)loads
// every table asynchronously while the loading screen follows the progress (files loaded out of
// files registered). Main thread only.
#pragma once

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "BWSingletonClass.h"
#include "IConfig.h"

class GameConfigDelegate
{
public:
    virtual void OnConfigLoadProgress(int loaded, int total) = 0;

protected:
    ~GameConfigDelegate() = default;
};

class GameConfig : public ember::brightwork::BWSingletonClass<GameConfig>, public ConfigFileDelegate
{
public:
    GameConfig() = default;
    ~GameConfig() override;
    GameConfig(const GameConfig&) = delete;
    GameConfig& operator=(const GameConfig&) = delete;

    // The table of class T, created and registered on first request.
    template <typename T>
    T* GetConfig();

    void SetDelegate(GameConfigDelegate* delegate) { m_delegate = delegate; }
    bool Create();
    bool IsCreated() const { return m_created; }
    bool LoadStartConfigs();
    bool LoadAllSync();
    void LoadAllAsync();
    void ReloadAllAsync();
    void ClearAllConfigs();
    bool RegisterConfig(IConfig* table);
    bool AddToLoadList(IConfig* table);

    void OnConfigFileLoaded(int tableLoadedCount, int tableRegisteredCount) override;
    void OnConfigLoadFinished() override;
    void OnConfigFileFailed(const char* path) override;

    int GetTotalFileCount() const { return m_totalFileCount; }
    int GetLoadedFileCount() const { return m_loadedFileCount; }
    // Files of the current asynchronous load that failed or came without data and so will never
    // count: while this is above 0, the loaded count cannot reach the total.
    int GetFailedFileCount() const { return m_failedFileCount; }
    size_t GetConfigCount() const { return m_tables.size(); }

private:
    // Takes the table (its creation reference) under the key; false for a null table.
    bool Insert(const std::string& key, IConfig* table);

    std::map<std::string, IConfig*> m_tables;
    std::vector<IConfig*> m_startTables;
    GameConfigDelegate* m_delegate = nullptr;
    bool m_created = false;
    bool m_allLoadRequested = false;
    bool m_startLoaded = false;
    int m_totalFileCount = 0;
    int m_loadedFileCount = 0;
    int m_failedFileCount = 0;
};

template <typename T>
T* GameConfig::GetConfig()
{
    // The key is the class's run-time type name: one fixed text per class.
    const char* name = typeid(T).name();
    if (!name || name[0] == '\0') {
        return nullptr;
    }
    std::string key(name);
    auto found = m_tables.find(key);
    if (found != m_tables.end()) {
        return dynamic_cast<T*>(found->second);
    }
    T* table = new T();
    RegisterConfig(table);
    AddToLoadList(table);
    Insert(key, table);
    return table;
}
