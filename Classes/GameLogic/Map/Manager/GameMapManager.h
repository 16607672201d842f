// The world's way to the map: the one map scene, conversions between map points and cells (from the
// scene's map data), the free-cell search, the z order of what stands on the map, the portal effects
// of the current map, the armature files the map loaded in the background (so that a map change can
// release them), and the map's loading step. GameMain's per-frame update calls Update.
// Until a scene exists every conversion gives zero results; SetMapGeometry stands in for a map
// without a scene (the character tests and benchmarks walk on it) and is ignored once one exists.
// Main thread only: background loads complete on the main thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "BWSingletonClass.h"
#include "EMGeometry.h"
#include "GlobalAsyncCallback.h"
#include "MapCell.h"
#include "MapScene.h"

class PortalEffect;

class GameMapManager : public ember::brightwork::BWSingletonClass<GameMapManager>, public AsyncCallbackDelegate
{
public:
    GameMapManager();
    ~GameMapManager() override;

    // Made on the first call and retained; null when it cannot be made (tried again next call).
    MapScene* GetMapScene();
    bool HasMapScene() const { return m_mapScene != nullptr; }

    MapCell PointToCell(const ember::EMCoord& point) const;
    ember::EMCoord CellToPoint(const MapCell& cell) const;
    // The map height minus y (truncated toward zero): lower on the map draws in front.
    int GetZOrder(const ember::EMCoord& point) const;
    void FindFreeCell(MapCell& cell, int direction) const;
    // Between the centres of the first and the last cell in each axis.
    void ClampToMap(ember::EMCoord& point) const;
    // x and y each move by -1, 0 or +1 (seeded with the time in whole seconds), then to a free cell.
    void PickCellNear(MapCell& cell) const;

    // Null for id 0; the list holds the effect's one reference.
    PortalEffect* CreatePortalEffect(unsigned int portalId);
    void RemoveAllPortals();
    const std::vector<PortalEffect*>& GetPortalEffects() const { return m_portalEffects; }

    // One background load per name; the completion records the sheets the load added.
    void LoadArmatureAsync(const std::string& fileName);
    void OnArmatureLoaded(const char* path, const char* key, const ArmatureSheetList& sheets, float progress) override;
    bool IsArmatureLoaded(const std::string& fileName) const;
    bool IsArmatureRequested(const std::string& fileName) const { return m_mapArmatures.count(fileName) != 0; }
    void ReleaseResources();

    void SetLoadingStep(int step) { m_loadingStep = step; }
    void ClearLoadingStep() { m_loadingStep = 0; }
    // The loading scene's name for ClearLoadingStep.
    void ResetLoadingStep() { ClearLoadingStep(); }
    int GetLoadingStep() const { return m_loadingStep; }
    int GetRemainingLoad() const { return 100 - m_loadingStep; }

    // Portal effects in list order, then the scene's per-frame map update.
    void Update(float dt);

    unsigned int GetShownMapId() const { return m_shownMapId; }
    void SetShownMapId(unsigned int mapId) { m_shownMapId = mapId; }
    // A map without a scene: its size in points and its cell size; a cell size of 0 removes it.
    void SetMapGeometry(unsigned int mapWidth, unsigned int mapHeight, unsigned int cellWidth, unsigned int cellHeight);

private:
    struct Geometry
    {
        unsigned int mapWidth = 0;
        unsigned int mapHeight = 0;
        unsigned int cellWidth = 0;
        unsigned int cellHeight = 0;
        unsigned int columns = 0;
        unsigned int rows = 0;
    };
    // The scene's map data when there is a scene, else the stand-in geometry; false when neither
    // has a cell size.
    bool ReadGeometry(Geometry& out) const;

    MapScene* m_mapScene = nullptr;
    std::vector<PortalEffect*> m_portalEffects;
    std::map<std::string, ArmatureSheetList> m_mapArmatures;
    GlobalAsyncCallback* m_asyncCallback = nullptr;
    int m_loadingStep = 0;
    unsigned int m_shownMapId = 0;
    Geometry m_standIn;
};
