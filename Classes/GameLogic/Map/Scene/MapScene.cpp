/*
 * Runs the map scene as a chain of notifications and mask fades. OnNotification closes screens and
 * starts a fade to the mask with a bundle that says what is wanted; OnMaskFadeInFinished reads
 * that bundle behind the mask and replaces the map, toggles the world map or switches to the
 * loading scene. Later notifications, such as a screen having opened or a map having loaded, fade
 * the mask out again, and OnMaskFadeOutFinished then announces the map. The scene also fills layer
 * slots 3 and 4 and keeps the click marker that lives on slot 3's layer.
 */
#include "MapScene.h"

#include <cstring>

#include "BWBundle.h"
#include "BattleHeroManager.h"
#include "BattleLayer.h"
#include "AccountMessageProcesser.h"
#include "MessageProcesserManager.h"
#include "EMArmature.h"
#include "EMArmatureDataManager.h"
#include "EMDirector.h"
#include "EMResourceManager.h"
#include "GameControllerManager.h"
#include "LoadingScene.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWBundle;
using ember::extension::EMArmature;

namespace {

// init registers for each of these names and OnNotification compares against the same strings, so
// a new notification needs an entry here and a branch there.
const char* const kObserved[] = {
    "enter_map", "replace_map", "on_map_load_success", "on_main_controller_opened",
    "on_battle_controller_opened", "open_world_map", "close_world_map", "on_world_texture_loaded",
    "on_waiting_controller_opened", "login_success",
};

const char* const kClickMarkerFile = "map_click.ExportJson";
// The main and battle values index kControllerTypeNames. kControllerNone means that there is no
// screen to open and is checked before the table is used.
constexpr int kControllerMain = 6;
constexpr int kControllerBattle = 7;
constexpr int kControllerNone = 73;
// The world map's fades slide the clouds.
constexpr int kFadeClouds = 2;

// A null name matches nothing; `what` must not be null.
bool Is(const char* name, const char* what)
{
    return name && !std::strcmp(name, what);
}

const char* Text(BWBundle* bundle, const char* key)
{
    return bundle ? bundle->GetString(key) : nullptr;
}

BWBundle* NewBundle(const char* key, const char* value)
{
    BWBundle* bundle = BWBundle::Create();
    bundle->PutString(key, value);
    return bundle;
}

} // namespace


MapScene* MapScene::create()
{
    return CreateScene<MapScene>();
}

MapScene::~MapScene()
{
    RemoveAllObservers();
}

bool MapScene::init()
{
    if (!BaseMapScene::init()) {
        return false;
    }
    // Observers are added only after the base init has succeeded; the destructor removes them.
    for (const char* name : kObserved) {
        AddObserver(name);
    }
    return true;
}

void MapScene::CreateLayers()
{
    BaseMapScene::CreateLayers();
    // Only empty slots are filled, so a layer already in place is kept when this runs again.
    if (!m_layers[4]) {
        AddLayer(BattleLayer::create(), 4, 70);
    }
    if (!m_layers[3]) {
        MapInteractiveLayer* interactive = MapInteractiveLayer::create();
        if (interactive) {
            interactive->SetDelegate(this);
        }
        AddLayer(interactive, 3, 60);
    }
}

void MapScene::onEnter()
{
    BaseScene::onEnter();
    // On map type 3, the battle map, the interactive layer is not registered for touches; onExit
    // applies the same test.
    if (m_mapType != 3) {
        if (MapInteractiveLayer* interactive = dynamic_cast<MapInteractiveLayer*>(m_layers[3])) {
            interactive->SetTouchEnabled(true);
        }
    }
    // The chat's start comes with the chat data.
}

void MapScene::onExit()
{
    if (m_mapType != 3) {
        if (MapInteractiveLayer* interactive = dynamic_cast<MapInteractiveLayer*>(m_layers[3])) {
            interactive->SetTouchEnabled(false);
        }
    }
    // The world layer may still be open when the scene is left, so its touches are turned off
    // before the base exit.
    if (m_worldLayer) {
        m_worldLayer->SetTouchEnabled(false);
        m_worldLayer->setVisible(false);
    }
    BaseMapScene::onExit();
}

void MapScene::PrepareOverlays()
{
    // The world layer is made once and stays hidden until OpenWorldMap shows it, so later calls
    // have nothing to do.
    if (m_worldLayer) {
        return;
    }
    m_worldLayer = WorldLayer::create();
    if (!m_worldLayer) {
        return;
    }
    m_worldLayer->setVisible(false);
    addChild(m_worldLayer, kWorldLayerZ);
}

int MapScene::ScreenOfMapType(int mapType)
{
    // Indexed by map type: 0 and 1 open the main screen, 2 opens none and 3 opens the battle
    // screen. Any type outside 0..3 gives kControllerNone.
    static const int kScreens[] = { kControllerMain, kControllerMain, kControllerNone, kControllerBattle };
    return mapType >= 0 && mapType <= 3 ? kScreens[mapType] : kControllerNone;
}

void MapScene::OpenMapScreens()
{
    if (m_mapType < 0 || m_mapType > 3) {
        return;
    }
    const int type = ScreenOfMapType(m_mapType);
    if (type == kControllerNone) {
        return;
    }
    if (type == kControllerBattle) {
        // The counter is reset before the battle screen opens, so the screen does not start on the
        // previous battle's count.
        ResetBattleCounter();
    }
    GameControllerManager::GetInstance()->OpenController(kControllerTypeNames[type], nullptr);
}

void MapScene::ResetBattleCounter()
{
    if (BattleLayer* battle = dynamic_cast<BattleLayer*>(m_layers[4])) {
        battle->ResetCounter();
    }
}

void MapScene::OnEnterFinished()
{
    // The marker is optional: if its file is not found no load is started, and ShowClickEffect and
    // HideClickEffect do nothing while m_clickMarker is null.
    if (!m_clickMarker && ember::EMResourceManager::sharedResourceManager()->findResource(kClickMarkerFile)) {
        LoadArmatureFile(kClickMarkerFile);
    }
}

void MapScene::OnArmatureFileReady(const char* file, const ArmatureSheetList&, float)
{
    if (Is(file, kClickMarkerFile)) {
        BuildClickEffect();
    }
}

void MapScene::BuildClickEffect()
{
    std::string name = kClickMarkerFile;
    // The armature is named after the file without its extension: "map_click.ExportJson" is cut at
    // the last dot to "map_click".
    name = name.substr(0, name.rfind('.'));
    ember::extension::EMArmatureDataManager* data = ember::extension::EMArmatureDataManager::sharedArmatureDataManager();
    // An existing marker is kept, and both the armature and the animation data must be present
    // before one is created.
    if (m_clickMarker || !data->getArmatureData(name) || !data->getAnimationData(name)) {
        return;
    }
    m_clickMarker = EMArmature::create(name.c_str());
    if (!m_clickMarker) {
        return;
    }
    if (MapInteractiveLayer* interactive = dynamic_cast<MapInteractiveLayer*>(m_layers[3])) {
        // As a child of the interactive layer the marker is positioned in that layer's space and
        // moves with it.
        interactive->addChild(m_clickMarker);
    }
    m_clickMarker->setVisible(false);
}

void MapScene::OnExitStarted()
{
    RemoveArmature(m_clickMarker);
}

void MapScene::OnMapSizeChanged(const ember::EMExtent& size)
{
    // Both layers take the ratio of map data entry 1 and the same size, so characters and battle
    // objects keep their alignment as the map scrolls.
    const ember::EMCoord ratio(m_mapData.layers[1].rx, m_mapData.layers[1].ry);
    if (MapInteractiveLayer* interactive = dynamic_cast<MapInteractiveLayer*>(m_layers[3])) {
        interactive->setContentSize(size);
        interactive->SetParallaxRatio(ratio);
    }
    if (BattleLayer* battle = dynamic_cast<BattleLayer*>(m_layers[4])) {
        battle->setContentSize(size);
        battle->SetParallaxRatio(ratio);
    }
}

void MapScene::ShowClickEffect(const ember::EMCoord& point)
{
    if (!m_clickMarker) {
        return;
    }
    const ember::EMCoord& at = m_clickMarker->getPosition();
    // A repeated call for the point already shown returns here, so the running animation is not
    // restarted.
    if (m_clickMarker->isVisible() && at.x == point.x && at.y == point.y) {
        return;
    }
    m_clickMarker->setZOrder(1000);
    m_clickMarker->setPosition(point);
    m_clickMarker->setVisible(true);
    if (ember::extension::EMArmatureAnimation* animation = m_clickMarker->getAnimation()) {
        // Stopping first makes the animation begin afresh at the new point.
        animation->stop();
        animation->playByIndex(0, -1, -1, -1, 10000);
    }
}

void MapScene::HideClickEffect()
{
    if (!m_clickMarker) {
        return;
    }
    if (ember::extension::EMArmatureAnimation* animation = m_clickMarker->getAnimation()) {
        animation->stop();
    }
    m_clickMarker->setVisible(false);
}

bool MapScene::IsRunningScene()
{
    ember::EMDirector* director = ember::EMDirector::existingDirector();
    return director && director->getRunningScene() == this;
}

// Closes every controller type except the four lasting ones and, with keepBattle, the battle
// screen. OnNotification passes true for "replace_map", so a battle screen survives a change of
// map within the scene.
void MapScene::CloseMapScreens(bool keepBattle)
{
    GameControllerManager* screens = GameControllerManager::GetInstance();
    for (int type = 0; type < kControllerTypeCount; ++type) {
        // The toast, the waiting window, the message box and the broadcast outlive every map.
        if (type == 3 || type == 8 || type == 21 || type == 66 || (keepBattle && type == kControllerBattle)) {
            continue;
        }
        screens->CloseController(kControllerTypeNames[type]);
    }
}

void MapScene::OnNotification(const char* name, ember::EMObject* data)
{
    // Only the running scene reacts; a map scene that is still alive but not shown must not start
    // fades or close screens.
    if (!name || !IsRunningScene()) {
        return;
    }
    BWBundle* bundle = dynamic_cast<BWBundle*>(data);
    if (Is(name, "open_world_map")) {
        // Requests arriving during the fade are dropped. The flag is cleared at the end of
        // OpenWorldMap, once the switch behind the mask is done.
        if (m_worldMapOpening) {
            return;
        }
        m_worldMapOpening = true;
        m_maskLayer->FadeInMask(kWorldFadeTime, 0, NewBundle("world_map", "open_world_map"), kFadeClouds);
    } else if (Is(name, "close_world_map")) {
        m_maskLayer->FadeInMask(kWorldFadeTime, 0, NewBundle("world_map", "close_world_map"), kFadeClouds);
    } else if (Is(name, "enter_map") || Is(name, "replace_map")) {
        // Remembered until "on_map_load_success": a replaced map stays in this scene, so that
        // notification has to lift the mask.
        m_replacing = Is(name, "replace_map");
        CloseMapScreens(m_replacing);
        if (bundle) {
            // The notification's name travels in the bundle so that OnMaskFadeInFinished can tell
            // the two kinds of change apart.
            bundle->PutString("map_change_type", name);
        }
        m_maskLayer->FadeInMask(kFadeTime, 0, bundle, 0);
    } else if (Is(name, "on_main_controller_opened") || Is(name, "on_battle_controller_opened")) {
        const char* openType = Text(bundle, "open_type");
        // CloseWorldMap opens the main window with this value, which selects the cloud fade
        // instead of the plain one.
        if (openType && !std::strcmp(openType, "close_world_map")) {
            m_maskLayer->FadeOutMask(kWorldFadeTime, 0.5f, nullptr, kFadeClouds);
            return;
        }
        // On map type 0 the hero manager may return to a window of its own; if it does, the mask
        // is not faded out here.
        if (m_mapType == 0 && BattleHeroManager::GetInstance()->ReturnToWindow(m_mapType)) {
            return;
        }
        FadeOutMask();
    } else if (Is(name, "on_world_texture_loaded")) {
        m_maskLayer->FadeOutMask(kWorldFadeTime, 0, nullptr, kFadeClouds);
    } else if (Is(name, "on_waiting_controller_opened")) {
        FadeOutMask();
    } else if (Is(name, "on_map_load_success")) {
        // For a map entered through the loading scene m_replacing is false, and the mask is left
        // to the screen notifications.
        if (m_replacing) {
            m_replacing = false;
            FadeOutMask();
        }
    } else if (Is(name, "login_success")) {
        if (AccountMessageProcesser* account =
                MessageProcesserManager::GetInstance()->GetProcesser<AccountMessageProcesser>()) {
            account->RequestCharacterServerAddress();
        }
    }
}

// Picks the action by the bundle's tags. "replace_map" goes to EnterMap and keeps this scene;
// "enter_map" fails the first test, carries no world map tag and falls through to the loading
// scene. A null bundle also ends there.
void MapScene::OnMaskFadeInFinished(BWBundle* bundle)
{
    if (bundle) {
        const char* change = bundle->GetString("map_change_type");
        const char* world = bundle->GetString("world_map");
        // The change type is tested before the world map tag, so it wins if a bundle carries both.
        if (change && *change && std::strcmp(change, "enter_map")) {
            EnterMap(bundle);
            return;
        }
        if (world && !std::strcmp(world, "open_world_map")) {
            OpenWorldMap();
            return;
        }
        if (world && !std::strcmp(world, "close_world_map")) {
            CloseWorldMap();
            return;
        }
    }
    SwitchThroughLoading(bundle);
}

void MapScene::OpenWorldMap()
{
    GameControllerManager* screens = GameControllerManager::GetInstance();
    // Runs while the mask covers the screen, so the change of windows is not seen. The mask lifts
    // on "on_world_texture_loaded".
    screens->CloseController("MainWnd");
    screens->OpenController("WorldWnd", nullptr);
    if (m_worldLayer) {
        m_worldLayer->LoadWorld();
        m_worldLayer->SetTouchEnabled(true);
        m_worldLayer->setVisible(true);
    }
    m_worldMapOpening = false;
}

void MapScene::CloseWorldMap()
{
    GameControllerManager* screens = GameControllerManager::GetInstance();
    screens->CloseController("WorldWnd");
    // The tag comes back with "on_main_controller_opened" and makes OnNotification fade the clouds
    // out.
    screens->OpenControllerWithEffect("MainWnd", 0, NewBundle("open_type", "close_world_map"));
    if (m_worldLayer) {
        m_worldLayer->UnloadWorld();
        m_worldLayer->SetTouchEnabled(false);
        m_worldLayer->setVisible(false);
    }
}

void MapScene::SwitchThroughLoading(BWBundle* bundle)
{
    LoadingScene* loading = LoadingScene::create();
    if (!loading) {
        return;
    }
    // The loading scene must have the bundle before it replaces this one, since the bundle says
    // which map to load.
    loading->SetMapBundle(bundle);
    ember::EMDirector::sharedDirector()->replaceScene(loading);
}

void MapScene::OnMaskFadeOutFinished(BWBundle*)
{
    BWBundle* bundle = BWBundle::CreateRetained();
    // Listeners to "on_enter_map" get the map type, and only once the mask is gone and the map is
    // in view.
    bundle->PutInt32("bundle_key_map_type", m_mapType);
    PostNotification("on_enter_map", bundle);
    if (m_mapType == 3) {
        NewbieGuideManager::GetInstance()->SetInBattleMap(true);
    }
}
