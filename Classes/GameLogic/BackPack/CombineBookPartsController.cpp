/*
 * Works out from the equipment compound table which book the selected backpack item helps to make,
 * shows the parts owned against the parts needed, and sends the combine request. The part is not
 * stored here: Fill, OnConfirm and OnNotification read the backpack's selected item afresh, so the
 * selection must be set before the window opens. _FindWidgets has to run before _BindWidgetEvents
 * and Fill, which use the pointers it stores. A change in the part count arrives as a
 * notification, which runs Fill again.
 */
#include "CombineBookPartsController.h"

#include <cstring>
#include <string>

#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "BackPackMessageProcesser.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EquipConfig.h"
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

const char* const kWindowName = "Combine_Book_Part_Wnd";
const char* const kFramePath = "Combine_Book_Part_Wnd/Combine_Book_Part_Frame/";
const char* const kPanelPath = "Combine_Book_Part_Wnd/Combine_Book_Part_Frame/Panel_Combine_Book_Part/";

template <class T>
T* Panel(const char* tail)
{
    // The joined path is a temporary that lives until the whole expression ends, so its c_str
    // stays valid during the lookup but must not be kept.
    return FindWidgetAs<T>((std::string(kPanelPath) + tail).c_str());
}

BackPackData* Pack()
{
    return DynamicData::GetInstance()->GetData<BackPackData>();
}

EquipConfig* Equip()
{
    return GameConfig::GetInstance()->GetConfig<EquipConfig>();
}

const GoodsRow* Goods(unsigned int goodsId)
{
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    return goods ? goods->GetGoods(goodsId) : nullptr;
}

// The goods picture on the three looks, the widget keeping its laid-out size.
void SetPicture(BWUIWidget* widget, unsigned int goodsId)
{
    const GoodsRow* row = Goods(goodsId);
    // The size is read before the picture changes, so that the laid-out size can be put back
    // afterwards.
    const ember::EMExtent size = widget->GetSize();
    widget->SetSingleSpriteImage(row ? row->tex.c_str() : "");
    widget->SetSize(size);
}

} // namespace

CombineBookPartsController::CombineBookPartsController(const char* layoutFile, const char* windowId,
                                                       ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // This name must stay the same as the one OnNotification compares against, or the refresh and
    // the toast no longer happen.
    AddObserver("on_combine_book_parts_num_changed");
}

// Rows are tried in table order, so a part listed by two compounds resolves to the earlier one. A
// slot of zero or less counts as empty; that test comes before the cast because a negative int
// would become a large unsigned id.
unsigned int CombineBookPartsController::FindCompound(unsigned int partId)
{
    EquipConfig* equip = Equip();
    if (!equip) {
        return 0;
    }
    for (const EquipCompoundRow& row : equip->GetEquipCompoundList()) {
        const int items[4] = { row.item_1, row.item_2, row.item_3, row.item_4 };
        for (int item : items) {
            if (item > 0 && static_cast<unsigned int>(item) == partId) {
                return static_cast<unsigned int>(row.id);
            }
        }
    }
    return 0;
}

// The first slot holding the part decides. With items 0, 501, 502, 0 and counts 0, 20, 5, 0, part
// 501 gives 20. A part not listed, a missing row or a count below one gives 0.
unsigned int CombineBookPartsController::GetPartsNeeded(unsigned int partId, unsigned int bookId)
{
    EquipConfig* equip = Equip();
    const EquipCompoundRow* row = equip ? equip->GetEquipCompound(static_cast<int>(bookId)) : nullptr;
    if (!row) {
        return 0;
    }
    const int items[4] = { row->item_1, row->item_2, row->item_3, row->item_4 };
    const int nums[4] = { row->num_1, row->num_2, row->num_3, row->num_4 };
    for (int k = 0; k < 4; ++k) {
        if (items[k] > 0 && static_cast<unsigned int>(items[k]) == partId) {
            return nums[k] > 0 ? static_cast<unsigned int>(nums[k]) : 0;
        }
    }
    return 0;
}

// A missing row and a negative price both give 0, so the cast cannot wrap round to a huge cost.
unsigned int CombineBookPartsController::GetCombineCost(unsigned int bookId)
{
    EquipConfig* equip = Equip();
    const EquipCompoundRow* row = equip ? equip->GetEquipCompound(static_cast<int>(bookId)) : nullptr;
    return row && row->silver > 0 ? static_cast<unsigned int>(row->silver) : 0;
}

void CombineBookPartsController::_FindWidgets()
{
    m_arrow = Panel<BWUIWidget>("Panel_Combine_Arrow");
    m_partImg = Panel<BWUIWidget>("Panel_Item_Part_bg/Panel_Item_Part_Img");
    m_bookImg = Panel<BWUIWidget>("Panel_Item_Book_bg/Panel_Item_Book_Img");
    m_partFrame = Panel<BWUIWidget>("Panel_Item_Part_bg/Panel_Item_Part_Frame");
    m_bookFrame = Panel<BWUIWidget>("Panel_Item_Book_bg/Panel_Item_Book_Frame");
    m_partBkg = Panel<BWUIWidget>("Panel_Item_Part_bg/Panel_Item_Part_Bkg");
    m_title = FindWidgetAs<BWUIWidget>((std::string(kFramePath) + "Panel_Window_Title").c_str());
    m_partNum = Panel<BWUIRichLabel>("Label_Item_Part_Num");
    m_bookName = Panel<BWUIRichLabel>("Label_Item_Book_Name");
    m_tip = Panel<BWUIRichLabel>("Panel_Combine_Tip/Label_Combine_Tip");
    m_cost = Panel<BWUIRichLabel>("Panel_Combine_Cost_Tip_Bg/Label_Combine_Cost_Tip");
    m_notEnough = Panel<BWUIRichLabel>("Label_Not_Enough");
    m_confirm = Panel<BWUIWidget>("Btn_Package_Combine_Confirm");
}

void CombineBookPartsController::_BindWidgetEvents()
{
    // The handlers are member functions called on this owner, so it is set before any of them is
    // registered.
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = FindWidgetAs<BWUIWidget>((std::string(kFramePath) + "BtnClose").c_str())) {
        m_wedge.AddEventHandler(close, EventType::Click, &CombineBookPartsController::OnClose);
    }
    if (m_confirm) {
        m_wedge.AddEventHandler(m_confirm, EventType::Click, &CombineBookPartsController::OnConfirm);
    }
}

void CombineBookPartsController::OnOpened()
{
    Fill();
}

void CombineBookPartsController::_OnDestroy()
{
    // The buttons must not call into a controller that is being torn down.
    m_wedge.RemoveAllEventHandlers();
}

void CombineBookPartsController::Fill()
{
    // These nine widgets are required, and without one of them nothing is drawn. The part
    // background and the confirm button are optional and tested where they are used.
    if (!m_partImg || !m_bookImg || !m_bookName || !m_partNum || !m_tip || !m_cost || !m_notEnough || !m_partFrame ||
        !m_bookFrame) {
        return;
    }
    BackPackData* pack = Pack();
    const BackPackItem* item = pack ? pack->GetItem(pack->GetSelectedItem()) : nullptr;
    if (!item || !DynamicData::GetInstance()->GetData<CharacterData>()) {
        return;
    }
    const unsigned int part = item->goodsId;
    const unsigned int book = GetBookOfPart(part);
    const unsigned int needed = GetPartsNeeded(part, book);
    const unsigned int owned = pack->GetItemCount(part);
    SetPicture(m_partImg, part);
    SetPicture(m_bookImg, book);
    CharacterData::SetGoodsFrame(m_partFrame, part);
    if (m_partBkg) {
        CharacterData::SetGoodsBackground(m_partBkg, part);
    }
    // Owned comes before needed; the arguments have to keep the order of the placeholders in the
    // text.
    m_partNum->SetText(GameText(kCountText, owned, needed).c_str());
    const GoodsRow* bookRow = Goods(book);
    m_bookName->SetText(bookRow ? bookRow->name.c_str() : "");
    if (bookRow) {
        m_tip->SetText(GameText(kTipText, bookRow->name.c_str()).c_str());
        m_cost->SetText(GameText(kCostText, GetCombineCost(book)).c_str());
    }
    // The line and the button are opposites: with 20 needed, 19 owned shows the line and hides the
    // button, while 20 owned does the reverse.
    m_notEnough->SetVisible(owned < needed);
    if (m_confirm) {
        m_confirm->SetVisible(owned >= needed);
    }
}

void CombineBookPartsController::OnNotification(const char* name, ember::EMObject*)
{
    // strcmp gives non-zero for a different name, so this leaves on any other notification and
    // also while the window is not open.
    if (!name || std::strcmp(name, "on_combine_book_parts_num_changed") || !IsOpened()) {
        return;
    }
    // The counts are refreshed before the toast. The book is then looked up again from the
    // selection, because Fill hands nothing back.
    Fill();
    BackPackData* pack = Pack();
    const BackPackItem* item = pack ? pack->GetItem(pack->GetSelectedItem()) : nullptr;
    const GoodsRow* bookRow = item ? Goods(GetBookOfPart(item->goodsId)) : nullptr;
    if (bookRow) {
        ShowToast(GameText(kDoneText, bookRow->name.c_str()).c_str());
    }
}

void CombineBookPartsController::OnClose(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
}

void CombineBookPartsController::OnConfirm(ember::brightwork::BWUIEvent*)
{
    BackPackData* pack = Pack();
    const BackPackItem* item = pack ? pack->GetItem(pack->GetSelectedItem()) : nullptr;
    if (!item) {
        return;
    }
    // Book and count are worked out again from the current backpack rather than taken from the
    // labels, since the stock may have changed after the last Fill. The window stays open after
    // the request.
    const unsigned int book = FindCompound(item->goodsId);
    const unsigned int needed = GetPartsNeeded(item->goodsId, book);
    BackPackMessageProcesser* processer = MessageProcesserManager::GetInstance()->GetProcesser<BackPackMessageProcesser>();
    if (pack->GetItemCount(item->goodsId) >= needed && processer) {
        processer->RequestCombine(book);
    }
}
