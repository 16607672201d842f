/*
 * Lets the player pick a number of talent points to buy with gold and sends the purchase.
 * InitCount sets the two bounds, m_remaining from the level's limit and m_maximum from the gold,
 * and starts the pick m_chosen inside them. The buttons move only m_chosen and redraw the count
 * and the price after each change. Confirming sends the pick, and the window stays up until the
 * "on_buy_talent_back" notification closes it.
 */
#include "BuyTalentPointController.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "BWUIRichLabel.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "TalentConfig.h"
#include "TalentData.h"
#include "TalentMessageProcesser.h"
#include "TalentPriceConfig.h"

using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

// Ends in a slash while kMask does not, so whatever is appended to kMask must begin with one.
const std::string kFrame = "BuyTalentPointWnd/BuyTalentPointFrame/";
// Built from kFrame during static initialisation, which runs top to bottom within one source file;
// placed above kFrame it would read a string not yet constructed.
const std::string kMask = kFrame + "Window_Mask";

TalentMessageProcesser* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<TalentMessageProcesser>();
}

TalentData* Data()
{
    return DynamicData::GetInstance()->GetData<TalentData>();
}

TalentConfig* Talents()
{
    return GameConfig::GetInstance()->GetConfig<TalentConfig>();
}

TalentPriceConfig* Prices()
{
    return GameConfig::GetInstance()->GetConfig<TalentPriceConfig>();
}

LeadingActor* Actor()
{
    return CharacterManager::GetInstance()->GetLeadingActor();
}

} // namespace

BuyTalentPointController::BuyTalentPointController(const char* layoutFile, const char* windowId,
                                                   ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_buy_talent_back");
}

void BuyTalentPointController::_FindWidgets()
{
    m_tip = FindWidgetAs<BWUIRichLabel>((kMask + "/Label_Tip").c_str());
    m_count = FindWidgetAs<BWUIRichLabel>((kMask + "/Panel_Operate/Label_Buy_Num").c_str());
    m_price = FindWidgetAs<BWUIRichLabel>((kMask + "/Panel_Price/Label_Price").c_str());
}

void BuyTalentPointController::_BindWidgetEvents()
{
    // The handlers are member functions and need an object to run on, so the owner is set before
    // any of them is added.
    m_wedge.SetOwner(this);
    struct Binding
    {
        // Held as a std::string because the paths are joined at run time; a const char* into such
        // a temporary would dangle once the array is initialised.
        std::string path;
        void (BuyTalentPointController::*handler)(ember::brightwork::BWUIEvent*);
    };
    const Binding bindings[] = {
        { kFrame + "BtnClose", &BuyTalentPointController::OnBtnCloseClicked },
        { kMask + "/Panel_Operate/Btn_Decrase", &BuyTalentPointController::OnBtnDecreaseClicked },
        { kMask + "/Panel_Operate/Btn_Incrase", &BuyTalentPointController::OnBtnIncreaseClicked },
        { kMask + "/Panel_Operate/Btn_Max", &BuyTalentPointController::OnBtnMaxClicked },
        { kMask + "/Panel_Operate/Btn_Add_10", &BuyTalentPointController::OnBtnAdd10Clicked },
        { kMask + "/BtnBuyTalentPointComfirm", &BuyTalentPointController::OnBtnConfirmClicked },
    };
    for (const Binding& b : bindings) {
        // A path that finds no widget is passed over without a message, leaving that button dead
        // while the others still work.
        if (BWUIWidget* widget = FindWidgetAs<BWUIWidget>(b.path.c_str())) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, b.handler);
        }
    }
}

void BuyTalentPointController::_OnInit()
{
    RefreshTip();
    InitCount();
}

void BuyTalentPointController::OnNotification(const char* name, ember::EMObject*)
{
    // The reply can come when the window is not open; IsOpened keeps it from closing a window that
    // is not up.
    if (name && !std::strcmp(name, "on_buy_talent_back") && IsOpened()) {
        CloseDefault();
    }
}

// Writes the level's purchase limit and the points already bought into the tip. Without the
// language table the label is emptied rather than left with old text.
void BuyTalentPointController::RefreshTip()
{
    TalentData* data = Data();
    TalentConfig* table = Talents();
    LeadingActor* actor = Actor();
    LanguageConfig* texts = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    if (!m_tip || !Processer() || !data || !table || !actor) {
        return;
    }
    const unsigned int limit = table->GetBuyTalentPointCount(actor->GetLevel());
    m_tip->SetText(texts ? texts->GetFormatString(kTipText, limit, data->GetBoughtPointCount()).c_str() : "");
}

// Example: with a limit of 20 and 5 bought, m_remaining is 15; if the gold covers 8 of those,
// m_maximum is 8 and m_chosen starts at 1. When a table or the actor is missing the counts keep
// their earlier values.
void BuyTalentPointController::InitCount()
{
    TalentData* data = Data();
    TalentConfig* table = Talents();
    TalentPriceConfig* prices = Prices();
    LeadingActor* actor = Actor();
    if (!Processer() || !data || !table || !prices || !actor) {
        return;
    }
    const unsigned int bought = data->GetBoughtPointCount();
    m_remaining = table->GetBuyTalentPointCount(actor->GetLevel()) - bought;
    const unsigned int affordable = prices->GetAffordableCount(actor->GetGold(), bought, m_remaining);
    // With nothing affordable the pick and the maximum are both 0, so the raising buttons only
    // show the toast.
    m_chosen = affordable > 0 ? 1 : 0;
    m_maximum = affordable;
    ShowCount();
    RefreshPrice();
}

void BuyTalentPointController::ShowCount()
{
    if (m_count) {
        // Two 32-bit numbers take at most 20 digits, so with the fixed words the text stays well
        // under 48 bytes.
        char text[48];
        // The points chosen of those the level still allows, said as such beside the buttons.
        std::snprintf(text, sizeof(text), "Buy %u of %u", m_chosen, m_remaining);
        m_count->SetText(text);
    }
}

void BuyTalentPointController::RefreshPrice()
{
    TalentData* data = Data();
    TalentPriceConfig* prices = Prices();
    if (!m_price || !Processer() || !data || !Talents() || !prices || !Actor()) {
        return;
    }
    char text[16];
    // The price is asked for the whole pick, counted on from the points already bought, so both
    // numbers must go in.
    std::snprintf(text, sizeof(text), "%u", prices->GetPrice(data->GetBoughtPointCount(), m_chosen));
    m_price->SetText(text);
}

// Equality is enough as the test because m_chosen cannot pass m_maximum: InitCount starts it at or
// below, one step up follows this check, and the larger steps are capped.
bool BuyTalentPointController::BelowMaximum()
{
    if (m_chosen == m_maximum) {
        LanguageConfig* texts = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        ShowToast(texts ? texts->GetFormatString(kAtMaximumText).c_str() : "");
        return false;
    }
    return true;
}

void BuyTalentPointController::OnBtnCloseClicked(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("BuyTalentPointWnd", ember::brightwork::kBWEffectScale);
}

void BuyTalentPointController::OnBtnDecreaseClicked(ember::brightwork::BWUIEvent*)
{
    // Stops at 1, and leaves a pick of 0 alone, where an unsigned decrement would wrap to the
    // largest value.
    if (m_chosen >= 2) {
        --m_chosen;
        ShowCount();
        RefreshPrice();
    }
}

void BuyTalentPointController::OnBtnIncreaseClicked(ember::brightwork::BWUIEvent*)
{
    if (BelowMaximum()) {
        ++m_chosen;
        ShowCount();
        RefreshPrice();
    }
}

void BuyTalentPointController::OnBtnMaxClicked(ember::brightwork::BWUIEvent*)
{
    if (BelowMaximum()) {
        m_chosen = m_maximum;
        ShowCount();
        RefreshPrice();
    }
}

// Adds ten or whatever is left: from 3 with a maximum of 20 the pick becomes 13, with a maximum of
// 8 it becomes 8.
void BuyTalentPointController::OnBtnAdd10Clicked(ember::brightwork::BWUIEvent*)
{
    if (BelowMaximum()) {
        // In 64 bits: a count near the top of u32 does not wrap below the maximum.
        m_chosen = static_cast<unsigned int>(std::min<unsigned long long>(m_chosen + 10ull, m_maximum));
        ShowCount();
        RefreshPrice();
    }
}

void BuyTalentPointController::OnBtnConfirmClicked(ember::brightwork::BWUIEvent*)
{
    TalentMessageProcesser* talents = Processer();
    if (!talents) {
        return;
    }
    // Raised only once the processer is known to exist; otherwise the player would wait behind it
    // with no request sent.
    ShowCommunicateWindow(kWaitMode, 30.0f);
    talents->RequestBuyTalentPoint(m_chosen);
}
