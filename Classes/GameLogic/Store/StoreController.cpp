/*
 * Shows one offer list in a grid and keeps the currencies, talk bubble and refresh countdown
 * around it current. _OnInit settles the store type, which the later steps depend on, and requests
 * that list; OnOpened draws, and notifications redraw after purchases, list changes and new
 * refresh times. A filled cell stores its offer's position, goods id, store type and bought flag
 * on its buy button, and OnBuyObj passes the first three to the detail popup in a bundle. A
 * refresh is requested only after a confirm box. The controller owns the countdown and stops it
 * before releasing it.
 */
#include "StoreController.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIButton.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CharacterManager.h"
#include "CommonWidgetLookup.h"
#include "CoolingData.h"
#include "CountDown.h"
#include "DynamicData.h"
#include "EMActionInterval.h"
#include "EMCallFunc.h"
#include "EMFadeToEx.h"
#include "EMNodeRGBA.h"
#include "EMSequence.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "LanguageConfig.h"
#include "LeadingActor.h"
#include "MessageProcesserManager.h"
#include "Network.h"
#include "NewbieGuideManager.h"
#include "StoreData.h"
#include "StoreMessageProcesser.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kWindowName = "StoreWnd";
const char* const kDetailWindow = "StoreDetailWnd";
// Ends in a slash, so the tails given to Panel must not start with one.
const char* const kPanelPath = "StoreWnd/StoreFrame/PanelWindows/";
// Cooling entries (type, id) of the next free refresh of store types 1 and 4.
constexpr unsigned int kStoreRefreshCooling = 2;
constexpr unsigned int kDragonStoreRefreshCooling = 9;

template <class T>
T* Panel(const char* tail)
{
    return FindWidgetAs<T>((std::string(kPanelPath) + tail).c_str());
}

StoreData* Store()
{
    return DynamicData::GetInstance()->GetData<StoreData>();
}

// Null covers both a character manager that does not exist yet and one without a leading actor, so
// callers test one pointer.
LeadingActor* Actor()
{
    return CharacterManager::HasInstance() ? CharacterManager::GetInstance()->GetLeadingActor() : nullptr;
}

void Show(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

void SetNumber(BWUIRichLabel* label, uint32_t value)
{
    if (label) {
        label->SetText(IntToString(static_cast<int32_t>(value)));
    }
}

// The remaining seconds of a store's next free refresh; 0 for the stores without one.
int RefreshSeconds(uint32_t storeType)
{
    CoolingData* cooling = DynamicData::GetInstance()->GetData<CoolingData>();
    if (!cooling) {
        return 0;
    }
    // Stays null for types 2 and 3, which therefore report 0 just like a store whose cooling entry
    // is missing.
    const CoolingEntry* entry = nullptr;
    if (storeType == 4) {
        entry = cooling->GetCooling(kDragonStoreRefreshCooling, 0);
    } else if (storeType == 1) {
        entry = cooling->GetCooling(kStoreRefreshCooling, 0);
    }
    return entry ? entry->secondsLeft : 0;
}

// True only at the given step of guide 0. This window handles steps 62 (tapping an offer) and 64
// (closing); the detail popup handles 63.
bool GuideAt(int step)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    return guide->IsGuideActive() && guide->GetGuideId() == 0 && guide->GetStepId() == step;
}

// A fade of the whole subtree after a pause, from full opacity.
void FadeLater(BWUIWidget* widget)
{
    // Drops a fade still running from an earlier call, which would otherwise go on dimming the new
    // text. After the reset the widget stays opaque for 3 seconds and is gone after 6.
    widget->stopAllActions();
    ember::emSetOpacityRecursively(widget, 255);
    widget->runAction(ember::EMSequence::create(ember::EMDelayTime::create(3.0f), ember::EMFadeOutEx::create(3.0f),
                                                nullptr));
}

} // namespace

// Shared by the grid cells and the detail popup, so both show the same mark for an offer. On null
// the callers leave the image as it is.
const char* StoreController::PriceIcon(uint32_t moneyType)
{
    switch (moneyType) {
    case 100: return "comm_big_gold.png";
    case 101: return "comm_small_gold.png";
    case 102: return "comm_dragon.png";
    default: return nullptr;
    }
}

StoreController::StoreController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // OnNotification compares these names character by character, including the hyphen in the last
    // one, so a change here needs the same change there.
    AddObserver("on_store_obj_buyed");
    AddObserver("on_store_obj_changed");
    AddObserver("on_store_refresh-time_changed");
}

StoreController::~StoreController()
{
    if (m_countDown) {
        m_countDown->Stop();
        m_countDown->release();
        m_countDown = nullptr;
    }
}

void StoreController::_FindWidgets()
{
    m_storeViewPanel = Panel<BWUIWidget>("PanelStoreView");
    m_grid = Panel<BWUIGridView>("PanelStoreView/StoreView");
    m_refreshTime = Panel<BWUIRichLabel>("RichLabelRefreshTime");
    m_goldLabel = Panel<BWUIRichLabel>("PanelResShow/RichLabelResFont");
    m_silverLabel = Panel<BWUIRichLabel>("PanelResShowSilver/RichLabelResSilverFont");
    m_dragonLabel = Panel<BWUIRichLabel>("PanelResShowDragon/RichLabelResDragonFont");
    m_avatar = Panel<BWUIWidget>("PanelAvatar");
    m_talkLabel = Panel<BWUIRichLabel>("RichLabelAvatarDialog");
    m_touchCatcher = Panel<BWUIWidget>("BtnTouchCatcher");
    m_bubble = Panel<BWUIWidget>("PanelBubble");
    m_silverBox = Panel<BWUIWidget>("PanelResShowSilver");
    m_goldBox = Panel<BWUIWidget>("PanelResShow");
    m_dragonBox = Panel<BWUIWidget>("PanelResShowDragon");
    m_refreshButton = Panel<BWUIWidget>("BtnRefresh");
    m_refreshCaption = Panel<BWUIWidget>("PanelRefreshFont");
}

void StoreController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        const char* path;
        void (StoreController::*handler)(ember::brightwork::BWUIEvent*);
    };
    // The template cell's path lacks "PanelStoreView" and finds nothing: each cell binds its own.
    const Binding bindings[] = {
        { "StoreWnd/StoreFrame/StoreText", &StoreController::OnNothing },
        { "StoreWnd/StoreFrame/PanelWindows/StoreView/GridCell/BtnBuyObj", &StoreController::OnBuyObj },
        { "StoreWnd/StoreFrame/PanelWindows/BtnClose", &StoreController::OnClose },
        { "StoreWnd/StoreFrame/PanelWindows/BtnRefresh", &StoreController::OnRefresh },
        { "StoreWnd/StoreFrame/PanelWindows/BtnChangeDialog", &StoreController::OnChangeDialog },
    };
    for (const Binding& b : bindings) {
        if (BWUIWidget* widget = FindWidgetAs<BWUIWidget>(b.path)) {
            m_wedge.AddEventHandler(widget, EventType::Click, b.handler);
        }
    }
}

void StoreController::_OnInit()
{
    BWBundle* bundle = GetBundle();
    const int32_t type = bundle ? bundle->GetInt32("store_type") : 0;
    // Tested while still signed and cast only when in range: 4 stays 4, while 0, 7, -1 or a
    // missing bundle fall back to store 1.
    m_storeType = type >= 1 && type <= 4 ? static_cast<uint32_t>(type) : 1;

    // The message body is two 32-bit values, operation first and store type second, 8 bytes in
    // total.
    const uint32_t request[2] = { StoreMessageProcesser::kOpStoreListRequest, m_storeType };
    SendMessageEx(StoreMessageProcesser::kRequestType, request, sizeof(request));

    Show(m_silverBox, true);
    Show(m_refreshButton, true);
    Show(m_refreshCaption, true);
    Show(m_dragonBox, false);
    // Store 4 trades the silver box for the dragon-coin box and has no refresh button or caption.
    // Types 2 and 3 keep the same layout as type 1.
    if (m_storeType == 4) {
        Show(m_silverBox, false);
        Show(m_refreshButton, false);
        Show(m_refreshCaption, false);
        Show(m_dragonBox, true);
    }
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
    // Needs both the label and the cooling data; the last test keeps a second run from replacing a
    // countdown that is still owned. Types 2 and 3 start from 0 here, since RefreshSeconds has no
    // entry for them.
    if (m_refreshTime && DynamicData::GetInstance()->GetData<CoolingData>() && !m_countDown) {
        m_countDown = new CountDown(m_refreshTime);
        m_countDown->SetSeconds(RefreshSeconds(m_storeType));
        m_countDown->Start();
    }
}

void StoreController::OnOpened()
{
    ReloadGrid();
    ShowBubble();
    ShowCurrencies(false);
    GuideOnShown(true);
}

void StoreController::_OnDestroy()
{
    // Stopped before the release because a running countdown writes to m_refreshTime, a label of
    // the window being torn down. Clearing the pointer keeps the destructor from releasing it a
    // second time.
    if (m_countDown) {
        m_countDown->Stop();
        m_countDown->release();
        m_countDown = nullptr;
    }
    m_wedge.RemoveAllEventHandlers();
}

void StoreController::ReloadGrid()
{
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.0f);
    }
}

void StoreController::ShowCurrencies(bool all)
{
    LeadingActor* actor = Actor();
    if (!actor) {
        return;
    }
    // With all false, store 1 fills gold and silver, store 4 fills gold and dragon coins, and
    // stores 2 and 3 fill nothing. With all true the three labels are written whatever the type,
    // even those in a hidden box.
    const bool dragon = all || m_storeType == 4;
    const bool silver = all || m_storeType == 1;
    if (dragon || silver) {
        SetNumber(m_goldLabel, actor->GetGold());
    }
    if (dragon) {
        SetNumber(m_dragonLabel, actor->GetStoreCoin());
    }
    if (silver) {
        SetNumber(m_silverLabel, actor->GetSilver());
    }
}

void StoreController::ShowBubble()
{
    StoreData* store = Store();
    if (!store || !m_talkLabel || !m_bubble) {
        return;
    }
    // Bubble and text are separate widgets, so each gets its own fade; both start in the same call
    // and vanish together.
    FadeLater(m_bubble);
    FadeLater(m_talkLabel);
    m_talkLabel->SetText(store->GetRandomTalk(m_storeType).c_str());
}

void StoreController::GuideOnShown(bool showDialog)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Called on opening and again after each list change, so the pending flag decides whether
    // there is anything to show. It is cleared below, which keeps a later list change from showing
    // the same step and dialog again.
    if (!GuideAt(62) || !guide->IsStepPending()) {
        return;
    }
    guide->ShowCurrentStep();
    guide->SetStepPending(0);
    if (showDialog) {
        guide->ShowDialog(41, 0, 2.0f);
    }
}

int StoreController::GetCellCount(BWUIGridView* grid, int)
{
    StoreData* store = Store();
    // Reports an empty grid until both the store data and the character data exist.
    if (grid != m_grid || !store || !DynamicData::GetInstance()->GetData<CharacterData>()) {
        return 0;
    }
    return static_cast<int>(store->GetGoodsList(m_storeType).size());
}

BWUIWidget* StoreController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                     int indexInSection, bool isTitle)
{
    if (!grid || grid != m_grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (!cell) {
        return nullptr;
    }
    BWUIButton* buy = FindChildAs<BWUIButton>(cell, "BtnBuyObj");
    BWUIRichLabel* name = FindChildAs<BWUIRichLabel>(cell, "RichLabelObjName");
    BWUIImageView* icon = FindChildAs<BWUIImageView>(cell, "ObjIcon");
    BWUIImageView* priceIcon = FindChildAs<BWUIImageView>(cell, "IconPriceType");
    BWUIAtlasLabel* price = FindChildAs<BWUIAtlasLabel>(cell, "AtlasLabelObjPrice");
    BWUIAtlasLabel* count = FindChildAs<BWUIAtlasLabel>(cell, "AtlasLabelObjNum");
    BWUIWidget* mask = FindChildAs<BWUIWidget>(cell, "MaskWnd");
    BWUIWidget* bought = FindChildAs<BWUIWidget>(cell, "PanelHaveBuyed");
    BWUIImageView* frame = FindChildAs<BWUIImageView>(cell, "ObjIconFrame");
    // The cell is filled only if every one of these children is found; otherwise it goes back to
    // the grid as dequeued, not as null.
    if (!buy || !name || !icon || !priceIcon || !price || !count || !mask || !bought || !frame) {
        return cell;
    }
    m_wedge.AddEventHandler(buy, EventType::Click, &StoreController::OnBuyObj);

    // Only the ordinary and the dragon-coin stores fill their cells.
    StoreData* store = Store();
    // A local copy, so the offer reference taken from it below stays valid until the cell is
    // filled, whatever happens to the store's own list. For types 2 and 3 it stays empty, and the
    // range check returns their cells unfilled.
    StoreData::GoodsList list;
    if (store && (m_storeType == 4 || m_storeType == 1)) {
        list = store->GetGoodsList(m_storeType);
    }
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    // The sign is tested before the cast to an unsigned size. A list of six offers accepts indexes
    // 0 to 5.
    if (indexInSection < 0 || static_cast<size_t>(indexInSection) >= list.size() || !goods) {
        return cell;
    }
    const StoreGoods& offer = list[static_cast<size_t>(indexInSection)];
    const GoodsRow* row2 = goods->GetGoods(offer.goodsId);
    if (!row2) {
        return cell;
    }
    name->SetText(row2->name.c_str());
    icon->SetSingleSpriteImage(row2->tex.c_str());
    frame->SetVisible(row2->type != 3);
    if (const char* file = PriceIcon(offer.moneyType)) {
        priceIcon->SetSingleSpriteImage(file);
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(offer.price));
    price->SetText(text);
    // An amount of 5 becomes "/5". The buffer easily holds the slash, a sign, ten digits and the
    // terminator.
    std::snprintf(text, sizeof(text), "/%d", static_cast<int>(offer.amount));
    count->SetText(text);
    // Only the exact value 1 counts as bought; it shows the mark and mask and, through the flag
    // stored below, blocks the tap.
    const bool isBought = offer.bought == 1;
    bought->SetVisible(isBought);
    mask->SetVisible(isBought);
    // These four values are what OnBuyObj reads back: position in the list, goods id, store type
    // and bought flag. Changing a slot here means changing it there, as the handler gets nothing
    // but the button.
    buy->SetUserIntB(indexInSection);
    buy->SetUserIntA(static_cast<int>(offer.goodsId));
    buy->SetUserInt64B(m_storeType);
    buy->SetUserInt64A(isBought ? 1 : 0);
    return cell;
}

void StoreController::OnBuyObj(ember::brightwork::BWUIEvent* event)
{
    GameControllerManager* manager = GameControllerManager::GetInstance();
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    // Does nothing if the manager has no detail controller, if the sender is unknown, or if the
    // button carries the bought flag.
    if (!manager->GetController(kDetailWindow) || !sender || sender->GetUserInt64A() >= 1) {
        return;
    }
    BWBundle* bundle = BWBundle::Create();
    // The position is an index into this store type's goods list; the popup uses it to look up the
    // price and sends it with the purchase.
    bundle->PutUInt32("pos", static_cast<uint32_t>(sender->GetUserIntB()));
    bundle->PutUInt32("obj_cfg_id", static_cast<uint32_t>(sender->GetUserIntA()));
    bundle->PutUInt32("store_type", static_cast<uint32_t>(sender->GetUserInt64B()));
    manager->OpenControllerWithEffect(kDetailWindow, ember::brightwork::kBWEffectScale, bundle);
    // Tapping an offer completes step 62. When no step follows, the guide layer is cleared so that
    // it does not stay over the screen.
    if (GuideAt(62)) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->HideDialog();
        } else {
            guide->ClearGuideLayer();
        }
    }
}

void StoreController::OnClose(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
    // Closing the store completes step 64, and the dialog for what follows appears only if there
    // is a next step.
    if (GuideAt(64)) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->ShowDialog(42, 0, 2.0f);
        } else {
            guide->ClearGuideLayer();
        }
    }
}

void StoreController::OnRefresh(ember::brightwork::BWUIEvent*)
{
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    if (!base) {
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    const int price = base->GetInt("STORE_REFRESH_PRICE", 0);
    // A missing language config does not stop the refresh: the box then opens with an empty text.
    // A missing price entry reads as 0.
    const std::string text = language ? language->GetFormatString(kRefreshText, price) : std::string();
    BWBundle* user = BWBundle::Create();
    user->PutInt32("store_type", static_cast<int32_t>(m_storeType));
    ShowConfirmBox(text.c_str(), this, messagebox_selector(StoreController::OnRefreshConfirmed), nullptr, nullptr, user);
}

void StoreController::OnRefreshConfirmed(int, int button, const char*, ember::EMObject* user)
{
    // Button 0 is the confirm button. The cast gives null for a null object as well as for one of
    // another type, so one test rejects both.
    if (button != 0 || !dynamic_cast<BWBundle*>(user)) {
        return;
    }
    // The controller's own type: the bundle only proves the box was this store's.
    if (StoreMessageProcesser* processer =
            MessageProcesserManager::GetInstance()->GetProcesser<StoreMessageProcesser>()) {
        processer->RequestRefresh(m_storeType);
    }
}

void StoreController::OnChangeDialog(ember::brightwork::BWUIEvent*)
{
    ShowBubble();
}

void StoreController::OnReloadCalled(ember::EMNode*)
{
    ReloadGrid();
}

void StoreController::OnNotification(const char* name, ember::EMObject*)
{
    // News that comes before the window is open or while it closes is dropped. A list that arrives
    // early is not lost, because OnOpened reloads the grid from the store data.
    if (!name || !IsOpened() || IsClosing()) {
        return;
    }
    if (!std::strcmp(name, "on_store_obj_buyed")) {
        ReloadGrid();
        ShowCurrencies(true);
    } else if (!std::strcmp(name, "on_store_obj_changed")) {
        ShowCurrencies(true);
        // The panel fades out for 0.8 seconds, the grid reloads while it is invisible, and it
        // fades back in for another 0.8, so the swap of offers is not seen. A purchase reloads at
        // once instead.
        if (m_grid && m_storeViewPanel) {
            m_storeViewPanel->runAction(ember::EMSequence::create(
                ember::EMFadeToEx::create(0.8f, 0),
                ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&StoreController::OnReloadCalled)),
                ember::EMFadeToEx::create(0.8f, 255), nullptr));
        }
        GuideOnShown(true);
    } else if (!std::strcmp(name, "on_store_refresh-time_changed")) {
        if (!m_countDown) {
            return;
        }
        // Stopped first: a start after a bare reset would chain a second tick onto the label.
        m_countDown->Stop();
        m_countDown->Reset();
        // Only stores 1 and 4 have a cooling entry to read the new time from; the others restart
        // with what Reset left.
        if (m_storeType == 4 || m_storeType == 1) {
            m_countDown->SetSeconds(RefreshSeconds(m_storeType));
        }
        m_countDown->Start();
    }
}
