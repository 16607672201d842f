// The process-wide registry of armature, animation and texture definitions by name, and the entry point
// that loads and unloads animation export files with their sprite sheets. Main thread; the armature
// loader thread registers definitions and reads the flag under the data reader's add lock.
#pragma once

#include "EMDatas.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

NS_EM_BEGIN
namespace extension {

// Sprite sheets a load added: pairs of sheet ".plist" path and image path.
typedef std::vector<std::pair<std::string, std::string>> ArmatureSheetList;
typedef void (EMObject::*ArmatureAsyncLoadCallback)(const char* configFilePath, const char* key,
                                                   const ArmatureSheetList& sheets, float progress);
#define armature_async_selector(_SELECTOR) static_cast<ember::extension::ArmatureAsyncLoadCallback>(&_SELECTOR)

// What one config file registered, in the order of first adding, each name once.
struct RelativeData
{
    std::vector<std::string> sheets;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

// Loads sprite sheets into the sprite-frame cache for the manager.
class EMSpriteSheetLoader
{
public:
    static EMSpriteSheetLoader* sharedSpriteSheetLoader();
    static void purge();
    void loadSheet(const char* plistPath, const char* imagePath);
};

class EMArmatureDataManager : public EMObject
{
public:
    static EMArmatureDataManager* sharedArmatureDataManager();
    static void purge();

    ~EMArmatureDataManager() override;
    virtual bool init();
    virtual void removeArmatureFileInfo(const std::string& configFilePath);

    void addArmatureFileInfo(const std::string& configFilePath);
    void addArmatureFileInfoAsync(const std::string& configFilePath, EMObject* target,
                                  ArmatureAsyncLoadCallback callback);
    void addArmatureFileInfoAsyncWithKey(const std::string& configFilePath, const std::string& key,
                                         EMObject* target, ArmatureAsyncLoadCallback callback);

    void addArmatureData(const std::string& name, EMArmatureData* data, const std::string& configFilePath = "");
    EMArmatureData* getArmatureData(const std::string& name);
    void removeArmatureData(const std::string& name);
    void addAnimationData(const std::string& name, EMAnimationData* data, const std::string& configFilePath = "");
    EMAnimationData* getAnimationData(const std::string& name);
    void removeAnimationData(const std::string& name);
    void addTextureData(const std::string& name, EMTextureData* data, const std::string& configFilePath = "");
    EMTextureData* getTextureData(const std::string& name);
    void removeTextureData(const std::string& name);

    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath,
                                const std::string& configFilePath = "");

    bool getAutoLoadSheets() const { return m_autoLoadSheets; }
    void addRelativeData(const std::string& configFilePath);
    // Never null: a missing record is created empty.
    RelativeData* getRelativeData(const std::string& configFilePath);

private:
    void store(EMDictionary* registry, const std::string& name, EMObject* data);
    EMObject* lookup(EMDictionary* registry, const std::string& name);
    void remove(EMDictionary* registry, const std::string& name);

    EMDictionary* m_armatureDatas = nullptr;
    EMDictionary* m_animationDatas = nullptr;
    EMDictionary* m_textureDatas = nullptr;
    bool m_autoLoadSheets = false;
    std::map<std::string, RelativeData> m_relativeDatas;
};

} // namespace extension
NS_EM_END
