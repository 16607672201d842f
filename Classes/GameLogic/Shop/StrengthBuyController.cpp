/*
 * Fills a purchase popup from the figures in its bundle and shows either a running time to the
 * next strength point or the full tip. SetInfo writes the figures and hands over to
 * RefreshRecoverTime, which picks the view by comparing the actor's strength with the limit for
 * the level. The recovery notification and the end of the countdown both lead back to that same
 * refresh. The countdown object is created on the first refresh below the limit, reused
 * afterwards, and released in _OnDestroy or, if still held, in the destructor.
 */
#include "StrengthBuyController.h"

#include <string>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "BaseDataConfig.h"
#include "CharacterManager.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "CoolingData.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "LeadingActor.h"
#include "LevelExpConfig.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kWindow = "StrengthBuyWnd";
const char* const kPrefix = "StrengthBuyWnd/StrengthBuyFrame/bg";
// Cooling entry (type 0, id 0): seconds to the next recovered strength point.
constexpr unsigned int kStrengthCooling = 0;

void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

} // namespace

StrengthBuyController::StrengthBuyController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_strength_recover_time_changed");
}

StrengthBuyController::~StrengthBuyController()
{
    if (m_countDown) {
        m_countDown->release();
        m_countDown = nullptr;
    }
}

void StrengthBuyController::_FindWidgets()
{
    FindPopupWidgets(kPrefix);
    const std::string p = kPrefix;
    m_recoverTime = FindWidgetAs<BWUIRichLabel>((p + "/next_recover_time").c_str());
    m_recoverWord = FindWidgetAs<BWUIRichLabel>((p + "/next_recover_time_word").c_str());
    m_fullTip = FindWidgetAs<BWUIRichLabel>((p + "/strength_full_tip").c_str());
}

void StrengthBuyController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    const std::pair<const char*, void (StrengthBuyController::*)(BWUIEvent*)> rows[] = {
        { "/close", &StrengthBuyController::OnBtnClose },
        { "/use", &StrengthBuyController::OnBtnUse },
        { "/vip", &StrengthBuyController::OnBtnVip },
    };
    // The rows start with a slash because kPrefix does not end in one: "/use" gives
    // "StrengthBuyWnd/StrengthBuyFrame/bg/use". A button that is not found is passed over and the
    // others still get their handlers.
    for (const auto& row : rows) {
        if (BWUIWidget* widget = FindWidgetAs<BWUIWidget>((std::string(kPrefix) + row.first).c_str())) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, row.second);
        }
    }
}

void StrengthBuyController::_OnOpened()
{
    GameController::_OnOpened();
    // Without a bundle the layout's own figures stay, and no recovery time is drawn until the
    // notification arrives.
    if (BWBundle* bundle = GetBundle()) {
        SetInfo(bundle->GetUInt32("uBuyTimes"), bundle->GetUInt32("uBuyTimesAll"), bundle->GetUInt32("uBuyPrice"));
    }
}

void StrengthBuyController::_OnDestroy()
{
    // The label it ticks on still exists here.
    if (m_countDown) {
        m_countDown->Stop();
        m_countDown->release();
        m_countDown = nullptr;
    }
    m_wedge.RemoveAllEventHandlers();
}

void StrengthBuyController::OnNotification(const char* name, ember::EMObject*)
{
    if (name && std::string(name) == "on_strength_recover_time_changed") {
        RefreshRecoverTime();
    }
}

void StrengthBuyController::SetInfo(uint32_t used, uint32_t allowed, uint32_t price)
{
    FillPopup(used, allowed, price);
    // Without the base config the purchase figures are already written, but neither the strength
    // amount nor the recovery time is refreshed.
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    if (!base) {
        return;
    }
    if (m_silver) {
        m_silver->SetText(base->GetString("STRENGTH_BUY_NUM", "0"));
    }
    RefreshRecoverTime();
}

void StrengthBuyController::RefreshRecoverTime()
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    LevelExpConfig* levels = GameConfig::GetInstance()->GetConfig<LevelExpConfig>();
    if (!actor || !levels) {
        return;
    }
    // Reaching the limit counts as full: with a limit of 120, a strength of 120 or more shows the
    // tip and 119 shows the countdown.
    if (actor->GetStrength() >= levels->GetStrengthLimit(actor->GetLevel())) {
        Show(m_fullTip, true);
        if (m_recoverTime) {
            m_recoverTime->SetText("");
        }
        Show(m_recoverWord, false);
        // Stopped, not only marked: a tick already scheduled would write the time back beside
        // the full tip. The next refresh below the limit starts a new chain.
        if (m_countDown) {
            m_countDown->Stop();
        }
        return;
    }
    Show(m_recoverWord, true);
    Show(m_fullTip, false);
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    if (!cooling) {
        return;
    }
    // Built once on m_recoverTime; later refreshes restart the same object, so there is a single
    // reference to give back.
    if (!m_countDown) {
        m_countDown = new CountDown(m_recoverTime);
    }
    m_countDown->ClearStarted();
    m_countDown->SetDelegate(this);
    m_countDown->SetStyle(CountDown::kStyleMinutes);
    const CoolingEntry* entry = cooling->GetCooling(kStrengthCooling, 0);
    // A missing entry and a negative remainder both end up as 0: -5 becomes 0, while 90 stays 90.
    const int seconds = entry ? entry->secondsLeft : 0;
    m_countDown->SetSeconds(seconds > 0 ? seconds : 0);
    m_countDown->Start();
}

// Writes the finished wait into the cooling data before redrawing, because RefreshRecoverTime
// reads its seconds from there and would otherwise restart from whatever the entry still held.
void StrengthBuyController::OnCountDownFinished(BWUIRichLabel*)
{
    if (m_countDown) {
        m_countDown->ClearStarted();
    }
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    if (!cooling) {
        return;
    }
    CoolingEntry entry;
    // Works on a copy, since GetCooling hands out a const entry. The copy keeps the entry's other
    // fields; type and id are set below for the case where none was found.
    if (const CoolingEntry* found = cooling->GetCooling(kStrengthCooling, 0)) {
        entry = *found;
    }
    entry.coolingType = kStrengthCooling;
    entry.coolingId = 0;
    entry.secondsLeft = 0;
    cooling->UpdateCooling(entry);
    RefreshRecoverTime();
}

void StrengthBuyController::OnBtnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindow, ember::brightwork::kBWEffectScale);
}

void StrengthBuyController::OnBtnUse(BWUIEvent*)
{
    // Sends the request and leaves the popup open; the figures change when SetInfo is called
    // again.
    if (auto* processer = MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()) {
        processer->RequestBuyStrength();
    }
}

void StrengthBuyController::OnBtnVip(BWUIEvent*)
{
    OpenRecharge();
}
