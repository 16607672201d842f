/*
 * Lists awarded goods with icon, name and count in a grid, plus a description line. The award map
 * travels as a raw pointer in the bundle: TakeAwardList records it at opening, while the cell
 * count and the cells keep reading it from the bundle, which still names it. FreeAwardLists ends
 * that ownership, and both _OnDestroy and the destructor call it. The map must stay alive for as
 * long as the grid can ask for cells.
 */
#include "ShowAwardController.h"

#include <cstdio>
#include <iterator>

#include "BWBundle.h"
#include "BWUIAtlasLabel.h"
#include "BWUIImageView.h"
#include "BWUIRichLabel.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIAtlasLabel;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIImageView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

const char* const kWindowName = "ShowAwardWnd";
const char* const kGridPath = "ShowAwardWnd/ShowAwardFrame/Panel_Window_Frame/PanelWindowInnerFrame/DaySignView";
const char* const kDescriptionPath = "ShowAwardWnd/ShowAwardFrame/Panel_Window_Frame/RichLabelDscp";
const char* const kOkPath = "ShowAwardWnd/ShowAwardFrame/Panel_Window_Frame/BtnOk";
const char* const kAwardListKey = "award_list";
// Goods of this type show no quality frame.
constexpr unsigned int kFramelessGoodsType = 3;

} // namespace

ShowAwardController::ShowAwardController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

ShowAwardController::~ShowAwardController()
{
    // Covers a controller that goes without _OnDestroy. After _OnDestroy the recorded pointer and
    // the bundle's entry are null, so a second call frees nothing.
    FreeAwardLists();
}

void ShowAwardController::_FindWidgets()
{
    m_grid = FindWidgetAs<BWUIGridView>(kGridPath);
    m_description = FindWidgetAs<BWUIRichLabel>(kDescriptionPath);
}

void ShowAwardController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* ok = FindWidgetAs<BWUIWidget>(kOkPath)) {
        m_wedge.AddEventHandler(ok, ember::brightwork::BWUIEventType::Click, &ShowAwardController::OnOk);
    }
}

void ShowAwardController::OnOk(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
}

void ShowAwardController::_OnInit()
{
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
}

void ShowAwardController::TakeAwardList()
{
    BWBundle* bundle = GetBundle();
    AwardList* list = bundle ? static_cast<AwardList*>(bundle->GetPointer(kAwardListKey)) : nullptr;
    // Opening again with the same map must not delete it, as the bundle still names it. Another
    // pointer, or none, means the recorded map has been replaced, and it is freed.
    if (list != m_awardList) {
        delete m_awardList;
        m_awardList = list;
    }
}

void ShowAwardController::FreeAwardLists()
{
    BWBundle* bundle = GetBundle();
    AwardList* inBundle = bundle ? static_cast<AwardList*>(bundle->GetPointer(kAwardListKey)) : nullptr;
    // The two pointers can name the same map, which must be deleted only once. They differ when
    // the window never opened, or when a newer map arrived after the last opening; then both are
    // freed.
    if (inBundle && inBundle != m_awardList) {
        delete inBundle;
    }
    delete m_awardList;
    m_awardList = nullptr;
    if (inBundle) {
        // The bundle may outlive the controller: it must not name a freed map.
        bundle->PutPointer(kAwardListKey, nullptr);
    }
}

void ShowAwardController::_OnOpened()
{
    TakeAwardList();
    if (m_grid) {
        m_grid->ReloadData(false);
    }
    if (m_description) {
        BWBundle* bundle = GetBundle();
        const char* text = bundle ? bundle->GetString("dscp") : nullptr;
        if (text && *text) {
            m_description->SetText(text);
        } else {
            m_description->ClearText();
        }
    }
    GameController::_OnOpened();
}

int ShowAwardController::GetCellCount(BWUIGridView*, int)
{
    // The grid asks before the first open has taken the map: the bundle's is the one it will take.
    BWBundle* bundle = GetBundle();
    AwardList* list = bundle ? static_cast<AwardList*>(bundle->GetPointer(kAwardListKey)) : nullptr;
    // An empty map gives 0 cells, a missing one gives 1, and FillCell returns early for that cell.
    return list ? static_cast<int>(list->size()) : 1;
}

BWUIWidget* ShowAwardController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                         int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    FillCell(cell, index);
    return cell;
}

void ShowAwardController::FillCell(BWUIWidget* cell, int index)
{
    BWUIAtlasLabel* number = FindChildAs<BWUIAtlasLabel>(cell, "AtlasLabelObjNum");
    BWUIImageView* background = FindChildAs<BWUIImageView>(cell, "ImgObjBg");
    BWUIImageView* icon = FindChildAs<BWUIImageView>(cell, "ImgObjIcon");
    BWUIImageView* frame = FindChildAs<BWUIImageView>(cell, "ImgObjFrame");
    BWUIRichLabel* name = FindChildAs<BWUIRichLabel>(cell, "RichLabelObjName");
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    BWBundle* bundle = GetBundle();
    AwardList* list = bundle ? static_cast<AwardList*>(bundle->GetPointer(kAwardListKey)) : nullptr;
    // Filling is all or nothing: one missing widget, config or data object leaves the cell
    // untouched. The index is tested for being negative before the cast, which would turn -1 into
    // a huge size.
    if (!number || !background || !icon || !frame || !name || !DynamicData::GetInstance()->GetData<CharacterData>() ||
        !list || !goods || index < 0 || static_cast<size_t>(index) >= list->size()) {
        return;
    }
    // A map has no random access, so the entry is reached by stepping from the smallest goods id.
    // With goods 101 (count 2) and 205 (count 1), index 1 gives goods 205 and the text "/1".
    const auto entry = std::next(list->begin(), index);
    const GoodsRow* row = goods->GetGoods(entry->first);
    if (!row) {
        return;
    }
    icon->SetSingleSpriteImage(row->tex.c_str());
    CharacterData::SetGoodsBackground(background, entry->first);
    char count[24];
    // 24 bytes hold the slash, at most 10 digits of a 32-bit count and the terminator.
    std::snprintf(count, sizeof(count), "/%u", entry->second);
    number->SetText(count);
    name->SetText(row->name.c_str());
    // Frameless goods pass an empty name instead of skipping the call, because a reused cell may
    // still carry another entry's frame.
    const std::string frameFile = row->type != kFramelessGoodsType ? CharacterData::GetGoodsFrameFile(entry->first)
                                                                  : std::string();
    frame->SetSingleSpriteImage(frameFile.c_str());
}

void ShowAwardController::_OnDestroy()
{
    FreeAwardLists();
    m_wedge.RemoveAllEventHandlers();
    m_grid = nullptr;
    m_description = nullptr;
}
