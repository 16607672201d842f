#include "NGDlgController.h"

#include "BWBundle.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "HeroConfig.h"
#include "LeadingActor.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kPrefix = "NGDlgWnd/NGFrame/WindowMask";
constexpr unsigned int kShowcaseHero = 40019;

NewbieGuideManager* Guide()
{
    return NewbieGuideManager::HasInstance() ? NewbieGuideManager::GetInstance() : nullptr;
}

} // namespace

NGDlgController::NGDlgController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void NGDlgController::_FindWidgets()
{
    const char* const panels[] = {
        "", "/NormalDlg", "/NormalDlg/DlgBg", "/NormalDlg/DlgBg/NG_Arrow", "/NormalDlg/DlgRoleTexL",
        "/NormalDlg/DlgRoleTexR", "/NormalDlg/NameBgL", "/NormalDlg/NameBgR", "/SmallDlg", "/SmallDlg/DlgBgL",
        "/SmallDlg/DlgBgL/RoleTexL", "/SmallDlg/DlgBgR", "/SmallDlg/DlgBgR/RoleTexR", "/FontDlg", "/FontDlg/NG_Arrow",
        "/PreFontDlg", "/PreFontDlg/NG_Pre_Arrow", "/PreFontDlg/NG_Pre_Font_Loading",
    };
    const char* const labels[] = {
        "/NormalDlg/NameBgL/NameLabelL", "/NormalDlg/NameBgR/NameLabelR", "/NormalDlg/DlgBg/DlgContent",
        "/SmallDlg/DlgBgL/DlgContentBgL/DlgContentL", "/SmallDlg/DlgBgR/DlgContentBgR/DlgContentR",
        "/FontDlg/Content", "/PreFontDlg/PreContent",
    };
    m_panels.clear();
    m_labels.clear();
    for (const char* p : panels) {
        m_panels.push_back(FindWidgetAs<BWUIPanel>((std::string(kPrefix) + p).c_str()));
    }
    for (const char* l : labels) {
        m_labels.push_back(FindWidgetAs<BWUIRichLabel>((std::string(kPrefix) + l).c_str()));
    }
}

void NGDlgController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        const char* path;
        void (NGDlgController::*handler)(BWUIEvent*);
    };
    const Binding bindings[] = {
        { "NGDlgWnd/NGFrame/BtnClose", &NGDlgController::OnClose },
        { "NGDlgWnd/NGFrame/WindowMask/NormalDlg/BtnNormalDlgContinue", &NGDlgController::OnNormalContinue },
        { "NGDlgWnd/NGFrame/WindowMask/SmallDlg/BtnSmallDlgContinue", &NGDlgController::OnSmallContinue },
        { "NGDlgWnd/NGFrame/WindowMask/FontDlg/BtnFontDlgContinue", &NGDlgController::OnFontContinue },
        { "NGDlgWnd/NGFrame/WindowMask/PreFontDlg/BtnPreFontDlgContinue", &NGDlgController::OnPreFontContinue },
    };
    for (const Binding& b : bindings) {
        if (BWUIWidget* widget = FindWidgetAs<BWUIWidget>(b.path)) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, b.handler);
        }
    }
}

void NGDlgController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void NGDlgController::ShowDialog(unsigned int id, int mode, float seconds)
{
    m_shown.push_back({ id, mode, seconds });
    m_continueLock = seconds > 0;
    m_lockLeft = seconds;
    m_fontComplete = false;
    m_preFontComplete = false;
}

void NGDlgController::Update(float dt)
{
    if (m_continueLock) {
        m_lockLeft -= dt;
        if (m_lockLeft <= 0) {
            m_continueLock = false;
        }
    }
}

void NGDlgController::GoOn(float lockSeconds)
{
    NewbieGuideManager* guide = Guide();
    guide->SetDialogId(guide->GetNextDialogId());
    ShowDialog(guide->GetDialogId(), 0, lockSeconds);
}

void NGDlgController::End()
{
    NewbieGuideManager* guide = Guide();
    guide->SetDialogId(guide->GetNextDialogId());
    GameControllerManager::GetInstance()->CloseController("NGDlgWnd");
}

void NGDlgController::OnClose(BWUIEvent*)
{
    PostNotification("on_cut_scene_fight_ended", nullptr);
    GameControllerManager::GetInstance()->CloseControllerWithEffect("NGDlgWnd", ember::brightwork::kBWEffectScale);
}

void NGDlgController::PrepareLeadingActorLine(unsigned int line, const char* maleAudio, const char* femaleAudio)
{
    LeadingActor* actor = CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
    const std::string name = actor ? actor->GetName() : std::string();
    const uint32_t gender = actor ? actor->GetGender() : 0;
    NewbieGuideManager* guide = Guide();
    guide->SetDialogSpeaker(line, name.c_str(),
                            gender == 2 ? "NG_LeadingActor_Female.png" : "NG_LeadingActor_Male.png");
    if (gender == 1) {
        guide->SetDialogAudio(line, maleAudio);
    } else if (gender == 2) {
        guide->SetDialogAudio(line, femaleAudio);
    }
}

void NGDlgController::OnNormalContinue(BWUIEvent*)
{
    NewbieGuideManager* guide = Guide();
    if (m_continueLock || !guide) {
        return;
    }
    const unsigned int line = guide->GetDialogId();
    if (guide->CurrentDialogHasNext()) {
        if (line == 12) {
            PrepareLeadingActorLine(13, "ng_audio_13_m.mp3", "ng_audio_13_fm.mp3");
        } else if (line == 101) {
            PrepareLeadingActorLine(102, "ng_audio_102_m.mp3", "ng_audio_102_fm.mp3");
        }
        float lock = 0;
        if (line == 12 || line == 14 || line == 101) {
            lock = 1;
        } else if (line == 13 || line == 102) {
            lock = 2;
        }
        GoOn(lock);
        return;
    }
    if (line == 14) {
        HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
        if (const HeroRow* hero = heroes ? heroes->GetHero(kShowcaseHero) : nullptr) {
            BWBundle* bundle = BWBundle::Create();
            bundle->PutUInt32("have_hero", 0);
            bundle->PutString("hero_name", hero->name.c_str());
            bundle->PutUInt32("hero_view_id", hero->view_id);
            bundle->PutUInt32("hero_star", 2);
            bundle->PutUInt32("hero_stone", 0);
            GameControllerManager::GetInstance()->OpenController("ShowHeroWnd", bundle);
        }
    } else if (line == 2) {
        PostNotification("on_ng_dlg_played", nullptr);
    } else {
        guide->SetBattlePaused(false);
    }
    End();
}

void NGDlgController::OnSmallContinue(BWUIEvent*)
{
    NewbieGuideManager* guide = Guide();
    if (!guide) {
        return;
    }
    if (guide->CurrentDialogHasNext()) {
        GoOn(0);
        return;
    }
    const unsigned int line = guide->GetDialogId();
    if (line == 4 || line == 6) {
        guide->SetBattlePaused(false);
    }
    End();
}

void NGDlgController::OnFontContinue(BWUIEvent*)
{
    NewbieGuideManager* guide = Guide();
    if (!guide) {
        return;
    }
    if (!m_fontComplete) {
        FinishText();
        return;
    }
    if (guide->CurrentDialogHasNext()) {
        GoOn(0);
        return;
    }
    if (guide->GetDialogId() == 11) {
        guide->SetBattlePaused(false);
        PostNotification("on_cut_scene_fight_ended", nullptr);
    }
    End();
}

void NGDlgController::OnPreFontContinue(BWUIEvent*)
{
    NewbieGuideManager* guide = Guide();
    if (!guide) {
        return;
    }
    if (!m_preFontComplete) {
        FinishPreText();
        return;
    }
    if (!m_preFontReady) {
        return;
    }
    if (guide->CurrentDialogHasNext()) {
        GoOn(0);
        return;
    }
    guide->SetDialogId(1);
    guide->ShowDialog(1, 0, 2.0f);
}
