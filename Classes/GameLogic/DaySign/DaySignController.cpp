/*
 * Shows one month of sign-in days as a grid of calendar cells and a table of award rows, both
 * drawn from the shared DaySignData. Opening the window requests the month, and the
 * on_day_sign_changed notification then reloads both views and the counters. While a row is
 * filled, its day and claim kind are stored on its widgets, where the click handlers read them
 * back. A claim click sends the day and remembers it with its kind, because ShowSignAward later
 * needs both to build the award list.
 */
#include "DaySignController.h"

#include <cstdio>
#include <map>
#include <string>

#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "DaySignData.h"
#include "DaySignMessageProcesser.h"
#include "DetailTipController.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// Common prefix of the widget paths looked up through Part, so the tails below are relative to
// PanelWindows.
const char kWindows[] = "DaySignWnd/DaySignFrame/PanelWindows/";

// The joined path is a temporary that lives until the lookup returns. Callers test the result for
// null, since a layout may lack the widget.
template <class T>
T* Part(const std::string& tail)
{
    return FindWidgetAs<T>((std::string(kWindows) + tail).c_str());
}

DaySignData* Days()
{
    return DynamicData::GetInstance()->GetData<DaySignData>();
}

// Writes the prefix directly before the decimal number: "/" with 5 gives "/5". A null label is
// skipped, so callers can pass a lookup result unchecked.
void SetNumber(BWUIAtlasLabel* label, const char* prefix, long long value)
{
    if (label) {
        label->SetText((prefix + std::to_string(value)).c_str());
    }
}

} // namespace

// Subscribes to the notification that makes OnNotification redraw the window.
DaySignController::DaySignController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_day_sign_changed");
}

void DaySignController::_FindWidgets()
{
    m_title = Part<BWUIWidget>("PanelTitle");
    m_calendar = Part<BWUIGridView>("PanelDaySignMain/DaySignView");
    m_awards = Part<BWUITableView>("PanelDaySignMain/DaySignAwdView");
    m_turnRight = Part<BWUIWidget>("PanelDaySignMain/BtnDaySignTurnRight");
    m_monthWord = Part<BWUIWidget>("PanelDaySignMain/month_bg/month_word");
    m_monthEng = Part<BWUIWidget>("PanelDaySignMain/month_bg/month_eng");
    m_monthIcon = Part<BWUIWidget>("PanelDaySignMain/month_bg/icon");
    m_year = Part<BWUIAtlasLabel>("PanelDaySignMain/month_bg/month_word/year");
    m_month = Part<BWUIAtlasLabel>("PanelDaySignMain/month_bg/month_word/month");
    m_word = Part<BWUIWidget>("PanelDaySignMain/word");
    m_curDay = Part<BWUIAtlasLabel>("PanelDaySignMain/word/cur_day");
    m_allDay = Part<BWUIAtlasLabel>("PanelDaySignMain/word/all_day");
    m_daySignBg = Part<BWUIWidget>("day_sign_bg_2");
    m_chargeSignBg = Part<BWUIWidget>("charge_sign_bg_2");
    m_main = Part<BWUIWidget>("PanelDaySignMain");
}

void DaySignController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    const struct
    {
        const char* tail;
        void (DaySignController::*handler)(BWUIEvent*);
    } events[] = {
        { "BtnClose", &DaySignController::OnBtnClose },
        { "PanelTotal/BtnAwardIns", &DaySignController::OnBtnAwardIns },
        { "btn_daysign", &DaySignController::OnBtnDaySign },
        { "btn_chargesign", &DaySignController::OnBtnChargeSign },
    };
    // A tail with no widget in the layout is skipped, and the other buttons are still bound.
    for (const auto& e : events) {
        if (BWUIWidget* widget = Part<BWUIWidget>(e.tail)) {
            m_wedge.AddEventHandler(widget, EventType::Click, e.handler);
        }
    }
}

// Attaches this object as the source of both views and shows the counters from the data already
// held; the views are reloaded in OnNotification.
void DaySignController::_OnInit()
{
    if (m_monthWord) {
        m_monthWord->setVisible(true);
    }
    if (m_monthEng) {
        m_monthEng->setVisible(false);
    }
    if (m_calendar) {
        m_calendar->SetDataSource(this);
    }
    if (m_awards) {
        m_awards->SetDataSource(this);
    }
    if (m_turnRight) {
        // With the anchor at the middle, the half turn flips the widget about its own centre.
        m_turnRight->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
        m_turnRight->setRotation(180.0f);
    }
    UpdateTexts();
}

void DaySignController::_OnOpened()
{
    GameController::_OnOpened();
    MessageProcesserManager::GetInstance()->GetProcesser<DaySignMessageProcesser>()->RequestMonth();
}

// The handlers point back at this object, so they are taken off before it goes away.
void DaySignController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

// Without data the labels keep their current text. The total shown is the number of entries in the
// month, not the number of calendar cells, which may be larger.
void DaySignController::UpdateTexts()
{
    DaySignData* days = Days();
    if (!days) {
        return;
    }
    SetNumber(m_month, "", days->GetMonth());
    SetNumber(m_curDay, "", days->GetSignedCount());
    SetNumber(m_allDay, "", (long long)(days->GetSignEntries().size()));
    SetNumber(m_year, "", days->GetYear());
}

void DaySignController::OnNotification(const char* name, ember::EMObject*)
{
    // A change that arrives while the window is closed is dropped here; the next opening requests
    // the month again. Both views must exist, or neither is reloaded.
    if (!name || std::string(name) != "on_day_sign_changed" || !IsOpened() || !m_calendar || !m_awards) {
        return;
    }
    // The first reload passes false and later ones true, as the flag is set only after this call.
    m_calendar->ReloadData(m_calendarLoaded);
    m_calendarLoaded = true;
    m_awards->ReloadData(true);
    if (DaySignData* days = Days()) {
        const int signedDays = int(days->GetSignedCount());
        // Rows count from 0 and days from 1. With 5 days signed, today included, row 4 is day 5,
        // the one just signed; if today is still open, row 5 is day 6, the next to claim. The
        // clamp below covers a count of 0.
        const int row = days->GetSignedToday() ? signedDays - 1 : signedDays;
        m_awards->ScrollToIndex(row < 0 ? 0 : row, false);
    }
    UpdateTexts();
}

// Integer division does the rounding: 31 entries give 36 / 6 * 6 = 36 cells, 30 give 35 / 6 * 6 =
// 30, and 0 gives 0.
int DaySignController::CalendarCells(size_t entries)
{
    return int((entries + 5) / 6 * 6);
}

int DaySignController::GetCellCount(BWUIGridView*, int)
{
    DaySignData* days = Days();
    return days ? CalendarCells(days->GetSignEntries().size()) : 0;
}

int DaySignController::GetCellCount(BWUITableView*)
{
    DaySignData* days = Days();
    return days ? int(days->GetSignEntries().size()) : 0;
}

BWUIWidget* DaySignController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                       int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    // The index in the section starts at 0 while days start at 1, so the first cell shows day 1.
    FillDay(cell, uint32_t(indexInSection + 1));
    return cell;
}

// Sets each part's visibility both ways, because a dequeued cell may still carry the look of
// another day.
void DaySignController::FillDay(BWUIWidget* cell, uint32_t day)
{
    DaySignData* days = Days();
    BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "PanelDaySignItemBg");
    if (!days || !background) {
        return;
    }
    const DaySignEntry* entry = days->GetSignEntry(day);
    // Padding cells past the last entry end up here: with 31 entries, cells 32 to 36 have no day
    // and stay blank.
    if (!entry) {
        background->setVisible(false);
        return;
    }
    background->setVisible(true);
    if (BWUIWidget* stamp = FindChildAs<BWUIWidget>(cell, "sign")) {
        stamp->setVisible(entry->signedFlag != 0);
    }
    if (BWUIWidget* mask = FindChildAs<BWUIWidget>(cell, "mask")) {
        // Only unsigned days before today are masked; today and later days get neither mask nor
        // stamp until they are signed.
        mask->setVisible(entry->signedFlag == 0 && entry->day < days->GetToday());
    }
    SetNumber(FindChildAs<BWUIAtlasLabel>(cell, "day"), "", entry->day);
}

BWUIWidget* DaySignController::GetCell(BWUITableView* table, int index)
{
    if (!table) {
        return nullptr;
    }
    BWUIWidget* cell = table->DequeueCell(index);
    FillRow(cell, uint32_t(index + 1));
    return cell;
}

// Fills one award row: picks its claim state from the signed count and the entry's award state,
// then adds the goods picture, name, count and VIP mark.
void DaySignController::FillRow(BWUIWidget* cell, uint32_t day)
{
    BWUIWidget* cellMask = FindChildAs<BWUIWidget>(cell, "PanelCellMask");
    if (!cellMask) {
        return;
    }
    // The row stays hidden until the last line shows it, so any early return below leaves a blank
    // row and not a half-filled one.
    cellMask->setVisible(false);
    DaySignData* days = Days();
    const DaySignEntry* entry = days ? days->GetSignEntry(day) : nullptr;
    BWUIWidget* dayBg = FindChildAs<BWUIWidget>(cell, "sign_day_bg");
    BWUIWidget* canGetBg = FindChildAs<BWUIWidget>(cell, "can_get_bg");
    BWUIWidget* canGet = FindChildAs<BWUIWidget>(cell, "BtnCanGet");
    BWUIWidget* getVip = FindChildAs<BWUIWidget>(cell, "BtnGetVip");
    BWUIWidget* geted = FindChildAs<BWUIWidget>(cell, "BtnCanGeted");
    BWUIWidget* icon = FindChildAs<BWUIWidget>(cell, "ImgObjIcon");
    auto* iconBg = FindChildAs<ember::brightwork::BWUIImageView>(cell, "ImgObjBg");
    auto* vipMark = FindChildAs<ember::brightwork::BWUIImageView>(cell, "ImgObjVip");
    auto* num = FindChildAs<BWUIAtlasLabel>(cell, "AtlasLabelObjNum");
    auto* dayNum = FindChildAs<BWUIAtlasLabel>(cell, "sign_day_num");
    if (!entry || !dayBg || !canGetBg || !canGet || !getVip || !geted || !icon || !iconBg || !vipMark || !num || !dayNum) {
        return;
    }
    canGet->setVisible(false);
    getVip->setVisible(false);
    geted->setVisible(false);
    dayBg->setVisible(false);
    // OnBtnAwardIcon reads the day back from here to find the entry.
    icon->SetUserIntB(int(day));
    m_wedge.AddEventHandler(icon, EventType::Click, &DaySignController::OnBtnAwardIcon);
    canGetBg->setVisible(false);
    SetNumber(dayNum, "", entry->day);
    // The last day that may be claimed now. With 5 days signed it is 6 while today is open, and 5
    // once today is signed.
    const uint32_t reachable = days->GetSignedCount() + (days->GetSignedToday() ? 0 : 1);
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    // The order of the tests matters: a day out of reach shows its number plate whatever its award
    // state. After that, state 0 offers the normal claim, state 1 on a VIP day offers the VIP
    // claim, and everything else counts as collected.
    if (day > reachable) {
        canGetBg->setVisible(false);
        dayBg->setVisible(true);
    } else if (entry->awardState == 0) {
        m_wedge.AddEventHandler(canGet, EventType::Click, &DaySignController::OnBtnSign);
        canGet->SetUserIntB(int(day));
        // 0 marks the normal claim and 1, set in the next branch, the VIP claim; OnBtnSign turns
        // this into m_vipClaim.
        canGet->SetUserInt64B(0);
        canGet->setVisible(true);
        canGetBg->setVisible(true);
    } else if (entry->awardState == 1 && entry->vipLevel > 0) {
        // The VIP button appears even when the player's level is too low; only the highlight
        // depends on the level.
        canGetBg->setVisible(actor && actor->GetVipLevel() >= entry->vipLevel);
        m_wedge.AddEventHandler(getVip, EventType::Click, &DaySignController::OnBtnSign);
        getVip->SetUserIntB(int(day));
        getVip->SetUserInt64B(1);
        getVip->setVisible(true);
    } else {
        geted->setVisible(true);
    }
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    const GoodsRow* row = goods ? goods->GetGoods(entry->goodsId) : nullptr;
    if (!row) {
        return;
    }
    // The size is saved and put back around the image change, so the icon keeps its layout size
    // whatever the picture measures.
    const ember::EMExtent size = icon->GetSize();
    icon->SetSingleSpriteImage(row->tex.c_str());
    icon->SetSize(size);
    CharacterData::SetGoodsBackground(iconBg, entry->goodsId);
    SetNumber(num, "/", (long long)int32_t(entry->awardCount));
    // The row names its award beside the picture, so the count says what it counts.
    if (auto* name = FindChildAs<ember::brightwork::BWUIRichLabel>(cell, "RichLabelObjName")) {
        name->SetText(row->name.c_str());
    }
    if (entry->vipLevel > 0) {
        // The name needs at most 34 bytes, with a ten-digit level and the terminator, so 48 is
        // enough.
        char picture[48];
        std::snprintf(picture, sizeof(picture), "daysign_vip_double_%u.png", entry->vipLevel);
        vipMark->SetSingleSpriteImage(picture);
        vipMark->setVisible(true);
    } else {
        vipMark->setVisible(false);
    }
    cellMask->setVisible(true);
}

// Both claim buttons come here. The day and the claim kind are kept in members because
// ShowSignAward has no sender to read them from.
void DaySignController::OnBtnSign(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (!sender) {
        return;
    }
    m_vipClaim = sender->GetUserInt64B() != 0;
    const uint32_t day = uint32_t(sender->GetUserIntB());
    MessageProcesserManager::GetInstance()->GetProcesser<DaySignMessageProcesser>()->SignDay(day);
    m_lastDay = day;
}

void DaySignController::OnBtnAwardIcon(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    DaySignData* days = Days();
    const DaySignEntry* entry = sender && days ? days->GetSignEntry(uint32_t(sender->GetUserIntB())) : nullptr;
    if (entry) {
        DetailTipController::ShowSignAwardTip(entry->goodsId, uint32_t(sender->GetUserIntB()));
    }
}

// Builds the award window's contents from the entry of the last claimed day. It shows nothing if
// that day has no entry, as with the initial day 0 when the data holds none.
void DaySignController::ShowSignAward()
{
    DaySignData* days = Days();
    const DaySignEntry* entry = days ? days->GetSignEntry(m_lastDay) : nullptr;
    if (!entry) {
        return;
    }
    uint32_t m = 1;
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (actor && entry->vipLevel > 0 && actor->GetVipLevel() >= entry->vipLevel) {
        // A normal claim by a player at or above the entry's VIP level shows double: an award of
        // 10 is listed as 20. A VIP claim lists the single amount, as does a claim below that
        // level.
        m = m_vipClaim ? 1 : 2;
    }
    GameControllerManager* screens = GameControllerManager::GetInstance();
    // Checked before the list is allocated, so leaving here has nothing to free.
    if (!screens->GetController("ShowAwardWnd")) {
        return;
    }
    // The award window takes the map over with the bundle and frees it.
    auto* list = new std::map<unsigned int, unsigned int>();
    (*list)[entry->goodsId] = m * entry->awardCount;
    BWBundle* bundle = BWBundle::Create();
    bundle->PutPointer("award_list", list);
    // The extra line naming the VIP level accompanies single amounts on VIP days; a doubled award
    // goes without it.
    if (entry->vipLevel > 0 && m == 1) {
        LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        const std::string text = language ? language->GetFormatString(20600006u, unsigned(entry->vipLevel)) : std::string();
        bundle->PutString("dscp", text.c_str());
    }
    screens->OpenControllerWithEffect("ShowAwardWnd", 1, bundle);
}

void DaySignController::OnBtnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("DaySignWnd", 1);
}

void DaySignController::OnBtnAwardIns(BWUIEvent*)
{
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    BWBundle* bundle = BWBundle::Create();
    // The formatted text is a temporary that lives until PutString returns; without a language
    // table the rules are empty.
    bundle->PutString("rule_content", language ? language->GetFormatString(20700002u).c_str() : "");
    GameControllerManager::GetInstance()->OpenControllerWithEffect("RuleWnd", 1, bundle);
}

// Swaps the two tab backgrounds. The main panel is shown by both tab handlers, so it stays up on
// either tab.
void DaySignController::OnBtnDaySign(BWUIEvent*)
{
    if (m_daySignBg) {
        m_daySignBg->setVisible(true);
    }
    if (m_main) {
        m_main->setVisible(true);
    }
    if (m_chargeSignBg) {
        m_chargeSignBg->setVisible(false);
    }
}

void DaySignController::OnBtnChargeSign(BWUIEvent*)
{
    if (m_daySignBg) {
        m_daySignBg->setVisible(false);
    }
    if (m_chargeSignBg) {
        m_chargeSignBg->setVisible(true);
    }
    if (m_main) {
        m_main->setVisible(true);
    }
}
