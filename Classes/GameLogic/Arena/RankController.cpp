/*
 * Runs the ladder window, which shows the arena's stored targets in one grid and the heroes of one
 * formation in another. It sends no request itself: OnOpenBegin reloads both grids, and GetCell
 * passes each cell to FillTarget or FillHero, which read whatever DynamicData holds at that
 * moment. The ranking and fight log buttons open the arena's own popups. The handlers of two small
 * windows, which bind just a close button here, follow at the end.
 */
#include "RankController.h"

#include <string>

#include "ArenaCommon.h"
#include "ArenaData.h"
#include "BWUIFrame.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "FormationInfoData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "Hero.h"
#include "LanguageConfig.h"

using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// Prefix of the grid paths and of the button paths in the binding table, which are written
// relative to it.
const char kWindows[] = "RankWnd/RankFrame/PanelWindows";
// Key of the formation in FormationInfoData's map.
constexpr unsigned int kAttackFormation = 4;

// Null if there is no formation data or no entry under the key. The pointer leads into the stored
// map, so use it at once and do not keep it.
const FormationInfo* AttackFormation()
{
    FormationInfoData* formations = DynamicData::GetInstance()->GetData<FormationInfoData>();
    if (!formations) {
        return nullptr;
    }
    auto it = formations->GetFormations().find(kAttackFormation);
    return it == formations->GetFormations().end() ? nullptr : &it->second;
}

} // namespace

RankController::RankController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void RankController::_FindWidgets()
{
    m_challengeGrid = FindWidgetAs<BWUIGridView>((std::string(kWindows) + "/PanelWindowMask/GridViewChallenge").c_str());
    // PanelDefFormation stands twice because a panel of that name is nested in another of the same
    // name; the bindings below rely on it too.
    m_formationGrid = FindWidgetAs<BWUIGridView>(
        (std::string(kWindows) + "/PanelWindowMask/PanelDefFormation/PanelDefFormation/GridViewFormation").c_str());
}

void RankController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    const arena::ClickBinding<RankController> bindings[] = {
        { "BtnClose", &RankController::OnClose },
        { "PanelWindowMask/PanelDefFormation/BtnViewRule", &RankController::OnRule },
        // The ladder lists the arena's targets: its ranking and fight log are the arena's.
        { "PanelWindowMask/BtnViewRank", &RankController::OnRankList },
        { "PanelWindowMask/PanelDefFormation/BtnViewFightRecord", &RankController::OnFightRecord },
        { "PanelWindowMask/PanelDefFormation/BtnOpenDragonStore", &RankController::OnNothing },
        { "PanelWindowMask/PanelDefFormation/BtnChangeChallenge", &RankController::OnNothing },
        { "PanelWindowMask/PanelDefFormation/PanelDefFormation/PanelCoolTimeBtn/BtnCoolTime", &RankController::OnNothing },
        { "PanelWindowMask/PanelDefFormation/PanelDefFormation/BtnChangeDefFormation", &RankController::OnNothing },
    };
    arena::BindClicks(m_wedge, kWindows, bindings);
}

void RankController::OnRankList(BWUIEvent*)
{
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ArenaRankListWnd", 1, nullptr);
}

void RankController::OnFightRecord(BWUIEvent*)
{
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ArenaFightRecordWnd", 1, nullptr);
}

void RankController::_OnInit()
{
    // Both or neither: if one grid is missing, the other gets no data source either.
    if (m_challengeGrid && m_formationGrid) {
        m_challengeGrid->SetDataSource(this);
        m_formationGrid->SetDataSource(this);
    }
}

// The cell counts are fixed, so the reload is there to refill the cells from data that may have
// changed since the last opening.
void RankController::OnOpenBegin()
{
    if (m_challengeGrid) {
        m_challengeGrid->ReloadData(false);
    }
    if (m_formationGrid) {
        m_formationGrid->ReloadData(false);
    }
}

void RankController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

// The counts are constants and not the size of the data. With three targets stored, a cell with
// index 3 still exists; FillTarget finds 3 >= 3 and leaves it as dequeued.
int RankController::GetCellCount(BWUIGridView* grid, int)
{
    if (!grid) {
        return 0;
    }
    if (grid == m_challengeGrid) {
        return kChallengeCells;
    }
    return grid == m_formationGrid ? kFormationCells : 0;
}

BWUIWidget* RankController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                    int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    // A negative index must not reach the casts below, where it would become a huge size_t.
    if (!cell || indexInSection < 0) {
        return cell;
    }
    if (grid == m_challengeGrid) {
        FillTarget(cell, size_t(indexInSection));
    } else if (grid == m_formationGrid) {
        FillHero(cell, size_t(indexInSection));
    }
    return cell;
}

void RankController::FillTarget(BWUIWidget* cell, size_t index)
{
    ArenaData* data = DynamicData::GetInstance()->GetData<ArenaData>();
    if (!data || index >= data->GetTargetCount()) {
        return;
    }
    const ArenaTargetView target(data->GetTargets()[index]);
    auto* avatar = FindChildAs<BWUIPanel>(cell, "Hero_Avatar");
    if (!avatar) {
        return;
    }
    // The head follows the cell's position, not the target: the first cell shows head 0 whoever
    // stands there.
    avatar->SetSingleSpriteImage(arena::HeroHead(int(index)), 0);
    auto* name = FindChildAs<BWUIRichLabel>(cell, "RichLabelName");
    if (!name) {
        return;
    }
    name->SetText(target.GetNick().c_str());
    auto* rank = FindChildAs<BWUIRichLabel>(cell, "RichLabelRank");
    if (!rank) {
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const uint64_t value = target.GetRank();
    // The text takes the rank's low half first and its high half second: 0x0000000200000005 passes
    // 5, then 2. Without a language config the label is emptied, so no earlier text remains.
    // c_str() is used inside the call because a temporary string lasts only until the statement
    // ends.
    rank->SetText(language ? language->GetFormatString(20500096u, unsigned(uint32_t(value)),
                                                       unsigned(uint32_t(value >> 32))).c_str()
                           : "");
}

// Slots are matched to cells by position; cells beyond the formation's last slot are left alone.
void RankController::FillHero(BWUIWidget* cell, size_t index)
{
    const FormationInfo* formation = AttackFormation();
    if (!formation || index >= formation->slots.size()) {
        return;
    }
    auto* avatar = FindChildAs<BWUIImageView>(cell, "HeroAvatar");
    CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
    if (!avatar || !characters) {
        return;
    }
    // A slot whose id finds no hero draws nothing, which also removes a hero shown there before.
    // The other branch therefore has to set the render type again and not just the picture.
    if (Hero* hero = characters->GetHero(formation->slots[index].heroId)) {
        arena::SetLooks(avatar, hero->GetAvatar());
        avatar->ApplyNormalShader();
        avatar->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
    } else {
        avatar->SetRenderType(ember::brightwork::kBWRenderNone);
    }
    // Comes after the new picture is set, so the one it replaced may already be out of use.
    arena::DropUnusedTextures();
}

void RankController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("RankWnd", 1);
}

void RankController::OnRule(BWUIEvent*)
{
    GameControllerManager::GetInstance()->OpenControllerWithEffect("RankRuleWnd", 1, nullptr);
}

// The owner is set before the handler is added, as OnClose is a member function and needs an
// object to run on.
void RankRuleController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>("RankRuleWnd/RankRuleFrame/PanelWindows/BtnClose")) {
        m_wedge.AddEventHandler(close, EventType::Click, &RankRuleController::OnClose);
    }
}

void RankRuleController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("RankRuleWnd", 1);
}

void RankPromoteController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>("RankPromoteWnd/RankPromoteFrame/PanelWindows/BtnClose")) {
        m_wedge.AddEventHandler(close, EventType::Click, &RankPromoteController::OnClose);
    }
}

// Closes by a fixed window id, which must match the root name in the path bound above.
void RankPromoteController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("RankPromoteWnd", 1);
}
