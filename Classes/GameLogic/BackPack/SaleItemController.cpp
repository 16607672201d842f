/*
 * Runs the sell popup: it copies the selected backpack item's id, owned count and unit price into
 * members, lets the buttons move the sale count, and sends the sale. OnOpenBegin resets the count
 * to 1 and calls ShowItem, and the plus, minus and maximum buttons go through SetSaleCount so that
 * the count and the money label change together. OnConfirm only sends the request and notes the
 * expected money; the window stays open until on_sale_item_success arrives, when OnNotification
 * shows that amount and closes it.
 */
#include "SaleItemController.h"

#include <cstring>
#include <string>

#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "BackPackMessageProcesser.h"
#include "BaseDataConfig.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kWindowName = "SaleItemWnd";
const char* const kMaskPath = "SaleItemWnd/SaleItemFrame/Sale_Item_Mask/";

template <class T>
T* Mask(const char* tail)
{
    return FindWidgetAs<T>((std::string(kMaskPath) + tail).c_str());
}

} // namespace

SaleItemController::SaleItemController(const char* layoutFile, const char* windowId,
                                       ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // Observed from construction, so the notification can arrive while the popup is closed;
    // OnNotification checks IsOpened for that reason.
    AddObserver("on_sale_item_success");
}

void SaleItemController::_FindWidgets()
{
    m_texture = Mask<BWUIWidget>("Item_Texture");
    m_frame = Mask<BWUIWidget>("Item_Frame");
    m_name = Mask<BWUIRichLabel>("Item_Name");
    m_owned = Mask<BWUIRichLabel>("Label_Item_OwnNum");
    m_unit = Mask<BWUIRichLabel>("Panel_Sale_Item_Price_Bg/Label_Sale_Item_Unit_Price_Tip");
    m_count = Mask<BWUIRichLabel>("Panel_Operate/Label_Sale_Num");
    m_money = Mask<BWUIRichLabel>("Panel_Sale_Obtain_Money/Label_Sale_Obtain_Money_Tip");
    m_textureBg = Mask<BWUIWidget>("Img_Tex_Bkg");
    m_title = FindWidgetAs<BWUIWidget>("SaleItemWnd/SaleItemFrame/Panel_Window_Title");
}

void SaleItemController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        BWUIWidget* widget;
        void (SaleItemController::*handler)(ember::brightwork::BWUIEvent*);
    };
    const Binding bindings[] = {
        { FindWidgetAs<BWUIWidget>("SaleItemWnd/SaleItemFrame/BtnClose"), &SaleItemController::OnClose },
        { Mask<BWUIWidget>("Panel_Operate/Btn_Decrase"), &SaleItemController::OnDecrease },
        { Mask<BWUIWidget>("Panel_Operate/Btn_Incrase"), &SaleItemController::OnIncrease },
        { Mask<BWUIWidget>("Panel_Operate/Btn_SaleMax"), &SaleItemController::OnMax },
        { Mask<BWUIWidget>("BtnSaleComfirm"), &SaleItemController::OnConfirm },
    };
    // A button the layout lacks is skipped; the others still get their handlers.
    for (const Binding& b : bindings) {
        if (b.widget) {
            m_wedge.AddEventHandler(b.widget, EventType::Click, b.handler);
        }
    }
}

void SaleItemController::OnOpenBegin()
{
    // Set before ShowItem, which prints the count and the money from it.
    m_saleCount = 1;
    BackPackData* pack = DynamicData::GetInstance()->GetData<BackPackData>();
    const uint64_t selected = pack ? pack->GetSelectedItem() : 0;
    if (selected == 0) {
        // Nothing chosen: a confirm sells id 0, which the server refuses, never an earlier item.
        m_itemId = 0;
        m_goodsId = 0;
        m_maxCount = 0;
        m_unitPrice = 0;
        return;
    }
    ShowItem(selected);
}

void SaleItemController::ShowItem(uint64_t itemId)
{
    BackPackData* pack = DynamicData::GetInstance()->GetData<BackPackData>();
    const BackPackItem* item = pack ? pack->GetItem(itemId) : nullptr;
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    if (!DynamicData::GetInstance()->GetData<CharacterData>() || !item || !goods) {
        return;
    }
    const GoodsRow* row = goods->GetGoods(item->goodsId);
    // The sale's values are stored before the widget check, so they are current even when a label
    // is missing. A goods id without a record is priced at 0.
    m_itemId = itemId;
    m_goodsId = item->goodsId;
    m_maxCount = item->count;
    m_unitPrice = row ? row->price : 0;
    if (!m_texture || !m_frame || !m_textureBg || !m_name || !m_owned || !m_unit || !m_count || !m_money) {
        return;
    }
    if (row) {
        m_texture->SetSingleSpriteImage(row->tex.c_str());
        m_name->SetText(row->name.c_str());
    }
    CharacterData::SetGoodsFrame(m_frame, m_goodsId);
    CharacterData::SetGoodsBackground(m_textureBg, m_goodsId);
    m_owned->SetText(GameText(kOwnedText, m_maxCount).c_str());
    m_unit->SetText(GameText(kCountText, m_unitPrice).c_str());
    m_count->SetText(GameText(kPairText, m_saleCount, m_maxCount).c_str());
    m_money->SetText(GameText(kCountText, m_saleCount * m_unitPrice).c_str());
}

// Takes the count as given: the buttons keep the range, OnDecrease stopping at 1 and OnIncrease at
// m_maxCount. With a unit price of 50, a count of 3 out of 8 passes 3 and 8 to the pair text and
// 150 to the money text.
void SaleItemController::SetSaleCount(uint32_t count)
{
    m_saleCount = count;
    if (m_count) {
        m_count->SetText(GameText(kPairText, m_saleCount, m_maxCount).c_str());
    }
    if (m_money) {
        m_money->SetText(GameText(kCountText, m_saleCount * m_unitPrice).c_str());
    }
}

void SaleItemController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void SaleItemController::OnClose(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
}

void SaleItemController::OnDecrease(ember::brightwork::BWUIEvent*)
{
    // A count of 2 drops to 1; 1 or 0 is left alone, which also keeps the unsigned count from
    // wrapping.
    if (m_saleCount >= 2) {
        SetSaleCount(m_saleCount - 1);
    }
}

void SaleItemController::OnIncrease(ember::brightwork::BWUIEvent*)
{
    // At the owned number the tap does nothing; with m_maxCount 0, when nothing is selected, the
    // count stays at its opening 1.
    if (m_saleCount < m_maxCount) {
        SetSaleCount(m_saleCount + 1);
    }
}

void SaleItemController::OnMax(ember::brightwork::BWUIEvent*)
{
    SetSaleCount(m_maxCount);
}

void SaleItemController::OnConfirm(ember::brightwork::BWUIEvent*)
{
    if (BackPackMessageProcesser* processer =
            MessageProcesserManager::GetInstance()->GetProcesser<BackPackMessageProcesser>()) {
        processer->RequestSell(m_itemId, m_saleCount);
    }
    // Kept apart from the live count because the toast comes only with the success notification,
    // and the count may have been changed meanwhile.
    m_expectedMoney = m_saleCount * m_unitPrice;
}

void SaleItemController::OnNotification(const char* name, ember::EMObject*)
{
    // strcmp gives nonzero for a different name, so other notifications, and a success that
    // arrives after the popup was closed, are dropped.
    if (!name || std::strcmp(name, "on_sale_item_success") || !IsOpened()) {
        return;
    }
    ShowToast(GameText(kSoldText, m_expectedMoney).c_str());
    BaseDataConfig* base = GameConfig::GetInstance()->GetConfig<BaseDataConfig>();
    if (!base) {
        return;
    }
    PlayEffect(base->GetString("COMMON_GOLD_COIN", ""), false);
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
}
