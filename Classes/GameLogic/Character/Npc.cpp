/*
 * Puts one NPC on the map from its map record. Name, bust and view id are looked up in the NPC
 * config by npc_id at each call, with an empty text or 0 when the row is missing. The constructor
 * requests the view, and OnViewLoaded makes its armature touchable.
 */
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
        m_view->SetNameText(GetName(), m_nameColour, 0);
        m_view->SetOwnerId(GetDbId());
        SetCell(m_cell);
    }
}

const NpcRow* Npc::GetNpcRow()
{
    if (!GameConfig::HasInstance()) {
        return nullptr;
    }
    NpcConfig* npcs = GameConfig::GetInstance()->GetConfig<NpcConfig>();
    return npcs ? npcs->GetNpc(m_record.npc_id) : nullptr;
}

const char* Npc::GetName()
{
    const NpcRow* row = GetNpcRow();
    return row ? row->name.c_str() : "";
}

const char* Npc::GetBust()
{
    const NpcRow* row = GetNpcRow();
    return row ? row->bust.c_str() : "";
}

uint32_t Npc::GetViewId()
{
    const NpcRow* row = GetNpcRow();
    return row ? row->view_id : 0;
}

void Npc::OnViewLoaded(CharacterView* view)
{
    // A view other than the one now held is ignored, and so is one without an armature.
    TargetedTouchArmature* armature = view && view == m_view ? view->GetArmature() : nullptr;
    if (!armature) {
        return;
    }
    armature->SetTouchEnabled(true, kTouchPriority, true);
    // Changes a copy of the present selector and sets it back, so fields not assigned here keep
    // their values.
    TouchSelector selector = armature->GetTouchSelector();
    selector.target = &m_touchEvent;
    selector.touchEvent = armature_touch_event_selector(CharacterEvent::OnArmatureTouchEvent);
    selector.click = nullptr;
    selector.press = nullptr;
    selector.release = nullptr;
    armature->SetTouchSelector(selector);
}
