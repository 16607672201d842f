/*
 * Fills the ranking list's rows from the entries stored in ArenaData. _OnInit draws one head index
 * for the whole window, Request asks for the list through the base's opening step, and the base's
 * reload then leads to GetCellCount and GetCell.
 */
#include "ArenaRankListController.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ArenaCommon.h"
#include "ArenaData.h"
#include "ArenaMessageProcesser.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMClock.h"
#include "GameControllerManager.h"
#include "GameRandom.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

ArenaData* Arena()
{
    return DynamicData::GetInstance()->GetData<ArenaData>();
}

} // namespace

ArenaRankListController::ArenaRankListController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : ArenaListPopup(layoutFile, windowId, bundle, "ArenaRankListWnd/ArenaRankListFrame/Panel_Windows",
                     "RankListGridView", "on_arena_rank_list_data_back_success")
{
}

void ArenaRankListController::_OnInit()
{
    // Seeded with whole seconds, so windows built within the same second draw the same head. The
    // remainder keeps the index below kHeroHeadCount: with 8 heads, a draw of 21 would give 5. The
    // draw precedes the base's _OnInit, which makes this object the grid's data source, so that no
    // row is filled with the initial 0.
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    GameRandom::Seed(static_cast<uint32_t>(now.tv_sec));
    m_avatarIndex = int(GameRandom::Next() % arena::kHeroHeadCount);
    ArenaListPopup::_OnInit();
}

void ArenaRankListController::Request(ArenaMessageProcesser& processer)
{
    processer.RequestRankList();
}

int ArenaRankListController::GetCellCount(BWUIGridView* grid, int)
{
    ArenaData* data = Arena();
    return data && grid && grid == m_grid ? int(data->GetRankListCount()) : 0;
}

BWUIWidget* ArenaRankListController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                             int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    ArenaData* data = Arena();
    // The negative test stands before the cast to size_t. A row without an entry is still
    // returned, just not filled.
    if (!cell || !data || indexInSection < 0 || size_t(indexInSection) >= data->GetRankListCount()) {
        return cell;
    }
    const ArenaTargetView entry(data->GetRankList()[size_t(indexInSection)]);
    auto* avatar = FindChildAs<BWUIPanel>(cell, "ImgAvatar");
    // Filling runs in the order head, rank, level, name and stops at the first missing widget;
    // what was set before stays.
    if (!avatar) {
        return cell;
    }
    avatar->SetSingleSpriteImage(arena::HeroHead(m_avatarIndex), 0);
    auto* rank = FindChildAs<BWUIRichLabel>(cell, "LabelRank");
    if (!rank) {
        return cell;
    }
    char text[16];
    // Only the low 32 bits of the 64-bit rank are shown: 0x0000000300000007 prints 7.
    std::snprintf(text, sizeof(text), "%d", int(uint32_t(entry.GetRank())));
    rank->SetText(text);
    auto* level = FindChildAs<BWUIRichLabel>(cell, "LabelLevel");
    if (!level) {
        return cell;
    }
    std::snprintf(text, sizeof(text), "%d", int(entry.GetLevel()));
    level->SetText(text);
    auto* name = FindChildAs<BWUIRichLabel>(cell, "LabelName");
    if (name) {
        name->SetText(entry.GetNick().c_str());
    }
    return cell;
}
