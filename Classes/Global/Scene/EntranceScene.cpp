/*
 * Drives the entrance from configuration load and resource update through login to the map or to
 * character creation. Notifications set m_mode and start a mask fade; when the screen is black,
 * OnMaskFadeInFinished reads the mode and swaps the windows, so the mode must be set before the
 * fade. The map bundle is copied on "enter_map" and handed on when "switch_to_map_scene" replaces
 * the scene. Separately, ContinueEntrance waits until both the tables and the resource update are
 * done before it moves the entrance screen on.
 */
#include "EntranceScene.h"

#include <cstring>

#include "AccountCheck.h"
#include "BWUISystem.h"
#include "BaseDataConfig.h"
#include "AccountMessageProcesser.h"
#include "MessageProcesserManager.h"
#include "CreateCharacterLayer.h"
#include "DynamicData.h"
#include "EMDirector.h"
#include "EntranceController.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameMain.h"
#include "LoadingScene.h"
#include "LoginState.h"
#include "ProfileData.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUISystem;

namespace {

const char* const kObserved[] = {
    "on_entrance_controller_opened", "enter_game", "enter_map", "choose_character",
    "open_create_character_controller", "create_character_controller_opened",
    "create_character_controller_closed", "close_create_character_controller", "switch_to_map_scene",
    "on_notice_controller_closed",
};

// The waiting window's mode of the entrance's requests.
constexpr int kWaitEnter = 2;

// Neither name may be null; OnNotification checks that before its first comparison.
bool Is(const char* name, const char* what)
{
    return !std::strcmp(name, what);
}

} // namespace

EntranceController* FindEntranceController()
{
    GameControllerManager* manager = GameControllerManager::GetInstance();
    if (!manager->HasController("EntranceWnd")) {
        return nullptr;
    }
    // Also null when the window exists but is of another class, so callers need only the one null
    // check.
    return dynamic_cast<EntranceController*>(manager->GetController("EntranceWnd"));
}

// Returns the layer hidden and without touches, or null on failure. The scene owns it as a child;
// the returned pointer carries no reference of its own.
CreateCharacterLayer* AddCharactersLayer(ember::EMScene* scene)
{
    CreateCharacterLayer* layer = CreateCharacterLayer::create();
    if (!layer) {
        return nullptr;
    }
    layer->setVisible(false);
    layer->SetSwallowTouches(false);
    scene->addChild(layer, EntranceScene::kCharactersLayerZ);
    return layer;
}

// Depends on the base-data table, so ContinueEntrance calls it once the tables are loaded. Without
// the table or the UI system the current settings stay.
void ApplyDefaultUIFiles()
{
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    if (!base || !BWUISystem::HasInstance()) {
        return;
    }
    BWUISystem* ui = BWUISystem::GetInstance();
    ui->SetDefaultFontFile(base->GetString("DEFAULT_FONT_FILE", ""));
    ui->SetClickSoundFile(base->GetString("DEFAULT_CLICK_AUDIO_EFFECT", ""));
}

EntranceScene* EntranceScene::create()
{
    return CreateScene<EntranceScene>();
}

EntranceScene::~EntranceScene()
{
    if (m_mapBundle) {
        m_mapBundle->release();
        m_mapBundle = nullptr;
    }
}

bool EntranceScene::init()
{
    if (!BaseScene::init()) {
        return false;
    }
    GameMain::GetInstance()->Destroy();
    AttachUIRoot();
    if (!m_charactersLayer) {
        m_charactersLayer = AddCharactersLayer(this);
    }
    return true;
}

void EntranceScene::onEnter()
{
    BaseScene::onEnter();
    for (const char* name : kObserved) {
        AddObserver(name);
    }
    // Registered before the first fade-out can start a configuration load, so that this scene
    // receives its progress.
    ResourceLoader::GetInstance()->SetDelegate(this);
    PlayLoginMusic();
}

void EntranceScene::PlayLoginMusic()
{
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    const char* music = base ? base->GetString("BGM_LOGIN", "") : "";
    if (music && *music) {
        PlayBackgroundMusic(music, true, true);
    }
}

void EntranceScene::onEnterTransitionDidFinish()
{
    BaseScene::onEnterTransitionDidFinish();
    GameControllerManager::GetInstance()->OpenController("EntranceWnd", nullptr);
}

void EntranceScene::onExit()
{
    RemoveAllObservers();
    // The delegate is cleared so that a load still running doesn't report to a scene that has
    // left.
    if (ResourceLoader::HasInstance()) {
        ResourceLoader::GetInstance()->SetDelegate(nullptr);
    }
    BaseScene::onExit();
}

// Replaces the stored bundle with a retained copy of the data. If the data is no bundle or can't
// be cloned, the earlier one stays, because it is released only after the new copy exists.
void EntranceScene::KeepMapBundle(ember::EMObject* data)
{
    BWBundle* bundle = dynamic_cast<BWBundle*>(data);
    if (!bundle) {
        return;
    }
    BWBundle* copy = BWBundle::Clone(bundle);
    if (!copy) {
        return;
    }
    copy->retain();
    if (m_mapBundle) {
        m_mapBundle->release();
    }
    m_mapBundle = copy;
}

void EntranceScene::OnNotification(const char* name, ember::EMObject* data)
{
    if (!name) {
        return;
    }
    GameControllerManager* screens = GameControllerManager::GetInstance();
    if (Is(name, "on_entrance_controller_opened")) {
        FadeOutMask();
    } else if (Is(name, "enter_game")) {
        const ServerRecord& server = LoginState::Get().GetSelectedServer();
        // A server that can't be entered ends the request here: the waiting window is hidden, and
        // neither the last server is saved nor an address requested.
        if (!CheckServerEnterable(server)) {
            HideCommunicateWindow(kWaitEnter);
            return;
        }
        ShowCommunicateWindow(kWaitEnter, kRequestTimeOut);
        if (ProfileData* profile = DynamicData::GetInstance()->GetData<ProfileData>()) {
            if (AccountRecord* account = profile->GetCurrentAccount()) {
                // The choice is saved before the server answers, so it is remembered even if
                // entering fails later. Without a profile or a current account the request still
                // goes out.
                account->SetLastServer(server.GetServerId());
                profile->Save();
            }
        }
        if (AccountMessageProcesser* account =
                MessageProcesserManager::GetInstance()->GetProcesser<AccountMessageProcesser>()) {
            account->RequestCharacterServerAddress();
        }
    } else if (Is(name, "enter_map")) {
        // Only the mode and the bundle are set here; the windows close and the scene changes after
        // the fade has covered them.
        m_mode = kModeEnterMap;
        KeepMapBundle(data);
        FadeInMask();
    } else if (Is(name, "choose_character")) {
        m_mode = kModeCreateCharacter;
        FadeInMask();
    } else if (Is(name, "open_create_character_controller")) {
        screens->OpenController("CreateCharacterWnd", nullptr);
    } else if (Is(name, "create_character_controller_opened")) {
        ShowCreateCharacterLayer();
    } else if (Is(name, "create_character_controller_closed")) {
        // The window also closes on the way to the map. Only a deliberate leave brings the
        // entrance screen back.
        if (m_mode == kModeLeaveCreateCharacter) {
            if (EntranceController* entrance = FindEntranceController()) {
                entrance->SetEntranceState(1);
                entrance->OpenDefault();
            }
        }
    } else if (Is(name, "close_create_character_controller")) {
        // Leaving creation is done in two steps: the mode changes and the mask fades in, then
        // OnMaskFadeInFinished closes the window. A second request during that fade finds
        // kModeLeaveCreateCharacter and does nothing. On the way to the map the window is closed
        // at once.
        if (m_mode == kModeCreateCharacter) {
            m_mode = kModeLeaveCreateCharacter;
            FadeInMask();
        } else if (m_mode == kModeEnterMap) {
            screens->CloseController("CreateCharacterWnd");
        }
    } else if (Is(name, "switch_to_map_scene")) {
        LoadingScene* loading = LoadingScene::create();
        if (!loading) {
            return;
        }
        // The loading scene gets the bundle before this scene drops its reference; clearing the
        // pointer then keeps the destructor from releasing it again.
        loading->SetMapBundle(m_mapBundle);
        if (m_mapBundle) {
            m_mapBundle->release();
            m_mapBundle = nullptr;
        }
        ember::EMDirector::sharedDirector()->replaceScene(loading);
    } else if (Is(name, "on_notice_controller_closed")) {
        GameMain::GetInstance()->ConnectCenterServer();
    }
}

void EntranceScene::ShowCreateCharacterLayer()
{
    // In any other mode the opened window leaves the figures hidden and the mask as it is.
    if (m_mode != kModeCreateCharacter || !m_charactersLayer) {
        return;
    }
    m_charactersLayer->SelectGender();
    m_charactersLayer->setVisible(true);
    m_charactersLayer->SetSwallowTouches(true);
    FadeOutMask();
}

// Carries out, behind the black mask, what the current mode asks for. In kModeNone a finished fade
// changes nothing.
void EntranceScene::OnMaskFadeInFinished(BWBundle*)
{
    GameControllerManager* screens = GameControllerManager::GetInstance();
    if (m_mode == kModeEnterMap) {
        screens->CloseController("EntranceWnd");
        screens->CloseController("SelectServerWnd");
        screens->CloseController("CreateCharacterWnd");
        PostNotification("switch_to_map_scene", nullptr);
    } else if (m_mode == kModeCreateCharacter) {
        screens->CloseController("EntranceWnd");
        screens->CloseController("SelectServerWnd");
        HideCommunicateWindow(kWaitEnter);
        // Continues through notifications: this one opens the creation window, whose opened
        // notification shows the figures and fades the mask out again.
        PostNotification("open_create_character_controller", nullptr);
    } else if (m_mode == kModeLeaveCreateCharacter) {
        screens->CloseController("CreateCharacterWnd");
    }
}

void EntranceScene::OnMaskFadeOutFinished(BWBundle*)
{
    // Only the entrance's own fade-out starts the table load; the fade-out into character creation
    // has another mode and must not load the tables again.
    if (m_mode == kModeNone) {
        ResourceLoader::GetInstance()->ReloadConfig();
    }
    PostNotification("show_entrance_characters", nullptr);
}

void EntranceScene::OnLoadProgress(unsigned loaded, unsigned total)
{
    if (EntranceController* entrance = FindEntranceController()) {
        // 30 of 120 gives 25 percent. A total of 0 counts as 100 and avoids the division; with
        // loaded also 0 the load is then treated as finished below.
        const float percent = total ? static_cast<float>(loaded) / static_cast<float>(total) * 100.0f : 100.0f;
        entrance->SetUpdateProgress(percent);
        if (loaded == total) {
            entrance->StartResourceUpdate();
        }
    }
    if (loaded == total) {
        // Set even when the entrance screen doesn't exist, so progress is not lost with the
        // window.
        m_configLoaded = true;
        ContinueEntrance();
    }
}

// Ends the update half of the wait. Without replaced files the entrance may continue at once; with
// them the tables are loaded again first, and the end of that load calls ContinueEntrance through
// OnLoadProgress.
void EntranceScene::OnResourceUpdateDone(bool filesReplaced)
{
    m_updateDone = true;
    if (!filesReplaced) {
        ContinueEntrance();
        return;
    }
    // Once the player is on the way to the map or in character creation, the index and tables are
    // not reloaded under the running screens.
    if (m_mode == kModeNone) {
        // The new files take effect; the table load reports its end here again.
        ResourceLoader::GetInstance()->ReloadResourceIndex();
        ResourceLoader::GetInstance()->ReloadConfig();
    }
    PostNotification("show_entrance_characters", nullptr);
}

// Called from both halves, in whichever order they end, and the first call returns without effect.
// If the tables finish while the update still runs, OnResourceUpdateDone makes the call that goes
// through. It can pass again after a reload, which applies the font and click sound from the new
// tables.
void EntranceScene::ContinueEntrance()
{
    if (!m_updateDone || !m_configLoaded) {
        return;
    }
    ApplyDefaultUIFiles();
    if (EntranceController* entrance = FindEntranceController()) {
        entrance->SetEntranceState(1);
    }
}
