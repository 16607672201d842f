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

const char kMask[] = "ArenaRankListWnd/ArenaRankListFrame/Panel_Windows/Panel_Window_Mask";

ArenaData* Arena()
{
    return DynamicData::GetInstance()->GetData<ArenaData>();
}

} // namespace

ArenaRankListController::ArenaRankListController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_arena_rank_list_data_back_success");
}

void ArenaRankListController::_FindWidgets()
{
    m_mask = FindWidgetAs<BWUIWidget>(kMask);
    m_grid = FindWidgetAs<BWUIGridView>((std::string(kMask) + "/RankListGridView").c_str());
}

void ArenaRankListController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>("ArenaRankListWnd/ArenaRankListFrame/Panel_Windows/BtnClose")) {
        m_wedge.AddEventHandler(close, EventType::Click, &ArenaRankListController::OnClose);
    }
}

void ArenaRankListController::_OnInit()
{
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    GameRandom::Seed(static_cast<uint32_t>(now.tv_sec));
    m_avatarIndex = int(GameRandom::Next() % arena::kHeroHeadCount);
    if (m_mask) {
        m_mask->SetVisible(false);
    }
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
}

void ArenaRankListController::_OnOpened()
{
    GameController::_OnOpened();
    if (ArenaMessageProcesser* processer = arena::Processer()) {
        processer->RequestRankList();
    }
}

void ArenaRankListController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void ArenaRankListController::OnNotification(const char* name, ember::EMObject*)
{
    if (!IsOpened() || !name || std::strcmp(name, "on_arena_rank_list_data_back_success") || !Arena()) {
        return;
    }
    if (m_mask) {
        m_mask->SetVisible(true);
    }
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.05f);
    }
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
    if (!cell || !data || indexInSection < 0 || size_t(indexInSection) >= data->GetRankListCount()) {
        return cell;
    }
    const ArenaTargetView entry(data->GetRankList()[size_t(indexInSection)]);
    auto* avatar = FindChildAs<BWUIPanel>(cell, "ImgAvatar");
    if (!avatar) {
        return cell;
    }
    avatar->SetSingleSpriteImage(arena::HeroHead(m_avatarIndex), 0);
    auto* rank = FindChildAs<BWUIRichLabel>(cell, "LabelRank");
    if (!rank) {
        return cell;
    }
    char text[16];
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

void ArenaRankListController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("ArenaRankListWnd", 1);
}
