#include "Npc.h"

#include "CharacterManager.h"
#include "CharacterView.h"
#include "GameConfig.h"
#include "NpcConfig.h"

Npc::Npc(const MapNpcRecord& record)
    : m_record(record), m_cell(static_cast<int32_t>(record.map_x), static_cast<int32_t>(record.map_y))
{
    m_nameColour = { 255, 252, 0, 255 };
    SetView(CharacterManager::GetInstance()->CreateView(GetViewId()));
    if (m_view) {
        m_view->SetRelaxCount(2);
        m_view->SetRelaxInterval(2.0f);
        m_view->SetRelaxRange(10, 10);
        m_view->SetOwnerId(GetDbId());
        SetCell(m_cell);
    }
}

uint32_t Npc::GetViewId()
{
    if (!GameConfig::HasInstance()) {
        return 0;
    }
    NpcConfig* npcs = GameConfig::GetInstance()->GetConfig<NpcConfig>();
    const NpcRow* row = npcs ? npcs->GetNpc(m_record.npc_id) : nullptr;
    return row ? row->view_id : 0;
}
