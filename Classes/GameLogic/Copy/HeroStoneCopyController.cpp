/*
 * Shows how many stones a hero needs and which dungeon nodes yield them, and leads from there to
 * the dungeon map. On opening, the hero's id from the bundle leads to a star row, from there to
 * the stone's goods row, and on to the nodes named in it. These nodes are kept in a list that has
 * to be filled before the grid reloads, since the cells read it. A pressed cell hands its node id
 * to the click handler, which swaps this screen for the map if the player has got that far. A
 * short timer reloads the grid a second time and must be gone before the screen is.
 */
#include "HeroStoneCopyController.h"

#include <cstdio>
#include <string>

#include "BWBundle.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "CopyConfig.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "EMDirector.h"
#include "EMScheduler.h"
#include "EquipConfig.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIEvent;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char kContent[] = "HeroStoneCopyWnd/HeroStoneCopyFrame/PanelHeroStoneCopy";
// Node ids from this value on are looked up as elite nodes and lower ones as ordinary nodes: 10016
// is ordinary, 20005 elite.
constexpr uint32_t kFirstElite = 20000;

template <class T>
T* Part(const char* tail)
{
    // The joined path is a temporary that lives until the end of the whole expression, so its
    // characters stay valid during the lookup. Keeping the pointer for later would not work.
    return FindWidgetAs<T>((std::string(kContent) + "/" + tail).c_str());
}

// Gives null when the config is not loaded, so callers have to test the result before they use it.
const CopyNodeRow* NodeRow(uint32_t node)
{
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    if (!copies) {
        return nullptr;
    }
    return node >= kFirstElite ? copies->GetEliteCopyNode(node) : copies->GetCopyNode(node);
}

// A single sprite takes the picture; a nine-slice panel takes it with the frame's insets.
void SetLooks(BWUIWidget* widget, const char* file)
{
    if (!widget) {
        return;
    }
    if (widget->GetRenderType() == ember::brightwork::kBWRenderNineSprite) {
        widget->SetNineSprite(file, ember::EMBounds(30, 30, 2, 2));
    } else {
        widget->SetSingleSpriteImage(file);
    }
}

} // namespace

HeroStoneCopyController::HeroStoneCopyController(const char* layoutFile, const char* windowId, BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

// The delayed reload never outlives the screen.
HeroStoneCopyController::~HeroStoneCopyController()
{
    ember::EMDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        static_cast<ember::ScheduleSelector>(&HeroStoneCopyController::Reload), this);
}

void HeroStoneCopyController::_FindWidgets()
{
    m_content = FindWidgetAs<BWUIWidget>(kContent);
    m_copies = Part<BWUIGridView>("AllCopies");
    m_title = Part<BWUIRichLabel>("Label_Title");
    m_num = Part<BWUIRichLabel>("Label_Num");
    m_stoneImg = Part<BWUIWidget>("Panel_Stone_Bg/Panel_Stone_Img");
    m_stoneFrame = Part<BWUIWidget>("Panel_Stone_Bg/Panel_Stone_Frame");
    m_tip = Part<BWUIRichLabel>("Label_Tip");
    m_copyTip = Part<BWUIRichLabel>("Label_Copy_Tip");
}

void HeroStoneCopyController::_BindWidgetEvents()
{
    // The handlers are member functions, so the object they run on is named before they are bound.
    m_wedge.SetOwner(this);
    for (const char* path : { "HeroStoneCopyWnd/HeroStoneCopyFrame/BtnClose",
                              "HeroStoneCopyWnd/HeroStoneCopyFrame/PanelHeroStoneCopy/Btn_Return" }) {
        if (BWUIWidget* button = FindWidgetAs<BWUIWidget>(path)) {
            m_wedge.AddEventHandler(button, EventType::Click, &HeroStoneCopyController::OnClose);
        }
    }
}

void HeroStoneCopyController::_OnInit()
{
    if (m_copies) {
        m_copies->SetDataSource(this);
    }
    if (m_content) {
        // The content stays hidden until _OnOpened has filled it, so the layout's placeholder
        // texts do not show.
        m_content->setVisible(false);
    }
}

void HeroStoneCopyController::_OnDestroy()
{
    // A reload still waiting would otherwise be called on a screen whose widgets are being taken
    // down.
    ember::EMDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        static_cast<ember::ScheduleSelector>(&HeroStoneCopyController::Reload), this);
    m_wedge.RemoveAllEventHandlers();
}

void HeroStoneCopyController::OnClose(BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect("HeroStoneCopyWnd", 1);
}

// Runs once for each scheduling: the scheduler would go on calling it at its interval, so it takes
// itself off before reloading.
void HeroStoneCopyController::Reload(float)
{
    ember::EMDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        static_cast<ember::ScheduleSelector>(&HeroStoneCopyController::Reload), this);
    if (m_copies) {
        m_copies->ReloadData(false);
    }
}

void HeroStoneCopyController::_OnOpened()
{
    GameController::_OnOpened();
    // These widgets are used below without further tests. The tip for an empty list is not among
    // them and is tested where it is used.
    if (!m_content || !m_copies || !m_title || !m_num || !m_stoneImg || !m_stoneFrame || !m_tip) {
        return;
    }
    // The screen may have shown another hero before. Without the reset, a hero whose stone is not
    // found would keep the former hero's nodes.
    m_stone = 0;
    m_nodes.clear();
    BWBundle* bundle = GetBundle();
    const uint32_t hero = bundle ? bundle->GetUInt32("sel_hero_cfg_id") : 0;
    HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>();
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    // Each lookup depends on the one before, so a missing bundle, hero or config ends in a null
    // stone and the filling below is skipped. The stone is taken from the hero's lowest star row,
    // even if the hero is owned.
    const HeroStarRow* star = hero && heroes ? heroes->GetHeroStar(hero, heroes->GetMinStar(hero)) : nullptr;
    const GoodsRow* stone = star && goods ? goods->GetGoods(star->next_star_req_item_id) : nullptr;
    // An owned hero needs the stones of its next star, as its detail quotes them; the lowest star's
    // count is what recruiting one takes.
    unsigned int need = star ? star->next_star_req_item_amount : 0;
    if (CharacterData* characters = DynamicData::GetInstance()->GetData<CharacterData>()) {
        for (const Hero& owned : characters->GetHeroes()) {
            // If the lowest star asks for 10 stones and the owned hero's next star for 50, the
            // label shows 50. A hero with no next star gives null here and leaves the first number
            // standing.
            const HeroStarRow* next = owned.GetCfgId() == hero ? owned.GetNextStarConfig() : nullptr;
            if (next) {
                need = next->next_star_req_item_amount;
                break;
            }
        }
    }
    // A stone that was found implies that the hero config is there too, which is why heroes is
    // used below without a test.
    if (stone && language) {
        m_stone = stone->objId;
        if (const HeroRow* row = heroes->GetHero(hero)) {
            m_title->SetText(row->name.c_str());
        }
        // Colours 1 to 4 become frames 0 to 3 and other values take frame 3, so colour 4 and an
        // unknown colour look alike.
        const unsigned colour = stone->color >= 1 && stone->color <= 4 ? stone->color - 1 : 3;
        char frame[32];
        std::snprintf(frame, sizeof(frame), "comm_frame_obj_%u.png", colour);
        SetLooks(m_stoneFrame, frame);
        EquipConfig* equips = GameConfig::GetInstance()->GetConfig<EquipConfig>();
        const EquipCompoundRow* compound = equips ? equips->GetEquipCompound(int(m_stone)) : nullptr;
        // The size is kept and put back after the change of picture, so that a picture of another
        // size does not alter the layout.
        const ember::EMExtent size = m_stoneImg->GetSize();
        // The picture of the compound row is preferred; the stone's own picture serves when there
        // is no such row or its name is empty.
        m_stoneImg->SetSingleSpriteImage(compound && !compound->tex.empty() ? compound->tex.c_str() : stone->tex.c_str());
        m_stoneImg->SetSize(size);
        BackPackData* backpack = DynamicData::GetInstance()->GetData<BackPackData>();
        // The owned count comes first and the needed count second, as the format expects them.
        m_num->SetText(language
                           ->GetFormatString(20500098u, unsigned(backpack ? backpack->GetItemCount(m_stone) : 0),
                                             unsigned(need))
                           .c_str());
        // Slots holding 0 are skipped, so the list has at most three entries and no gaps, and a
        // cell's index can be used on it directly.
        for (unsigned int node : { stone->copyNode1, stone->copyNode2, stone->copyNode3 }) {
            if (node != 0) {
                m_nodes.push_back(node);
            }
        }
        // Again shortly after: the first reload may run before the grid has its final size.
        m_copies->ReloadData(false);
        ember::EMDirector::sharedDirector()->getScheduler()->scheduleSelector(
            static_cast<ember::ScheduleSelector>(&HeroStoneCopyController::Reload), this, 0.05f, false);
    }
    if (m_copyTip) {
        // The tip appears when the stone names no node, and also when no stone was found at all,
        // since the list is empty in both cases.
        m_copyTip->setVisible(m_nodes.empty());
    }
    m_content->setVisible(true);
}

// Reads the chapter from the third digit of the id and adds one, since the digit counts from 0.
// Node 10016 has the third digit 0 and gives chapter 1; 20312 has 3 and gives chapter 4.
uint32_t HeroStoneCopyController::ChapterOf(uint32_t node)
{
    char digits[16];
    const int n = std::snprintf(digits, sizeof(digits), "%u", node);
    if (n >= 3) {
        return uint32_t(digits[2] - '0') + 1;
    }
    // An id of fewer than three digits has no third digit: its chapter's position stands in.
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    const int kind = node >= kFirstElite ? 1 : 0;
    if (!copies) {
        return 1;
    }
    // The section's index counts from 0 as well, hence the same step of one.
    return copies->GetSectionIndex(copies->GetNodeSection(node, kind), kind) + 1;
}

BWUIWidget* HeroStoneCopyController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                             int indexInSection, bool isTitle)
{
    if (!grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    // An index outside the list returns the cell unfilled instead of null, so the grid still gets
    // a widget to place.
    if (indexInSection < 0 || size_t(indexInSection) >= m_nodes.size()) {
        return cell;
    }
    const uint32_t node = m_nodes[size_t(indexInSection)];
    const CopyNodeRow* record = NodeRow(node);
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    if (!record || !language) {
        return cell;
    }
    if (BWUIWidget* icon = FindChildAs<BWUIWidget>(cell, "Icon_Copy")) {
        // A boss node has its own picture; a plain fight shows the dungeon map's crossed swords.
        icon->SetSingleSpriteImage(record->tex.empty() ? "copy_elite_1.png" : record->tex.c_str());
    }
    if (auto* chapter = FindChildAs<BWUIRichLabel>(cell, "Label_Chapter")) {
        chapter->SetText(language->GetFormatString(20500124u, unsigned(ChapterOf(node))).c_str());
    }
    if (auto* name = FindChildAs<BWUIRichLabel>(cell, "Label_Chapter_Name")) {
        std::string text = record->name;
        // An elite node's name says it is one (the data check keeps the mark out of the tables).
        if (node > kFirstElite) {
            text += language->GetFormatString(20500181u);
        }
        name->SetText(text.c_str());
    }
    if (BWUIWidget* button = FindChildAs<BWUIWidget>(cell, "Btn_Copy_Item")) {
        // The handler learns the node from the sender alone, so the id is stored on the button. A
        // reused cell gets a new id each time it is filled.
        button->SetUserIntB(int(node));
        m_wedge.AddEventHandler(button, EventType::Click, &HeroStoneCopyController::OnNodeClicked);
    }
    return cell;
}

// Jumps to the chosen node on the dungeon map, provided the player has reached it. A click without
// a sender counts as node 0 and is ignored.
void HeroStoneCopyController::OnNodeClicked(BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    const uint32_t node = sender ? uint32_t(sender->GetUserIntB()) : 0;
    CopyInfoData* progress = DynamicData::GetInstance()->GetData<CopyInfoData>();
    if (node == 0 || !progress) {
        return;
    }
    // Ordinary and elite nodes are measured against separate progress, since an elite id is larger
    // than any ordinary one. If the latest ordinary node is 10016, then 10016 itself may be
    // opened, while 10017 brings the toast.
    const uint32_t latest = node < kFirstElite ? progress->GetLatestNodeProgress().nodeId
                                               : progress->GetLatestEliteNodeProgress().nodeId;
    if (node > latest) {
        ShowToastById(20500126);
        return;
    }
    GameControllerManager* screens = GameControllerManager::GetInstance();
    // The node id was copied into a local before this, so nothing below has to read the button or
    // a member after the screen has been told to close.
    screens->CloseControllerWithEffect("HeroStoneCopyWnd", 1);
    screens->CloseControllerWithEffect("HeroListWnd", 1);
    // The dungeon map is made here when no one has opened it yet: the jump is its only way in from here.
    BWUIController* copy = screens->GetController("CopyWnd");
    // A map that is already active is not opened again, and so does not receive the new node.
    if (copy && !copy->IsActive()) {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("copy_node_id", node);
        bundle->PutInt32("is_elite", node >= kFirstElite ? 1 : 0);
        bundle->PutInt32("is_equip_material", 1);
        screens->OpenControllerWithEffect("CopyWnd", 1, bundle);
    }
}
