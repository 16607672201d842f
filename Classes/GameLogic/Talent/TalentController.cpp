/*
 * Shows the talents in a grid of three sections, with a detail panel for the selected one, and
 * sends upgrade, purchase and reset requests. The grid pulls its cells through GetCellCount and
 * GetCell; each cell's button carries its grid index and talent id, which OnCellClicked reads back
 * to fill the panel. The click handlers change no talent data themselves: the success
 * notifications lead to Refresh, which redraws from TalentData and the actor. Sections count from
 * 0 here, while the rows' type and the reset request count from 1.
 */
#include "TalentController.h"

#include <cstring>
#include <string>

#include "BWBundle.h"
#include "BWUIFrame.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMCommon.h"
#include "EMFadeToEx.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "TalentConfig.h"
#include "TalentData.h"
#include "TalentMessageProcesser.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

// The array is indexed with a run-time value, which before C++17 needs this definition outside the
// class; without it the link would fail there.
constexpr uint32_t TalentController::kSectionNameTexts[3];

namespace {

const char* const kWindowName = "TalentWnd";
// kTop and kAttribute are built from this string, so it must stay above them: statics in one file
// are initialised in order. Only kTop ends in a slash.
const std::string kPanel = "TalentWnd/TalentFrame/Panel_Windows";
const std::string kTop = kPanel + "/Panel_Top_Bar_Bg/";
const std::string kAttribute = kPanel + "/Panel_Attribute";
// Indexed by section, so the order must match the lists that ListOf returns.
const char* const kTitlePictures[3] = { "TN_Font_Attack.png", "TN_Font_Defence.png", "TN_Font_Normal.png" };

// Takes a std::string so that joined paths can be passed directly; the temporary lives until the
// lookup returns.
template <class T>
T* At(const std::string& path)
{
    return FindWidgetAs<T>(path.c_str());
}

TalentConfig* Talents()
{
    return GameConfig::GetInstance()->GetConfig<TalentConfig>();
}

TalentData* Data()
{
    return DynamicData::GetInstance()->GetData<TalentData>();
}

// Maps a section from 0 to 2 to the config's own list, without copying it. Null means no table or
// a section outside that range, so callers that dereference the result must have ruled out both.
const std::vector<TalentRow>* ListOf(TalentConfig* table, int section)
{
    if (!table) {
        return nullptr;
    }
    switch (section) {
    case 0: return &table->GetTalentsOfFirstType();
    case 1: return &table->GetTalentsOfSecondType();
    case 2: return &table->GetTalentsOfThirdType();
    default: return nullptr;
    }
}

LeadingActor* Actor()
{
    return CharacterManager::GetInstance()->GetLeadingActor();
}

// Level 1 gives the base value and each further level adds add_value: base 10 and add 5 make 20 at
// level 3. The level must be at least 1, since level - 1 is unsigned and would wrap at 0;
// FillDetailPanel handles level 0 apart.
unsigned int EffectValue(const TalentRow& row, unsigned int level)
{
    return row.base_value + row.add_value * (level - 1);
}

// Makes one background strip of fixed width, placed by its distance from the top of the container.
// The same picture is set for all three looks, so the strip does not change with its state.
BWUIPanel* SectionPanel(const char* picture, const ember::EMBounds& insets, float height, float top)
{
    BWUIPanel* panel = BWUIPanel::create();
    panel->setZOrder(-100);
    panel->SetRenderType(ember::brightwork::kBWRenderNineSprite);
    for (int look = 0; look < 3; ++look) {
        panel->SetNineSprite(picture, insets, look);
    }
    panel->SetSize(TalentController::kPanelWidth, height);
    panel->SetPositionType(ember::brightwork::kBWPositionRelative);
    panel->SetAlign(2, 1);
    panel->SetOffsetTop(top);
    // Drawn under the cells (z -100) but hit-tested in child order: without this the panels,
    // added after the cells, would take every tap meant for them.
    panel->SetAcceptEvent(false);
    return panel;
}

} // namespace

TalentController::TalentController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // These names must match the strings compared in OnNotification; a name registered here but
    // not handled there is ignored.
    AddObserver("on_add_talent_exp_success");
    AddObserver("on_buy_talent_success");
    AddObserver("on_reset_talent_success");
    AddObserver("on_talent_price_and_times_update");
}

void TalentController::_FindWidgets()
{
    m_grid = At<BWUIGridView>(kPanel + "/ItemGrid");
    m_points = At<BWUIRichLabel>(kTop + "Label_Talent_Points");
    m_fightPower = At<BWUIRichLabel>(kTop + "Label_Talent_FightPower");
    m_add = At<BWUIWidget>(kTop + "Btn_Add");
    m_detail = At<BWUIWidget>(kAttribute);
    m_name = At<BWUIRichLabel>(kAttribute + "/Label_Talent_Name");
    m_icon = At<BWUIWidget>(kAttribute + "/Panel_Talent_Tex");
    m_level = At<BWUIRichLabel>(kAttribute + "/ProgLv/Label_Talent_Lv");
    m_bar = At<BWUIProgressView>(kAttribute + "/ProgLv/ProgressBar");
    m_currentEffect = At<BWUIRichLabel>(kAttribute + "/Label_Current_Effect_Desc");
    m_nextEffect = At<BWUIRichLabel>(kAttribute + "/Label_NextLv_Effect_Desc");
    m_costTip = At<BWUIRichLabel>(kAttribute + "/Label_Cost_Tip");
    m_upgradeRemark = At<BWUIRichLabel>(kAttribute + "/Label_Upgrade_Desc");
    m_upgrade = At<BWUIWidget>(kAttribute + "/Btn_Upgrade");
}

// Runs after _FindWidgets, since m_upgrade and m_add are taken from the members as they stand. The
// reset and cell buttons are not here: they exist once per cell and are bound when the cell is
// filled.
void TalentController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        BWUIWidget* widget;
        void (TalentController::*handler)(ember::brightwork::BWUIEvent*);
    };
    const Binding bindings[] = {
        { At<BWUIWidget>("TalentWnd/TalentFrame/BtnClose"), &TalentController::OnBtnCloseClicked },
        { m_upgrade, &TalentController::OnBtnUpgradeClicked },
        { m_add, &TalentController::OnBtnAddClicked },
        { At<BWUIWidget>(kTop + "Btn_Ques"), &TalentController::OnBtnQuesClicked },
    };
    for (const Binding& b : bindings) {
        if (b.widget) {
            m_wedge.AddEventHandler(b.widget, EventType::Click, b.handler);
        }
    }
}

void TalentController::_OnInit()
{
    if (!m_grid) {
        return;
    }
    m_grid->SetDataSource(this);
    // The panel stays hidden until FillDetailPanel has a talent to show, so the layout's
    // placeholder contents do not appear.
    if (m_detail) {
        m_detail->SetVisible(false);
    }
    if (CharacterMessageProcesser* character =
            MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()) {
        // The add button is disabled until "on_talent_price_and_times_update" arrives, because
        // OnBtnAddClicked decides from the price and the bought count. It is disabled before the
        // request goes out, so that the answer is what enables it again.
        if (m_add) {
            m_add->SetEnabled(false, true, true);
        }
        character->RequestPriceAndTimes(2);
    }
}

void TalentController::OnOpened()
{
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.0f);
        // Sizes come from the config's row counts and the grid's measures, not from built cells,
        // so this need not wait for the delayed reload above.
        BuildSectionBackgrounds();
        RefreshPointsLabel();
        RefreshFightPowerLabel();
        GuideOnOpened();
    }
}

void TalentController::GuideOnOpened()
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Setting the step to 1000 makes this test fail on the next opening, so the dialog is shown
    // once for this step.
    if (guide->IsGuideActive() && guide->GetGuideId() == 10 && guide->GetStepId() == 0) {
        guide->ShowDialog(91, 1, 3.0f);
        guide->SetStepId(1000);
    }
}

void TalentController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void TalentController::OnNotification(const char* name, ember::EMObject*)
{
    if (!name) {
        return;
    }
    // An upgrade redraws the panel in place, without a fade; a purchase or a reset fades it in
    // again.
    if (!std::strcmp(name, "on_add_talent_exp_success")) {
        Refresh(false);
    } else if (!std::strcmp(name, "on_buy_talent_success") || !std::strcmp(name, "on_reset_talent_success")) {
        Refresh(true);
    } else if (!std::strcmp(name, "on_talent_price_and_times_update")) {
        if (m_add) {
            m_add->SetEnabled(true, true, true);
        }
    }
}

// Redraws everything that a talent change can touch. The points label matters beyond its text:
// refreshing it also renews m_cachedPoints, which the next upgrade is checked against.
void TalentController::Refresh(bool fade)
{
    if (m_grid) {
        m_grid->ReloadDataDelayed(true, 0.05f);
    }
    RefreshPointsLabel();
    FillDetailPanel(fade);
    RefreshFightPowerLabel();
}

// Counts talents only, without the section's title cell. A foreign grid, a missing table or an
// unknown section gives 0.
int TalentController::GetCellCount(BWUIGridView* grid, int section)
{
    const std::vector<TalentRow>* list = grid == m_grid ? ListOf(Talents(), section) : nullptr;
    return list ? static_cast<int>(list->size()) : 0;
}

// A talent opens by the points spent in its own section, not by the player's total. Example: type
// 2 with open_need 10 needs 10 points in section 1. An open_need of 0 is met from the start; id 0,
// an unknown id or missing data counts as closed.
bool TalentController::IsTalentOpen(unsigned int talentId) const
{
    TalentConfig* table = Talents();
    TalentData* data = Data();
    const TalentRow* row = table && talentId != 0 ? table->GetTalent(talentId) : nullptr;
    if (!row || !data) {
        return false;
    }
    return data->GetTalentPoints(static_cast<int>(row->type) - 1) >= row->open_need;
}

// Lays two strips behind each section that has talents: an outer one over title and rows, and an
// inner one over the rows alone. The heights repeat the grid's own layout, so a change to its
// spacing, cell size or columns has to keep this sum in step.
void TalentController::BuildSectionBackgrounds()
{
    TalentConfig* table = Talents();
    if (!m_grid || !table) {
        return;
    }
    const int cellHeight = static_cast<int>(m_grid->GetVerticalGridSize().height);
    const int titleHeight = static_cast<int>(m_grid->GetVerticalTitleHeight());
    const int rowSpace = static_cast<int>(m_grid->GetRowSpace());
    // At least 1, because the row count below divides by it.
    const unsigned int columns = m_grid->GetColumns() > 0 ? static_cast<unsigned int>(m_grid->GetColumns()) : 1;
    int y = 10;
    for (int s = 0; s < 3; ++s) {
        const unsigned int n = static_cast<unsigned int>(ListOf(table, s)->size());
        // An empty section gets no strips and takes no height, so the next one moves up into its
        // place.
        if (n == 0) {
            continue;
        }
        // Rounds up to whole rows: 7 talents in 3 columns give (7 + 2) / 3 = 3 rows.
        const int r = static_cast<int>((n + columns - 1) / columns);
        // One gap more than there are rows, above, between and below them. Example: 3 rows of 100,
        // gaps of 10 and a title of 40 give 40 + 300 + 40 = 380; the first section starts at 10,
        // so the second starts at 390.
        const int h = (r + 1) * rowSpace + r * cellHeight + titleHeight;
        BWUIPanel* outer = SectionPanel("TN_Cell_Bg_1.png", ember::EMBounds(100, 70, 1, 1), float(h), float(y));
        m_grid->GetContainer()->AddWidget(outer);
        BWUIPanel* inner = SectionPanel("TN_Cell_Bg_2.png", ember::EMBounds(282, 60, 1, 1), float(h - titleHeight),
                                        float(y + titleHeight));
        m_grid->GetContainer()->AddWidget(inner);
        m_sectionPanels[s][0] = outer;
        m_sectionPanels[s][1] = inner;
        y += h;
    }
}

// Titles and talents share one cell layout, and isTitle picks which half is visible. A cell can be
// handed out again for another place, so the frame, the index and both visibilities are set on
// each call before the contents are filled in.
BWUIWidget* TalentController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                      int indexInSection, bool isTitle)
{
    if (!grid || grid != m_grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (!cell) {
        return nullptr;
    }
    BWUIWidget* content = FindChildAs<BWUIWidget>(cell, "CellContent");
    BWUIWidget* title = FindChildAs<BWUIWidget>(cell, "TitleContent");
    BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "Btn_Cell");
    BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, "ItemFrame");
    if (!content || !title || !button || !frame) {
        return cell;
    }
    frame->SetVisible(false);
    // Must be set before FillTalentCell, which compares this index with m_selectedCell to decide
    // on the frame.
    button->SetUserIntA(index);
    content->SetVisible(!isTitle);
    title->SetVisible(isTitle);
    // The section indexes kTitlePictures and is used to dereference ListOf's result, so anything
    // outside 0 to 2 stops here.
    if (section < 0 || section > 2) {
        return cell;
    }
    if (isTitle) {
        FillSectionTitle(cell, section);
    } else {
        FillTalentCell(cell, section, indexInSection);
    }
    return cell;
}

void TalentController::FillSectionTitle(BWUIWidget* cell, int section)
{
    TalentData* data = Data();
    const std::string text = GameText(kSectionPointsText, data ? data->GetTalentPoints(section) : 0u);
    BWUIWidget* picture = FindChildAs<BWUIWidget>(cell, "Panel_Font_Title");
    BWUIRichLabel* label = FindChildAs<BWUIRichLabel>(cell, "Label_Point_Info");
    BWUIWidget* reset = FindChildAs<BWUIWidget>(cell, "Btn_Reset");
    if (!picture || !label || !reset) {
        return;
    }
    for (int look = 0; look < 3; ++look) {
        picture->SetSingleSpriteImage(kTitlePictures[section], look);
    }
    label->SetText(text.c_str());
    // The reset button remembers its section, counted from 0, for OnBtnResetClicked to read back.
    reset->SetUserIntB(section);
    m_wedge.AddEventHandler(reset, EventType::Click, &TalentController::OnBtnResetClicked);
}

// Fills one talent cell and, while nothing is selected yet, selects the first talent of the first
// section. Relies on GetCell for a section from 0 to 2 and for the index already stored on the
// button.
void TalentController::FillTalentCell(BWUIWidget* cell, int section, int i)
{
    BWUIWidget* texture = FindChildAs<BWUIWidget>(cell, "ItemTexture");
    BWUIRichLabel* number = FindChildAs<BWUIRichLabel>(cell, "Label_Num");
    BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "Btn_Cell");
    BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, "ItemFrame");
    TalentConfig* table = Talents();
    TalentData* data = Data();
    if (!texture || !number || !button || !frame || !table || !data) {
        return;
    }
    const std::vector<TalentRow>& list = *ListOf(table, section);
    if (i >= 0 && static_cast<size_t>(i) < list.size()) {
        const TalentRow& row = list[static_cast<size_t>(i)];
        texture->SetSingleSpriteImage(row.tex.c_str());
        number->SetText(GameText(kLevelText, data->GetTalentLevel(row.talent_id), row.max_lv).c_str());
        button->SetUserIntB(static_cast<int>(row.talent_id));
        // A closed talent is only greyed; its cell can still be clicked, and the upgrade button
        // then explains what is missing.
        SetWidgetGray(texture, !IsTalentOpen(row.talent_id));
    }
    m_wedge.AddEventHandler(button, EventType::Click, &TalentController::OnCellClicked);
    // True only while m_selectedTalent is 0, so a later reload keeps the player's own choice. The
    // id is stored before FillDetailPanel, which reads it and does nothing for 0.
    if (section == 0 && i == 0 && m_selectedTalent == 0 && !list.empty()) {
        m_selectedTalent = list.front().talent_id;
        FillDetailPanel(true);
        m_selectedCell = button->GetUserIntA();
        m_framedCell = m_selectedCell;
        frame->SetVisible(true);
    } else if (button->GetUserIntA() == m_selectedCell) {
        frame->SetVisible(true);
    }
}

// A negative index stands for no cell and is ignored.
void TalentController::ShowCellFrame(int index, bool show)
{
    if (index < 0 || !m_grid) {
        return;
    }
    if (BWUIWidget* frame = FindChildAs<BWUIWidget>(m_grid->CellAtIndex(index), "ItemFrame")) {
        frame->SetVisible(show);
    }
}

void TalentController::OnCellClicked(ember::brightwork::BWUIEvent* event)
{
    ember::EMLog("Cell Clicked");
    BWUIWidget* button = event ? event->GetSender() : nullptr;
    if (!button) {
        return;
    }
    m_selectedTalent = static_cast<unsigned int>(button->GetUserIntB());
    m_selectedCell = button->GetUserIntA();
    ShowCellFrame(m_selectedCell, true);
    // The old frame is hidden only when the selection moved; otherwise a second click on the same
    // cell would remove the frame just shown.
    if (m_framedCell != m_selectedCell) {
        if (m_framedCell != -1) {
            ShowCellFrame(m_framedCell, false);
        }
        m_framedCell = m_selectedCell;
    }
    // Hidden first, because FillDetailPanel shows the panel only at its end: if it has to give up,
    // no details of the previous talent stay beside the new selection.
    if (m_detail) {
        m_detail->SetVisible(false);
    }
    FillDetailPanel(true);
}

// Fills the panel for m_selectedTalent and then shows it. The widgets, the tables and the
// selection are checked together up front, so it is either filled or left as it was. The effect
// texts have three cases: not learned, at the top level, and in between.
void TalentController::FillDetailPanel(bool fade)
{
    TalentConfig* table = Talents();
    TalentData* data = Data();
    if (!m_name || !m_icon || !m_level || !m_currentEffect || !m_nextEffect || !m_costTip || !m_upgradeRemark ||
        !m_bar || !m_upgrade || !m_detail || m_selectedTalent == 0 || !table || !data) {
        return;
    }
    const TalentRow* row = table->GetTalent(m_selectedTalent);
    if (!row) {
        return;
    }
    for (int look = 0; look < 3; ++look) {
        m_icon->SetSingleSpriteImage(row->tex.c_str(), look);
    }
    m_name->SetText(row->name.c_str());
    const unsigned int level = data->GetTalentLevel(m_selectedTalent);
    const unsigned int maxLevel = row->max_lv;
    m_level->SetText(GameText(kLevelOfText, level, maxLevel).c_str());
    // A talent without levels (max_lv 0) would divide by zero: its bar is full.
    float percent = maxLevel == 0 ? 100.0f : static_cast<float>(level) / static_cast<float>(maxLevel) * 100.0f;
    // Keeps the bar in range if the level and the table disagree: 3 of 5 gives 60, while 7 of 5
    // would give 140 and is cut to 100.
    percent = percent < 0.0f ? 0.0f : (percent > 100.0f ? 100.0f : percent);
    m_bar->SetPercentage(percent, true);
    // data_type picks whether the value reads as an amount or a percentage. For any other type 0
    // remains, and the effect texts and the upgrade button are not touched.
    uint32_t effectText = 0;
    if (row->data_type == 1) {
        effectText = kAbsoluteEffectText;
    } else if (row->data_type == 2) {
        effectText = kPercentEffectText;
    }
    if (effectText != 0) {
        auto effect = [&](unsigned int value) { return GameText(effectText, row->effect_dscp, value); };
        if (level == 0) {
            SetLabelText(m_currentEffect, GameText(kNotLearnedText, 1));
            // The first level's effect is the base value itself; EffectValue cannot be asked here,
            // as level 0 would wrap.
            SetLabelText(m_nextEffect, effect(row->base_value));
            SetLabelText(m_costTip, row->open_need == 0 ? GameText(kCostText, row->up_need) : GameText(kLockedTipText) + row->open_dscp);
            SetLabelText(m_upgradeRemark, row->open_dscp);
            m_upgrade->SetVisible(true);
        } else if (level == maxLevel) {
            SetLabelText(m_currentEffect, effect(EffectValue(*row, level)));
            const std::string top = GameText(kTopLevelText);
            SetLabelText(m_nextEffect, top);
            SetLabelText(m_costTip, top);
            SetLabelText(m_upgradeRemark, top);
            // There is nothing left to buy at the top, so the button goes; the other two cases
            // must show it again, because the panel is shared by all talents.
            m_upgrade->SetVisible(false);
        } else {
            SetLabelText(m_currentEffect, effect(EffectValue(*row, level)));
            // Equals EffectValue for level + 1: with base 10 and add 5, level 3 shows 20 now and
            // 25 next.
            SetLabelText(m_nextEffect, effect(row->base_value + row->add_value * level));
            SetLabelText(m_costTip, GameText(kCostText, row->up_need));
            SetLabelText(m_upgradeRemark, GameText(kUpgradeText));
            m_upgrade->SetVisible(true);
        }
    }
    if (fade) {
        m_detail->runAction(ember::EMFadeInEx::create(0.2f));
    }
    m_detail->SetVisible(true);
}

// Keeps the number shown in m_cachedPoints, so the upgrade check uses the same figure the player
// sees. If the label or the actor is missing, the earlier figure stays.
void TalentController::RefreshPointsLabel()
{
    LeadingActor* actor = Actor();
    if (!m_points || !actor) {
        return;
    }
    m_cachedPoints = actor->GetTalentExp();
    m_points->SetText(GameText(kPointsText, m_cachedPoints).c_str());
}

void TalentController::RefreshFightPowerLabel()
{
    TalentData* data = Data();
    if (!data) {
        return;
    }
    const std::string text = GameText(kFightPowerText, data->GetFightPower());
    if (m_fightPower) {
        m_fightPower->SetText(text.c_str());
    }
}

void TalentController::OnBtnCloseClicked(ember::brightwork::BWUIEvent*)
{
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    if (!character) {
        return;
    }
    // The heroes are sorted and recalculated once on leaving, not after each upgrade, and before
    // the window is closed.
    character->SortHeroes();
    character->RecalculateHeroes();
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
}

// Checks the selection, the opening condition and the points in that order, so a closed talent
// shows its condition even when points are short too. The level on screen changes only when the
// success notification arrives.
void TalentController::OnBtnUpgradeClicked(ember::brightwork::BWUIEvent*)
{
    if (m_selectedTalent == 0) {
        return;
    }
    ember::EMLog("BtnUpgrade!");
    TalentConfig* table = Talents();
    const TalentRow* row = table ? table->GetTalent(m_selectedTalent) : nullptr;
    if (!row) {
        return;
    }
    if (!IsTalentOpen(m_selectedTalent)) {
        ShowToast(GameText(kClosedText, row->open_dscp).c_str());
        return;
    }
    if (m_cachedPoints < row->up_need) {
        ShowToast(GameText(kPointsShortText, row->up_need).c_str());
        return;
    }
    if (TalentMessageProcesser* talents = MessageProcesserManager::GetInstance()->GetProcesser<TalentMessageProcesser>()) {
        // One click pays the full up_need of the talent; the check above made sure the cached
        // points cover it.
        talents->RequestAddTalentExp(m_selectedTalent, row->up_need);
    }
}

// Turns the player away before the purchase window opens, first at the level's limit and then for
// lack of gold. With a limit of 5 and 5 already bought, the limit toast appears whatever the gold.
void TalentController::OnBtnAddClicked(ember::brightwork::BWUIEvent*)
{
    ember::EMLog("BtnAdded!");
    TalentMessageProcesser* talents = MessageProcesserManager::GetInstance()->GetProcesser<TalentMessageProcesser>();
    TalentData* data = Data();
    TalentConfig* table = Talents();
    LeadingActor* actor = Actor();
    if (!talents || !data || !table || !actor) {
        return;
    }
    const unsigned int bought = data->GetBoughtPointCount();
    const unsigned int price = data->GetBuyPointPrice();
    const unsigned int limit = table->GetBuyTalentPointCount(actor->GetLevel());
    if (bought >= limit) {
        ShowToast(GameText(kBuyLimitText).c_str());
        return;
    }
    if (actor->GetGold() < price) {
        ShowToast(GameText(kGoldShortText).c_str());
        return;
    }
    GameControllerManager::GetInstance()->OpenController("BuyTalentPointWnd", nullptr);
}

void TalentController::OnBtnQuesClicked(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->OpenControllerWithEffect("TalentRuleWnd", ember::brightwork::kBWEffectScale,
                                                                   nullptr);
}

void TalentController::OnBtnResetClicked(ember::brightwork::BWUIEvent* event)
{
    ember::EMLog("Confirm!!!");
    BWUIWidget* button = event ? event->GetSender() : nullptr;
    TalentData* data = Data();
    if (!button || !data) {
        return;
    }
    const int kind = button->GetUserIntB();
    if (data->GetTalentPoints(kind) == 0) {
        ShowToastById(kNothingToResetText);
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    // The section travels with the question in the bundle, because the answer arrives later in a
    // callback that does not know which button was clicked.
    bundle->PutUInt32("talent_type", static_cast<uint32_t>(kind));
    // The range check guards the array; a section outside it would leave the name in the question
    // empty.
    const std::string name = kind >= 0 && kind < 3 ? GameText(kSectionNameTexts[kind]) : std::string();
    const std::string question = GameText(kResetQuestionText, name);
    ShowConfirmBox(question.c_str(), this, messagebox_selector(TalentController::OnResetConfirmed), nullptr, nullptr,
                   bundle);
}

void TalentController::OnResetConfirmed(int, int button, const char*, ember::EMObject* user)
{
    // A cast of null or of another type gives null, so an answer without its bundle resets
    // nothing; of the answers, only button 0 goes on.
    BWBundle* bundle = dynamic_cast<BWBundle*>(user);
    if (button != 0 || !bundle) {
        return;
    }
    // From the section counted from 0 to the type counted from 1: resetting the middle section, 1,
    // requests type 2.
    const uint32_t type = bundle->GetUInt32("talent_type") + 1;
    if (TalentMessageProcesser* talents = MessageProcesserManager::GetInstance()->GetProcesser<TalentMessageProcesser>()) {
        talents->RequestResetTalent(type);
    }
}
