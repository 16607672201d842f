/*
 * Fills and drives a popup that trades one currency for another. The widget pointers looked up by
 * FindPopupWidgets must be in place before SetInfo runs, because FillPopup and SetInfo write
 * straight through them. On opening, the figures come out of the bundle and pass through SetInfo
 * to FillPopup, which also decides whether the use or the VIP button shows. A click on use only
 * sends a request and changes no figure here; new figures come in through SetInfo.
 */
#include "MidasController.h"

#include <cstdio>
#include <string>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "LanguageConfig.h"
#include "MessageProcesserManager.h"
#include "RechargeController.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kWindow = "MidasWnd";
const char* const kPrefix = "MidasWnd/MidasFrame/bg";

// The largest uint32_t, 4294967295, takes 10 digits and a terminator, so 16 bytes are enough.
std::string Unsigned(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%u", value);
    return text;
}

} // namespace

void PurchasePopup::FindPopupWidgets(const char* prefix)
{
    const std::string p = prefix;
    m_frame = FindWidgetAs<BWUIWidget>(p.c_str());
    m_diamond = FindWidgetAs<BWUIRichLabel>((p + "/bg3/diamond").c_str());
    m_silver = FindWidgetAs<BWUIRichLabel>((p + "/bg3/silver").c_str());
    m_times = FindWidgetAs<BWUIRichLabel>((p + "/times").c_str());
    m_use = FindWidgetAs<BWUIButton>((p + "/use").c_str());
    m_vipTip = FindWidgetAs<BWUIRichLabel>((p + "/vip_tip").c_str());
    m_vip = FindWidgetAs<BWUIButton>((p + "/vip").c_str());
}

// The silver label is left to the caller; SetInfo fills it. With 3 used of 10, "use" shows and 7
// remain; with 10 of 10, "vip" takes its place.
void PurchasePopup::FillPopup(uint32_t used, uint32_t allowed, uint32_t cost)
{
    const bool left = allowed > used;
    if (m_use) {
        m_use->SetVisible(left);
    }
    if (m_vip) {
        m_vip->SetVisible(!left);
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    SetLabelText(m_vipTip, language ? language->GetFormatString(kVipTipText) : std::string());
    // More uses than allowed (the allowance fell) leaves none, not an unsigned wrap.
    const uint32_t remaining = left ? allowed - used : 0;
    SetLabelText(m_times, language ? language->GetFormatString(kTimesText, remaining, allowed) : std::string());
    SetLabelText(m_diamond, Unsigned(cost));
}

void PurchasePopup::OpenRecharge()
{
    GameControllerManager* manager = GameControllerManager::GetInstance();
    manager->OpenControllerWithEffect("RechargeWnd", ember::brightwork::kBWEffectScale, nullptr);
    // The screen is looked up again after the open call, and the request goes out only if it is
    // registered and really is a RechargeController.
    if (manager->HasController("RechargeWnd")) {
        if (auto* recharge = dynamic_cast<RechargeController*>(manager->GetController("RechargeWnd"))) {
            recharge->RequestRechargeInfo();
        }
    }
}

MidasController::MidasController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void MidasController::_FindWidgets()
{
    FindPopupWidgets(kPrefix);
}

void MidasController::_BindWidgetEvents()
{
    // The handlers below are member pointers, so the wedge needs the object to call them on.
    m_wedge.SetOwner(this);
    const std::pair<const char*, void (MidasController::*)(BWUIEvent*)> rows[] = {
        { "/close", &MidasController::OnBtnClose },
        { "/use", &MidasController::OnBtnUse },
        { "/vip", &MidasController::OnBtnVip },
    };
    for (const auto& row : rows) {
        // A path such as "MidasWnd/MidasFrame/bg/close" that finds no widget is skipped, and the
        // other buttons still get their handlers.
        if (BWUIWidget* widget = FindWidgetAs<BWUIWidget>((std::string(kPrefix) + row.first).c_str())) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, row.second);
        }
    }
}

void MidasController::_OnOpened()
{
    GameController::_OnOpened();
    // Without a bundle the labels keep what the layout gave them until SetInfo is called.
    if (BWBundle* bundle = GetBundle()) {
        SetInfo(bundle->GetUInt32("uTimes"), bundle->GetUInt32("uTimesAll"), bundle->GetUInt32("uGold"),
                bundle->GetUInt32("uSilver"));
    }
}

void MidasController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void MidasController::SetInfo(uint32_t used, uint32_t allowed, uint32_t gold, uint32_t silver)
{
    FillPopup(used, allowed, gold);
    SetLabelText(m_silver, Unsigned(silver));
}

void MidasController::OnBtnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindow, ember::brightwork::kBWEffectScale);
}

// The allowance is not checked here; FillPopup hides the button once it is used up.
void MidasController::OnBtnUse(BWUIEvent*)
{
    if (auto* processer = MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()) {
        processer->RequestMidasExchange();
    }
}

void MidasController::OnBtnVip(BWUIEvent*)
{
    OpenRecharge();
}
