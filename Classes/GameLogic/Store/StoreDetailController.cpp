/*
 * Shows the details of one offer and sends its purchase. The bundle filled by the store window
 * carries the goods id, store type and list position; OnOpened uses the id for name, icon and
 * texts, and ShowPrice uses the other two to find the offer in the store data. OnBtnBuy sends the
 * same type and position, so what is bought is whatever the server holds at that place. The popup
 * keeps no copy of the offer, and the bundle must stay available until the purchase is sent.
 */
#include "StoreDetailController.h"

#include <cstdio>
#include <string>

#include "BWBundle.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EquipConfig.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"
#include "MessageProcesserManager.h"
#include "NewbieGuideManager.h"
#include "StoreController.h"
#include "StoreData.h"
#include "StoreMessageProcesser.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// Serves both as the controller's name in the manager and as the widget path of the window's root.
const char* const kWindowName = "StoreDetailWnd";
const char* const kMaskPath = "StoreDetailWnd/StoreDetailFrame/StoreDetailInfo/StoreDetailInfoMask/";

template <class T>
T* Mask(const char* tail)
{
    return FindWidgetAs<T>((std::string(kMaskPath) + tail).c_str());
}

bool GuideAt(int step)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    return guide->IsGuideActive() && guide->GetGuideId() == 0 && guide->GetStepId() == step;
}

} // namespace

StoreDetailController::StoreDetailController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

void StoreDetailController::_FindWidgets()
{
    m_icon = Mask<BWUIWidget>("PanelObjDetail/PanelObjSurface/PanelObjIcon");
    m_frame = Mask<BWUIWidget>("PanelObjDetail/PanelObjSurface/PanelObjFrame");
    m_name = Mask<BWUIRichLabel>("PanelObjDetail/RichLabelObjName");
    m_num = Mask<BWUIRichLabel>("PanelObjDetail/RichLabelObjNum");
    m_detail = Mask<BWUIRichLabel>("RichLabelObjDetail");
    m_dscp = Mask<BWUIRichLabel>("RichLabelObjDscp");
    m_priceIcon = Mask<ember::brightwork::BWUIImageView>("PanelPrice/IconPriceType");
    m_price = Mask<BWUIRichLabel>("PanelPrice/RichLabelObjPrice");
}

void StoreDetailController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    // The window itself also closes on a click, besides the return button.
    if (BWUIWidget* window = FindWidgetAs<BWUIWidget>(kWindowName)) {
        m_wedge.AddEventHandler(window, EventType::Click, &StoreDetailController::OnClose);
    }
    if (BWUIWidget* back = Mask<BWUIWidget>("BtnReturn")) {
        m_wedge.AddEventHandler(back, EventType::Click, &StoreDetailController::OnClose);
    }
    if (BWUIWidget* buy = Mask<BWUIWidget>("BtnBuyObj")) {
        m_wedge.AddEventHandler(buy, EventType::Click, &StoreDetailController::OnBtnBuy);
    }
}

void StoreDetailController::OnOpened()
{
    BWBundle* bundle = GetBundle();
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    // The goods row stays null if the bundle, the config or the goods id is missing. The return
    // below then leaves the whole layout untouched, the guide step and the price included.
    const GoodsRow* row = bundle && goods ? goods->GetGoods(bundle->GetUInt32("obj_cfg_id")) : nullptr;
    if (!row) {
        return;
    }
    if (m_name) {
        m_name->SetText(row->name.c_str());
    }
    if (m_icon) {
        m_icon->SetSingleSpriteImage(row->tex.c_str());
    }
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // Step 63 follows the tap on an offer in the store. Clearing the pending flag marks it as
    // shown, so it does not appear a second time.
    if (GuideAt(63) && guide->IsStepPending()) {
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
    }
    if (m_dscp) {
        m_dscp->SetText(row->dscp.c_str());
    }
    EquipConfig* equip = GameConfig::GetInstance()->GetConfig<EquipConfig>();
    // Looked up by the row's objId, not by the goods id from the bundle. Goods without an
    // equipment property keep the layout's detail text.
    const EquipPropertyRow* property = equip ? equip->GetEquipProperty(row->objId) : nullptr;
    if (property && m_detail) {
        m_detail->SetText(property->dscp.c_str());
    }
    // The bundle needs no test of its own here, since a row was found only if it exists.
    ShowPrice(bundle->GetUInt32("store_type"), bundle->GetUInt32("pos"));
}

// The offer's price and its currency's mark, as the store's cell shows them; an offer the store no
// longer holds at that place leaves the layout's empty price.
void StoreDetailController::ShowPrice(uint32_t storeType, uint32_t pos)
{
    StoreData* store = DynamicData::GetInstance()->GetData<StoreData>();
    if (!store || !m_price) {
        return;
    }
    const StoreData::GoodsList& list = store->GetGoodsList(storeType);
    // Because pos is unsigned, this one comparison also rejects a negative position: -1 stored by
    // the sender arrives as 4294967295.
    if (pos >= list.size()) {
        return;
    }
    const StoreGoods& offer = list[pos];
    // An unknown money type keeps the layout's mark, but the price is still written below.
    if (const char* file = StoreController::PriceIcon(offer.moneyType)) {
        if (m_priceIcon) {
            m_priceIcon->SetSingleSpriteImage(file);
        }
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(offer.price));
    m_price->SetText(text);
}

void StoreDetailController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void StoreDetailController::OnClose(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
}

void StoreDetailController::OnBtnBuy(ember::brightwork::BWUIEvent*)
{
    GameControllerManager* manager = GameControllerManager::GetInstance();
    // The bundle is taken from the controller registered under this name, and its values are read
    // before the close below begins.
    ember::brightwork::BWUIController* self = manager->GetController(kWindowName);
    BWBundle* bundle = self ? self->GetBundle() : nullptr;
    StoreMessageProcesser* processer = MessageProcesserManager::GetInstance()->GetProcesser<StoreMessageProcesser>();
    if (bundle && processer) {
        processer->RequestBuy(bundle->GetUInt32("store_type"), bundle->GetUInt32("pos"));
    }
    // Closed whether or not anything was sent: the reply reaches the store, not this popup.
    manager->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
    // The guide moves on with the tap itself, even when no request could be sent. If no step
    // follows, its layer is cleared.
    if (GuideAt(63)) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (guide->HasNextStep()) {
            guide->NextStep();
        } else {
            guide->ClearGuideLayer();
        }
    }
}
