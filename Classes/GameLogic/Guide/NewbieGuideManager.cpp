#include "NewbieGuideManager.h"

#include "GameConfig.h"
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
