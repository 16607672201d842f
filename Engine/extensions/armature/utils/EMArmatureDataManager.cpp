/*
 * Keeps armature, animation and texture definitions by name, and remembers which config file
 * brought in which names so that a file can be unloaded as a whole. A load first makes the file's
 * record, then passes the path to the data reader, which calls back into the add methods for each
 * definition it parses. Those methods note the name in the record and store the object under the
 * reader's add lock, which the loader thread shares. Unloading walks the record, empties the
 * registries and sprite-frame cache of its names, and finally lets the reader forget the path.
 */
#include "EMArmatureDataManager.h"

#include "EMDataReaderHelper.h"
#include "EMSpriteFrameCache.h"

#include <algorithm>

NS_EM_BEGIN
namespace extension {

namespace {
EMArmatureDataManager* s_manager = nullptr;
EMSpriteSheetLoader* s_sheetLoader = nullptr;

// One entry per name: the empty path's record gains a sheet on every asynchronous load and an
// armature on every empty one, so with duplicates it would grow for the whole run.
void recordOnce(std::vector<std::string>& list, const std::string& name)
{
    // A linear search keeps the names in the order of first adding, which a set would lose.
    if (std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}
} // namespace

EMSpriteSheetLoader* EMSpriteSheetLoader::sharedSpriteSheetLoader()
{
    if (!s_sheetLoader)
        s_sheetLoader = new EMSpriteSheetLoader();
    return s_sheetLoader;
}

void EMSpriteSheetLoader::purge()
{
    delete s_sheetLoader;
    s_sheetLoader = nullptr;
}

void EMSpriteSheetLoader::loadSheet(const char* plistPath, const char* imagePath)
{
    EMSpriteFrameCache::sharedSpriteFrameCache()->addFramesFromPlist(plistPath, imagePath);
}

EMArmatureDataManager* EMArmatureDataManager::sharedArmatureDataManager()
{
    if (!s_manager) {
        s_manager = new EMArmatureDataManager();
        // A manager whose init fails is released and the pointer cleared, so the caller gets null
        // and the next call tries again.
        if (!s_manager->init())
            EM_SAFE_RELEASE_NULL(s_manager);
    }
    return s_manager;
}

// The reader goes before the manager because its thread registers definitions here. Each shared
// pointer is cleared, so a later request makes a fresh object.
void EMArmatureDataManager::purge()
{
    EMSpriteSheetLoader::purge();
    EMDataReaderHelper::purge();
    EM_SAFE_RELEASE_NULL(s_manager);
}

EMArmatureDataManager::~EMArmatureDataManager()
{
    // Held through the whole teardown, so that an add or lookup on another thread cannot meet a
    // half-emptied registry.
    std::lock_guard<std::recursive_mutex> lock(EMDataReaderHelper::addLock());
    if (m_animationDatas)
        m_animationDatas->removeAllObjects();
    if (m_armatureDatas)
        m_armatureDatas->removeAllObjects();
    if (m_textureDatas)
        m_textureDatas->removeAllObjects();
    m_relativeDatas.clear();
    EM_SAFE_RELEASE_NULL(m_animationDatas);
    EM_SAFE_RELEASE_NULL(m_armatureDatas);
    EM_SAFE_RELEASE_NULL(m_textureDatas);
}

bool EMArmatureDataManager::init()
{
    m_armatureDatas = new EMDictionary();
    m_animationDatas = new EMDictionary();
    m_textureDatas = new EMDictionary();
    return true;
}

// Undoes a load by its record. An unknown path gets an empty record from getRelativeData, so the
// loops do nothing and the erase removes it again.
void EMArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath)
{
    {
        // The remove methods take this lock again for each name, which works only because the
        // mutex is recursive.
        std::lock_guard<std::recursive_mutex> lock(EMDataReaderHelper::addLock());
        RelativeData* data = getRelativeData(configFilePath);
        for (const std::string& name : data->armatures)
            removeArmatureData(name);
        for (const std::string& name : data->animations)
            removeAnimationData(name);
        for (const std::string& name : data->textures)
            removeTextureData(name);
        for (const std::string& sheet : data->sheets)
            EMSpriteFrameCache::sharedSpriteFrameCache()->removeFramesFromPlist(sheet.c_str());
        // Erased last: data points into this map entry, and the loops above read its lists.
        m_relativeDatas.erase(configFilePath);
    }
    // Once the reader has dropped the path, the same file can be loaded again; until then a
    // repeated load is skipped.
    EMDataReaderHelper::sharedDataReaderHelper()->removeConfigFile(configFilePath);
}

void EMArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath)
{
    addRelativeData(configFilePath);
    m_autoLoadSheets = true;
    EMDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
}

void EMArmatureDataManager::addArmatureFileInfoAsync(const std::string& configFilePath, EMObject* target,
                                                     ArmatureAsyncLoadCallback callback)
{
    // The path doubles as the key handed back to the callback.
    addArmatureFileInfoAsyncWithKey(configFilePath, configFilePath, target, callback);
}

void EMArmatureDataManager::addArmatureFileInfoAsyncWithKey(const std::string& configFilePath,
                                                            const std::string& key, EMObject* target,
                                                            ArmatureAsyncLoadCallback callback)
{
    addRelativeData(configFilePath);
    // Set before the call below, because the reader copies the flag into the request when it is
    // posted.
    m_autoLoadSheets = true;
    EMDataReaderHelper::sharedDataReaderHelper()->addDataFromFileAsync("", "", configFilePath, key, target,
                                                                       callback);
}

// Takes no lock itself: the add methods call it with the add lock held. Null data leaves the
// registry as it was.
void EMArmatureDataManager::store(EMDictionary* registry, const std::string& name, EMObject* data)
{
    if (!registry || !data)
        return;
    registry->setObject(data, name);
}

// The lock covers the search only. The pointer returned is borrowed, so a caller that keeps it
// beyond a possible removal must retain it.
EMObject* EMArmatureDataManager::lookup(EMDictionary* registry, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(EMDataReaderHelper::addLock());
    return registry ? registry->objectForKey(name) : nullptr;
}

void EMArmatureDataManager::remove(EMDictionary* registry, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(EMDataReaderHelper::addLock());
    if (registry)
        registry->removeObjectForKey(name);
}

// The name goes into the file's record in the same locked stretch as the store, so an unload on
// another thread sees both or neither. addAnimationData and addTextureData work the same way on
// their own registries.
void EMArmatureDataManager::addArmatureData(const std::string& name, EMArmatureData* data,
                                            const std::string& configFilePath)
{
    std::lock_guard<std::recursive_mutex> lock(EMDataReaderHelper::addLock());
    if (!m_armatureDatas)
        return;
    recordOnce(getRelativeData(configFilePath)->armatures, name);
    store(m_armatureDatas, name, data);
}

EMArmatureData* EMArmatureDataManager::getArmatureData(const std::string& name)
{
    // The cast relies on each registry receiving a single type, which the typed add methods
    // ensure.
    return static_cast<EMArmatureData*>(lookup(m_armatureDatas, name));
}

void EMArmatureDataManager::removeArmatureData(const std::string& name)
{
    remove(m_armatureDatas, name);
}

void EMArmatureDataManager::addAnimationData(const std::string& name, EMAnimationData* data,
                                             const std::string& configFilePath)
{
    std::lock_guard<std::recursive_mutex> lock(EMDataReaderHelper::addLock());
    if (!m_animationDatas)
        return;
    recordOnce(getRelativeData(configFilePath)->animations, name);
    store(m_animationDatas, name, data);
}

EMAnimationData* EMArmatureDataManager::getAnimationData(const std::string& name)
{
    return static_cast<EMAnimationData*>(lookup(m_animationDatas, name));
}

void EMArmatureDataManager::removeAnimationData(const std::string& name)
{
    remove(m_animationDatas, name);
}

void EMArmatureDataManager::addTextureData(const std::string& name, EMTextureData* data,
                                           const std::string& configFilePath)
{
    std::lock_guard<std::recursive_mutex> lock(EMDataReaderHelper::addLock());
    if (!m_textureDatas)
        return;
    recordOnce(getRelativeData(configFilePath)->textures, name);
    store(m_textureDatas, name, data);
}

EMTextureData* EMArmatureDataManager::getTextureData(const std::string& name)
{
    return static_cast<EMTextureData*>(lookup(m_textureDatas, name));
}

void EMArmatureDataManager::removeTextureData(const std::string& name)
{
    remove(m_textureDatas, name);
}

// Only the record needs the lock. The sheet is loaded after it is released, so the loader thread
// can go on registering definitions during the slow part.
void EMArmatureDataManager::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                                   const std::string& configFilePath)
{
    {
        std::lock_guard<std::recursive_mutex> lock(EMDataReaderHelper::addLock());
        recordOnce(getRelativeData(configFilePath)->sheets, plistPath);
    }
    EMSpriteSheetLoader::sharedSpriteSheetLoader()->loadSheet(plistPath.c_str(), imagePath.c_str());
}

void EMArmatureDataManager::addRelativeData(const std::string& configFilePath)
{
    std::lock_guard<std::recursive_mutex> lock(EMDataReaderHelper::addLock());
    // emplace leaves an existing record alone, so repeating a load does not lose the names already
    // noted.
    m_relativeDatas.emplace(configFilePath, RelativeData());
}

// The pointer stays good after the lock is released, since std::map does not move its entries when
// others are added or erased. It ends when removeArmatureFileInfo erases this path.
RelativeData* EMArmatureDataManager::getRelativeData(const std::string& configFilePath)
{
    std::lock_guard<std::recursive_mutex> lock(EMDataReaderHelper::addLock());
    return &m_relativeDatas[configFilePath];
}

} // namespace extension
NS_EM_END
