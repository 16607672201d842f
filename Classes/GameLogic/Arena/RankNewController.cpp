/*
 * Runs a tabbed ranking window whose content arrives in two steps. Opening it requests the list of
 * ranking types; the "receive_rank_list" notification settles the current type and asks for its
 * rows, and "receive_rank_data" draws them. Both tables use this object as data source and read
 * RankNewData afresh on each call, so m_currentType is the state that ties tabs, rows and labels
 * together. It must be set before either table is reloaded. Widgets may be missing from the
 * layout, so they are tested before use.
 */
#include "RankNewController.h"

#include <cstring>
#include <string>

#include "ArenaCommon.h"
#include "ArenaMessageProcesser.h"
#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LanguageConfig.h"
#include "MessageProcesserManager.h"
#include "RankNewData.h"
#include "RankNewProcesser.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char kBg[] = "RankNewWnd/RankNewFrame/bg";

// Looks a widget up by its path below kBg. The temporary string lives until the whole return
// expression ends, so the pointer from c_str() stays valid during the lookup.
template <class T>
T* Part(const char* tail)
{
    return FindWidgetAs<T>((std::string(kBg) + "/" + tail).c_str());
}

RankNewData* Ranks()
{
    return DynamicData::GetInstance()->GetData<RankNewData>();
}

RankNewProcesser* RankProcesser()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<RankNewProcesser>();
}

void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

} // namespace

RankNewController::RankNewController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // These two names must match the strings compared in OnNotification, or the replies go
    // unnoticed.
    AddObserver("receive_rank_list");
    AddObserver("receive_rank_data");
}

void RankNewController::_FindWidgets()
{
    m_titleTable = Part<BWUITableView>("RankTitleTable");
    m_rankTable = Part<BWUITableView>("rank_bg/RankNewTable");
    m_value1Word = Part<BWUIRichLabel>("rank_bg/value_1_word");
    m_value2Word = Part<BWUIRichLabel>("rank_bg/value_2_word");
    m_myRank = Part<BWUIRichLabel>("my_rank");
    m_myValueWord = Part<BWUIRichLabel>("my_value_word");
    m_myValue = Part<BWUIRichLabel>("my_value");
}

void RankNewController::_BindWidgetEvents()
{
    // The owner is set before any handler is added, since the handlers are member functions to be
    // called on it.
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = Part<BWUIWidget>("BtnClose")) {
        m_wedge.AddEventHandler(close, EventType::Click, &RankNewController::OnClose);
    }
}

void RankNewController::_OnInit()
{
    if (m_titleTable) {
        m_titleTable->SetDataSource(this);
    }
    if (m_rankTable) {
        m_rankTable->SetDataSource(this);
    }
}

// Takes the starting type from the opening bundle's "rank_type"; without a bundle m_currentType
// keeps its value. The type is not checked here because the list of valid types is only requested
// now; OnNotification checks it when the list arrives.
void RankNewController::_OnOpened()
{
    GameController::_OnOpened();
    if (BWBundle* bundle = GetBundle()) {
        m_currentType = bundle->GetUInt32("rank_type");
    }
    // The processer shows the waiting window (25, 30 s) with the request.
    if (RankNewProcesser* processer = RankProcesser()) {
        processer->RequestRankList();
    }
}

void RankNewController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

// Notifications that come while the window is not open are dropped, as is a null name.
void RankNewController::OnNotification(const char* name, ember::EMObject*)
{
    if (!IsOpened() || !name) {
        return;
    }
    if (!std::strcmp(name, "receive_rank_list")) {
        RankNewData* data = Ranks();
        if (!data) {
            return;
        }
        // A type the list does not hold is replaced by the first one listed. With types 4 and 7
        // and a starting type of 0, the window shows the first of those. This must come before the
        // tab reload, because FillTab compares each tab with m_currentType.
        if (!data->HasRankType(m_currentType)) {
            m_currentType = data->GetFirstRankType();
        }
        if (m_titleTable) {
            m_titleTable->ReloadData(false);
        }
        SelectCurrentType();
    } else if (!std::strcmp(name, "receive_rank_data")) {
        ShowCurrentData();
    }
}

// Requests a type's rows the first time it is chosen and shows the stored data on later choices.
// The type is marked before the request is sent, so returning to a tab whose reply is still
// pending sends no second request.
void RankNewController::SelectCurrentType()
{
    if (m_requested.count(m_currentType)) {
        ShowCurrentData();
        return;
    }
    m_requested[m_currentType] = 1;
    if (RankNewProcesser* processer = RankProcesser()) {
        processer->RequestRankData(m_currentType);
    }
}

// Reloads the rows before testing for the ranking, so the table follows m_currentType even when
// that type has no data yet. The labels are written only when all five exist and the ranking is
// there.
void RankNewController::ShowCurrentData()
{
    if (m_rankTable) {
        m_rankTable->ReloadData(false);
    }
    RankNewData* data = Ranks();
    const RankData* ranking = data ? data->GetRankData(m_currentType) : nullptr;
    if (!m_value1Word || !m_value2Word || !m_myRank || !m_myValueWord || !m_myValue || !ranking) {
        return;
    }
    m_value1Word->SetText(ranking->headers[0].c_str());
    m_value2Word->SetText(ranking->headers[1].c_str());
    // An own value of 0 is shown as a language text instead of a number; 25 would be shown as
    // "25".
    if (ranking->ownValue == 0) {
        LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        m_myRank->SetText(language ? language->GetFormatString(20100407u).c_str() : "");
    } else {
        m_myRank->SetText(UIntToString(ranking->ownValue));
    }
    m_myValueWord->SetText(ranking->ownTexts[0].c_str());
    m_myValue->SetText(ranking->ownTexts[1].c_str());
}

// Tells the two tables apart by pointer. Any other table, a null one or absent ranking data gives
// 0 cells.
int RankNewController::GetCellCount(BWUITableView* table)
{
    RankNewData* data = Ranks();
    if (!data || !table) {
        return 0;
    }
    if (table == m_titleTable) {
        return int(data->GetRankTypeCount());
    }
    return table == m_rankTable ? int(data->GetRowCount(m_currentType)) : 0;
}

BWUIWidget* RankNewController::GetCell(BWUITableView* table, int index)
{
    if (!table) {
        return nullptr;
    }
    // A negative index still returns the dequeued cell, but unfilled.
    BWUIWidget* cell = table->DequeueCell(index);
    if (!cell || index < 0) {
        return cell;
    }
    if (table == m_titleTable) {
        FillTab(cell, index);
    } else if (table == m_rankTable) {
        FillRow(cell, index);
    }
    return cell;
}

// Each tab cell holds two backgrounds and two titles, and both titles are filled. Which background
// shows depends on whether the tab's type equals m_currentType, so the tabs must be reloaded
// whenever that changes.
void RankNewController::FillTab(BWUIWidget* cell, int index)
{
    RankNewData* data = Ranks();
    const RankType* type = data ? data->GetRankType(size_t(index)) : nullptr;
    auto* bg1 = FindChildAs<BWUIPanel>(cell, "bg_1");
    auto* title1 = FindChildAs<BWUIPanel>(cell, "rank_title_1");
    auto* bg2 = FindChildAs<BWUIPanel>(cell, "bg_2");
    auto* title2 = FindChildAs<BWUIPanel>(cell, "rank_title_2");
    if (!type || !bg1 || !title1 || !bg2 || !title2) {
        return;
    }
    arena::SetLooks(title1, type->titles[0].c_str());
    arena::SetLooks(title2, type->titles[1].c_str());
    bg1->SetVisible(type->type != m_currentType);
    bg2->SetVisible(type->type == m_currentType);
    if (auto* button = FindChildAs<BWUIButton>(cell, "btn_cell")) {
        // The button carries its ranking type, which OnTab reads back; the tab's index is not
        // needed there.
        button->SetUserIntB(int(type->type));
        m_wedge.AddEventHandler(button, EventType::Click, &RankNewController::OnTab);
    }
}

void RankNewController::FillRow(BWUIWidget* cell, int index)
{
    RankNewData* data = Ranks();
    const RankData* ranking = data ? data->GetRankData(m_currentType) : nullptr;
    // The row list may be shorter than the index asked for, so the bound is checked before rows is
    // indexed below.
    if (!ranking || size_t(index) >= ranking->rows.size()) {
        return;
    }
    auto* icon = FindChildAs<BWUIPanel>(cell, "rank_icon");
    auto* number = FindChildAs<BWUIAtlasLabel>(cell, "rank_num");
    auto* background = FindChildAs<BWUIPanel>(cell, "img_bg");
    auto* avatar = FindChildAs<BWUIButton>(cell, "Hero_Avatar");
    auto* name = FindChildAs<BWUIRichLabel>(cell, "name");
    auto* name1 = FindChildAs<BWUIRichLabel>(cell, "name_1");
    auto* value1 = FindChildAs<BWUIRichLabel>(cell, "value_1");
    auto* value2 = FindChildAs<BWUIRichLabel>(cell, "value_2");
    auto* formation = FindChildAs<BWUIButton>(cell, "def_formation");
    if (!icon || !number || !background || !avatar || !name || !name1 || !value1 || !value2 || !formation) {
        return;
    }
    const RankRow& row = ranking->rows[size_t(index)];
    const std::string& picture = row.texts[0];
    const std::string& who = row.texts[1];
    // Ranks up to 3 use one set of widgets, later ranks another. Rank 2 shows the avatar, "name"
    // and "rk_2nd.png"; rank 4 shows "name_1" and the number 4. Both sets are switched each time
    // because a dequeued cell may have held the other kind of row.
    const bool podium = row.rank <= 3;
    Show(icon, podium);
    Show(background, podium);
    Show(name, podium);
    Show(avatar, podium);
    Show(name1, !podium);
    Show(number, !podium);
    if (podium) {
        arena::SetLooks(avatar, picture.c_str());
        name->SetText(who.c_str());
        arena::SetLooks(icon, row.rank == 1 ? "rk_1st.png" : row.rank == 2 ? "rk_2nd.png" : "rk_3rd.png");
    } else {
        name1->SetText(who.c_str());
        number->SetText(UIntToString(row.rank));
    }
    value1->SetText(row.texts[2].c_str());
    // A nonzero value shows the formation button, with the player's id attached for OnFormation.
    // With zero the button is hidden and value_2 shows the row's fourth text.
    if (row.value != 0) {
        formation->SetVisible(true);
        BWBundle* user = BWBundle::Create();
        user->PutUInt64("challenger_db_id", row.characterId);
        formation->SetUserObject(user);
        m_wedge.AddEventHandler(formation, EventType::Click, &RankNewController::OnFormation);
    } else {
        formation->SetVisible(false);
        value2->SetText(row.texts[3].c_str());
    }
}

void RankNewController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("RankNewWnd", 1);
}

// A tap on the current tab does nothing. Otherwise the type is stored first, because both the tab
// reload and SelectCurrentType read it.
void RankNewController::OnTab(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (!sender) {
        return;
    }
    const uint32_t type = uint32_t(sender->GetUserIntB());
    if (type == m_currentType) {
        return;
    }
    m_currentType = type;
    if (m_titleTable) {
        m_titleTable->ReloadData(true);
    }
    SelectCurrentType();
}

void RankNewController::OnFormation(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    // The cast gives null when the button carries no bundle or an object of another kind, and the
    // tap is then ignored.
    auto* user = sender ? dynamic_cast<BWBundle*>(sender->GetUserObject()) : nullptr;
    if (!user || !arena::Processer()) {
        return;
    }
    // The id is copied into a new bundle for the detail window, together with the "only_look"
    // flag, so the row's own bundle is left as it was.
    BWBundle* bundle = BWBundle::Create();
    bundle->PutUInt64("challenger_db_id", user->GetUInt64("challenger_db_id"));
    bundle->PutUInt32("only_look", 1);
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ArenaCharDetailWnd", 1, bundle);
}
