/*
 * Shows and changes the music and effect switches and opens the popups and confirm boxes reached
 * from the settings window. Opening copies the stored profile into the switches and icons without
 * firing their events. A later toggle fires Selected or Unselected, which leads to SetMusic or
 * SetEffect; these update the icons, the profile, the saved store and then, for music, the
 * playback. The profile is looked up anew each time through the leading actor and the current
 * account, so no pointer to it is kept.
 */
#include "SettingController.h"

#include "BWUIImageView.h"
#include "BWUISystem.h"
#include "BWUIToggleButton.h"
#include "CommonWidgetLookup.h"
#include "BaseMapScene.h"
#include "CharacterManager.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameMapManager.h"
#include "GlobalConfirmCallback.h"
#include "LeadingActor.h"
#include "MapConfig.h"
#include "MapScene.h"
#include "MessageBoxController.h"
#include "ProfileData.h"

using ember::brightwork::BWUIEvent;
namespace BWUIEventType = ember::brightwork::BWUIEventType;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUISystem;
using ember::brightwork::BWUIToggleButton;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kWindow = "SettingWnd";

// May be null; both CurrentProfile and Save check the result.
ProfileData* Store()
{
    return DynamicData::GetInstance()->GetData<ProfileData>();
}

// The leading actor's profile in the current account; null when any of them is missing.
ProfileRecord* CurrentProfile()
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    ProfileData* store = Store();
    // The account is looked up only when both actor and store exist; otherwise the null passes
    // through to the return value.
    AccountRecord* account = actor && store ? store->FindAccount(store->GetCurrentAccountName()) : nullptr;
    return account ? account->GetProfile(actor->GetProfileId()) : nullptr;
}

void Icons(BWUIImageView* on, BWUIImageView* off, int value)
{
    // A pair shows only when both of its icons are there.
    if (!on || !off) {
        return;
    }
    // Just the value 1 means on; 0 and other numbers show the off icon.
    on->SetVisible(value == 1);
    off->SetVisible(value != 1);
}

void Save()
{
    if (ProfileData* store = Store()) {
        store->Save();
    }
}

// Starts the music of the map the player is on. Without a map scene, a table row or a file name it
// does nothing, and whatever plays at that moment goes on.
void PlayMapMusic()
{
    if (!GameMapManager::HasInstance() || !GameMapManager::GetInstance()->HasMapScene()) {
        return;
    }
    MapConfig* maps = GameConfig::GetInstance()->GetConfig<MapConfig>();
    const int mapId = GameMapManager::GetInstance()->GetMapScene()->GetMapId();
    const MapRow* row = maps ? maps->GetMap(static_cast<unsigned int>(mapId)) : nullptr;
    if (row && !row->music_file.empty()) {
        PlayBackgroundMusic(row->music_file.c_str(), true, true);
    }
}

} // namespace

SettingController::SettingController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void SettingController::_FindWidgets()
{
    m_musicOn = FindWidgetAs<BWUIImageView>("SettingWnd/SettingFrame/AudioPanel/IcoMOn");
    m_musicOff = FindWidgetAs<BWUIImageView>("SettingWnd/SettingFrame/AudioPanel/IcoMOff");
    m_effectOn = FindWidgetAs<BWUIImageView>("SettingWnd/SettingFrame/AudioPanel/IcoEOn");
    m_effectOff = FindWidgetAs<BWUIImageView>("SettingWnd/SettingFrame/AudioPanel/IcoEOff");
    m_musicSwitch = FindWidgetAs<BWUIToggleButton>("SettingWnd/SettingFrame/AudioPanel/BtnSwitchM");
    m_effectSwitch = FindWidgetAs<BWUIToggleButton>("SettingWnd/SettingFrame/AudioPanel/BtnSwitchE");
}

void SettingController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    // The event is part of the row because a toggle needs two rows: the same widget reports
    // Selected to one handler and Unselected to the other.
    const struct
    {
        const char* path;
        int event;
        void (SettingController::*handler)(BWUIEvent*);
    } rows[] = {
        { "SettingWnd/SettingFrame/BtnClose", BWUIEventType::Click, &SettingController::OnClose },
        // The award panel's own switch (not the audio one) opens the gift-code popup.
        { "SettingWnd/SettingFrame/AwardPanel/BtnSwitchM", BWUIEventType::Click, &SettingController::OnExchange },
        { "SettingWnd/SettingFrame/BtnSignOut", BWUIEventType::Click, &SettingController::OnSignOut },
        { "SettingWnd/SettingFrame/BtnExit", BWUIEventType::Click, &SettingController::OnExit },
        { "SettingWnd/SettingFrame/AudioPanel/BtnSwitchM", BWUIEventType::Selected, &SettingController::OnMusicOn },
        { "SettingWnd/SettingFrame/AudioPanel/BtnSwitchM", BWUIEventType::Unselected, &SettingController::OnMusicOff },
        { "SettingWnd/SettingFrame/AudioPanel/BtnSwitchE", BWUIEventType::Selected, &SettingController::OnEffectOn },
        { "SettingWnd/SettingFrame/AudioPanel/BtnSwitchE", BWUIEventType::Unselected, &SettingController::OnEffectOff },
        { "SettingWnd/SettingFrame/AwardPanel/BtnPost", BWUIEventType::Click, &SettingController::OnNotice },
    };
    for (const auto& row : rows) {
        if (BWUIWidget* w = FindWidgetAs<BWUIWidget>(row.path)) {
            m_wedge.AddEventHandler(w, row.event, row.handler);
        }
    }
}

void SettingController::_OnOpenBegin()
{
    // Without a profile the switches and icons keep the state the layout gave them.
    if (const ProfileRecord* profile = CurrentProfile()) {
        // Set without their events: opening the screen restarts no music.
        if (m_musicSwitch) {
            m_musicSwitch->SetPressedSilent(profile->musicOn, true);
        }
        if (m_effectSwitch) {
            m_effectSwitch->SetPressedSilent(profile->effectOn, true);
        }
        Icons(m_musicOn, m_musicOff, profile->musicOn ? 1 : 0);
        Icons(m_effectOn, m_effectOff, profile->effectOn ? 1 : 0);
    }
    GameController::_OnOpenBegin();
}

// Called by the switch handlers with 1 or 0. Icons and playback change even when there is no
// profile, so the switch still works for the moment but its setting is not remembered.
void SettingController::SetMusic(int on)
{
    Icons(m_musicOn, m_musicOff, on);
    if (ProfileRecord* profile = CurrentProfile()) {
        profile->musicOn = on == 1;
    }
    // Without a profile the unchanged list is saved all the same.
    Save();
    if (on == 1) {
        // Turning music on outside a map scene starts nothing here; the stored flag is what
        // remains of the choice.
        PlayMapMusic();
    } else {
        StopBackgroundMusic();
    }
}

void SettingController::SetEffect(int on)
{
    // Takes effect at once in the UI system, with or without a profile. The music playing in the
    // background is not touched.
    BWUISystem::GetInstance()->SetClickSoundEnabled(on == 1);
    Icons(m_effectOn, m_effectOff, on);
    if (ProfileRecord* profile = CurrentProfile()) {
        profile->effectOn = on == 1;
    }
    Save();
}

void SettingController::OnClose(BWUIEvent*)
{
    // Nothing needs saving on the way out, since SetMusic and SetEffect save at each toggle.
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindow, 1);
}

void SettingController::OnExchange(BWUIEvent*)
{
    // The settings window is not closed here, so it is still open when the gift-code popup goes.
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ExchangeWnd", 1, nullptr);
}

void SettingController::OnNotice(BWUIEvent*)
{
    GameControllerManager::GetInstance()->OpenControllerWithEffect("NoticeWnd", 1, nullptr);
}

void SettingController::OnSignOut(BWUIEvent*)
{
    // The answer goes to the shared callback object and not to this popup, so it does not depend
    // on the popup still being there. Without a confirmation nothing happens.
    ShowConfirmBoxById(kSignOutText, GlobalConfirmCallback::GetShared(),
                       messagebox_selector(GlobalConfirmCallback::OnConfirmLogout), nullptr, nullptr, nullptr);
}

void SettingController::OnExit(BWUIEvent*)
{
    // Works like the sign-out box, with the exit handler in place of the logout one.
    ShowConfirmBoxById(kExitText, GlobalConfirmCallback::GetShared(),
                       messagebox_selector(GlobalConfirmCallback::OnConfirmExitGame), nullptr, nullptr, nullptr);
}

void SettingController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
    // The public getters hand out the switches, so the pointers are cleared to give null once the
    // widgets have gone.
    m_musicOn = m_musicOff = m_effectOn = m_effectOff = nullptr;
    m_musicSwitch = m_effectSwitch = nullptr;
}
