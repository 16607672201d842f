/*
 * Shows either the recharge offers or the VIP pages under a shared summary, drawing both from
 * RechargeData. Requests go out through the message processer, and the observers registered in the
 * constructor bring control back to OnNotification, which redraws and picks the page to show.
 * Refresh redraws the summary and reloads the grid, whose cells are built in GetCell; the VIP
 * table has its own GetCell overload. Two pieces of state tie the methods together: m_vipPage, the
 * table row in view, and m_selections, the highlight image of each offer cell, filled by the grid
 * and read by OnBtnBuy.
 */
#include "RechargeController.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "Channel.h"
#include "ChannelManager.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMTextureCache.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "RechargeData.h"
#include "RechargeMessageProcesser.h"
#include "VipConfig.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIProgressView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUITableView;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kWindow = "RechargeWnd";
const char* const kPrefix = "RechargeWnd/RechargeFrame/PanelWindows/";

// The tail has no leading slash because kPrefix already ends in one.
template <class T>
T* W(const char* tail)
{
    return FindWidgetAs<T>((std::string(kPrefix) + tail).c_str());
}

RechargeData* Recharge()
{
    return DynamicData::GetInstance()->GetData<RechargeData>();
}

RechargeMessageProcesser* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<RechargeMessageProcesser>();
}

// Takes null so that callers can pass looked-up widgets without checking each one.
void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

// Draws nothing while the image is being replaced, then switches to single-sprite drawing. This
// also brings back a widget that was set to kBWRenderNone, as GetCell does with the tens digit.
void SetPicture(BWUIWidget* widget, const char* file)
{
    if (!widget) {
        return;
    }
    widget->SetRenderType(ember::brightwork::kBWRenderNone);
    widget->SetSingleSpriteImage(file);
    widget->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
}

// Stops at the first null character or after size bytes, whichever comes first, so a field filled
// to its last byte with no terminator is not read past its end.
std::string Bounded(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

void ReleaseUnusedTextures()
{
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

} // namespace

// Observing starts here, before the screen is open, which is why OnNotification checks IsOpened.
// The VIP view starts at the player's own level, used directly as a table index; a level too large
// for int32_t falls back to page 0 instead of turning negative.
RechargeController::RechargeController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_recharge_info_changed");
    AddObserver("on_vip_info_changed");
    if (LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor()) {
        const uint32_t level = actor->GetVipLevel();
        m_vipPage = level > 0x7FFFFFFFu ? 0 : static_cast<int32_t>(level);
    }
}

void RechargeController::_FindWidgets()
{
    m_titleRecharge = W<BWUIWidget>("PanelTitleRecharge");
    m_titleVip = W<BWUIWidget>("PanelTitleVip");
    m_curVip = W<BWUIWidget>("PanelSummary/PanelCurVip");
    m_nextVip = W<BWUIWidget>("PanelSummary/PanelNextVip");
    m_progressText = W<BWUIRichLabel>("PanelSummary/PanelRechargeProgress/RichLabelRechargeProgress");
    m_leftText = W<BWUIRichLabel>("PanelSummary/RichLabelRechargeLeft");
    m_progress = W<BWUIProgressView>("PanelSummary/ProgressVipExp");
    m_showRecharge = W<BWUIButton>("PanelSummary/BtnShowRecharge");
    m_showVip = W<BWUIButton>("PanelSummary/BtnShowVip");
    m_rechargePanel = W<BWUIWidget>("PanelRechargeObj");
    m_grid = W<BWUIGridView>("PanelRechargeObj/RechargeObjView");
    m_turnLeft = W<BWUIButton>("PanelRechargeObj/BtnRechargeTurnLeft");
    m_turnRight = W<BWUIButton>("PanelRechargeObj/BtnRechargeTurnRight");
    m_vipPanel = W<BWUIWidget>("PanelVipDetail");
    m_table = W<BWUITableView>("PanelVipDetail/VipDetailTable");
    m_vipFormal = W<BWUIButton>("PanelVipDetail/BtnVipFormal");
    m_vipNext = W<BWUIButton>("PanelVipDetail/BtnVipNext");
}

void RechargeController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    const std::pair<const char*, void (RechargeController::*)(BWUIEvent*)> rows[] = {
        { "BtnClose", &RechargeController::OnBtnClose },
        { "PanelSummary/BtnShowVip", &RechargeController::OnBtnShowVip },
        { "PanelSummary/BtnShowRecharge", &RechargeController::OnBtnShowRecharge },
        { "PanelVipDetail/BtnVipFormal", &RechargeController::OnBtnVipFormal },
        { "PanelVipDetail/BtnVipNext", &RechargeController::OnBtnVipNext },
        { "PanelRechargeObj/BtnRechargeTurnLeft", &RechargeController::OnBtnTurnLeft },
        { "PanelRechargeObj/BtnRechargeTurnRight", &RechargeController::OnBtnTurnRight },
    };
    for (const auto& row : rows) {
        if (BWUIWidget* widget = W<BWUIWidget>(row.first)) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, row.second);
        }
    }
}

// The request goes out before the screen is open. A notification that arrives before then is
// ignored by OnNotification, and _OnOpened makes up for it by calling Refresh on whatever data is
// held.
void RechargeController::_OnInit()
{
    RequestRechargeInfo();
    Show(m_leftText, true);
    Show(m_titleRecharge, true);
    Show(m_titleVip, false);
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
    if (m_table) {
        m_table->SetDataSource(this);
        // Pages move only through ScrollToIndex, so a drag cannot leave the table on a row other
        // than m_vipPage.
        m_table->SetAllowScroll(false);
    }
    for (BWUIButton* button : { m_vipNext, m_turnRight }) {
        if (button) {
            // The anchor is set to the centre first so that the half turn flips the button in
            // place; around a corner it would swing the button out of its position.
            button->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
            button->setRotation(180.0f);
        }
    }
    UpdateRechargeArrows();
}

void RechargeController::_OnOpened()
{
    GameController::_OnOpened();
    Refresh();
}

// The selection pointers belong to grid cells, so they are dropped here rather than kept past the
// screen's life.
void RechargeController::_OnDestroy()
{
    m_selections.clear();
    m_wedge.RemoveAllEventHandlers();
}

// Sends the request and returns at once. The figures are not ready when it returns; the redraw
// follows from "on_recharge_info_changed".
void RechargeController::RequestRechargeInfo()
{
    if (RechargeMessageProcesser* processer = Processer()) {
        processer->RequestRechargeInfo();
    }
}

int RechargeController::ItemCount() const
{
    RechargeData* recharge = Recharge();
    return recharge ? static_cast<int>(recharge->GetRechargeItems().size()) : 0;
}

// Returned as int so that the "count - 1" bounds in UpdateVipButtons and OnBtnVipNext give -1 for
// an empty list instead of wrapping.
int RechargeController::VipEntryCount() const
{
    RechargeData* recharge = Recharge();
    return recharge ? static_cast<int>(recharge->GetVipInfos().size()) : 0;
}

void RechargeController::UpdateRechargeArrows()
{
    Show(m_turnLeft, m_rechargePage >= 1);
    // Signed: without offers the bound is -1 and the arrow hides.
    Show(m_turnRight, m_rechargePage < ItemCount() / kPageItems - 1);
}

// Without RechargeData everything stays as last drawn. It changes no page visibility, so it can
// run whichever page is showing.
void RechargeController::Refresh()
{
    RechargeData* recharge = Recharge();
    if (!recharge) {
        return;
    }
    const uint32_t level = recharge->GetVipLevel();
    char file[48];
    std::snprintf(file, sizeof(file), "recharge_vip_%d.png", static_cast<int>(level));
    SetPicture(m_curVip, file);
    // At kTopVipLevel there is no next level to draw, so the next-level picture is left as it is.
    // At level 14 it becomes "recharge_vip_15.png".
    if (level < kTopVipLevel) {
        std::snprintf(file, sizeof(file), "recharge_vip_%d.png", static_cast<int>(level + 1));
        SetPicture(m_nextVip, file);
    }
    // Progress and remainder add up to the span of the bar: 300 gained with 700 left gives a total
    // of 1000, a bar at 30 percent and the text "300 / 1000". The share is worked out in double
    // because integer division would give 0 for any unfinished span.
    const uint64_t exp = recharge->GetVipProgress();
    const uint64_t left = recharge->GetVipRemainder();
    const uint64_t total = exp + left;
    // Nothing left to reach (both 0) shows a full bar, as the main screen's bars at a limit of 0.
    const float percent = total == 0 ? 100.0f : static_cast<float>(static_cast<double>(exp) * 100.0 / static_cast<double>(total));
    if (m_progress) {
        m_progress->SetPercentage(percent < 0 ? 0 : percent > 100 ? 100 : percent, true);
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%d / %d", static_cast<int>(exp), static_cast<int>(total));
    if (m_progressText) {
        m_progressText->SetText(text);
    }
    if (m_leftText) {
        LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        m_leftText->SetText(language ? language->GetFormatString(kLeftText, static_cast<uint32_t>(left)).c_str() : "");
    }
    if (m_grid) {
        // Reloading makes the grid ask GetCellCount and GetCell again, so offers that changed in
        // RechargeData are picked up here.
        m_grid->ReloadData(false);
    }
    ReleaseUnusedTextures();
}

// Answers only for the grid found in _FindWidgets; any other grid, or null, gets no cells.
int RechargeController::GetCellCount(BWUIGridView* grid, int)
{
    return grid && grid == m_grid ? ItemCount() : 0;
}

// Builds one offer cell from a dequeued one. If the offer or any expected child is missing, the
// cell goes back unfilled, with no handler or index attached by this call. Since a dequeued cell
// may have served another offer, what differs between offers is set again each time.
BWUIWidget* RechargeController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                        int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    RechargeData* recharge = Recharge();
    // The sign is checked before the cast, as a negative index would otherwise become a huge
    // unsigned one.
    const RechargeItem* item = recharge && index >= 0 ? recharge->GetRechargeItem(static_cast<uint32_t>(index)) : nullptr;
    auto* selection = FindChildAs<BWUIImageView>(cell, "ImgSelectionObjBg");
    auto* buy = FindChildAs<BWUIButton>(cell, "BtnRechargeObjBuy");
    auto* icon = FindChildAs<BWUIImageView>(cell, "ImgObjIcon");
    auto* recommend = FindChildAs<BWUIImageView>(cell, "ImgRecommend");
    auto* name = FindChildAs<BWUIRichLabel>(cell, "RichLabelBuyNum");
    auto* price = FindChildAs<BWUIRichLabel>(cell, "RichLabelPriceRmb");
    auto* present = FindChildAs<BWUIRichLabel>(cell, "RichLabelPresent");
    if (!item || !selection || !buy || !icon || !recommend || !name || !price || !present) {
        return cell;
    }
    // Each build starts unselected, so reloading the grid also clears the highlight of the last
    // offer tapped.
    selection->SetVisible(false);
    // Cells may be asked for in any order, so the list grows to fit the index. If index 4 comes
    // first, the size becomes 5 and slots 0 to 3 hold null, which OnBtnBuy skips.
    if (m_selections.size() <= static_cast<size_t>(index)) {
        m_selections.resize(static_cast<size_t>(index) + 1, nullptr);
    }
    m_selections[static_cast<size_t>(index)] = selection;
    m_wedge.AddEventHandler(buy, ember::brightwork::BWUIEventType::Click, &RechargeController::OnBtnBuy);
    // All buy buttons share one handler, so each carries its offer index in its user object.
    // OnBtnBuy reads it back under the same "idx" key; the two must stay in step.
    BWBundle* key = BWBundle::Create();
    key->PutUInt32("idx", static_cast<uint32_t>(index));
    buy->SetUserObject(key);
    const std::string picture = Bounded(item->iconName, sizeof(item->iconName));
    // An offer without an icon name leaves the icon's current picture in place.
    if (!picture.empty()) {
        SetPicture(icon, picture.c_str());
    }
    recommend->SetVisible(item->recommended != 0);
    name->SetText(Bounded(item->rechargeName, sizeof(item->rechargeName)).c_str());
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(item->rechargePrice));
    price->SetText(text);
    present->SetText(Bounded(item->presentText, sizeof(item->presentText)).c_str());
    return cell;
}

int RechargeController::GetCellCount(BWUITableView* table)
{
    return table && table == m_table ? VipEntryCount() : 0;
}

// Each row is as wide and as high as the table itself, so one row fills the view and scrolling to
// an index shows exactly one VIP page.
float RechargeController::GetRowWidth(BWUITableView* table, int)
{
    return table ? table->GetHorizontalWidth() : 0.0f;
}

float RechargeController::GetRowHeight(BWUITableView* table, int)
{
    return table ? table->GetVerticalHeight() : 0.0f;
}

// Builds one VIP page. What is drawn follows the entry's vipLevel, not the row index. Level 0
// shows the normal heading, and higher levels show the VIP heading with up to two digit pictures.
BWUIWidget* RechargeController::GetCell(BWUITableView* table, int index)
{
    if (!table) {
        return nullptr;
    }
    BWUIWidget* cell = table->DequeueCell(index);
    RechargeData* recharge = Recharge();
    const VipInfo* info = recharge && index >= 0 ? recharge->GetVipInfo(static_cast<uint32_t>(index)) : nullptr;
    auto* detail = FindChildAs<BWUIRichLabel>(cell, "RichLabelVipDetail");
    auto* vipFont = FindChildAs<BWUIImageView>(cell, "ImgVipFont");
    auto* normalFont = FindChildAs<BWUIImageView>(cell, "ImgNormalFont");
    auto* numLeft = FindChildAs<BWUIWidget>(cell, "PanelVipNumLeft");
    auto* numRight = FindChildAs<BWUIWidget>(cell, "PanelVipNumRight");
    auto* privilege = FindChildAs<BWUIImageView>(cell, "ImgVipPrivilegeFont");
    if (!info || !detail || !vipFont || !normalFont || !numLeft || !numRight || !privilege) {
        return cell;
    }
    const uint32_t v = info->vipLevel;
    const bool vip = v > 0;
    vipFont->SetVisible(vip);
    privilege->SetVisible(vip);
    numLeft->SetVisible(vip);
    numRight->SetVisible(vip);
    normalFont->SetVisible(!vip);
    if (vip) {
        char file[48];
        // The tens digit is blanked first because a reused cell may still show one from another
        // level. Level 12 then draws 12 / 10 % 10 = 1 on the left and 12 % 10 = 2 on the right;
        // level 7 draws only the right digit.
        numLeft->SetRenderType(ember::brightwork::kBWRenderNone);
        if (v >= 10) {
            std::snprintf(file, sizeof(file), "recharge_num_%d.png", static_cast<int>(v / 10 % 10));
            SetPicture(numLeft, file);
        }
        std::snprintf(file, sizeof(file), "recharge_num_%d.png", static_cast<int>(v % 10));
        SetPicture(numRight, file);
    }
    // Cleared first so that a reused cell does not keep another level's text when VipConfig has no
    // row for this one.
    detail->SetText("");
    if (VipConfig* vips = GameConfig::GetInstance()->GetConfig<VipConfig>()) {
        if (const VipRow* row = vips->GetVip(v)) {
            detail->SetText(row->dscp.c_str());
        }
    }
    ReleaseUnusedTextures();
    return cell;
}

// Does more than redraw: each notification also switches to its own page, so fresh recharge
// figures arriving while the VIP page is up bring the offers back.
void RechargeController::OnNotification(const char* name, ember::EMObject*)
{
    if (!name || !IsOpened()) {
        return;
    }
    // Wrapped in a string so that the comparisons below match the text and not the pointer.
    const std::string which = name;
    if (which == "on_recharge_info_changed") {
        Refresh();
        ShowRechargePage();
    } else if (which == "on_vip_info_changed") {
        // The rows are reloaded before ShowVipPage, which scrolls to m_vipPage and needs the new
        // entries to be there.
        if (m_table) {
            m_table->ReloadData(false);
        }
        ShowVipPage();
    }
}

void RechargeController::ShowRechargePage()
{
    Show(m_titleRecharge, true);
    Show(m_rechargePanel, true);
    Show(m_titleVip, false);
    Show(m_vipPanel, false);
    Show(m_showRecharge, false);
    Show(m_showVip, true);
    UpdateRechargeArrows();
}

// Returns to the page last viewed, since m_vipPage is kept while the offers are showing.
void RechargeController::ShowVipPage()
{
    Show(m_titleRecharge, false);
    Show(m_rechargePanel, false);
    Show(m_titleVip, true);
    Show(m_vipPanel, true);
    if (m_table) {
        m_table->ScrollToIndex(m_vipPage, false);
    }
    UpdateVipButtons();
    Show(m_showRecharge, true);
    Show(m_showVip, false);
}

// Must run after every change of m_vipPage. With 16 entries, page 0 hides the back button and page
// 15 hides the next one; with no entries the bound is -1 and next is hidden.
void RechargeController::UpdateVipButtons()
{
    Show(m_vipFormal, m_vipPage > 0);
    Show(m_vipNext, m_vipPage < VipEntryCount() - 1);
}

// Nothing after the close call touches this object's members; the channel is reached through its
// manager.
void RechargeController::OnBtnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindow, ember::brightwork::kBWEffectScale);
    if (Channel* channel = ChannelManager::GetInstance()->GetChannel()) {
        channel->SetPayBusy(false);
    }
}

// Does not switch pages itself. The VIP page appears once "on_vip_info_changed" arrives, so it
// opens on fresh data; without an answer the offers stay up.
void RechargeController::OnBtnShowVip(BWUIEvent*)
{
    if (RechargeMessageProcesser* processer = Processer()) {
        processer->RequestVipInfo();
    }
}

// Unlike the way to the VIP page, this switches at once and shows the offers already held, without
// a new request.
void RechargeController::OnBtnShowRecharge(BWUIEvent*)
{
    ShowRechargePage();
}

// The bound is tested here as well as in UpdateVipButtons, so m_vipPage cannot go below 0 even if
// a click comes while the button should be hidden.
void RechargeController::OnBtnVipFormal(BWUIEvent*)
{
    if (m_vipPage > 0) {
        --m_vipPage;
        if (m_table) {
            m_table->ScrollToIndex(m_vipPage, true);
        }
        UpdateVipButtons();
    }
}

void RechargeController::OnBtnVipNext(BWUIEvent*)
{
    // The count is read afresh on each click, so the limit follows the current VIP list and not
    // the one the table was last loaded with.
    if (m_vipPage < VipEntryCount() - 1) {
        ++m_vipPage;
        if (m_table) {
            m_table->ScrollToIndex(m_vipPage, true);
        }
        UpdateVipButtons();
    }
}

// Finds the offer through the index stored on the clicked button and hands its rechargeId to the
// channel. A sender without a BWBundle as its user object is ignored.
void RechargeController::OnBtnBuy(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    auto* key = sender ? dynamic_cast<BWBundle*>(sender->GetUserObject()) : nullptr;
    RechargeData* recharge = Recharge();
    if (!key || !recharge) {
        return;
    }
    const uint32_t index = key->GetUInt32("idx");
    // The index is looked up in the current list, which may have changed since the cell was built,
    // so the offer is checked for null before paying.
    const RechargeItem* item = recharge->GetRechargeItem(index);
    Channel* channel = ChannelManager::GetInstance()->GetChannel();
    if (item && channel) {
        channel->Pay(item->rechargeId);
    }
    // One pass lights the tapped offer and turns off the rest, so at most one highlight shows. It
    // runs even when no payment was started.
    for (size_t i = 0; i < m_selections.size(); ++i) {
        if (m_selections[i]) {
            m_selections[i]->SetVisible(i == index);
        }
    }
}
