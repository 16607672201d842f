// Loads the effect armatures a map's battle needs (skill tracks, hits, buffs) in the background and
// unloads them again, keeping the textures of their sprite sheets alive in between: the map load
// asks for every effect name of the map and releases them when the map is left; the battle then
// creates the armatures by name. Completions are matched to requests by their key, the requested
// name. Main thread only: loads complete on the main thread.
#pragma once

#include <map>
#include <string>

#include "BWSingletonClass.h"
#include "EMArmatureDataManager.h"
#include "GlobalAsyncCallback.h"

namespace ember {
class EMTexture2D;
}

class EffectManager : public ember::brightwork::BWSingletonClass<EffectManager>, public AsyncCallbackDelegate
{
public:
    EffectManager();
    ~EffectManager() override;

    // A repeated request keeps the first requester's callback but loads again; a name the armature
    // reader already knows answers inside this call.
    void LoadEffect(const char* name, ember::EMObject* target, ember::extension::ArmatureAsyncLoadCallback callback);
    void ReleaseEffect(const char* name);
    // Effects asked for by a target that is going away keep loading but call nobody.
    void ForgetTarget(ember::EMObject* target);
    void ReleaseAll();
    void OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets, float progress) override;

    // Each image's texture is retained once, whatever number of effects name it.
    void AddTexture(const std::string& image);
    bool HasTexture(const std::string& image) const;
    void ReleaseTexture(const std::string& image);

    bool HasEffect(const std::string& name) const { return m_effects.count(name) != 0; }
    // The sheets the effect's load added; null for a name not requested.
    const ArmatureSheetList* GetEffectSheets(const std::string& name) const;
    size_t GetEffectCount() const { return m_effects.size(); }
    size_t GetTextureCount() const { return m_textures.size(); }

private:
    struct EffectEntry
    {
        std::string name;
        // Not retained: the requesters outlive their effects.
        ember::EMObject* target = nullptr;
        ember::extension::ArmatureAsyncLoadCallback callback = nullptr;
        ArmatureSheetList sheets;
    };

    // The armature file, its sprite frames and its textures; the entry itself stays.
    void UnloadEffect(const EffectEntry& entry);

    std::map<std::string, EffectEntry> m_effects;
    std::map<std::string, ember::EMTexture2D*> m_textures;
    GlobalAsyncCallback* m_loadCallback = nullptr;
};
