// The world side of a map load and the taps on the map. A finished map load places the portals and
// the characters on the character layer, puts the leading actor on the entry cell, releases the
// previous map's armatures, effects and sounds, loads the new map's in the background and reports
// the progress ("on_loading_percentage_changed"), ending with "on_map_load_success". A tap walks the
// leading actor to the free cell under it (with the click marker); a held finger is followed every
// frame (without it). Held by value by the map scene, which forwards the touch phases of its
// interactive layer. Main thread only: the background loads complete on the main thread.
#pragma once

#include <string>
#include <vector>

#include "EMArmatureDataManager.h"
#include "EMGeometry.h"
#include "EMObject.h"

class BaseMapScene;
struct MapData;
namespace ember {
class EMNode;
}

class MapEvent : public ember::EMObject
{
public:
    typedef std::vector<std::string> NameList;

    static constexpr int kRankEntranceTag = 5999;

    MapEvent() = default;
    // Loads still queued in the managers no longer name this object as their target.
    ~MapEvent() override;
    MapEvent(const MapEvent&) = delete;
    MapEvent& operator=(const MapEvent&) = delete;

    virtual void OnMapLoaded(BaseMapScene* scene);
    virtual void OnMapDataRead(const MapData* data, BaseMapScene* scene) {}
    virtual void OnTouchBegan(const ember::EMCoord& point, ember::EMNode* layer);
    virtual void OnTouchMoved(const ember::EMCoord& point, ember::EMNode* layer);
    virtual void OnTouchEnded(const ember::EMCoord& point, ember::EMNode* layer);
    virtual void OnTouchCancelled(const ember::EMCoord& point, ember::EMNode* layer);

    void OnMapLoadFailed(int mapId, const char* file);
    void Update(float dt);
    void SetLoadingStep(int step);
    void MoveLeadingActorTo(const ember::EMCoord& mapPoint);

    // The background loads' completions.
    void OnCharacterLoaded(const char* path, const char* key, const ember::extension::ArmatureSheetList& sheets,
                           float progress);
    void OnEffectLoaded(const char* path, const char* key, const ember::extension::ArmatureSheetList& sheets,
                        float progress);

    // Map loads begun and map data that failed, for the scene's own tests.
    int GetLoadedCount() const { return m_loaded; }
    int GetFailedCount() const { return m_failed; }
    const NameList& GetLoadCharacters() const { return m_loadCharacters; }
    const NameList& GetLoadEffects() const { return m_loadEffects; }
    const NameList& GetLoadSounds() const { return m_loadSounds; }
    const NameList& GetLoadedCharacters() const { return m_loadedCharacters; }
    const NameList& GetLoadedEffects() const { return m_loadedEffects; }
    int GetLoadBudget() const { return m_loadBudget; }
    bool IsClickMarker() const { return m_clickMarker; }
    ember::EMNode* GetPressedLayer() const { return m_pressedLayer; }

private:
    void PlacePortals(BaseMapScene* scene);
    void PlaceCharacters(BaseMapScene* scene, bool waveChange);
    void LoadResources(BaseMapScene* scene, bool waveChange);
    void ReleaseLists(bool all);
    void ReportProgress();
    void FinishLoad();
    void Release(const ember::EMCoord& point, ember::EMNode* layer);

    NameList m_releaseCharacters;
    NameList m_releaseEffects;
    NameList m_releaseSounds;
    NameList m_loadCharacters;
    NameList m_loadEffects;
    NameList m_loadSounds;
    NameList m_loadedCharacters;
    NameList m_loadedEffects;
    ember::EMNode* m_pressedLayer = nullptr; // not retained: the scene's own layer
    ember::EMCoord m_pressedPoint;
    bool m_clickMarker = false;
    bool m_loading = false;
    int m_loadBudget = 0;
    int m_loaded = 0;
    int m_failed = 0;
};
