// The scene of a map: it reads the map's data file (JSON: pixel size, cell grid, up to three tiled
// picture layers with parallax ratios, a mask value per cell), builds six map layers in a colour
// layer that scrolls, scales the map to the UI's height, keeps the last parsed files in a small
// cache, converts between map points and cells, finds a free cell, focuses the view on a point,
// and loads and unloads the armature files that map objects use. Main thread only; the file and
// armature loads complete on the main thread.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BaseScene.h"
#include "BWBundle.h"
#include "GlobalAsyncCallback.h"
#include "MapEvent.h"
#include "MapGridLayer.h"
#include "MapInteractiveLayer.h"
#include "MapLayers.h"

namespace ember { namespace extension { class EMArmature; } }

struct MapLayerData
{
    int cn = 0;
    int rn = 0;
    int sc = 0;
    int ec = 0;
    int sr = 0;
    int er = 0;
    float rx = 1.0f;
    float ry = 1.0f;
    std::string k;
};

struct MapData
{
    uint32_t MapW = 0;
    uint32_t MapH = 0;
    uint32_t CellW = 0;
    uint32_t CellH = 0;
    uint32_t CellX = 0;
    uint32_t CellY = 0;
    uint32_t PuzzleW = 0;
    uint32_t PuzzleH = 0;
    std::string Fmt;
    std::string Prefix;
    std::array<MapLayerData, 3> layers;
    std::vector<int32_t> masks;

    void Clear() { *this = MapData(); }
};

class BaseMapScene : public BaseScene
{
public:
    static constexpr int kLayerCount = 6;
    static constexpr int kTileLayers = 3;
    // A grid of more cells than this is past any map the game draws: a file asking for one is
    // refused rather than have its grid allocated.
    static constexpr uint32_t kMaxCells = 1u << 22;

    BaseMapScene();
    ~BaseMapScene() override;

    bool init() override;
    void InitSceneType() override { m_sceneType = kSceneMap; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void visit() override;

    virtual void AttachUI();
    virtual void PrepareOverlays() {}
    virtual void OpenMapScreens() {}
    virtual void OnEnterFinished() {}
    virtual void OnMapSizeChanged(const ember::EMExtent& size) {}
    virtual void RemoveArmature(ember::extension::EMArmature*& armature);
    virtual void UnloadArmatureFile(const char* file);
    virtual void OnExitStarted() {}
    virtual void UnloadAllArmatureFiles();
    virtual void CreateLayers();
    virtual void OnArmatureFileReady(const char* file, const ArmatureSheetList& sheets, float value) {}

    void EnterMap(ember::brightwork::BWBundle* bundle);
    void SetMapBundle(ember::brightwork::BWBundle* bundle);
    void SetLoadingStep(int step);

    ParallaxObject* GetLayer(int index) const;
    int GetMapType() const { return m_mapType; }
    int GetMapId() const { return m_mapId; }
    uint32_t GetMapWidth() const { return m_mapData.MapW; }
    uint32_t GetMapHeight() const { return m_mapData.MapH; }
    float GetMapScale() const { return m_mapScale; }
    const MapCell& GetEnterCell() const { return m_enterCell; }
    const MapData& GetMapData() const { return m_mapData; }
    const std::string& GetCurrentMapFile() const { return m_currentMapFile; }
    MapEvent& GetMapEvent() { return m_mapEvent; }
    size_t GetCacheSize() const { return m_mapDataCache.size(); }
    bool IsCached(const std::string& file) const { return m_mapDataCache.count(file) != 0; }
    void SetCacheCapacity(unsigned int capacity) { m_cacheCapacity = capacity; }

    MapCell PointToCell(const ember::EMCoord& point) const;
    ember::EMCoord CellToPoint(const MapCell& cell) const;
    bool IsCellMasked(const MapCell& cell, int set) const;
    void FindFreeCell(MapCell& cell, bool away) const;
    ember::EMCoord ClampToMap(const ember::EMCoord& point) const;
    ember::EMCoord GetFocusPosition(const ember::EMCoord& point) const;
    void FocusOn(const ember::EMCoord& point);

    void Update(float dt);

    void LoadArmatureFile(const char* file);
    bool IsArmatureFileRegistered(const char* file) const;
    void AddLayer(ParallaxObject* layer, int index, int z);

    // The map data file's text into out: true only for a valid file (eight non-zero integers, both
    // texts); out is left as it was otherwise.
    static bool ParseMapData(const char* text, MapData& out);

    // The completions of the file and armature loads (the scene is their target: the loaders
    // retain it while a request is queued).
    void OnMapFileLoaded(const char* file, unsigned char* data, int size);
    void OnArmatureDataLoaded(const char* file, const char* key, const ArmatureSheetList& sheets, float value);

protected:
    void ChangeMap();
    void CacheMapData(const std::string& file, const MapData& data);
    void ApplyMapData(const MapData& data);
    void BuildTileLayer(int index, const ember::EMExtent& size, const ember::EMBounds& visible, float scale);
    void BuildGridLayer(const ember::EMExtent& size);
    void UpdateParallax();
    void HideCoveredLayers();
    void MapLoadFailed();

    std::map<std::string, MapData> m_mapDataCache;
    std::map<std::string, ArmatureSheetList> m_armatureFiles;
    std::array<ParallaxObject*, kLayerCount> m_layers{};
    std::string m_currentMapFile;
    MapCell m_enterCell;
    ember::brightwork::BWBundle* m_mapBundle = nullptr;
    ember::EMCoord m_lastColorLayerPosition = ember::EMCoord(-100.0f, -100.0f);
    MapEvent m_mapEvent;
    MapData m_mapData;
    int m_mapType = -1;
    int m_mapId = 0;
    unsigned int m_cacheCapacity = 5;
    float m_mapScale = 1.0f;
};
