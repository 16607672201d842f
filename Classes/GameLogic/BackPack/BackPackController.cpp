/*
 * Shows the player's items in a grid of four tabs, with a detail panel for the selected item and
 * buttons that open the windows acting on it. The selection is held twice: as an item id, which
 * survives changes in the list, and as slot indices, which drive the cell highlight. SelectCurrent
 * brings the two back in line after opening, a tab change or an "on_objs_update" notification, so
 * it runs after the grid reload is issued. Several handlers also move the newbie guide on when it
 * stands at a certain step.
 */
#include "BackPackController.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EMFadeToEx.h"
#include "EMCommon.h"
#include "EquipConfig.h"
#include "EquipEnchantConfig.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"
#include "GameText.h"
#include "LanguageConfig.h"
#include "NewbieGuideManager.h"

using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kWindowName = "BackPackWnd";
const char* const kMaskPath = "BackPackWnd/BackPackFrame/Panel_Window_Mask";
const char* const kCellNormal = "bpn_obj_cell_bg.png";
const char* const kCellSelected = "bpn_obj_cell_sel_bg.png";
// The guide's consumable: the experience potion the newbie guide has the player use.
constexpr unsigned int kGuideGoods = 22001;

// Finds a widget by its path below kMaskPath. The joined string is a temporary that lasts until
// the lookup returns.
template <class T>
T* Mask(const std::string& tail)
{
    return FindWidgetAs<T>((std::string(kMaskPath) + "/" + tail).c_str());
}

BackPackData* Pack()
{
    return DynamicData::GetInstance()->GetData<BackPackData>();
}

// May return null, so callers test it before asking for a record.
GoodsConfig* Goods()
{
    return GameConfig::GetInstance()->GetConfig<GoodsConfig>();
}

void SetShown(BWUIWidget* widget, bool on)
{
    if (widget) {
        widget->SetVisible(on);
    }
}

// The compound's picture for a compounded goods, else the goods' own; nothing without a record.
void SetItemPicture(BWUIWidget* widget, unsigned int goodsId)
{
    GoodsConfig* goods = Goods();
    const GoodsRow* row = goods ? goods->GetGoods(goodsId) : nullptr;
    if (!widget || !row) {
        return;
    }
    EquipConfig* equip = GameConfig::GetInstance()->GetConfig<EquipConfig>();
    const EquipCompoundRow* compound = equip ? equip->GetEquipCompound(static_cast<int>(goodsId)) : nullptr;
    // A compound record with an empty picture name falls back to the goods' own picture.
    const std::string& tex = compound && !compound->tex.empty() ? compound->tex : row->tex;
    widget->SetSingleSpriteImage(tex.c_str());
}

// A negative index means that no slot is marked, since -1 is the unset value of both selection
// indices. The background is swapped only if the cell's "BG" child is found.
void MarkCell(BWUIGridView* grid, int index, const char* picture)
{
    if (!grid || index < 0) {
        return;
    }
    if (BWUIWidget* bg = FindChildAs<BWUIWidget>(grid->CellAtIndex(index), "BG")) {
        bg->SetSingleSpriteImage(picture);
    }
}

// True only while a guide is active and both its id and its step match, so a leftover step number
// from an inactive guide does not count.
bool GuideAt(int guideId, int step)
{
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    return guide->IsGuideActive() && guide->GetGuideId() == guideId && guide->GetStepId() == step;
}

} // namespace

BackPackController::BackPackController(const char* layoutFile, const char* windowId,
                                       ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    // OnNotification compares against this same name.
    AddObserver("on_objs_update");
}

void BackPackController::_FindWidgets()
{
    m_grid = Mask<BWUIGridView>("PackageGrid");
    m_objImg = Mask<BWUIWidget>("Panel_Obj_Detail_Mask/Panel_Obj_Info/Panel_Obj_Img");
    m_objName = Mask<BWUIRichLabel>("Panel_Obj_Detail_Mask/Panel_Obj_Info/LabelObjName");
    m_objNum = Mask<BWUIRichLabel>("Panel_Obj_Detail_Mask/Panel_Obj_Info/LabelObjNum");
    m_objMagic = Mask<BWUIRichLabel>("Panel_Obj_Detail_Mask/Panel_Obj_Info/LabelObjMagic");
    m_colorFrame = Mask<BWUIWidget>("Panel_Obj_Detail_Mask/Panel_Obj_Info/Color_Frame");
    m_frameBg = Mask<BWUIWidget>("Panel_Obj_Detail_Mask/Panel_Obj_Info/Panel_Obj_Frame_Bg");
    m_useButton = Mask<BWUIWidget>("Panel_Obj_Detail_Mask/Btn_Package_Use");
    m_detailButton = Mask<BWUIWidget>("Panel_Obj_Detail_Mask/Btn_Package_ItemDetail");
    m_combineButton = Mask<BWUIWidget>("Panel_Obj_Detail_Mask/Btn_Package_Combine");
    m_descBg = Mask<BWUIWidget>("Panel_Obj_Detail_Mask/Panel_Obj_Attribute_Frame/Panel_Obj_Desc_Bg");
    m_desc = Mask<BWUIRichLabel>("Panel_Obj_Detail_Mask/Panel_Obj_Attribute_Frame/Panel_Obj_Desc_Bg/Label_Obj_Desc");
    m_price = Mask<BWUIRichLabel>("Panel_Obj_Detail_Mask/Label_Price");
    // This is the parent of the widgets found through Mask, so showing or hiding it affects the
    // grid and the detail panel together.
    m_windowMask = FindWidgetAs<BWUIWidget>(kMaskPath);
    m_detailPanel = Mask<BWUIWidget>("Panel_Obj_Detail_Mask");
}

// Binds handlers from one table. The use, detail and combine buttons come from members, so
// _FindWidgets has to run first. The tab toggles react to Selected, the buttons to Click.
void BackPackController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    struct Binding
    {
        BWUIWidget* widget;
        int event;
        void (BackPackController::*handler)(ember::brightwork::BWUIEvent*);
    };
    const Binding bindings[] = {
        { FindWidgetAs<BWUIWidget>("BackPackWnd/BackPackFrame/BtnClose"), EventType::Click, &BackPackController::OnClose },
        { Mask<BWUIWidget>("Btn_Toggle_BackPack_Equip"), EventType::Selected, &BackPackController::OnEquipTab },
        { Mask<BWUIWidget>("Btn_Toggle_BackPack_CombineBook"), EventType::Selected, &BackPackController::OnCombineBookTab },
        { Mask<BWUIWidget>("Btn_Toggle_BackPack_BookPart"), EventType::Selected, &BackPackController::OnBookPartTab },
        { Mask<BWUIWidget>("Btn_Toggle_BackPack_Consume"), EventType::Selected, &BackPackController::OnConsumeTab },
        { Mask<BWUIWidget>("Panel_Obj_Detail_Mask/Btn_Package_Sale"), EventType::Click, &BackPackController::OnSale },
        { m_useButton, EventType::Click, &BackPackController::OnUse },
        { m_detailButton, EventType::Click, &BackPackController::OnDetail },
        { m_combineButton, EventType::Click, &BackPackController::OnCombine },
    };
    for (const Binding& b : bindings) {
        // A widget missing from the layout is skipped, and the remaining bindings still take
        // effect.
        if (b.widget) {
            m_wedge.AddEventHandler(b.widget, b.event, b.handler);
        }
    }
}

void BackPackController::_OnInit()
{
    // The attribute row widgets are looked up once, under numbered names from
    // "Obj_Attribute_Name_0" upwards; the flag keeps a repeated init from searching again.
    if (!m_rowsBuilt) {
        const std::string frame = "Panel_Obj_Detail_Mask/Panel_Obj_Attribute_Frame/";
        for (int i = 0; i < kRowCount; ++i) {
            const std::string n = std::to_string(i);
            m_attributeNames[i] = Mask<BWUIRichLabel>(frame + "Obj_Attribute_Name_" + n);
            m_attributeValues[i] = Mask<BWUIRichLabel>(frame + "Obj_Attribute_Value_" + n);
            m_attributeValueBgs[i] = Mask<BWUIWidget>(frame + "Panel_Attribute_Value_Bg_" + n);
        }
        m_rowsBuilt = true;
    }
    // Both panels start hidden. OnOpened shows the window mask, and ShowItemDetail shows the
    // detail panel once it has an item to describe.
    SetShown(m_windowMask, false);
    SetShown(m_detailPanel, false);
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
}

// The grid is reloaded before SelectCurrent because that method marks cells in the grid.
void BackPackController::OnOpened()
{
    if (m_grid) {
        m_grid->ReloadData(false);
    }
    SetShown(m_windowMask, true);
    SelectCurrent();
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    // A guide step left pending for this window is shown now that the window is open. Its pending
    // mark is then cleared so that the next opening does not show it again.
    if (GuideAt(0, 66) && guide->IsStepPending()) {
        guide->ShowCurrentStep();
        guide->SetStepPending(0);
        guide->ShowDialog(43, 0, 2.0f);
    }
}

void BackPackController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

// Returns a pointer to the pack data's own list for the tab, not a copy, so it should be fetched
// again after the data changes instead of being kept. Null means no pack data or a tab number
// outside 0 to 3.
const BackPackData::ItemList* BackPackController::TabItems() const
{
    BackPackData* pack = Pack();
    if (!pack) {
        return nullptr;
    }
    switch (m_tab) {
    case 0: return &pack->GetFirstTabItems();
    case 1: return &pack->GetSecondTabItems();
    case 2: return &pack->GetThirdTabItems();
    case 3: return &pack->GetFourthTabItems();
    default: return nullptr;
    }
}

// Pads the count so the grid has at least 16 slots and full groups of four. An empty tab gives 16;
// 17 items leave a remainder of 1 and give 17 + 4 - 1 = 20; 20 items stay 20. GetCell draws the
// surplus slots as empty.
int BackPackController::GetCellCount(BWUIGridView* grid, int)
{
    if (grid != m_grid || !Pack()) {
        return 0;
    }
    const BackPackData::ItemList* items = TabItems();
    // Without a list there is nothing to describe, so the detail panel is hidden too.
    if (!items) {
        SetShown(m_detailPanel, false);
        return 0;
    }
    const int n = static_cast<int>(items->size());
    if (n < 16) {
        return 16;
    }
    return n % 4 ? n + 4 - n % 4 : n;
}

// Fills one slot from the current tab's list. A dequeued cell may still show another item, so
// pictures, visibility and highlight are all set again. If any expected child is missing, the cell
// is returned as it is.
BWUIWidget* BackPackController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                        int indexInSection, bool isTitle)
{
    if (!grid || grid != m_grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    if (!cell) {
        return nullptr;
    }
    BWUIWidget* background = FindChildAs<BWUIWidget>(cell, "PackageCell_Bkg");
    BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "Btn_Cell");
    BWUIRichLabel* number = FindChildAs<BWUIRichLabel>(cell, "Label_Num");
    BWUIWidget* frame = FindChildAs<BWUIWidget>(cell, "Cell_Frame");
    BWUIWidget* picture = FindChildAs<BWUIWidget>(cell, "Obj_Img");
    BWUIWidget* bg = FindChildAs<BWUIWidget>(cell, "BG");
    BWUIWidget* numberBg = FindChildAs<BWUIWidget>(cell, "Cell_Num_Bkg");
    if (!background || !button || !number || !frame || !picture || !bg || !numberBg) {
        return cell;
    }
    m_wedge.AddEventHandler(button, EventType::Click, &BackPackController::OnCellClicked);
    bg->SetSingleSpriteImage(kCellNormal);

    // BG is left out of this list: an empty slot hides these parts but keeps its plain cell
    // picture.
    BWUIWidget* const parts[] = { background, button, number, frame, picture, numberBg };
    const BackPackData::ItemList* items = TabItems();
    // True for the padding slots that GetCellCount adds. With 17 items, slots 17 to 19 end here;
    // their button is hidden.
    if (!items || indexInSection < 0 || static_cast<size_t>(indexInSection) >= items->size()) {
        for (BWUIWidget* part : parts) {
            part->SetVisible(false);
        }
        return cell;
    }
    for (BWUIWidget* part : parts) {
        part->SetVisible(true);
    }
    const BackPackItem& item = (*items)[static_cast<size_t>(indexInSection)];
    SetItemPicture(picture, item.goodsId);
    CharacterData::SetGoodsFrame(frame, item.goodsId);
    GoodsConfig* goods = Goods();
    const GoodsRow* record = goods ? goods->GetGoods(item.goodsId) : nullptr;
    const bool hasCharacter = DynamicData::GetInstance()->GetData<CharacterData>() != nullptr;
    // The book parts' tab keeps the background of every known goods; the others hide it for type 3.
    if (m_tab != 2 && hasCharacter) {
        CharacterData::SetGoodsBackground(background, item.goodsId);
    }
    // The button carries the goods id, the item id and the slot, which OnCellClicked reads back.
    // The item id needs the 64-bit field.
    button->SetUserIntB(static_cast<int>(item.goodsId));
    button->SetUserInt64B(static_cast<int64_t>(item.itemId));
    button->SetUserIntA(indexInSection);
    number->SetText(GameText(kCountText, item.count).c_str());
    bg->SetSingleSpriteImage(kCellNormal);
    background->SetVisible(true);
    // This runs after the background was made visible above, so the hiding holds. Goods of type 3
    // lose the background on tabs 0, 1 and 3 but keep it on tab 2.
    if (m_tab != 2) {
        if (record && record->type == 3) {
            background->SetVisible(false);
        }
    } else if (record && hasCharacter) {
        CharacterData::SetGoodsBackground(background, item.goodsId);
    }

    if (m_previousIndex != -1 && m_previousIndex == indexInSection && m_previousIndex != m_currentIndex) {
        bg->SetSingleSpriteImage(kCellNormal);
    }
    // The highlight is derived from m_currentIndex and not from the cell, so it lands on the right
    // slot when cells are rebuilt or reused.
    if (m_currentIndex != -1 && m_currentIndex == indexInSection) {
        bg->SetSingleSpriteImage(kCellSelected);
    }
    return cell;
}

void BackPackController::MarkCellSelected(BWUIGridView* grid, int index)
{
    MarkCell(grid, index, kCellSelected);
}

void BackPackController::MarkCellNormal(BWUIGridView* grid, int index)
{
    MarkCell(grid, index, kCellNormal);
}

// Clears the ids only. Callers that also want the highlight reset must set both indices to -1
// themselves.
void BackPackController::ClearSelection()
{
    m_selectedItemId = 0;
    m_selectedGoodsId = 0;
}

// Matches ids, indices, highlight and detail panel to the current tab's list. A selected item
// still in the list stays selected, wherever it now stands; otherwise the first item is taken. An
// empty list leaves nothing selected.
void BackPackController::SelectCurrent()
{
    const BackPackData::ItemList* items = TabItems();
    if (!items) {
        return;
    }
    const bool hadSelection = m_selectedItemId != 0;
    if (hadSelection) {
        for (size_t k = 0; k < items->size(); ++k) {
            // The search goes by item id because the slot may have changed. If the item moved from
            // slot 5 to slot 3, slot 3 is marked, slot 5 is set back to normal and both indices
            // end at 3.
            if ((*items)[k].itemId != m_selectedItemId) {
                continue;
            }
            ShowItemDetail((*items)[k].goodsId);
            m_currentIndex = static_cast<int>(k);
            MarkCellSelected(m_grid, m_currentIndex);
            if (m_previousIndex != -1 && m_previousIndex != m_currentIndex) {
                MarkCellNormal(m_grid, m_previousIndex);
            }
            m_previousIndex = m_currentIndex;
            return;
        }
    }
    // Reached when nothing was selected or the selected item is not in this list. The old ids are
    // dropped before the empty check, so they cannot linger on an empty tab.
    ClearSelection();
    if (items->empty()) {
        return;
    }
    const BackPackItem& first = items->front();
    ShowItemDetail(first.goodsId);
    m_selectedItemId = first.itemId;
    m_selectedGoodsId = first.goodsId;
    if (hadSelection) {
        // The old slot is set back to normal before slot 0 is marked. In the other order, an old
        // slot that was itself 0 would lose its highlight.
        if (m_previousIndex != -1) {
            MarkCellNormal(m_grid, m_previousIndex);
            m_previousIndex = -1;
        }
        m_currentIndex = 0;
        MarkCellSelected(m_grid, 0);
        return;
    }
    // After a tab change the index is -1, so slot 0 is marked here and both indices end at 0.
    if (m_currentIndex == -1) {
        m_currentIndex = 0;
        MarkCellSelected(m_grid, 0);
    }
    if (m_previousIndex != -1 && m_previousIndex != m_currentIndex) {
        MarkCellNormal(m_grid, m_previousIndex);
    }
    m_previousIndex = m_currentIndex;
}

// Fills the detail panel for a goods id and fades it in. It returns before touching anything if
// the data, the goods record or one of the main widgets is missing, so the panel then keeps its
// former state.
void BackPackController::ShowItemDetail(unsigned int goodsId)
{
    CharacterData* character = DynamicData::GetInstance()->GetData<CharacterData>();
    BackPackData* pack = Pack();
    GoodsConfig* goods = Goods();
    const GoodsRow* row = goods ? goods->GetGoods(goodsId) : nullptr;
    if (!character || !pack || !row || !m_objImg || !m_colorFrame || !m_objNum || !m_objName || !m_objMagic) {
        return;
    }
    if (m_frameBg) {
        CharacterData::SetGoodsBackground(m_frameBg, goodsId);
    }
    SetItemPicture(m_objImg, goodsId);
    CharacterData::SetGoodsFrame(m_colorFrame, goodsId);
    // This count is looked up by goods id, whereas a grid cell shows the count of its own item
    // entry.
    m_objNum->SetText(GameText(kTotalText, pack->GetItemCount(goodsId)).c_str());
    m_objName->SetText(row->name.c_str());
    m_objMagic->SetText(GameText(kLevelText, row->lvLimit).c_str());

    // The attribute block is drawn in full or not at all: the loops below use these widgets
    // without testing them again.
    bool rowsFound = m_descBg && m_desc;
    for (int i = 0; i < kRowCount; ++i) {
        rowsFound = rowsFound && m_attributeNames[i] && m_attributeValues[i] && m_attributeValueBgs[i];
    }
    if (rowsFound) {
        // All rows are hidden first, so an item with fewer attributes does not show rows left by
        // the one before it.
        for (int i = 0; i < kRowCount; ++i) {
            m_attributeNames[i]->SetVisible(false);
            m_attributeValues[i]->SetVisible(false);
            m_attributeValueBgs[i]->SetVisible(false);
        }
        EquipConfig* equip = GameConfig::GetInstance()->GetConfig<EquipConfig>();
        const EquipPropertyRow* property = equip ? equip->GetEquipProperty(goodsId) : nullptr;
        // Vertical offset of the description box, used as it stands when the goods has no property
        // record.
        float top = 30.0f;
        if (property) {
            EquipEnchantConfig* enchant = GameConfig::GetInstance()->GetConfig<EquipEnchantConfig>();
            // The two arrays run in parallel: the entry in data picks the attribute's name, the
            // one in values is the number shown beside it.
            const unsigned int values[kRowCount] = { property->value_1, property->value_2, property->value_3,
                                                     property->value_4, property->value_5, property->value_6 };
            const int data[kRowCount] = { property->data_1, property->data_2, property->data_3,
                                          property->data_4, property->data_5, property->data_6 };
            // Counts the rows filled so far. Zero values are skipped without leaving a gap: values
            // 12, 0, 7, 0, 0, 0 fill rows 0 and 1.
            int rows = 0;
            for (int i = 0; i < kRowCount; ++i) {
                if (values[i] == 0) {
                    continue;
                }
                const std::string name =
                    enchant ? enchant->GetEnchantAttrDscp(static_cast<unsigned int>(data[i])) : std::string();
                // Sixteen bytes are enough for any 32-bit int: the longest, -2147483648, takes 11
                // characters and the terminator.
                char value[16];
                std::snprintf(value, sizeof(value), "%d", static_cast<int>(values[i]));
                m_attributeNames[rows]->SetText(name.c_str());
                m_attributeValues[rows]->SetText(value);
                m_attributeNames[rows]->SetVisible(true);
                m_attributeValues[rows]->SetVisible(true);
                m_attributeValueBgs[rows]->SetVisible(true);
                ++rows;
            }
            // The description moves down by 35 for each row in use, so two rows put it at 70. A
            // record whose values are all zero gives 0, not the 30 used without a record.
            top = 35.0f * static_cast<float>(rows);
        }
        // The text is set against a box 300 wide with no height, and the size it then reports
        // becomes its fixed size. The text must be set before the size is read.
        m_desc->SetDimensions(ember::EMExtent(300, 0), ember::EMExtent(300, 0));
        m_desc->SetText(row->dscp.c_str());
        const ember::EMExtent size = m_desc->getContentSize();
        m_desc->SetDimensions(size, size);
        // The box has a minimum height: a text 32 high is raised to 50 and gives a background of
        // 60, while one 80 high gives 90.
        const float height = std::max(size.height, 50.0f);
        m_descBg->SetSize(ember::EMExtent(330, height + 10.0f));
        m_descBg->SetAlign(2, 1);
        m_descBg->SetOffset(0, top, 0, 0);
        m_desc->SetAlign(2, 2);
        m_desc->SetOffset(0, 0, 0, 0);
    }
    if (m_price) {
        m_price->SetText(GameText(kCountText, row->price).c_str());
    }
    // Exactly one of the three buttons is shown: combine for type 5, use for types 41 and 42,
    // detail for every other type.
    if (m_detailButton && m_useButton && m_combineButton) {
        const bool combine = row->type == 5;
        const bool use = row->type == 41 || row->type == 42;
        m_combineButton->SetVisible(combine);
        m_useButton->SetVisible(use);
        m_detailButton->SetVisible(!combine && !use);
    }
    if (m_detailPanel) {
        // A fade still running from the previous item is stopped first, so that two fades do not
        // work on the panel at once.
        m_detailPanel->stopAllActions();
        m_detailPanel->runAction(ember::EMFadeInEx::create(0.2f));
        m_detailPanel->SetVisible(true);
    }
}

// Reacts to item changes while the window is open. The selection is kept if its item still exists
// with a count above 0.
void BackPackController::OnNotification(const char* name, ember::EMObject*)
{
    if (!name || std::strcmp(name, "on_objs_update") || !IsOpened()) {
        return;
    }
    BackPackData* pack = Pack();
    const BackPackItem* item = pack ? pack->GetItem(m_selectedItemId) : nullptr;
    if (!item || item->count == 0) {
        // Resetting the ids and both indices makes SelectCurrent below start afresh at slot 0.
        ClearSelection();
        m_currentIndex = -1;
        m_previousIndex = -1;
    }
    if (m_grid) {
        m_grid->ReloadData(true);
    }
    SelectCurrent();
}

// Switches the list that the grid and the selection work on. The detail panel is hidden first and
// comes back through SelectCurrent if the tab has an item, so an empty tab leaves it hidden. m_tab
// must be set before the reload and the selection, as TabItems reads it.
void BackPackController::SelectTab(int tab)
{
    SetShown(m_detailPanel, false);
    m_tab = tab;
    ClearSelection();
    m_previousIndex = -1;
    m_currentIndex = -1;
    if (m_grid) {
        m_grid->ReloadDataDelayed(false, 0.0f);
    }
    SelectCurrent();
}

// Hands the selected item id over through the pack data, since the windows opened below are given
// a null bundle. The id is 0 when nothing is selected.
void BackPackController::StoreSelection()
{
    if (BackPackData* pack = Pack()) {
        pack->SetSelectedItem(m_selectedItemId);
    }
}

void BackPackController::OnClose(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
    // At step 70 of guide 0, closing this window is what the guide waits for: it moves to the next
    // step, or its layer is cleared if none is left.
    if (GuideAt(0, 70)) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->ShowDialog(47, 0, 2.0f);
        } else {
            guide->ClearGuideLayer();
        }
    }
}

void BackPackController::OnEquipTab(ember::brightwork::BWUIEvent*)
{
    ember::EMLog("Equip Btn.");
    // The number must match the case in TabItems; the other tab handlers follow the same
    // numbering.
    SelectTab(0);
}

void BackPackController::OnCombineBookTab(ember::brightwork::BWUIEvent*)
{
    ember::EMLog("Combine Book Btn.");
    SelectTab(1);
}

void BackPackController::OnBookPartTab(ember::brightwork::BWUIEvent*)
{
    ember::EMLog("BookPart Btn.");
    SelectTab(2);
}

void BackPackController::OnConsumeTab(ember::brightwork::BWUIEvent*)
{
    ember::EMLog("Consume Btn.");
    // The tab is switched before the guide is handled, so the slot found below refers to the list
    // now in the grid.
    SelectTab(3);
    if (!GuideAt(0, 66)) {
        return;
    }
    NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
    if (!guide->HasNextStep()) {
        guide->ClearGuideLayer();
        return;
    }
    BackPackData* pack = Pack();
    int found = -1;
    if (pack) {
        const BackPackData::ItemList& items = pack->GetFourthTabItems();
        for (size_t i = 0; i < items.size(); ++i) {
            // Takes the first entry with the guide's goods. Its index in this list is also its
            // slot in the grid.
            if (items[i].goodsId == kGuideGoods) {
                found = static_cast<int>(i);
                break;
            }
        }
    }
    // With the goods at index 2, step 300 is pointed at slot 2 and shown. OnCellClicked carries on
    // from step 300.
    if (found >= 0) {
        guide->HideDialog();
        guide->SetStepId(300);
        guide->SetStepControlIndex(0, 300, found);
        guide->ShowCurrentStep();
    } else {
        // Without the goods the step cannot be carried out, so the guide layers are cleared and
        // progress is saved at step 70, the one OnClose looks for.
        guide->ClearGuideLayer();
        guide->HideMapGuideLayer();
        guide->SaveStep(0, 70);
    }
}

void BackPackController::OnSale(ember::brightwork::BWUIEvent*)
{
    ember::EMLog("Sale Btn.");
    // The selection is stored before the window opens, so it is already in the pack data when that
    // window starts.
    StoreSelection();
    GameControllerManager::GetInstance()->OpenControllerWithEffect("SaleItemWnd", ember::brightwork::kBWEffectScale,
                                                                  nullptr);
}

void BackPackController::OnUse(ember::brightwork::BWUIEvent*)
{
    ember::EMLog("Use Btn.");
    StoreSelection();
    // The guide moves on before the use window opens, so that window opens with the new step
    // already set.
    if (GuideAt(0, 67)) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->HideDialog();
        } else {
            guide->ClearGuideLayer();
        }
    }
    GameControllerManager::GetInstance()->OpenControllerWithEffect("UseExpItemWnd", ember::brightwork::kBWEffectScale,
                                                                  nullptr);
}

void BackPackController::OnDetail(ember::brightwork::BWUIEvent*)
{
    ember::EMLog("Detail Btn.");
    StoreSelection();
    GameControllerManager::GetInstance()->OpenControllerWithEffect("ItemDetailWnd", ember::brightwork::kBWEffectScale,
                                                                  nullptr);
}

void BackPackController::OnCombine(ember::brightwork::BWUIEvent*)
{
    ember::EMLog("Combine Btn.");
    StoreSelection();
    // Unlike the other action buttons, this one opens its window only when an item is selected.
    if (m_selectedItemId != 0) {
        GameControllerManager::GetInstance()->OpenControllerWithEffect(
            "Combine_Book_Part_Wnd", ember::brightwork::kBWEffectScale, nullptr);
    }
}

// Selects the clicked item using the values GetCell put on the button, without searching the list
// again. Empty slots do not get here by a click, since their button is hidden.
void BackPackController::OnCellClicked(ember::brightwork::BWUIEvent* event)
{
    ember::EMLog("Cell Clicked");
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (!sender) {
        return;
    }
    m_selectedGoodsId = static_cast<unsigned int>(sender->GetUserIntB());
    m_selectedItemId = static_cast<uint64_t>(sender->GetUserInt64B());
    m_currentIndex = sender->GetUserIntA();
    ShowItemDetail(m_selectedGoodsId);
    MarkCellSelected(m_grid, m_currentIndex);
    // Going from slot 2 to slot 5 marks 5, sets 2 back to normal and remembers 5. A second click
    // on the same slot skips this, or the highlight just set would be lost.
    if (m_previousIndex != -1 && m_previousIndex != m_currentIndex) {
        MarkCellNormal(m_grid, m_previousIndex);
    }
    m_previousIndex = m_currentIndex;
    // Tests the step alone and not the guide id, so GuideAt is not used. Step 300 is the one
    // OnConsumeTab sets after finding the guide's goods.
    if (NewbieGuideManager::GetInstance()->IsGuideActive() && NewbieGuideManager::GetInstance()->GetStepId() == 300) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        if (guide->HasNextStep()) {
            guide->NextStep();
            guide->ShowDialog(44, 0, 2.0f);
        }
    }
}
