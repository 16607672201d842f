/*
 * Owns the configuration tables and drives their loading. GetConfig creates a table, has its files
 * counted, makes this object its delegate and stores it under its type name. Create requests the
 * tables in a fixed order and then loads the start-up ones synchronously; the full load later goes
 * over every stored table. Tables report each file back through the delegate methods, which keep
 * the counters behind the progress display. Flags make a repeated load request return at once.
 */
#include "BaseDataConfig.h"
#include "BattleReportConfig.h"
#include "CharacterNameConfig.h"
#include "ClientDebugConfig.h"
#include "CopyConfig.h"
#include "EquipConfig.h"
#include "EquipEnchantConfig.h"
#include "ExpeditionCopyConfig.h"
#include "GameConfig.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "LevelExpConfig.h"
#include "MapConfig.h"
#include "NewbieGuideConfig.h"
#include "NgDlgConfig.h"
#include "NpcConfig.h"
#include "PendingConfigs.h"
#include "RuneConfig.h"
#include "ServerConfig.h"
#include "SkillConfig.h"
#include "TalentConfig.h"
#include "TalentPriceConfig.h"
#include "TaskConfig.h"
#include "VipConfig.h"
#include "WorldConfig.h"

GameConfig::~GameConfig()
{
    for (auto& entry : m_tables) {
        IConfig* table = entry.second;
        if (!table) {
            continue;
        }
        // The table is emptied and detached before release(), because the pointer must not be used
        // after its reference is given up.
        table->Clear();
        table->ClearRegisteredFiles();
        table->ClearLoadedFiles();
        // Reads still queued hold the table's callback, not the table.
        table->SetConfigFileDelegate(nullptr);
        table->release();
    }
    m_tables.clear();
    // This list repeats pointers from m_tables without a reference of its own, so there is nothing
    // more to release.
    m_startTables.clear();
    m_totalFileCount = 0;
}

bool GameConfig::RegisterConfig(IConfig* table)
{
    if (!table) {
        return false;
    }
    table->_RegisterConfigFiles();
    // Read after the registration above, which gives the table its files; the sum is the total
    // that progress is measured against.
    m_totalFileCount += table->GetConfigFileCount();
    return true;
}

bool GameConfig::AddToLoadList(IConfig* table)
{
    if (!table) {
        return false;
    }
    // Only start-up tables enter this list, in order of creation, but every table gets the
    // delegate.
    if (table->IsLoadAtStart()) {
        m_startTables.push_back(table);
    }
    table->SetConfigFileDelegate(this);
    return true;
}

bool GameConfig::Insert(const std::string& key, IConfig* table)
{
    if (!table) {
        return false;
    }
    // GetConfig comes here only after its search for the key found nothing, so this adds a new
    // entry.
    m_tables[key] = table;
    return true;
}

bool GameConfig::Create()
{
    if (m_created) {
        return true;
    }
    // The fixed creation order; the start-up tables load in it.
    if (!GetConfig<LanguageConfig>() || !GetConfig<ClientDebugConfig>() || !GetConfig<CharacterNameConfig>() ||
        !GetConfig<HeroConfig>() || !GetConfig<LevelExpConfig>() || !GetConfig<SkillConfig>() ||
        !GetConfig<ServerConfig>() || !GetConfig<BaseDataConfig>() || !GetConfig<MapConfig>() ||
        !GetConfig<EquipConfig>() || !GetConfig<GoodsConfig>() || !GetConfig<EquipEnchantConfig>() ||
        !GetConfig<BattleReportConfig>() || !GetConfig<CopyConfig>() || !GetConfig<TaskConfig>() ||
        !GetConfig<RuneConfig>() || !GetConfig<TalentConfig>() || !GetConfig<NpcConfig>() ||
        !GetConfig<NewbieGuideConfig>() || !GetConfig<WorldConfig>() || !GetConfig<VipConfig>() ||
        !GetConfig<NgDlgConfig>() || !GetConfig<TalentPriceConfig>() || !GetConfig<ExpeditionCopyConfig>()) {
        return false;
    }
    // Set only by a successful load. After a failure, another call finds the tables already
    // created and goes on to try the load again.
    m_created = LoadStartConfigs();
    return m_created;
}

bool GameConfig::LoadStartConfigs()
{
    if (m_startLoaded) {
        return true;
    }
    for (IConfig* table : m_startTables) {
        if (!table->LoadSync()) {
            // Nothing half-loaded survives a failed start.
            ClearAllConfigs();
            m_startLoaded = false;
            return false;
        }
    }
    m_startLoaded = true;
    return true;
}

bool GameConfig::LoadAllSync()
{
    if (m_allLoadRequested) {
        return true;
    }
    // Goes in key order, that is by type name, not in the order of creation. The flag is raised
    // only after the last table, so a failed load can be requested again.
    for (auto& entry : m_tables) {
        if (!entry.second || !entry.second->LoadSync()) {
            ClearAllConfigs();
            m_allLoadRequested = false;
            return false;
        }
    }
    m_allLoadRequested = true;
    return true;
}

void GameConfig::LoadAllAsync()
{
    if (m_allLoadRequested) {
        return;
    }
    // The flag and the counters are set before the first table starts, so even a report arriving
    // during the loop is counted from 0.
    m_allLoadRequested = true;
    m_loadedFileCount = 0;
    m_failedFileCount = 0;
    for (auto& entry : m_tables) {
        if (!entry.second) {
            ClearAllConfigs();
            return;
        }
        entry.second->LoadAsync();
    }
}

void GameConfig::ReloadAllAsync()
{
    // Must be lowered first: LoadAllAsync does nothing while it is set.
    m_allLoadRequested = false;
    ClearAllConfigs();
    LoadAllAsync();
}

void GameConfig::ClearAllConfigs()
{
    // Only the data goes; the tables stay stored, so table pointers handed out by GetConfig remain
    // valid.
    for (auto& entry : m_tables) {
        if (entry.second) {
            entry.second->Clear();
        }
    }
}

void GameConfig::OnConfigFileLoaded(int tableLoadedCount, int tableRegisteredCount)
{
    // Progress runs over the files of all tables, so the per-table counts passed in are not used.
    // With 40 files registered, the third report passes on 3 and 40.
    ++m_loadedFileCount;
    if (m_delegate) {
        m_delegate->OnConfigLoadProgress(m_loadedFileCount, m_totalFileCount);
    }
}

// Nothing to do here, as progress is counted file by file.
void GameConfig::OnConfigLoadFinished() {}

void GameConfig::OnConfigFileFailed(const char* path)
{
    // The delegate is not told of a failure; whoever follows the load has to ask
    // GetFailedFileCount.
    ++m_failedFileCount;
}
