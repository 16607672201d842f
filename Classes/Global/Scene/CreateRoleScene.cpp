/*
 * Runs character creation as a scene of its own and passes the created character's map data to a
 * loading scene. Once the transition ends it opens the creation window; that window's opened
 * notification makes the figures visible and touchable. "enter_map" then stores a copy of the map
 * bundle and posts "switch_to_map_scene", which this scene also handles by replacing itself.
 * Observers must be in place before the window opens, so they are added in onEnter or earlier.
 */
#include "CreateRoleScene.h"

#include <cstring>

#include "BaseDataConfig.h"
#include "AccountMessageProcesser.h"
#include "MessageProcesserManager.h"
#include "CreateCharacterLayer.h"
#include "EMDirector.h"
#include "EntranceScene.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LoadingScene.h"

using ember::brightwork::BWBundle;

CreateRoleScene* CreateRoleScene::create()
{
    return CreateScene<CreateRoleScene>();
}

// Releases a bundle that was stored but never handed to a loading scene.
CreateRoleScene::~CreateRoleScene()
{
    if (m_mapBundle) {
        m_mapBundle->release();
        m_mapBundle = nullptr;
    }
}

bool CreateRoleScene::init()
{
    if (!BaseScene::init()) {
        return false;
    }
    AddObserver("login_success");
    AttachUIRoot();
    if (!m_charactersLayer) {
        m_charactersLayer = AddCharactersLayer(this);
    }
    return true;
}

void CreateRoleScene::onEnter()
{
    BaseScene::onEnter();
    AddObserver("create_character_controller_opened");
    AddObserver("switch_to_map_scene");
    AddObserver("enter_map");
}

// The entrance window is closed only after the transition, and the creation window opened last, so
// its notification finds this scene's observers registered.
void CreateRoleScene::onEnterTransitionDidFinish()
{
    BaseScene::onEnterTransitionDidFinish();
    GameControllerManager* screens = GameControllerManager::GetInstance();
    screens->CloseController("EntranceWnd");
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    const char* music = base ? base->GetString("BGM_SELECT_CHARACTER", "") : "";
    // A missing table gives an empty name and so no new music is started.
    if (music && *music) {
        PlayBackgroundMusic(music, true, true);
    }
    screens->OpenControllerWithEffect("CreateCharacterWnd", 0, nullptr);
}

void CreateRoleScene::onExit()
{
    RemoveAllObservers();
    BaseScene::onExit();
}

void CreateRoleScene::ShowCreateCharacterLayer()
{
    if (!m_charactersLayer) {
        return;
    }
    // The carousel is reset while the layer is still hidden, so the figures never appear in an old
    // order.
    m_charactersLayer->SelectGender();
    m_charactersLayer->setVisible(true);
    m_charactersLayer->SetSwallowTouches(true);
    FadeOutMask();
}

void CreateRoleScene::OnNotification(const char* name, ember::EMObject* data)
{
    if (!name) {
        return;
    }
    if (!std::strcmp(name, "create_character_controller_opened")) {
        ShowCreateCharacterLayer();
    } else if (!std::strcmp(name, "enter_map")) {
        GameControllerManager::GetInstance()->CloseController("CreateCharacterWnd");
        if (BWBundle* bundle = dynamic_cast<BWBundle*>(data)) {
            // The scene keeps its own retained copy, because it must last beyond this
            // notification. The old copy is released only when a new one exists.
            if (BWBundle* copy = BWBundle::Clone(bundle)) {
                copy->retain();
                if (m_mapBundle) {
                    m_mapBundle->release();
                }
                m_mapBundle = copy;
            }
        }
        FadeInMask();
        // Posted straight after the fade is started; the switch does not wait for the mask to
        // finish.
        PostNotification("switch_to_map_scene", nullptr);
    } else if (!std::strcmp(name, "switch_to_map_scene")) {
        LoadingScene* loading = LoadingScene::create();
        // If no loading scene can be made, the bundle is kept and this scene goes on running.
        if (!loading) {
            return;
        }
        // Handed over before the release below, since this scene's reference may be the last one.
        loading->SetMapBundle(m_mapBundle);
        if (m_mapBundle) {
            m_mapBundle->release();
            m_mapBundle = nullptr;
        }
        ember::EMDirector::sharedDirector()->replaceScene(loading);
    } else if (!std::strcmp(name, "login_success")) {
        if (AccountMessageProcesser* account =
                MessageProcesserManager::GetInstance()->GetProcesser<AccountMessageProcesser>()) {
            account->RequestCharacterServerAddress();
        }
    }
}
