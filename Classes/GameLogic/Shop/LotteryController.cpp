/*
 * Runs the draw window: a selection page with prices, free draws and cool-downs, and a result page
 * that reveals awards one after another. A button sends a request; ShowResult takes the awards,
 * the box shakes and opens through action callbacks, and Update then launches one cell whenever
 * m_readySet allows the next index. A landed item marks that index at once, a hero only after its
 * presentation has been dismissed. Prices and free draws are stored by setters and drawn by the
 * notification and by Update. The guide hooks move the newbie guide along these same events.
 */
#include "LotteryController.h"

#include <cstdio>

#include "ArmatureHelper.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "CoolingData.h"
#include "CountDown.h"
#include "DynamicData.h"
#include "EMActionInterval.h"
#include "EMArmature.h"
#include "EMBlink.h"
#include "EMCallFunc.h"
#include "EMFadeTo.h"
#include "EMFadeToEx.h"
#include "EMLightnessRestore.h"
#include "EMMoveBy.h"
#include "EMRepeat.h"
#include "EMRotateTo.h"
#include "EMScaleTo.h"
#include "EMSequence.h"
#include "EMSpawn.h"
#include "EMSprite.h"
#include "EMTextureCache.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GameRandom.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "LotteryMessageProcesser.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kWindow = "LotteryWnd";
const char* const kPrefix = "LotteryWnd/LotteryFrame/PanelWindows/";
// Ends in a slash so that child names can be appended; _FindWidgets cuts the slash off again to
// reach the mask itself.
const char* const kSilver = "PanelLotterySelection/PanelSilverLotteryAll/PanelSilverLotteryMask/";
const char* const kGold = "PanelLotterySelection/PanelGoldLotteryAll/PanelGoldLotteryMask/";
const char* const kSilverFreeFont = "<img src='lottery_new_silver_free_font.png' />";
const char* const kGoldFreeFont = "<img src='lottery_new_gold_free_font.png' />";
const char* const kFreeButton = "lottery_new_free_btn.png";
const char* const kSilverButton = "lottery_new_silver_one_btn.png";
const char* const kGoldButton = "lottery_new_gold_one_btn.png";
const char* const kUnknownIcon = "unknow.png";
constexpr int kIconTag = 100;
// The distance a card slides to show its detail side, and with a minus sign the way back.
constexpr float kSlide = 464.0f;
constexpr unsigned int kStarPanelWidth = 50;

template <class T>
T* W(const std::string& tail)
{
    return FindWidgetAs<T>((std::string(kPrefix) + tail).c_str());
}

NewbieGuideManager* Guide()
{
    return NewbieGuideManager::GetInstance();
}

// Tests the step but not which guide is running.
bool GuideAt(int32_t step)
{
    return Guide()->IsGuideActive() && Guide()->GetStepId() == step;
}

void SetLabel(BWUIRichLabel* label, const std::string& text)
{
    // Update sends the same texts over and over, so an unchanged text is left alone to spare the
    // label a rebuild.
    if (label && label->GetText() != text) {
        label->SetText(text.c_str());
    }
}

std::string Number(uint32_t value)
{
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    return text;
}

// The picture of a single-sprite widget for all three looks; true when it changed.
bool SetPicture(BWUIWidget* widget, const char* file)
{
    // Returns false for a missing widget too, so the caller clears no textures for a change that
    // did not happen.
    if (!widget || widget->GetSingleSpriteState().GetImage(0) == file) {
        return false;
    }
    widget->SetRenderType(ember::brightwork::kBWRenderNone);
    widget->SetSingleSpriteImage(file);
    widget->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
    return true;
}

void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

template <class T>
T* Table()
{
    return GameConfig::GetInstance()->GetConfig<T>();
}

LotteryMessageProcesser* Processer()
{
    return MessageProcesserManager::GetInstance()->GetProcesser<LotteryMessageProcesser>();
}

ember::EMFiniteTimeAction* Then(ember::EMObject* target, ember::CallFuncSelectorN selector)
{
    // Wraps a member callback as an action, so that it can stand in a sequence and run when the
    // actions before it have ended.
    return ember::EMCallFuncN::create(target, selector);
}

// Picture digits of the free draws, at most two places.
std::string BrownDigits(uint32_t value)
{
    // Capped first, so at most two pictures are needed: 7 gives one, 42 gives a 4 and a 2, and 250
    // is shown as 99. Two tags come to 68 characters and fit the buffer.
    value = value > 99 ? 99 : value;
    char text[96];
    if (value < 10) {
        std::snprintf(text, sizeof(text), "<img src='comm_brown_num_%d.png' />", static_cast<int>(value));
    } else {
        std::snprintf(text, sizeof(text), "<img src='comm_brown_num_%d.png' /><img src='comm_brown_num_%d.png' />",
                      static_cast<int>(value / 10), static_cast<int>(value % 10));
    }
    return text;
}

const CoolingEntry* Cooling(int type)
{
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    // Null means the cool-down is not known, either for lack of the data or of the entry. Callers
    // must not read that as a finished cool-down.
    return cooling ? cooling->GetCooling(static_cast<unsigned int>(type), 0) : nullptr;
}

} // namespace

LotteryController::LotteryController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    AddObserver("on_lottery_info_changed");
    AddObserver("on_lottery_res_changed");
}

LotteryController::~LotteryController()
{
    // The count-downs are made with new in RefreshCoolDown and hold one reference for this object.
    // _OnDestroy merely stops them; the reference is given up here.
    for (CountDown*& count : m_countDowns) {
        if (count) {
            count->release();
            count = nullptr;
        }
    }
}

void LotteryController::_FindWidgets()
{
    const std::string s = kSilver;
    const std::string g = kGold;
    m_resultSilver = W<BWUIRichLabel>("PanelLotteryResult/PanelResource/PanelSilverFrame/RichLabelSilver");
    m_resultGold = W<BWUIRichLabel>("PanelLotteryResult/PanelResource/PanelGoldFrame/RichLabelGold");
    m_selectionSilver = W<BWUIRichLabel>("PanelLotterySelection/PanelSilverLottery/PanelSilverRes/RichLabelSilverNum");
    m_selectionGold = W<BWUIRichLabel>("PanelLotterySelection/PanelGoldLottery/PanelGoldRes/RichLabelGoldNum");
    m_resultPage = W<BWUIWidget>("PanelLotteryResult");
    m_selectionPage = W<BWUIWidget>("PanelLotterySelection");
    m_awardPanel = W<BWUIWidget>("PanelLotteryResult/PanelLotteryAward");
    m_light = W<BWUIWidget>("PanelLotteryResult/PanelLightBg");
    m_heroPanel = W<BWUIWidget>("PanelLotteryHero");
    m_heroLighting = W<BWUIWidget>("PanelLotteryHero/PanelLotteryHeroLightingBg");
    for (int i = 0; i < 4; ++i) {
        m_heroStarBg[i] = W<BWUIWidget>("PanelLotteryHero/PanelLotteryHeroStarBg" + std::to_string(i + 1));
    }
    m_heroSurface = W<BWUIWidget>("PanelLotteryHero/PanelLotteryHeroSurface");
    m_heroName = W<BWUIRichLabel>("PanelLotteryHero/RichLabelLotteryHeroName");
    m_heroChange = W<BWUIRichLabel>("PanelLotteryHero/RichLabelLotteryHeroChange");
    for (int i = 0; i < 5; ++i) {
        m_heroStars[i] = W<BWUIWidget>("PanelLotteryHero/PanelLotteryHeroStarAll/PanelLotteryHeroStar" + std::to_string(i + 1));
    }
    m_boxPage = W<BWUIWidget>("PanelLotteryBox");
    m_box = W<BWUIWidget>("PanelLotteryBox/PanelLotteryAwardBox");
    m_continue = W<BWUIButton>("PanelLotteryResult/PanelResultBtn/PanelLotteryContinue/BtnContiniue");
    m_back = W<BWUIButton>("PanelLotteryResult/PanelResultBtn/PanelLotteryBack/BtnBack");
    m_speedUp = W<BWUIButton>("PanelLotteryResult/BtnSpeedUp");
    m_silverBox = W<BWUIImageView>(s + "PanelSilverLottery/ImgSilverAwardBox");
    m_goldBox = W<BWUIImageView>(g + "PanelGoldLottery/ImgGoldAwardBox");
    m_silverBase = W<BWUIWidget>(s + "PanelSilverLotteryBase");
    m_silverFront = W<BWUIWidget>(s + "PanelSilverLottery");
    m_goldBase = W<BWUIWidget>(g + "PanelGoldLotteryBase");
    m_goldFront = W<BWUIWidget>(g + "PanelGoldLottery");
    // Without the trailing slash the prefix names the mask panel itself, the widget that
    // SlideDetail shuts off for input during a slide.
    m_silverMask = W<BWUIWidget>(s.substr(0, s.size() - 1));
    m_goldMask = W<BWUIWidget>(g.substr(0, g.size() - 1));
    m_coolLabels[kSilverFront] = W<BWUIRichLabel>(s + "PanelSilverLottery/PanelSilverCoolTime/RichLabelSilverCoolTime");
    m_coolLabels[kSilverBase] =
        W<BWUIRichLabel>(s + "PanelSilverLotteryBase/PanelSilverCoolTime/RichLabelSilverCoolTimeBase");
    m_coolLabels[kGoldFront] = W<BWUIRichLabel>(g + "PanelGoldLottery/PanelGoldCoolTime/RichLabelGoldCoolTime");
    m_coolLabels[kGoldBase] = W<BWUIRichLabel>(g + "PanelGoldLotteryBase/PanelGoldCoolTime/RichLabelGoldCoolTimeBase");
    // In these pairs index 0 is the front card and 1 the base card behind it. They exist for
    // silver alone: gold has cool-down labels but no panels to swap.
    m_coolPanels[0] = W<BWUIWidget>(s + "PanelSilverLottery/PanelSilverCoolTime");
    m_coolPanels[1] = W<BWUIWidget>(s + "PanelSilverLotteryBase/PanelSilverCoolTime");
    m_freePanels[0] = W<BWUIWidget>(s + "PanelSilverLottery/PanelSilverFreeTimes");
    m_freePanels[1] = W<BWUIWidget>(s + "PanelSilverLotteryBase/PanelSilverFreeTimes");
    m_freeLabels[0] = W<BWUIRichLabel>(s + "PanelSilverLottery/PanelSilverFreeTimes/RichLabelSilverFreeTimes");
    m_freeLabels[1] = W<BWUIRichLabel>(s + "PanelSilverLotteryBase/PanelSilverFreeTimes/RichLabelSilverFreeTimes");
    m_silverPriceLabels[0] = W<BWUIRichLabel>(s + "PanelSilverLottery/PanelSilverRes/RichLabelSilverNum");
    m_silverPriceLabels[1] = W<BWUIRichLabel>(s + "PanelSilverLotteryBase/PanelSilverRes/RichLabelSilverNumBase");
    m_goldPriceLabels[0] = W<BWUIRichLabel>(g + "PanelGoldLottery/PanelGoldRes/RichLabelGoldNum");
    m_goldPriceLabels[1] = W<BWUIRichLabel>(g + "PanelGoldLotteryBase/PanelGoldRes/RichLabelGoldNum");
    m_silverTenLabel = W<BWUIRichLabel>(s + "PanelSilverLotteryBase/PanelSilverTenRes/RichLabelSilverTenNum");
    m_goldTenLabel = W<BWUIRichLabel>(g + "PanelGoldLotteryBase/PanelGoldTenRes/RichLabelGoldTenNum");
    m_silverSingle = W<BWUIButton>(s + "PanelSilverLotteryBase/BtnSilverSingle");
    m_goldSingle = W<BWUIButton>(g + "PanelGoldLotteryBase/BtnGoldSingle");
    m_remain = W<BWUIAtlasLabel>(g + "PanelGoldLotteryBase/LotteryRemain");
}

void LotteryController::_BindWidgetEvents()
{
    using Handler = void (LotteryController::*)(BWUIEvent*);
    const std::string s = kSilver;
    const std::string g = kGold;
    const std::pair<std::string, Handler> rows[] = {
        { "BtnClose", &LotteryController::OnBtnClose },
        { s + "PanelSilverLotteryBase/BtnSilverSingle", &LotteryController::OnBtnSilverSingle },
        { s + "PanelSilverLotteryBase/BtnSilverTen", &LotteryController::OnBtnSilverTen },
        { g + "PanelGoldLotteryBase/BtnGoldSingle", &LotteryController::OnBtnGoldSingle },
        { g + "PanelGoldLotteryBase/BtnGoldTen", &LotteryController::OnBtnGoldTen },
        { "PanelLotteryResult/PanelResultBtn/PanelLotteryContinue/BtnContiniue", &LotteryController::OnBtnContinue },
        { "PanelLotteryResult/PanelResultBtn/PanelLotteryBack/BtnBack", &LotteryController::OnBtnBack },
        { "PanelLotteryHero/BtnLotteryHeroMask", &LotteryController::OnBtnHeroMask },
        { s + "PanelSilverLottery/BtnSilverLotteryView", &LotteryController::OnBtnSilverView },
        { g + "PanelGoldLottery/BtnGoldLotteryView", &LotteryController::OnBtnGoldView },
        { s + "PanelSilverLotteryBase/BtnSilverArrow", &LotteryController::OnBtnSilverArrow },
        { g + "PanelGoldLotteryBase/BtnGoldArrow", &LotteryController::OnBtnGoldArrow },
        { "PanelLotteryResult/BtnSpeedUp", &LotteryController::OnBtnSpeedUp },
    };
    m_wedge.SetOwner(this);
    for (const auto& row : rows) {
        // The path is looked up again instead of using the members, so rows for buttons without a
        // member work the same way. A missing button is skipped.
        if (BWUIWidget* widget = W<BWUIWidget>(row.first)) {
            m_wedge.AddEventHandler(widget, ember::brightwork::BWUIEventType::Click, row.second);
        }
    }
}

void LotteryController::_OnInit()
{
    // Also runs on "on_lottery_res_changed", so silver and gold are refreshed on both pages at
    // once.
    if (LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor()) {
        const std::string silver = Number(actor->GetSilver());
        const std::string gold = Number(actor->GetGold());
        SetLabel(m_resultSilver, silver);
        SetLabel(m_resultGold, gold);
        SetLabel(m_selectionSilver, silver);
        SetLabel(m_selectionGold, gold);
    }
    // This method runs more than once, and a second endless action on the same box would add to
    // the first.
    if (!m_boxAnimated) {
        m_boxAnimated = true;
        for (BWUIImageView* box : { m_silverBox, m_goldBox }) {
            if (!box) {
                continue;
            }
            // Up 10 and down 10 within two seconds ends where it began, so the endless repeat does
            // not let the box drift. The fade takes the same two seconds and stays in step with
            // it.
            auto* bob = ember::EMSequence::create(ember::EMMoveBy::create(1.0f, ember::EMCoord(0, 10)),
                                                  ember::EMMoveBy::create(1.0f, ember::EMCoord(0, -10)), nullptr);
            auto* fade = ember::EMSequence::create(ember::EMFadeTo::create(1.0f, 100), ember::EMFadeTo::create(1.0f, 255),
                                                   nullptr);
            if (auto* both = dynamic_cast<ember::EMActionInterval*>(ember::EMSpawn::create(bob, fade, nullptr))) {
                box->runAction(ember::EMRepeatForever::create(both));
            }
        }
    }
    // Hidden at each run, including those caused by a change of money. If a reveal is complete,
    // the next Update shows them again.
    Show(m_continue, false);
    Show(m_back, false);
}

void LotteryController::_OnOpened()
{
    GameController::_OnOpened();
    if (LotteryMessageProcesser* processer = Processer()) {
        // The reply is not awaited: until it comes, the labels show the prices and free draws
        // already stored.
        processer->RequestLotteryInfo();
    }
    // Collects just the stars that exist, in their order from the layout, so ShowHeroReveal can
    // index and space them without null checks.
    m_starPanels.clear();
    for (BWUIWidget* star : m_heroStars) {
        if (star) {
            m_starPanels.push_back(star);
        }
    }
    UpdateTenDrawHint(3);
    GuideOnOpened();
}

void LotteryController::_OnDestroy()
{
    // An armature load may still be running with this object as its target; it must not call back
    // into a window being torn down.
    CharacterManager::GetInstance()->ForgetTarget(this);
    ReleaseHeroArmature();
    // The labels the count-downs tick on still exist here; their pending ticks must not outlive them.
    for (CountDown* count : m_countDowns) {
        if (count) {
            count->Stop();
        }
    }
    m_starPanels.clear();
    // Drops the pointers only. The cells hang in the award panel and go with it.
    m_cells.clear();
    m_wedge.RemoveAllEventHandlers();
}

void LotteryController::OnNotification(const char* name, ember::EMObject*)
{
    // Before the window has opened there is nothing to refresh; _OnOpened asks for the data
    // itself.
    if (!name || !IsOpened()) {
        return;
    }
    const std::string which = name;
    if (which == "on_lottery_info_changed") {
        for (BWUIRichLabel* label : m_silverPriceLabels) {
            // Writes the plain price even when a draw is free. Update puts the free picture text
            // in its place on its next run.
            SetLabel(label, Number(m_silverPrice));
        }
        for (BWUIRichLabel* label : m_goldPriceLabels) {
            SetLabel(label, Number(m_goldPrice));
        }
        SetLabel(m_silverTenLabel, Number(m_silverTenPrice));
        SetLabel(m_goldTenLabel, Number(m_goldTenPrice));
        RefreshFreeDraws();
    } else if (which == "on_lottery_res_changed") {
        _OnInit();
    }
}

void LotteryController::SetPrices(uint32_t silverSingle, uint32_t silverTen, uint32_t goldSingle, uint32_t goldTen)
{
    // Only stores the numbers. They reach the labels with "on_lottery_info_changed" or, for the
    // single draws, with the next Update.
    m_silverPrice = silverSingle;
    m_silverTenPrice = silverTen;
    m_goldPrice = goldSingle;
    m_goldTenPrice = goldTen;
}

void LotteryController::SetFreeDraws(uint32_t left, uint32_t perPeriod)
{
    m_freeLeft = left;
    m_freePerPeriod = perPeriod;
}

bool LotteryController::SilverFree() const
{
    const CoolingEntry* silver = Cooling(kCoolingSilver);
    // Silver needs both a finished cool-down and a free draw left. With 3 draws left and 20
    // seconds to go it still costs the price, and so it does with no draw left and the time over.
    return silver && silver->secondsLeft <= 0 && m_freeLeft > 0;
}

bool LotteryController::GoldFree() const
{
    const CoolingEntry* gold = Cooling(kCoolingGold);
    // Gold has no count of free draws: the end of the cool-down alone makes the next one free.
    return gold && gold->secondsLeft <= 0;
}

std::string LotteryController::FreeTimesText() const
{
    // With 3 draws left of 5 this gives the picture of a 3, the separator picture and the picture
    // of a 5.
    return BrownDigits(m_freeLeft) + "<img src='comm_brown_sprit.png' />" + BrownDigits(m_freePerPeriod);
}

void LotteryController::Update(float)
{
    // RevealNext is tried at each update, but launches nothing while the current index is not
    // marked ready. This polling is what lets the landing callbacks merely mark an index.
    if (m_revealRunning) {
        RevealNext();
    }
    // Only once a box has opened: the set of an earlier draw says nothing about this one.
    if (m_revealIndex != 0xFFFFFFFFu && m_readySet.size() >= m_awards.size()) {
        Show(m_speedUp, false);
        Show(m_continue, true);
        Show(m_back, true);
    }
    // Worked out anew each time, so the label turns from price to free as soon as the cool-down
    // ends, without a message from the server.
    const std::string silver = SilverFree() ? std::string(kSilverFreeFont) : Number(m_silverPrice);
    for (BWUIRichLabel* label : m_silverPriceLabels) {
        SetLabel(label, silver);
    }
    const std::string gold = GoldFree() ? std::string(kGoldFreeFont) : Number(m_goldPrice);
    for (BWUIRichLabel* label : m_goldPriceLabels) {
        SetLabel(label, gold);
    }
    RefreshFreeDraws();
}

// Refreshes one of the four cool-down labels. Silver swaps between a cool-down panel and a
// free-draw panel; gold passes null for the panels and keeps its count-down, which then stands at
// 0.
void LotteryController::RefreshCoolDown(int which, BWUIRichLabel* label, BWUIWidget* coolPanel, BWUIWidget* freePanel,
                                        BWUIRichLabel* freeLabel)
{
    const bool silver = which == kSilverFront || which == kSilverBase;
    const CoolingEntry* entry = Cooling(silver ? kCoolingSilver : kCoolingGold);
    if (!label || !entry) {
        return;
    }
    // Goes by the time alone. With no free draw left the panel still appears and shows a count of
    // 0, while SilverFree keeps the price on the button.
    if (silver && entry->secondsLeft <= 0) {
        Show(coolPanel, false);
        Show(freePanel, true);
        SetLabel(freeLabel, FreeTimesText());
        return;
    }
    // Swapped as a pair: if one panel is missing, the other keeps its state.
    if (silver && coolPanel && freePanel) {
        coolPanel->SetVisible(true);
        freePanel->SetVisible(false);
    }
    // A reference into the array, so the count-down created below is kept there and used again on
    // later calls.
    CountDown*& count = m_countDowns[which];
    if (!count) {
        count = new CountDown(label);
    }
    // A time below zero (the device slept) counts down as 0.
    count->SetSeconds(entry->secondsLeft > 0 ? entry->secondsLeft : 0);
    count->SetStyle(silver ? CountDown::kStyleBrown : CountDown::kStyleBlue);
    count->Start();
}

void LotteryController::RefreshFreeDraws()
{
    if (!DynamicData::GetInstance()->GetData<CoolingData>()) {
        return;
    }
    RefreshCoolDown(kSilverFront, m_coolLabels[kSilverFront], m_coolPanels[0], m_freePanels[0], m_freeLabels[0]);
    RefreshCoolDown(kGoldFront, m_coolLabels[kGoldFront], nullptr, nullptr, nullptr);
    RefreshCoolDown(kSilverBase, m_coolLabels[kSilverBase], m_coolPanels[1], m_freePanels[1], m_freeLabels[1]);
    RefreshCoolDown(kGoldBase, m_coolLabels[kGoldBase], nullptr, nullptr, nullptr);
    bool changed = false;
    // Without a cooling entry the free state is unknown, so the button keeps the picture it has
    // instead of falling back to the paid one.
    if (Cooling(kCoolingSilver)) {
        changed |= SetPicture(m_silverSingle, SilverFree() ? kFreeButton : kSilverButton);
    }
    if (Cooling(kCoolingGold)) {
        changed |= SetPicture(m_goldSingle, GoldFree() ? kFreeButton : kGoldButton);
    }
    // This runs from Update, so the texture cache is cleared only when a button picture was really
    // swapped.
    if (changed) {
        ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
}

void LotteryController::UpdateTenDrawHint(uint32_t kind)
{
    LeadingActor* actor = CharacterManager::GetInstance()->GetLeadingActor();
    if (kind < 1 || kind > 4 || !actor) {
        return;
    }
    const uint32_t n = actor->GetLotteryCount(static_cast<int>(kind));
    char text[16];
    // Draws left to the next multiple of ten, from 10 down to 1 and never 0: a count of 0 gives
    // 10, 7 gives 3, 20 gives 10 again.
    std::snprintf(text, sizeof(text), "%u", 10 - n % 10);
    // Just kind 3, the single gold draw, has a label for this number.
    if (kind == 3 && m_remain) {
        m_remain->SetText(text);
    }
}

// ---- the reveal ----

void LotteryController::ShowResult(const std::vector<LotteryAward>& awards)
{
    // Closing stays blocked from here until the last award has landed, or until the box has opened
    // on an empty list.
    m_closingAllowed = false;
    m_awards = awards;
    // Nothing of the last reveal counts for this one until its box opens.
    m_readySet.clear();
    // This value marks that the box is not open yet. Update checks it, so an empty ready set is
    // not taken for a finished reveal.
    m_revealIndex = 0xFFFFFFFFu;
    m_revealRunning = 0;
    Show(m_selectionPage, false);
    Show(m_resultPage, true);
    for (BWUIWidget* cell : m_cells) {
        // Cells of an earlier draw may still be flying. Their sequences end in a callback to this
        // object that would count as a landing of the new draw, so they are stopped before
        // removal.
        cell->stopAllActions();
        cell->removeFromParentAndCleanup(true);
    }
    m_cells.clear();
    // Back to normal speed, since the speed-up button of the last draw left it at 0.
    m_speed = 1;
    Show(m_speedUp, true);
    PlayBoxShake();
}

void LotteryController::PlayBoxShake()
{
    Show(m_boxPage, true);
    Show(m_heroPanel, false);
    // Without the box widget the animation is skipped, but its callback is called directly, so the
    // chain still arrives at OnBoxOpened and the awards appear.
    if (!m_box) {
        OnBoxShaken(nullptr);
        return;
    }
    SetPicture(m_box, "lottery_new_award_box_close.png");
    // Left and right again takes 0.14 seconds, and four rounds make 0.56. The two moves cancel
    // out, so the box ends where it stood.
    auto* shake = ember::EMSequence::create(ember::EMMoveBy::create(0.07f, ember::EMCoord(-20, 0)),
                                            ember::EMMoveBy::create(0.07f, ember::EMCoord(20, 0)), nullptr);
    m_box->runAction(ember::EMSequence::create(
        ember::EMRepeat::create(shake, 4),
        Then(this, static_cast<ember::CallFuncSelectorN>(&LotteryController::OnBoxShaken)), nullptr));
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void LotteryController::OnBoxShaken(ember::EMNode*)
{
    if (!m_box) {
        OnBoxOpened(nullptr);
        return;
    }
    SetPicture(m_box, "lottery_new_award_box_open.png");
    // The open picture starts invisible and fades in over 0.8 seconds; the reveal begins when that
    // fade has ended.
    m_box->setOpacity(0);
    m_box->runAction(ember::EMSequence::create(
        ember::EMFadeTo::create(0.8f, 255),
        Then(this, static_cast<ember::CallFuncSelectorN>(&LotteryController::OnBoxOpened)), nullptr));
}

void LotteryController::OnBoxOpened(ember::EMNode*)
{
    Show(m_boxPage, false);
    if (!m_resultPage) {
        return;
    }
    m_readySet.clear();
    m_revealIndex = 0;
    // The first award has no predecessor whose landing could release it, so its index is marked
    // here. The later ones are marked by OnItemCellLanded or OnHeroPanelHidden.
    MarkReady(0);
    // The reveal works on its own copy, so the list it walks changes only when a box opens.
    m_revealAwards = m_awards;
    m_revealRunning = 1;
    // A reply without awards has nothing to land: closing comes with the open box.
    if (m_revealAwards.empty()) {
        m_closingAllowed = true;
    }
    BlinkLight();
}

void LotteryController::BlinkLight()
{
    if (m_light) {
        // One slow blink of 0.2 seconds, then three quicker ones within half a second.
        m_light->runAction(ember::EMSequence::create(ember::EMBlink::create(0.2f, 1), ember::EMBlink::create(0.5f, 3),
                                                     nullptr));
    }
}

// Launches at most one cell per call. It builds the cell, picks picture and landing callback from
// the award, starts the hero presentation if there is one, and advances the index.
void LotteryController::RevealNext()
{
    if (!m_awardPanel) {
        m_revealRunning = 0;
        return;
    }
    while (m_awardPanel->GetWidgetCount() > 0) {
        m_awardPanel->removeChild(m_awardPanel->GetFirstWidget(), true);
    }
    const auto ready = m_readySet.find(m_revealIndex);
    // The entry for the current index must be marked first, which holds the next cell back until
    // the one before has landed or its hero has been dismissed.
    if (ready != m_readySet.end() && ready->second == 1 && m_revealIndex < m_revealAwards.size()) {
        const uint32_t i = m_revealIndex;
        const LotteryAward award = m_revealAwards[i];
        // Factor on the durations below: 1 at normal speed, 0 after the speed-up button. At 0 the
        // delay, turns, growth and move take no time, and just the fade of 0.2 seconds remains.
        const float x = static_cast<float>(m_speed);
        GoodsConfig* goodsTable = Table<GoodsConfig>();
        HeroConfig* heroTable = Table<HeroConfig>();

        BWUIWidget* cell = BWUIWidget::create();
        cell->SetSize(120, 120);
        cell->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
        m_awardPanel->AddNode(cell);
        m_cells.push_back(cell);
        auto part = [](float px, float py, float size) {
            BWUIWidget* w = BWUIWidget::create();
            w->SetSize(size, size);
            w->setAnchorPoint(ember::EMCoord(0, 0));
            w->setPosition(px, py);
            w->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
            return w;
        };
        BWUIWidget* background = part(0, 0, 120);
        BWUIWidget* frame = part(0, 0, 120);
        BWUIWidget* icon = part(5, 5, 110);
        icon->setTag(kIconTag);
        BWUIRichLabel* count = BWUIRichLabel::create();
        count->SetFontSize(30);
        count->SetFontColor(ember::emc4(255, 255, 0, 255));
        count->setAnchorPoint(ember::EMCoord(0, 0));
        count->setPosition(60, 20);
        cell->SetVisible(false);
        cell->setPosition(550, 60);
        // Starts at a tenth of its size; the growth by 10 below brings it to 0.1 × 10 = 1.
        cell->setScale(0.1f);

        ember::EMFiniteTimeAction* flight = nullptr;
        // Five turns of 0.08 seconds make 0.4, the same as the growth and the move, so they end
        // together.
        auto* turns = ember::EMRepeat::create(ember::EMRotateBy::create(0.08f * x, 360.0f), 5);
        auto* grow = ember::EMScaleBy::create(0.4f * x, 10.0f);
        // A lone award does not fly to a grid place: it grows on the spot and is placed by its
        // alignment further down.
        if (m_revealAwards.size() == 1) {
            flight = ember::EMSpawn::create(ember::EMFadeInEx::create(0.2f), turns, grow, nullptr);
        } else {
            const float height = m_awardPanel->GetSize().height;
            // Five cells to a row, rows going down. Index 7 has 7 % 5 = 2 and 7 / 5 = 1, so it
            // lands in the third column of the second row.
            const ember::EMCoord to(static_cast<float>(i % 5) * kCellStep + 170.0f,
                                    height - 110.0f - static_cast<float>(i / 5) * kCellStep);
            flight = ember::EMSpawn::create(ember::EMFadeInEx::create(0.2f), ember::EMMoveTo::create(0.4f * x, to), turns,
                                            grow, nullptr);
        }
        // Advanced before the cell lands, because the landing callbacks mark m_revealIndex and
        // mean the next award by it. It also keeps the next update from launching this award
        // twice; the code below uses the copy i and award instead.
        ++m_revealIndex;

        const HeroRow* hero = nullptr;
        const GoodsRow* goods = nullptr;
        std::string picture;
        uint32_t shown = award.count;
        // Type 2 is a hero and the id is looked up in the hero table. Type 1 is a plain item.
        // Another type number is itself used as a hero id: the cell shows the item, while that
        // hero is presented as converted into it.
        if (award.type == 2) {
            hero = heroTable ? heroTable->GetHero(award.id) : nullptr;
            picture = hero ? hero->avatar : "";
            // A hero counts as one, whatever the award's count says.
            shown = 1;
        } else {
            goods = goodsTable ? goodsTable->GetGoods(award.id) : nullptr;
            picture = goods ? goods->tex : "";
            if (award.type != 1) {
                hero = heroTable ? heroTable->GetHero(award.type) : nullptr;
            }
        }
        if (picture.empty()) {
            picture = kUnknownIcon;
        }
        // A hero the tables do not know lands as an item: no presentation waits for a tap.
        const bool presented = hero != nullptr;
        // An item marks the next index as it lands. A presented hero must not, since that waits
        // for the tap that dismisses it.
        const auto landed = presented ? &LotteryController::OnCellLanded : &LotteryController::OnItemCellLanded;
        if (presented) {
            // These members are read by ShowHeroReveal and have to be set before it is called.
            m_heroViewId = hero->view_id;
            m_heroStarCount = award.star;
            m_convertedCount = award.count;
            SetLabel(m_heroName, hero->name);
            ShowHeroReveal(award.type != 2);
            if (!hero->hero_se.empty()) {
                PlayEffect(hero->hero_se.c_str(), false);
            }
            if (award.type == 2) {
                icon->setPosition(3, 2);
                icon->SetSize(115, 115);
            }
        }
        cell->AddWidget(background);
        cell->AddWidget(frame);
        cell->AddWidget(icon);
        cell->AddWidget(count);
        // The cell stays invisible through the short delay, is shown by ShowCell, flies, and then
        // reports its landing. The final callback drives the rest of the reveal, so it has to stay
        // last.
        cell->runAction(ember::EMSequence::create(
            ember::EMDelayTime::create(0.02f * x), Then(this, static_cast<ember::CallFuncSelectorN>(&LotteryController::ShowCell)),
            flight, Then(this, static_cast<ember::CallFuncSelectorN>(landed)), nullptr));
        if (m_revealAwards.size() == 1) {
            cell->SetAlign(2, 2);
            cell->SetPositionType(ember::brightwork::kBWPositionRelative);
        }
        // Items other than type 3 get the frame and background of their id. For the rest the frame
        // is hidden, and the hero background is used if the award id is found in the hero table.
        if (goods && goods->type != 3) {
            frame->SetVisible(true);
            CharacterData::SetGoodsFrame(frame, award.id);
            CharacterData::SetGoodsBackground(background, award.id);
        } else {
            frame->SetVisible(false);
            if (heroTable && heroTable->GetHero(award.id)) {
                SetPicture(background, CharacterData::GetHeroBackgroundFile(1).c_str());
            }
        }
        icon->SetSingleSpriteImage(picture.c_str());
        icon->SetRenderType(ember::brightwork::kBWRenderSingleSprite);
        char text[24];
        std::snprintf(text, sizeof(text), "X%d", static_cast<int>(shown));
        count->SetText(text);
    }
    // The last award has been launched, or the list was empty. What is left runs through the
    // landing callbacks without further polling.
    if (m_revealIndex >= m_revealAwards.size()) {
        m_revealRunning = 0;
    }
}

void LotteryController::ShowCell(ember::EMNode* cell)
{
    if (cell) {
        cell->setVisible(true);
    }
}

// True when no entry is unmarked and there are at least as many entries as awards. The size test
// matters because the set fills up one index at a time and is complete for the awards so far long
// before the end.
bool LotteryController::AllReady() const
{
    for (const auto& entry : m_readySet) {
        if (entry.second != 1) {
            return false;
        }
    }
    return m_readySet.size() >= m_awards.size();
}

void LotteryController::OnCellLanded(ember::EMNode* cell)
{
    if (!cell) {
        return;
    }
    // The pop multiplies the scale by 1.3 and then 0.7, so a landed cell rests at 0.91 of its full
    // size.
    cell->runAction(ember::EMSequence::create(ember::EMScaleBy::create(0.2f, 1.3f), ember::EMScaleBy::create(0.2f, 0.7f),
                                              nullptr));
    // The callback receives the cell alone, so the icon is found again by the tag given in
    // RevealNext.
    if (auto* icon = dynamic_cast<BWUIWidget*>(cell->getChildByTag(kIconTag))) {
        if (auto* sprite = dynamic_cast<ember::EMSprite*>(icon->GetRenderNode())) {
            sprite->runAction(ember::EMFadeIn::create(0.5f));
            sprite->runAction(ember::EMLightnessRestore::create(0.5f));
        }
    }
    // With ten awards, the landing of index 8 finds entries 0 to 8 and closing stays blocked; the
    // landing of index 9 finds ten entries and allows it.
    m_closingAllowed = AllReady();
}

void LotteryController::OnItemCellLanded(ember::EMNode* cell)
{
    // Has to run before the mark below: marked first, the next index would already be counted, and
    // closing would be allowed one cell too early.
    OnCellLanded(cell);
    MarkReady(m_revealIndex);
}

// Shows the hero panel with name, stars and figure. The flag tells a converted hero, for which an
// extra line names the count, from one that was really drawn.
void LotteryController::ShowHeroReveal(bool converted)
{
    // Only a hero shown in full may be dismissed: a tap before then does nothing.
    m_heroReady = 0;
    if (m_heroPanel) {
        m_heroPanel->stopAllActions();
        // A fade of no duration back to full: the last dismissal left the panel faded out, and
        // stopping its actions does not undo that.
        m_heroPanel->runAction(ember::EMFadeToEx::create(0.0f, 255));
        m_heroPanel->SetVisible(true);
    }
    bool complete = m_heroLighting && m_heroChange;
    for (BWUIWidget* star : m_heroStarBg) {
        complete = complete && star;
    }
    if (!complete) {
        // The presentation stops here; the hero can still be dismissed after its second.
        OnHeroArmatureLoaded(nullptr, nullptr, ember::extension::ArmatureSheetList(), 0.0f);
        return;
    }
    m_heroLighting->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    m_heroLighting->runAction(ember::EMRepeatForever::create(ember::EMRotateBy::create(0.1f, 1.0f)));
    for (BWUIWidget* star : m_heroStarBg) {
        TwinkleStar(star);
    }
    if (converted) {
        LanguageConfig* language = Table<LanguageConfig>();
        SetLabel(m_heroChange, language ? language->GetFormatString(kConvertedText, m_convertedCount) : std::string());
        m_heroChange->SetVisible(true);
    } else {
        m_heroChange->SetVisible(false);
    }
    LoadHeroArmature(m_heroViewId, m_heroSurface);
    const unsigned int s = m_heroStarCount;
    const unsigned int n = static_cast<unsigned int>(m_starPanels.size());
    // Spreads the stars evenly over the width of the star panels, in whole numbers. With 5 panels
    // and 3 stars, 5 × 50 / 4 gives 62, so the stars stand at 62, 124 and 186. With 0 stars the
    // step is unused, as the loop hides them all.
    const unsigned int step = s > 0 ? (n * kStarPanelWidth) / (s + 1) : 0;
    for (unsigned int k = 0; k < n; ++k) {
        BWUIWidget* panel = m_starPanels[k];
        if (k < s) {
            panel->SetOffset(static_cast<float>(step * (k + 1)), 0.0f, 0.0f, 0.0f);
            panel->SetVisible(true);
        } else {
            panel->SetVisible(false);
        }
    }
}

// Shrinks and dims a star and brings it back, without end. The factors 0.5 and 2 cancel out, so
// the size does not wander.
void LotteryController::TwinkleStar(BWUIWidget* star)
{
    star->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
    // Scales the random number to seconds: 1073741824, half of 2147483648, gives 1.0. A draw of
    // its own for each star keeps them from twinkling in step.
    const float t = static_cast<float>(GameRandom::Next() * (1.0 / 2147483648.0) * 2.0);
    auto* scale = ember::EMSequence::create(ember::EMScaleBy::create(t, 0.5f), ember::EMScaleBy::create(t, 2.0f), nullptr);
    auto* fade = ember::EMSequence::create(ember::EMFadeToEx::create(t, 50), ember::EMFadeToEx::create(t, 255), nullptr);
    if (auto* both = dynamic_cast<ember::EMActionInterval*>(ember::EMSpawn::create(scale, fade, nullptr))) {
        star->runAction(ember::EMRepeatForever::create(both));
    }
}

// Starts the load of the hero's figure. Each way out that loads nothing calls OnHeroArmatureLoaded
// with empty arguments, so the dismissal timer starts in those cases too.
void LotteryController::LoadHeroArmature(uint32_t viewId, BWUIWidget* surface)
{
    if (viewId == 0 || !surface) {
        OnHeroArmatureLoaded(nullptr, nullptr, ember::extension::ArmatureSheetList(), 0.0f);
        return;
    }
    surface->stopAllActions();
    surface->setAnchorPoint(ember::EMCoord(0.5f, 0.0f));
    // Grows from 0.1 by a factor of 10 to its full size, in 0.2 seconds.
    surface->setScale(0.1f);
    surface->SetVisible(true);
    surface->runAction(ember::EMScaleBy::create(0.2f, 10.0f));
    char file[64];
    std::snprintf(file, sizeof(file), "%d_0_run", static_cast<int>(viewId));
    // Stored before the load is started, because the callback compares its file with this name. A
    // view id of 1234 gives "1234_0_run.ExportJson".
    m_armatureFile = std::string(file) + ".ExportJson";
    if (!CharacterManager::GetInstance()->LoadArmatureAsync(
            m_armatureFile.c_str(), this, armature_async_selector(LotteryController::OnHeroArmatureLoaded))) {
        OnHeroArmatureLoaded(nullptr, nullptr, ember::extension::ArmatureSheetList(), 0.0f);
    }
}

void LotteryController::OnHeroArmatureLoaded(const char* path, const char* key, const ember::extension::ArmatureSheetList&,
                                             float)
{
    // The key is preferred to the path. Both may be null, as in the direct calls, and the empty
    // name that results skips the figure but still starts the timer.
    const std::string file = key ? key : (path ? path : "");
    const size_t dot = file.rfind('.');
    const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    // A load of an earlier hero's file is not this hero's.
    if (!file.empty() && file != m_armatureFile) {
        return;
    }
    // The check for an existing figure keeps a repeated callback from putting a second one on the
    // surface.
    if (!name.empty() && m_heroSurface && !m_heroArmature && ArmatureHelper::IsArmatureExist(name.c_str())) {
        m_heroArmature = ember::extension::EMArmature::create(name.c_str());
        if (m_heroArmature) {
            // A reference of our own beside the surface's, given back in ReleaseHeroArmature.
            // Without it the member could point to a freed node.
            m_heroArmature->retain();
            m_heroArmature->getAnimation()->playByIndex(0, -1, -1, -1, 10000);
            m_heroArmature->setScale(1.3f);
            m_heroSurface->AddNode(m_heroArmature);
        }
    }
    // With or without an armature the hero may be dismissed one second on: a hero that cannot be
    // shown never locks the screen.
    m_heroReady = 0;
    if (!m_heroPanel) {
        OnHeroShown(nullptr);
        return;
    }
    // Stops a timer that may already run, so the second is counted from the latest call and
    // OnHeroShown comes once.
    m_heroPanel->stopAllActions();
    m_heroPanel->runAction(ember::EMSequence::create(
        ember::EMDelayTime::create(1.0f), Then(this, static_cast<ember::CallFuncSelectorN>(&LotteryController::OnHeroShown)),
        nullptr));
}

void LotteryController::OnHeroShown(ember::EMNode*)
{
    // Set before the guide hook; from here on a tap on the mask is accepted.
    m_heroReady = 1;
    GuideOnHeroShown();
}

void LotteryController::OnBtnHeroMask(BWUIEvent*)
{
    if (!m_heroReady) {
        return;
    }
    // One dismissal per hero: a second tap during the fade would move the guide twice.
    m_heroReady = 0;
    if (m_heroPanel) {
        m_heroPanel->setAnchorPoint(ember::EMCoord(0.5f, 0.5f));
        m_heroPanel->runAction(ember::EMSequence::create(
            ember::EMFadeToEx::create(0.3f, 0),
            Then(this, static_cast<ember::CallFuncSelectorN>(&LotteryController::OnHeroPanelHidden)), nullptr));
    } else {
        OnHeroPanelHidden(nullptr);
    }
    // The guide moves on at the tap, while the next award waits for the end of the fade.
    GuideOnHeroDismissed();
}

void LotteryController::OnHeroPanelHidden(ember::EMNode*)
{
    // The index was advanced at launch, so this releases the award after the hero, and the next
    // Update starts it. After the last award the mark has nothing left to launch.
    MarkReady(m_revealIndex);
    ReleaseHeroArmature();
    Show(m_heroPanel, false);
}

void LotteryController::ReleaseHeroArmature()
{
    // The figure is taken off the screen and released before its file, since it is drawn from that
    // file's data. With nothing loaded both blocks are skipped, so _OnDestroy may call this after
    // a dismissal already has.
    if (m_heroArmature) {
        m_heroArmature->removeFromParentAndCleanup(true);
        m_heroArmature->release();
        m_heroArmature = nullptr;
    }
    if (!m_armatureFile.empty()) {
        CharacterManager::GetInstance()->ReleaseArmature(m_armatureFile);
        // Released once: the file may be another character's too.
        m_armatureFile.clear();
    }
    ember::EMTextureCache::sharedTextureCache()->removeUnusedTextures();
}

// ---- buttons ----

void LotteryController::OnBtnClose(BWUIEvent*)
{
    // Taps during a reveal do nothing; the flag is raised by the last landing.
    if (!m_closingAllowed) {
        return;
    }
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindow, ember::brightwork::kBWEffectScale);
    // Runs after the close has been asked for, and may start another guide.
    GuideOnClose();
}

void LotteryController::OnBtnSilverSingle(BWUIEvent*)
{
    if (LotteryMessageProcesser* processer = Processer()) {
        // Draw kinds as the requests number them: 1 single silver, 2 ten silver, 3 single gold, 4
        // ten gold.
        processer->RequestLottery(1);
    }
    if (GuideAt(2)) {
        // Clears the guide's hint without moving its step; GuideOnHeroShown does that once the
        // drawn hero is on screen.
        Guide()->ResetGuideLayer();
        Guide()->HideDialog();
    }
}

void LotteryController::OnBtnSilverTen(BWUIEvent*)
{
    if (LotteryMessageProcesser* processer = Processer()) {
        processer->RequestLottery(2);
    }
}

void LotteryController::OnBtnGoldSingle(BWUIEvent*)
{
    if (LotteryMessageProcesser* processer = Processer()) {
        processer->RequestLottery(3);
    }
    if (GuideAt(6)) {
        Guide()->ResetGuideLayer();
        Guide()->HideDialog();
    }
}

void LotteryController::OnBtnGoldTen(BWUIEvent*)
{
    if (LotteryMessageProcesser* processer = Processer()) {
        processer->RequestLottery(4);
    }
}

void LotteryController::OnBtnContinue(BWUIEvent*)
{
    // Repeats the kind of the last draw. A value outside 1 to 4 names no draw and sends nothing.
    if (m_lastKind < 1 || m_lastKind > 4) {
        return;
    }
    if (LotteryMessageProcesser* processer = Processer()) {
        processer->RequestLottery(m_lastKind);
    }
}

void LotteryController::OnBtnBack(BWUIEvent*)
{
    ShowSelection();
    GuideOnBack();
}

void LotteryController::ShowSelection()
{
    // Switches the pages alone; the old cells stay on the hidden page until the next ShowResult
    // removes them.
    Show(m_selectionPage, true);
    Show(m_resultPage, false);
}

void LotteryController::OnBtnSilverView(BWUIEvent*)
{
    if (GuideAt(1)) {
        Guide()->ResetGuideLayer();
        Guide()->HideDialog();
    }
    // Moves the cards by 464, and the arrow button moves them back by the same amount, so the pair
    // of taps ends at the starting place.
    SlideDetail(m_silverFront, m_silverBase, m_silverMask, kSlide);
}

void LotteryController::OnBtnGoldView(BWUIEvent*)
{
    if (GuideAt(5)) {
        Guide()->ResetGuideLayer();
    }
    SlideDetail(m_goldFront, m_goldBase, m_goldMask, kSlide);
}

void LotteryController::OnBtnSilverArrow(BWUIEvent*)
{
    SlideDetail(m_silverFront, m_silverBase, m_silverMask, -kSlide);
}

void LotteryController::OnBtnGoldArrow(BWUIEvent*)
{
    SlideDetail(m_goldFront, m_goldBase, m_goldMask, -kSlide);
}

void LotteryController::OnBtnSpeedUp(BWUIEvent*)
{
    // Used as a factor on durations in RevealNext, so it affects the cells launched from now on;
    // one already flying keeps its time. A hero still has to be dismissed by a tap.
    m_speed = 0;
    Show(m_speedUp, false);
}

void LotteryController::SlideDetail(BWUIWidget* front, BWUIWidget* base, BWUIWidget* mask, float dy)
{
    if (mask) {
        // The moves are relative, so a second tap halfway would add to the first and leave the
        // cards displaced. Input stays off until OnSlideEnded.
        mask->SetAcceptEvent(false);
    }
    for (BWUIWidget* card : { front, base }) {
        if (card) {
            card->runAction(ember::EMSequence::create(
                ember::EMMoveBy::create(0.5f, ember::EMCoord(0, dy)),
                Then(this, static_cast<ember::CallFuncSelectorN>(&LotteryController::OnSlideEnded)), nullptr));
        }
    }
}

void LotteryController::OnSlideEnded(ember::EMNode* node)
{
    // Each card reports its own end, so this runs twice per slide and the node tells which side it
    // was. Turning the mask on a second time changes nothing.
    const bool silver = node && (node == m_silverFront || node == m_silverBase);
    if (BWUIWidget* mask = silver ? m_silverMask : m_goldMask) {
        mask->SetAcceptEvent(true);
    }
    // Restricted to the base card, so the guide is told once per slide and not once per card.
    if (node && (node == m_silverBase || node == m_goldBase)) {
        GuideOnSlid(node == m_silverBase);
    }
}

// ---- guide hooks ----

void LotteryController::GuideOnOpened()
{
    NewbieGuideManager* guide = Guide();
    // Covers guide 0 at its first step only. One hero means the silver draw is still to come, two
    // mean it has been made and the guide jumps to step 5, the gold half; other counts end the
    // hint.
    if (!guide->IsGuideActive() || guide->GetGuideId() != 0 || guide->GetStepId() != 1) {
        return;
    }
    CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
    const size_t heroes = characters ? characters->GetHeroCount() : 0;
    if (heroes == 1) {
        guide->ShowCurrentStep();
    } else if (heroes == 2) {
        guide->SetStepId(5);
        guide->ShowCurrentStep();
    } else {
        guide->ClearGuideLayer();
    }
}

void LotteryController::GuideOnClose()
{
    NewbieGuideManager* guide = Guide();
    // First finishes guide 0: without a next step the layer is cleared and nothing else is looked
    // at; at step 9 it moves on.
    if (guide->IsGuideActive() && guide->GetGuideId() == 0) {
        if (!guide->HasNextStep()) {
            guide->ClearGuideLayer();
            return;
        }
        if (guide->GetStepId() == 9) {
            guide->NextStep();
            guide->HideDialog();
        }
    }
    CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>();
    if (guide->GetGuideFlag(18) != 0 || !characters) {
        return;
    }
    for (const Hero& hero : characters->GetHeroes()) {
        // The first hero of three or more stars is enough to start guide 5 from its step 0; the
        // return keeps a second such hero from starting it again. If flag 18 is set, the search is
        // not reached.
        if (hero.GetStar() >= 3) {
            guide->SetGuideId(5);
            guide->SetStepId(0);
            guide->SetGuideActive(1);
            guide->ShowDialog(76, 0, 2.0f);
            guide->ShowCurrentStep();
            return;
        }
    }
}

void LotteryController::GuideOnHeroShown()
{
    NewbieGuideManager* guide = Guide();
    const int32_t step = guide->GetStepId();
    // Steps 2 and 6 are those at which the silver and the gold draw were tapped, so the two halves
    // share this hook and differ in the dialog.
    if (!guide->IsGuideActive() || (step != 2 && step != 6)) {
        return;
    }
    if (guide->HasNextStep()) {
        guide->ShowDialog(step == 2 ? 18 : 20, 0, 2.0f);
        guide->NextStep();
    } else {
        guide->ClearGuideLayer();
    }
}

void LotteryController::GuideOnHeroDismissed()
{
    NewbieGuideManager* guide = Guide();
    const int32_t step = guide->GetStepId();
    // Steps 3 and 7 follow the hero shown in the silver and the gold half; at other steps a
    // dismissal leaves the guide alone.
    if (!guide->IsGuideActive() || (step != 3 && step != 7)) {
        return;
    }
    if (guide->HasNextStep()) {
        guide->NextStep();
        guide->HideDialog();
    } else {
        guide->ClearGuideLayer();
    }
}

void LotteryController::GuideOnBack()
{
    NewbieGuideManager* guide = Guide();
    if (!guide->IsGuideActive() || !guide->HasNextStep()) {
        return;
    }
    // Step 4 closes the silver half and leads on to the gold card; step 8 closes the gold half and
    // brings a dialog.
    if (guide->GetStepId() == 4) {
        guide->NextStep();
        guide->HideDialog();
    } else if (guide->GetStepId() == 8) {
        guide->NextStep();
        guide->ShowDialog(48, 0, 2.0f);
    }
}

void LotteryController::GuideOnSlid(bool silver)
{
    NewbieGuideManager* guide = Guide();
    // Step 1 belongs to the silver slide and step 5 to the gold one. The slide back also ends
    // here, but the step has moved on by then and the test fails.
    if (!guide->IsGuideActive() || guide->GetStepId() != (silver ? 1 : 5) || !guide->HasNextStep()) {
        return;
    }
    guide->NextStep();
    guide->ShowDialog(silver ? 17 : 19, 0, 2.0f);
}
