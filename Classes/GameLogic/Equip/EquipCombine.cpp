// The combine view of the equipment screen: the breadcrumb, the recipe tree laid out for its number
// of parts, the drop-node grid, the combine request and its reply.
#include <cstdio>

#include "BWBundle.h"
#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "BackPackMessageProcesser.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "CopyConfig.h"
#include "CopyInfoData.h"
#include "DynamicData.h"
#include "EMActionInterval.h"
#include "EMCallFunc.h"
#include "EMMoveBy.h"
#include "EMSequence.h"
#include "EMShow.h"
#include "EquipConfig.h"
#include "EquipController.h"
#include "EquipWidgets.h"
#include "GameControllerManager.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "MessageProcesserManager.h"

using ember::brightwork::BWBundle;
using ember::brightwork::BWUIButton;
using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
using equip::SetLabel;
using equip::SetShown;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

// File-scope strings are built in the order they are defined, so this one has to stay above the
// two paths derived from it.
const std::string kCombine = "EquipWnd/EquipFrame/Panel_Equip_Combine/Combine_Window_Mask/";
const std::string kTree = kCombine + "Panel_EquipItem_Tree/";
const std::string kDrop = kCombine + "Panel_Equip_Drop_TargetCopy/";
// Nodes from this id on are elite nodes.
// The combine panel's slide beside the piece's detail and back, in seconds.
constexpr float kCombineSlide = 0.2f;
constexpr unsigned int kFirstEliteNode = 20000;
// The normal node a player without any progress may open.
constexpr unsigned int kFirstNormalNode = 10001;

// Takes a std::string so that callers can pass a joined path directly; the temporary lives until
// the lookup returns. Results are kept as they come and tested for null where they are used.
template <class T>
T* At(const std::string& path)
{
    return FindWidgetAs<T>(path.c_str());
}

std::string N(int i)
{
    return std::to_string(i);
}

// One placement of the tree's layout table: shown with (left, top, right, bottom) offsets, or hidden.
struct Place
{
    bool shown;
    float left, top, right, bottom;
};

// Copied into the tables below, so it has to be defined before them.
const Place kHidden = { false, 0, 0, 0, 0 };
// Rows by part count 1..4.
const Place kVerticalBars[4][4] = {
    { kHidden, kHidden, kHidden, kHidden },
    { { true, 0, 33, 35, 0 }, { true, 35, 33, 0, 0 }, kHidden, kHidden },
    { { true, 0, 33, 70, 0 }, { true, 0, 33, 0, 0 }, { true, 70, 33, 0, 0 }, kHidden },
    { { true, 0, 33, 105, 0 }, { true, 0, 33, 35, 0 }, { true, 35, 33, 0, 0 }, { true, 105, 33, 0, 0 } },
};
// The row is the part count less one, the column is the slot. The side offsets equal those of
// kVerticalBars, which keeps each bar lined up with its part: with four parts both tables use 105
// and 35 on the right, then 35 and 105 on the left. Change the two tables together.
const Place kPartPlaces[4][4] = {
    { { true, 0, 0, 0, 0 }, kHidden, kHidden, kHidden },
    { { true, 0, 0, 35, 0 }, { true, 35, 0, 0, 0 }, kHidden, kHidden },
    { { true, 0, 0, 70, 0 }, { true, 0, 0, 0, 0 }, { true, 70, 0, 0, 0 }, kHidden },
    { { true, 0, 0, 105, 0 }, { true, 0, 0, 35, 0 }, { true, 35, 0, 0, 0 }, { true, 105, 0, 0, 0 } },
};
// Indexed like the rows above, by part count less one. Each further part adds 71, so three parts
// need 2 * 71 = 142; a single part has no horizontal bar.
const float kHorizontalWidths[4] = { 0, 71, 142, 213 };

// The tree's widgets are reused for every recipe. A hidden place only hides the widget and leaves
// its old offsets, which does no harm because the next shown place rewrites position type,
// alignment and all four offsets.
void PlaceWidget(BWUIWidget* widget, const Place& place, int verticalAlign)
{
    if (!widget) {
        return;
    }
    widget->setVisible(place.shown);
    if (!place.shown) {
        return;
    }
    widget->SetPositionType(2);
    widget->SetAlign(2, verticalAlign);
    widget->SetOffset(place.left, place.top, place.right, place.bottom);
}

void SetGoodsLook(BWUIWidget* picture, BWUIWidget* frame, BWUIWidget* background, unsigned int goodsId)
{
    equip::SetGoodsPicture(picture, goodsId);
    CharacterData::SetGoodsFrame(frame, goodsId);
    CharacterData::SetGoodsBackground(background, goodsId);
}

} // namespace

// Widget names count from 1 and the member arrays from 0, hence the i - 1 throughout. Nothing is
// checked here: the methods that fill the view test the pointers they need and give up when one is
// null.
void EquipController::FindCombineWidgets()
{
    for (int i = 1; i <= kEntries; ++i) {
        const std::string entry = kCombine + "Panel_Top_Navigate_Buttons/Panel_Cascade_" + N(i);
        const std::string colour =
            entry + "/Equip_Item_Frame_Bg_Cascade_" + N(i) + "/Color_Equip_Btn_Cascade_" + N(i) + "/";
        m_entries[i - 1] = At<BWUIWidget>(entry);
        m_entryButtons[i - 1] = At<BWUIButton>(colour + "Equip_Btn_Cascade_" + N(i));
        m_entryFrames[i - 1] = At<BWUIWidget>(colour + "ItemFrame");
        m_entryBackgrounds[i - 1] = At<BWUIWidget>(colour + "Equip_Cascade_Bg_" + N(i));
        m_markers[i - 1] = At<BWUIWidget>(entry + "/Equip_Item_Frame_Arrow_Cascade_" + N(i));
        // Only the first two entries have a small arrow. ShowCombineLevel shows them from levels 2
        // and 3 on.
        if (i <= 2) {
            m_smallArrows[i - 1] = At<BWUIWidget>(entry + "/Equip_Item_Frame_Arrow_Cascade_" + N(i) + "_Small");
        }
    }
    m_combineName = At<BWUIRichLabel>(kCombine + "Panel_Equip_Item_Name_Bg/LabelEquipName");
    m_main = At<BWUIWidget>(kCombine + "Panel_Equip_Main");
    m_mainButton = At<BWUIButton>(kCombine + "Panel_Equip_Main/Equip_Btn_Main");
    m_tree = At<BWUIWidget>(kCombine + "Panel_EquipItem_Tree");
    const std::string branch = kTree + "Panel_EquipItem_Tree_Branch/";
    m_barTop = At<BWUIWidget>(branch + "Tree_Bar_Vertical_top");
    for (int i = 1; i <= 3; ++i) {
        m_barHorizontal[i - 1] = At<BWUIWidget>(branch + "Tree_Bar_Horizontal_" + N(i));
    }
    m_treeArrow = At<BWUIWidget>(branch + "Tree_Arrow");
    for (int i = 1; i <= kParts; ++i) {
        const std::string part = kTree + "Panel_EquipItem_Parts/Panel_Equip_Part" + N(i);
        const std::string colour = part + "/Color_Equip_Part" + N(i) + "/";
        // The vertical bars belong to the branch panel, not to the part, but there is one for each
        // part, so they are collected in the same loop.
        m_barVertical[i - 1] = At<BWUIWidget>(branch + "Tree_Bar_Vertical_" + N(i));
        m_parts[i - 1] = At<BWUIWidget>(part);
        m_partButtons[i - 1] = At<BWUIButton>(colour + "Equip_Btn_Part" + N(i));
        m_partFrames[i - 1] = At<BWUIWidget>(colour + "ItemFrame");
        m_partBackgrounds[i - 1] = At<BWUIWidget>(colour + "Equip_Part_Bg_" + N(i));
        m_partCounts[i - 1] = At<BWUIRichLabel>(part + "/Label_Equip_Part_Num_" + N(i));
    }
    m_cost = At<BWUIRichLabel>(kTree + "Panel_CombineQuip_NeedGold_Bg/Label_CombineEquip_NeedGold");
    m_drop = At<BWUIWidget>(kCombine + "Panel_Equip_Drop_TargetCopy");
    const std::string item = kDrop + "Panel_Equip_Part_Item/Color_Equip_Part_Item/";
    m_dropButton = At<BWUIButton>(item + "Equip_Btn_Item");
    m_dropFrame = At<BWUIWidget>(item + "ItemFrame");
    m_dropBackground = At<BWUIWidget>(item + "Equip_Part_Bg");
    m_dropGrid = At<BWUIGridView>(kDrop + "AllCopies");
    m_copyTip = At<BWUIRichLabel>(kDrop + "Label_Copy_Tip");
}

// Relies on FindCombineWidgets having filled the button arrays and on the wedge already having its
// owner; _BindWidgetEvents sees to the latter before it calls this.
void EquipController::BindCombineEvents()
{
    for (BWUIButton* button : m_entryButtons) {
        if (button) {
            m_wedge.AddEventHandler(button, EventType::Click, &EquipController::OnCascadeClicked);
        }
    }
    for (BWUIButton* button : m_partButtons) {
        if (button) {
            m_wedge.AddEventHandler(button, EventType::Click, &EquipController::OnPartClicked);
        }
    }
    // The tree and the drop panel each have their own return button; both share one handler, so
    // going back works the same in either.
    for (const std::string& path : { kTree + "Equip_Btn_Combine_Tree_Return", kDrop + "Btn_Return" }) {
        if (BWUIButton* button = At<BWUIButton>(path)) {
            m_wedge.AddEventHandler(button, EventType::Click, &EquipController::OnReturnClicked);
        }
    }
    if (BWUIButton* combine = At<BWUIButton>(kTree + "Equip_Btn_Combine_Tree_Combine")) {
        m_wedge.AddEventHandler(combine, EventType::Click, &EquipController::OnCombineClicked);
    }
}

// Does nothing while the combine panel is visible. The moves are relative, so a second run would
// push both panels further apart. HideCombineView keeps the panel visible until its slide ends,
// which means that a call during that slide is ignored too.
void EquipController::ShowCombineView()
{
    if (!m_detail || !m_combine || !m_tree || !m_drop || m_combine->isVisible()) {
        return;
    }
    // One step behind the detail panel, so that the combine panel comes out from under it.
    m_combine->setZOrder(m_detail->getZOrder() - 1);
    m_combine->setVisible(true);
    // Each panel moves by half its own width plus 5, in opposite directions: a detail panel 400
    // wide would go 205 to the left. HideCombineView uses the same distances with the signs
    // reversed; change them in both places, or the panels won't return to where they started.
    m_detail->runAction(ember::EMMoveBy::create(kCombineSlide, ember::EMCoord(-(m_detail->GetSize().width * 0.5f + 5.0f), 0)));
    m_combine->runAction(ember::EMMoveBy::create(kCombineSlide, ember::EMCoord(m_combine->GetSize().width * 0.5f + 5.0f, 0)));
    // The breadcrumb starts afresh at level 1 with the piece the window was opened for. Without a
    // goods id the panel still slides out but isn't filled.
    if (BundleGoods() != 0) {
        ShowCombineLevel(1, BundleGoods());
    }
}

void EquipController::HideCombineView()
{
    if (!m_detail || !m_tree || !m_combine) {
        return;
    }
    m_detail->runAction(ember::EMMoveBy::create(kCombineSlide, ember::EMCoord(m_detail->GetSize().width * 0.5f + 5.0f, 0)));
    // Hidden once its move has ended.
    m_combine->runAction(ember::EMSequence::createPair(
        ember::EMMoveBy::create(kCombineSlide, ember::EMCoord(-(m_combine->GetSize().width * 0.5f + 5.0f), 0)),
        ember::EMHide::create()));
}

// Level 1 is the piece itself, and each step into a part goes one level deeper. The breadcrumb
// buttons double as the memory of the path: each keeps its goods id in user int A and its level in
// user int B, and OnCascadeClicked, GoBack and OnCombineSuccess read them back. If a breadcrumb
// widget is missing, nothing changes, not even the current level and target.
void EquipController::ShowCombineLevel(int level, unsigned int goodsId)
{
    for (int i = 0; i < kEntries; ++i) {
        if (!m_entries[i] || !m_entryButtons[i] || !m_entryFrames[i] || !m_entryBackgrounds[i] || !m_markers[i]) {
            return;
        }
    }
    if (!m_smallArrows[0] || !m_smallArrows[1] || !m_combineName) {
        return;
    }
    // Set before the range check: for a level without an entry the breadcrumb stays as it was,
    // while the target and the main slot still change.
    m_combineLevel = level;
    m_combineTarget = goodsId;
    if (level >= 1 && level <= kEntries) {
        // At level 3, for example, entries 1 to 3 and both small arrows are shown, and only the
        // third entry has its marker.
        m_smallArrows[0]->setVisible(level >= 2);
        m_smallArrows[1]->setVisible(level >= 3);
        for (int i = 0; i < kEntries; ++i) {
            m_entries[i]->setVisible(i < level);
        }
        // The other markers can be left alone here, since they sit under entries that the loop
        // above has just hidden. Any deeper level sets all of them again.
        if (level == 1) {
            m_markers[0]->setVisible(true);
        } else {
            for (int i = 0; i < kEntries; ++i) {
                m_markers[i]->setVisible(i == level - 1);
            }
        }
        const int n = level - 1;
        // Only the entry of the current level is written. Those before it keep the goods of the
        // levels above, which is what makes going back possible.
        m_entryButtons[n]->SetUserIntA(static_cast<int>(goodsId));
        m_entryButtons[n]->SetUserIntB(level);
        SetGoodsLook(m_entryButtons[n], m_entryFrames[n], m_entryBackgrounds[n], goodsId);
        SetLabel(m_combineName, equip::GoodsName(goodsId));
    }
    FillMainSlot(goodsId);
}

// Chooses between the two lower panels: goods with a compound row get the recipe tree, all others
// the list of nodes that drop them.
void EquipController::FillMainSlot(unsigned int goodsId)
{
    if (!m_mainButton) {
        return;
    }
    // Checked for all slots up front because ShowRecipeTree uses these buttons and counts without
    // testing them.
    for (int i = 0; i < kParts; ++i) {
        if (!m_partButtons[i] || !m_partCounts[i]) {
            return;
        }
    }
    equip::SetGoodsPicture(m_mainButton, goodsId);
    EquipConfig* equips = equip::Table<EquipConfig>();
    if (equips && equips->GetEquipCompound(static_cast<int>(goodsId))) {
        ShowRecipeTree(goodsId);
    } else {
        ShowDropSources(goodsId);
    }
}

// Shows the cost and one slot for each part, with the owned and needed numbers. The slots are
// filled after LayOutTree has placed them; slots past the part count are hidden there and keep
// their old contents.
void EquipController::ShowRecipeTree(unsigned int goodsId)
{
    EquipConfig* equips = equip::Table<EquipConfig>();
    const EquipCompoundRow* recipe = equips ? equips->GetEquipCompound(static_cast<int>(goodsId)) : nullptr;
    if (!recipe || !m_cost) {
        return;
    }
    SetShown(m_main, true);
    SetShown(m_tree, true);
    SetShown(m_drop, false);
    SetLabel(m_cost, GameText(20500001, recipe->silver));
    const int items[kParts] = { recipe->item_1, recipe->item_2, recipe->item_3, recipe->item_4 };
    const int counts[kParts] = { recipe->num_1, recipe->num_2, recipe->num_3, recipe->num_4 };
    // The last pair with both set counts the parts; a gap before it shows as goods 0.
    int parts = 0;
    // Scans from the last slot and stops at the first complete pair. With slots 1 and 3 set and
    // slot 2 empty, parts becomes 3, not 2, so the third part isn't lost.
    for (int i = kParts; i >= 1 && parts == 0; --i) {
        if (items[i - 1] != 0 && counts[i - 1] != 0) {
            parts = i;
        }
    }
    // LayOutTree indexes its tables with the part count less one, so zero must not reach it.
    if (parts == 0) {
        return;
    }
    LayOutTree(parts);
    BackPackData* pack = DynamicData::GetInstance()->GetData<BackPackData>();
    for (int i = 0; i < parts; ++i) {
        const unsigned int part = static_cast<unsigned int>(items[i]);
        const int owned = pack ? static_cast<int>(pack->GetItemCount(part)) : 0;
        // OnPartClicked reads the goods id from here to open the part one level deeper.
        m_partButtons[i]->SetUserIntA(items[i]);
        SetGoodsLook(m_partButtons[i], m_partFrames[i], m_partBackgrounds[i], part);
        // Two 32-bit numbers take at most 11 characters each; with the slash and the terminator
        // that makes 24, which fits.
        char text[32];
        std::snprintf(text, sizeof(text), "%d/%d", owned, counts[i]);
        m_partCounts[i]->SetText(text);
        // Red while there are too few, green once there are enough: 1/3 is red, 3/3 and 5/3 are
        // green.
        m_partCounts[i]->SetFontColor(owned < counts[i] ? ember::emRgba8{ 255, 0, 0, 255 } : ember::emRgba8{ 0, 255, 0, 255 });
    }
}

// Needs a part count from 1 to 4, as it indexes the tables unchecked. A single part gets the plain
// arrow and no bars. Three parts use row 2: a horizontal bar 142 wide, three vertical bars and
// three parts at matching offsets.
void EquipController::LayOutTree(int parts)
{
    const int row = parts - 1;
    PlaceWidget(m_barTop, parts == 1 ? kHidden : Place{ true, 0, 4, 0, 0 }, 1);
    if (BWUIWidget* bar = m_barHorizontal[0]) {
        PlaceWidget(bar, parts == 1 ? kHidden : Place{ true, 0, 0, 0, 0 }, 2);
        if (parts > 1) {
            bar->SetSize(ember::EMExtent(kHorizontalWidths[row], 3));
        }
    }
    for (int i = 0; i < kParts; ++i) {
        PlaceWidget(m_barVertical[i], kVerticalBars[row][i], 1);
        if (m_barVertical[i] && kVerticalBars[row][i].shown) {
            m_barVertical[i]->SetSize(ember::EMExtent(3, 32));
        }
        PlaceWidget(m_parts[i], kPartPlaces[row][i], 1);
    }
    SetShown(m_treeArrow, parts == 1);
}

// Counterpart of ShowRecipeTree: the drop panel is shown, and the tree and main slot are hidden.
// The checks come first, so that a missing widget leaves the previous panel in place instead of
// switching halfway.
void EquipController::ShowDropSources(unsigned int goodsId)
{
    if (!m_drop || !m_tree || !m_dropButton || !m_dropFrame || !m_main) {
        return;
    }
    LoadDropNodes(goodsId);
    SetGoodsLook(m_dropButton, m_dropFrame, m_dropBackground, goodsId);
    m_tree->setVisible(false);
    m_main->setVisible(false);
    m_drop->setVisible(true);
}

// Also called by RefreshEquipInfo, which fills the list before the combine view is opened. Unknown
// goods leave the former list and target untouched.
void EquipController::LoadDropNodes(unsigned int goodsId)
{
    const GoodsRow* goods = equip::Goods(goodsId);
    if (!m_dropGrid || !goods) {
        return;
    }
    m_dropNodes.clear();
    m_dropTarget = goodsId;
    // Unused columns hold 0 and are skipped: 10003, 0, 20010 becomes a list of two nodes and so
    // two cells.
    for (unsigned int node : { goods->copyNode1, goods->copyNode2, goods->copyNode3 }) {
        if (node != 0) {
            m_dropNodes.push_back(node);
        }
    }
    // Has to come after the list is complete, because the grid takes its content from m_dropNodes
    // through GetCellCount and GetCell.
    m_dropGrid->ReloadData(false);
}

int EquipController::GetCellCount(BWUIGridView* grid, int)
{
    if (!grid || grid != m_dropGrid) {
        return 0;
    }
    // The tip for goods that no node drops is switched here, so it follows the list each time the
    // grid asks for its size.
    SetShown(m_copyTip, m_dropNodes.empty());
    return static_cast<int>(m_dropNodes.size());
}

// Fills a dequeued cell with the node at the index. When the index, the table or the node's row is
// missing, the cell is returned unfilled, since the grid still needs a widget to place.
BWUIWidget* EquipController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                     int indexInSection, bool isTitle)
{
    if (!grid || grid != m_dropGrid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    CopyConfig* copies = equip::Table<CopyConfig>();
    if (index < 0 || static_cast<size_t>(index) >= m_dropNodes.size() || !copies) {
        return cell;
    }
    // The id decides the table and the caption: 10203 is below 20000 and is read from the normal
    // nodes, and 102 % 10 + 1 makes it chapter 3.
    const unsigned int node = m_dropNodes[static_cast<size_t>(index)];
    const CopyNodeRow* record = node < kFirstEliteNode ? copies->GetCopyNode(node) : copies->GetEliteCopyNode(node);
    if (!record) {
        return cell;
    }
    equip::SetPicture(FindChildAs<BWUIWidget>(cell, "Icon_Copy"), record->tex);
    // A node id's hundreds digit is its chapter; ids below 100 count as chapter 0.
    SetLabel(FindChildAs<BWUIRichLabel>(cell, "Label_Chapter"), GameText(20500124, (node / 100) % 10 + 1));
    // A copy, so that the suffix added for elite nodes doesn't touch the config row.
    std::string name = record->name;
    if (node > kFirstEliteNode) {
        name += "<br />" + GameText(20500181);
    }
    SetLabel(FindChildAs<BWUIRichLabel>(cell, "Label_Chapter_Name"), name);
    if (BWUIWidget* button = FindChildAs<BWUIButton>(cell, "Btn_Copy_Item")) {
        m_wedge.AddEventHandler(button, EventType::Click, &EquipController::OnDropNodeClicked);
        // OnDropNodeClicked finds the node to open here.
        button->SetUserIntB(static_cast<int>(node));
    }
    return cell;
}

// Jumps straight to the tapped entry. From level 3 a tap on the first entry shows level 1 again,
// and ShowCombineLevel hides the two entries after it.
void EquipController::OnCascadeClicked(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (sender) {
        ShowCombineLevel(sender->GetUserIntB(), static_cast<unsigned int>(sender->GetUserIntA()));
    }
}

void EquipController::OnPartClicked(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    if (sender) {
        ShowCombineLevel(m_combineLevel + 1, static_cast<unsigned int>(sender->GetUserIntA()));
    }
}

// The level above sits at index level - 2, since levels count from 1: at level 3 that is index 1,
// the button holding the goods of level 2. At level 1 there is nothing above, so the whole view
// slides away.
void EquipController::GoBack()
{
    if (m_combineLevel == 1) {
        HideCombineView();
    } else if (m_combineLevel >= 2 && m_combineLevel <= 4 && m_entryButtons[m_combineLevel - 2]) {
        ShowCombineLevel(m_combineLevel - 1, static_cast<unsigned int>(m_entryButtons[m_combineLevel - 2]->GetUserIntA()));
    }
}

// Only sends the request. The view changes when the success notification reaches OnCombineSuccess,
// which relies on m_combineTarget still being set.
void EquipController::OnCombineClicked(ember::brightwork::BWUIEvent*)
{
    if (m_combineTarget != 0) {
        MessageProcesserManager::GetInstance()->GetProcesser<BackPackMessageProcesser>()->RequestCombine(m_combineTarget);
    }
}

// Opens the node's window if the player has got that far. Normal and elite nodes have separate
// progress, and ids are compared by size: with 10105 as the furthest node, 10105 opens and 10106
// only brings the toast.
void EquipController::OnDropNodeClicked(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    CopyInfoData* progress = DynamicData::GetInstance()->GetData<CopyInfoData>();
    if (!sender || !progress) {
        return;
    }
    const unsigned int node = static_cast<unsigned int>(sender->GetUserIntB());
    const bool elite = node >= kFirstEliteNode;
    unsigned int furthest = elite ? progress->GetLatestEliteNodeProgress().nodeId : progress->GetLatestNodeProgress().nodeId;
    // Without progress the limit would be 0 and even the first normal node would be refused. Elite
    // nodes have no such start, so they stay closed until there is elite progress.
    if (!elite && furthest == 0) {
        furthest = kFirstNormalNode;
    }
    if (node > furthest) {
        ShowToastById(20500126);
        return;
    }
    GameControllerManager* manager = GameControllerManager::GetInstance();
    manager->CloseControllerWithEffect("HeroStoneCopyWnd", ember::brightwork::kBWEffectScale);
    manager->CloseControllerWithEffect("HeroListWnd", ember::brightwork::kBWEffectScale);
    ember::brightwork::BWUIController* copy = manager->GetController("CopyWnd");
    // The bundle is created only when the window is really going to be opened; one that is already
    // active is left as it is.
    if (copy && !copy->IsActive()) {
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("copy_node_id", node);
        bundle->PutInt32("is_elite", elite ? 1 : 0);
        bundle->PutInt32("is_equip_material", 1);
        manager->OpenControllerWithEffect("CopyWnd", ember::brightwork::kBWEffectScale, bundle);
    }
}

// Runs as a delayed callback without arguments, so it reads the goods from the bundle again and
// checks them again. OnCombineSuccess schedules it only when the piece made is the bundle's own.
void EquipController::ShowMadeToast()
{
    const GoodsRow* goods = equip::Goods(BundleGoods());
    if (IsBundleValid() && goods) {
        ShowToast(GameText(20500182, goods->name.c_str()).c_str());
    }
}

// Either the window's own piece was made, and the view closes and the detail is refreshed, or it
// was a part, and the view goes up one level so that the parent's tree is drawn again with the new
// counts. Both ways end by announcing the changed equipment numbers.
void EquipController::OnCombineSuccess()
{
    const GoodsRow* goods = equip::Goods(m_combineTarget);
    if (!IsBundleValid() || !goods) {
        return;
    }
    if (m_combineTarget == BundleGoods()) {
        HideCombineView();
        RefreshEquipInfo(BundleGoods());
        // Told once the panels have slid into place: mid-slide the combine panel's name lies under it.
        if (m_detail) {
            // The delay uses the same constant as the slides in HideCombineView, so the two stay
            // in step when it is changed.
            m_detail->runAction(ember::EMSequence::createPair(
                ember::EMDelayTime::create(kCombineSlide),
                ember::EMCallFunc::create(this, static_cast<ember::CallFuncSelector>(&EquipController::ShowMadeToast))));
        }
        PostNotification("on_hero_equipment_num_changed", nullptr);
        return;
    }
    ShowToast(GameText(20500182, goods->name.c_str()).c_str());
    if (m_combineLevel < 2) {
        ShowCombineLevel(m_combineLevel, m_combineTarget);
    } else {
        // Same index as in GoBack: after making a part at level 3, the goods of level 2 are read
        // from index 1.
        const int parent = m_combineLevel - 2;
        const unsigned int goodsId =
            parent < kEntries && m_entryButtons[parent] ? static_cast<unsigned int>(m_entryButtons[parent]->GetUserIntA()) : 0;
        ShowCombineLevel(m_combineLevel - 1, goodsId);
    }
    PostNotification("on_hero_equipment_num_changed", nullptr);
}
