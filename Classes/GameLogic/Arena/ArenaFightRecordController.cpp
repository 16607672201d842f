/*
 * Turns the stored fight log into grid rows. The base class sends the request and reloads the grid
 * on the reply; the grid then calls GetCellCount and GetCell, and FillRow reads the record's raw
 * bytes through ArenaFightRecordView. What a revenge needs travels on its button as a bundle,
 * which OnRevenge reads back to open the formation screen. The row handlers live in m_wedge, apart
 * from the base's close handler, so _OnDestroy has to clear both.
 */
#include "ArenaFightRecordController.h"

#include <cstdio>
#include <cstring>

#include "ArenaCommon.h"
#include "ArenaMessageProcesser.h"
#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameControllerManager.h"
#include "LeadingActor.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// May be null, so callers test the result before they use it.
ArenaData* Arena()
{
    return DynamicData::GetInstance()->GetData<ArenaData>();
}

} // namespace

// Copied with memcpy because a field need not lie on an 8-byte boundary: the defender's id starts
// at 204, which is 25 x 8 + 4. The caller keeps `at` + 8 within the record; the revenge id at 368
// ends exactly at 376.
uint64_t ArenaFightRecordView::U64(size_t at) const
{
    uint64_t v;
    std::memcpy(&v, bytes + at, 8);
    return v;
}

uint32_t ArenaFightRecordView::U32(size_t at) const
{
    uint32_t v;
    std::memcpy(&v, bytes + at, 4);
    return v;
}

// strnlen stops at `room`, so a 32-byte nick without a NUL gives 32 characters and never runs into
// the next field.
std::string ArenaFightRecordView::Text(size_t at, size_t room) const
{
    const char* text = reinterpret_cast<const char*>(bytes + at);
    return std::string(text, strnlen(text, room));
}

// The notification's name is spelled again in OnNotification; the two must stay the same.
ArenaFightRecordController::ArenaFightRecordController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : ArenaListPopup(layoutFile, windowId, bundle, "ArenaFightRecordWnd/ArenaFightRecordFrame/Panel_Windows",
                     "FightRecordGridView", "on_arena_fight_record_data_back_success")
{
}

void ArenaFightRecordController::_BindWidgetEvents()
{
    ArenaListPopup::_BindWidgetEvents();
    m_wedge.SetOwner(this);
}

void ArenaFightRecordController::OnNotification(const char* name, ember::EMObject* data)
{
    ArenaListPopup::OnNotification(name, data);
    ArenaData* arena = Arena();
    // The base makes the same checks but does not report the outcome, so they are repeated before
    // the label is touched.
    if (!IsOpened() || !name || std::strcmp(name, "on_arena_fight_record_data_back_success") != 0 || !arena) {
        return;
    }
    if (auto* none = FindWidgetAs<BWUIRichLabel>(
            "ArenaFightRecordWnd/ArenaFightRecordFrame/Panel_Windows/Panel_Window_Mask/LabelNoFights")) {
        none->SetVisible(arena->GetFightRecordCount() == 0);
    }
}

void ArenaFightRecordController::Request(ArenaMessageProcesser& processer)
{
    processer.RequestFightRecords();
}

void ArenaFightRecordController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
    ArenaListPopup::_OnDestroy();
}

int ArenaFightRecordController::GetCellCount(BWUIGridView* grid, int)
{
    ArenaData* data = Arena();
    return data && grid && grid == m_grid ? int(data->GetFightRecordCount()) : 0;
}

BWUIWidget* ArenaFightRecordController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                                int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    // The sign is tested before the cast, as -1 would turn into a huge size_t.
    if (cell && indexInSection >= 0) {
        FillRow(cell, size_t(indexInSection));
    }
    return cell;
}

// Gives an empty string if the time cannot be converted or the text does not fit, since strftime
// then returns 0. %X follows the C locale setting.
std::string ArenaFightRecordController::FormatTime(uint32_t seconds)
{
    const std::time_t when = std::time_t(seconds);
    std::tm local{};
    if (!localtime_r(&when, &local)) {
        return std::string();
    }
    char text[64];
    const size_t n = std::strftime(text, sizeof(text), "%Y-%m-%d %X", &local);
    return std::string(text, n);
}

void ArenaFightRecordController::FillRow(BWUIWidget* cell, size_t index)
{
    ArenaData* data = Arena();
    LeadingActor* actor = CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
    if (!data || !actor || index >= data->GetFightRecordCount()) {
        return;
    }
    auto* avatar = FindChildAs<BWUIPanel>(cell, "ImgAvatar");
    auto* result = FindChildAs<BWUIPanel>(cell, "ImgRankResult");
    auto* attacker = FindChildAs<BWUIRichLabel>(cell, "RichLabelAtkName");
    auto* defender = FindChildAs<BWUIRichLabel>(cell, "RichLabelDefName");
    auto* time = FindChildAs<BWUIRichLabel>(cell, "RichLabelTime");
    auto* arrow = FindChildAs<BWUIPanel>(cell, "ImgRankChangeType");
    auto* change = FindChildAs<BWUIRichLabel>(cell, "RichLabelRankChangeValue");
    auto* button = FindChildAs<BWUIButton>(cell, "BtnCell");
    auto* revenge = FindChildAs<BWUIButton>(cell, "revenge");
    // All widgets are checked before the first change, so a cell that lacks one is left as it was
    // dequeued.
    if (!avatar || !result || !attacker || !defender || !time || !arrow || !change || !button || !revenge) {
        return;
    }
    const ArenaFightRecordView record(data->GetFightRecords()[index]);
    const uint64_t me = actor->GetDbId();
    const uint64_t revengeId = record.GetRevengeId();
    // Revenge needs an opponent: id 0 means none is offered, and the player's own id is ruled out.
    // The else branch hides the button because a dequeued cell may have served another row.
    if (revengeId != 0 && revengeId != me) {
        revenge->SetVisible(true);
        BWBundle* user = BWBundle::Create();
        user->PutUInt64("record_id", record.GetId());
        user->PutUInt64("revenge_id", revengeId);
        revenge->SetUserObject(user);
        m_wedge.AddEventHandler(revenge, EventType::Click, &ArenaFightRecordController::OnRevenge);
    } else {
        revenge->SetVisible(false);
    }
    const bool attacked = record.GetAttackerId() == me;
    // The record tells the fight from the attacker's side. If the player defended and the attacker
    // won with result 1 and direction 1, both turn to 0: the row shows the fail picture and the
    // down arrow. The rank change is printed as stored, without such a turn.
    const uint32_t r = attacked ? record.GetResult() : TurnOver(record.GetResult());
    const uint32_t d = attacked ? record.GetDirection() : TurnOver(record.GetDirection());
    button->SetUserInt64B(int64_t(record.GetDefenderId()));
    m_wedge.AddEventHandler(button, EventType::Click, &ArenaFightRecordController::OnCell);
    arena::SetLooks(avatar, record.GetAttackerAvatar().c_str());
    attacker->SetText(record.GetAttackerNick().c_str());
    defender->SetText(record.GetDefenderNick().c_str());
    time->SetText(FormatTime(record.GetTime()).c_str());
    const int32_t c = record.GetRankChange();
    arrow->SetVisible(c != 0);
    change->SetVisible(c != 0);
    if (c != 0) {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", c);
        change->SetText(text);
    }
    if (d == 0) {
        arena::SetLooks(arrow, "arena_new_down_arrow.png");
    } else if (d == 1) {
        arena::SetLooks(arrow, "arena_new_up_arrow.png");
    }
    arena::SetLooks(result, r == 1 ? "arena_new_win.png" : "arena_new_fail.png");
}

void ArenaFightRecordController::OnRevenge(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    auto* user = sender ? dynamic_cast<BWBundle*>(sender->GetUserObject()) : nullptr;
    const uint64_t recordId = user ? user->GetUInt64("record_id") : 0;
    const uint64_t revengeId = user ? user->GetUInt64("revenge_id") : 0;
    // Without a sender or a bundle both ids are 0, so those cases end here too, before
    // MayChallenge is asked.
    if (recordId == 0 || revengeId == 0 || !arena::MayChallenge()) {
        return;
    }
    // The log closes only if the formation screen was opened; otherwise it stays up for another
    // try.
    if (arena::OpenChallengeFormation(arena::kHubControllerType, revengeId, recordId)) {
        Close(0);
    }
}
