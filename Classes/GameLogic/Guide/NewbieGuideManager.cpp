#include "NewbieGuideManager.h"

#include "BWUIController.h"
#include "CharacterManager.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LeadingActorCalls.h"
#include "NGDlgController.h"
#include "NgDlgConfig.h"

namespace {

NgDlgConfig* Dialogs()
{
    return GameConfig::GetInstance()->GetConfig<NgDlgConfig>();
}

} // namespace

bool NewbieGuideManager::CurrentDialogHasNext() const
{
    NgDlgConfig* dialogs = Dialogs();
    const NgDlgRow* row = dialogs ? dialogs->GetDialog(m_dialogId) : nullptr;
    return row && row->has_next;
}

unsigned int NewbieGuideManager::GetNextDialogId() const
{
    NgDlgConfig* dialogs = Dialogs();
    const NgDlgRow* row = dialogs ? dialogs->GetDialog(m_dialogId) : nullptr;
    return row ? row->next_id : 0;
}

void NewbieGuideManager::SetDialogSpeaker(unsigned int id, const char* name, const char* picture)
{
    if (NgDlgConfig* dialogs = Dialogs()) {
        dialogs->SetDialogRole(id, name, picture);
    }
}

void NewbieGuideManager::SetDialogAudio(unsigned int id, const char* audio)
{
    if (NgDlgConfig* dialogs = Dialogs()) {
        dialogs->SetDialogAudio(id, audio);
    }
}

void NewbieGuideManager::ShowDialog(unsigned int id, int mode, float seconds)
{
    m_shownDialogs.push_back({ id, mode, seconds });
    m_dialogId = id;
    m_dialogMode = mode;
    m_dialogSeconds = seconds;
    if (!GameControllerManager::HasInstance()) {
        return;
    }
    GameControllerManager* manager = GameControllerManager::GetInstance();
    // An open window shows the new line at once; otherwise its opening shows the remembered one.
    auto* dialog = dynamic_cast<NGDlgController*>(manager->GetController("NGDlgWnd"));
    if (dialog && dialog->IsOpened()) {
        dialog->ShowDialog(id, mode, seconds);
    } else if (dialog && !dialog->IsOpening()) {
        manager->OpenController("NGDlgWnd", nullptr);
    }
}

void NewbieGuideManager::HideDialog()
{
    m_guideCalls.push_back("HideDialog");
    if (!GameControllerManager::HasInstance() || !GameControllerManager::GetInstance()->HasController("NGDlgWnd")) {
        return;
    }
    if (auto* dialog = dynamic_cast<NGDlgController*>(GameControllerManager::GetInstance()->GetController("NGDlgWnd"))) {
        dialog->HideDialog();
    }
}

void NewbieGuideManager::StopDialogVoice()
{
    m_guideCalls.push_back("StopDialogVoice");
    if (m_dialogVoice) {
        StopEffect(m_dialogVoice);
        m_dialogVoice = 0;
    }
}

void NewbieGuideManager::NextStep()
{
    m_guideCalls.push_back("NextStep");
    ++m_stepId;
}

void NewbieGuideManager::ShowAutoPath(bool on)
{
    m_guideCalls.push_back(on ? "ShowAutoPath(1)" : "ShowAutoPath(0)");
    LeadingActor* actor = CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
    LeadingActorCalls::ShowAutoPath(actor, on);
}
