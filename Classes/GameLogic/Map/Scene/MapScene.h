// The scene in which the player walks the world and fights: the map scene that the map manager
// creates and keeps. On top of the map it adds the touch layer of the map, the battle layer, the
// world-map layer and the click marker; it opens the screen of the map type and drives map
// changes, the world map and the loading fades through its mask layer in reaction to
// notifications, which it hears only while it is the running scene. Main thread only.
#pragma once

#include "GameScreenTable.h"

#include "BaseMapScene.h"
#include "WorldLayer.h"

class MapScene : public BaseMapScene, public MapInteractiveDelegate
{
public:
    // Controller types 0..72 name the game's windows; 73 is none.
    // The window names are the controller types' table (GameScreenTable.h).
    static constexpr int kControllerTypeCount = static_cast<int>(::kControllerTypeCount);
    static constexpr int kWorldLayerZ = 1000;
    static constexpr float kWorldFadeTime = 0.8f;

    static MapScene* create();
    ~MapScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual void OnNotification(const char* name, ember::EMObject* data) override;
    virtual void OnMaskFadeInFinished(ember::brightwork::BWBundle* bundle);
    virtual void OnMaskFadeOutFinished(ember::brightwork::BWBundle* bundle);
    void OnMaskFadedIn(ember::brightwork::BWBundle* bundle) override { OnMaskFadeInFinished(bundle); }
    void OnMaskFadedOut(ember::brightwork::BWBundle* bundle) override { OnMaskFadeOutFinished(bundle); }

    void OnTouchBegan(const ember::EMCoord& point, ember::EMNode* layer) override { m_mapEvent.OnTouchBegan(point, layer); }
    void OnTouchMoved(const ember::EMCoord& point, ember::EMNode* layer) override { m_mapEvent.OnTouchMoved(point, layer); }
    void OnTouchEnded(const ember::EMCoord& point, ember::EMNode* layer) override { m_mapEvent.OnTouchEnded(point, layer); }
    void OnTouchCancelled(const ember::EMCoord& point, ember::EMNode* layer) override
    {
        m_mapEvent.OnTouchCancelled(point, layer);
    }

    void PrepareOverlays() override;
    void OpenMapScreens() override;
    void OnEnterFinished() override;
    void OnMapSizeChanged(const ember::EMExtent& size) override;
    void OnExitStarted() override;
    void CreateLayers() override;
    void OnArmatureFileReady(const char* file, const ArmatureSheetList& sheets, float value) override;

    void ShowClickEffect(const ember::EMCoord& point);
    void HideClickEffect();

    // The window of a map type's screen (types 0, 1: "MainWnd"; 3: "BattleWnd"; else none).
    static int ScreenOfMapType(int mapType);
    bool IsReplacing() const { return m_replacing; }
    bool IsWorldMapOpening() const { return m_worldMapOpening; }
    WorldLayer* GetWorldLayer() const { return m_worldLayer; }
    ember::extension::EMArmature* GetClickMarker() const { return m_clickMarker; }

private:
    bool IsRunningScene();
    void CloseMapScreens(bool keepBattle);
    void ResetBattleCounter();
    void BuildClickEffect();
    void OpenWorldMap();
    void CloseWorldMap();
    void SwitchThroughLoading(ember::brightwork::BWBundle* bundle);

    ember::extension::EMArmature* m_clickMarker = nullptr;
    WorldLayer* m_worldLayer = nullptr;
    bool m_replacing = false;
    bool m_worldMapOpening = false;
};
