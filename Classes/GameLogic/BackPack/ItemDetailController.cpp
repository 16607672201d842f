/*
 * Gathers what the selected backpack item is good for into three lists, namely the compounds that
 * use it, the heroes whose classes wear it and the dungeon nodes recorded on its goods row, and
 * serves them to a grid as three sections. OnOpenBegin runs Fill to build the lists; OnOpened then
 * reloads the grid and sizes one background panel for each section that has entries. The grid
 * pulls its counts, titles and cells from those same lists, so they must not change without a
 * reload and a rebuild of the backgrounds. When all three are empty the item's description is
 * shown instead.
 */
#include "ItemDetailController.h"

#include <algorithm>
#include <cstdio>

#include "BWUIFrame.h"
#include "BWUIRichLabel.h"
#include "BWUIScrollView.h"
#include "BackPackData.h"
#include "CharacterData.h"
#include "CommonWidgetLookup.h"
#include "CopyConfig.h"
#include "DynamicData.h"
#include "EquipConfig.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"
#include "HeroConfig.h"
#include "LanguageConfig.h"

using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIPanel;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

const char* const kWindowName = "ItemDetailWnd";
const char* const kFramePath = "ItemDetailWnd/ItemDetailFrame/";
// Source ids from here on are elite dungeon nodes.
constexpr unsigned int kEliteNodeFirst = 20000;
// Both title tables are indexed by section, in the order of the lists Fill builds: 0 compounds, 1
// heroes, 2 dungeon nodes. A change of order has to be made in all of these and in the section
// tests of FillEntry.
const unsigned int kTitleTexts[ItemDetailController::kSectionCount] = { 20500009, 20500010, 20500011 };
const char* const kTitlePictures[ItemDetailController::kSectionCount] = { "ID_Font_Combine.png", "ID_Font_EquipHero.png",
                                                                          "ID_Font_GetWay.png" };

// Gives a widget from its path below the window's frame. Callers test the result before using it.
template <class T>
T* Part(const char* tail)
{
    return FindWidgetAs<T>((std::string(kFramePath) + tail).c_str());
}

// Colours 1 to 4 map to pictures 0 to 3, and anything else falls back to picture 3. Colour 2 gives
// comm_frame_obj_1.png; colour 0 becomes -1 and so gives comm_frame_obj_3.png, as does colour 9.
std::string ObjFrame(unsigned int colour)
{
    const int d = static_cast<int>(colour) - 1;
    char name[48];
    std::snprintf(name, sizeof(name), "comm_frame_obj_%d.png", d >= 0 && d <= 3 ? d : 3);
    return name;
}

// A goods frame on either render type: nine-sliced with its insets, or a single picture.
void SetFramePicture(BWUIWidget* frame, const std::string& file)
{
    if (frame->GetRenderType() == ember::brightwork::kBWRenderNineSprite) {
        frame->SetNineSprite(file.c_str(), ember::EMBounds(30, 30, 2, 2));
    } else {
        frame->SetSingleSpriteImage(file.c_str());
    }
}

} // namespace

ItemDetailController::ItemDetailController(const char* layoutFile, const char* windowId,
                                           ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
}

// The background panels carry a reference of their own from BuildSectionBackgrounds, and
// _OnDestroy does not drop it, so it is given back here.
ItemDetailController::~ItemDetailController()
{
    ClearSectionBackgrounds();
}

void ItemDetailController::_FindWidgets()
{
    m_grid = Part<BWUIGridView>("ItemGrid");
    m_icon = Part<BWUIWidget>("Item_Panel/Item_Tex");
    m_frame = Part<BWUIWidget>("Item_Panel/Item_Frame");
    m_iconBg = Part<BWUIWidget>("Item_Panel/Img_Tex_Bkg");
    m_name = Part<BWUIRichLabel>("Item_Name_Bg/Label_ItemName");
    m_desc = Part<BWUIRichLabel>("Label_Obj_Desc");
    m_title = Part<BWUIWidget>("Panel_Window_Title");
}

void ItemDetailController::_BindWidgetEvents()
{
    m_wedge.SetOwner(this);
    if (BWUIWidget* close = Part<BWUIWidget>("BtnClose")) {
        m_wedge.AddEventHandler(close, EventType::Click, &ItemDetailController::OnClose);
    }
}

void ItemDetailController::_OnInit()
{
    // From here on the grid asks this object for its cells, through GetCellCount, HasSectionTitle
    // and GetCell.
    if (m_grid) {
        m_grid->SetDataSource(this);
    }
}

void ItemDetailController::OnOpenBegin()
{
    BackPackData* pack = DynamicData::GetInstance()->GetData<BackPackData>();
    const uint64_t selected = pack ? pack->GetSelectedItem() : 0;
    // An id of 0 means that nothing is selected. The lists are filled at this point so that they
    // are ready when OnOpened reloads the grid.
    if (selected != 0) {
        Fill(selected);
    }
}

void ItemDetailController::OnOpened()
{
    if (!m_grid) {
        return;
    }
    // The backgrounds are measured from the grid's sizes once it has been laid out from its start.
    m_grid->ReloadDataDelayed(false, 0.0f);
    BuildSectionBackgrounds();
}

void ItemDetailController::_OnDestroy()
{
    m_wedge.RemoveAllEventHandlers();
}

void ItemDetailController::OnClose(ember::brightwork::BWUIEvent*)
{
    GameControllerManager::GetInstance()->CloseControllerWithEffect(kWindowName, ember::brightwork::kBWEffectScale);
}

void ItemDetailController::Fill(uint64_t itemId)
{
    // The lists are emptied before the early returns below, so a failed lookup leaves empty
    // sections rather than the entries of the previous item.
    for (std::vector<ItemDetailEntry>& list : m_lists) {
        list.clear();
    }
    BackPackData* pack = DynamicData::GetInstance()->GetData<BackPackData>();
    EquipConfig* equip = GameConfig::GetInstance()->GetConfig<EquipConfig>();
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    if (!pack || !equip || !goods || !DynamicData::GetInstance()->GetData<CharacterData>()) {
        return;
    }
    const BackPackItem* item = pack->GetItem(itemId);
    const GoodsRow* row = item ? goods->GetGoods(item->goodsId) : nullptr;
    if (!row || !m_desc) {
        return;
    }
    const unsigned int g = item->goodsId;

    // The description stays hidden while it is measured; the last line of this method decides
    // whether it is shown.
    m_desc->SetVisible(false);
    // The text is first laid out at a width of 480 with the height left at 0, then the label is
    // fixed to the content size this produced. The text must be set between the two calls, or the
    // size read back belongs to the old text.
    m_desc->SetDimensions(ember::EMExtent(480, 0), ember::EMExtent(480, 0));
    m_desc->SetText(row->dscp.c_str());
    const ember::EMExtent size = m_desc->getContentSize();
    m_desc->SetDimensions(size, size);
    m_desc->SetAlign(2, 2);
    m_desc->SetOffset(0, 0, 0, 0);

    // The header is drawn only when all four widgets exist; the lists below are built either way.
    if (m_icon && m_frame && m_iconBg && m_name) {
        const ember::EMExtent iconSize = m_icon->GetSize();
        m_icon->SetSingleSpriteImage(row->tex.c_str());
        m_icon->SetSize(iconSize);
        SetFramePicture(m_frame, ObjFrame(row->color));
        m_name->SetText(row->name.c_str());
        // Both are shown again first, because an earlier fill with goods of type 3 may have hidden
        // them.
        m_frame->SetVisible(true);
        m_iconBg->SetVisible(true);
        if (row->type == 3) {
            m_frame->SetVisible(false);
            m_iconBg->SetVisible(false);
        }
    }

    for (const EquipCompoundRow& compound : equip->GetEquipCompoundList()) {
        const int items[4] = { compound.item_1, compound.item_2, compound.item_3, compound.item_4 };
        const int nums[4] = { compound.num_1, compound.num_2, compound.num_3, compound.num_4 };
        // One flag covers all four slots, so a compound that names the item twice is still listed
        // once. A slot counts only when its number is above zero as well: item 501 with a count of
        // 0 does not make the compound a user of 501.
        bool uses = false;
        for (int k = 0; k < 4; ++k) {
            uses = uses || (items[k] > 0 && static_cast<unsigned int>(items[k]) == g && nums[k] > 0);
        }
        if (!uses) {
            continue;
        }
        // The compound's id is also the goods id of what it produces. Picture and colour come from
        // that goods row, while the text is the compound's own name.
        const GoodsRow* product = goods->GetGoods(static_cast<unsigned int>(compound.id));
        if (!product) {
            break;
        }
        ItemDetailEntry entry;
        entry.picture = product->tex;
        entry.text = compound.name;
        entry.framePicture = ObjFrame(product->color);
        entry.colour = product->color;
        m_lists[0].push_back(entry);
    }

    if (HeroConfig* heroes = GameConfig::GetInstance()->GetConfig<HeroConfig>()) {
        for (const auto& hero : heroes->GetHeroClassMap()) {
            // A hero whose classes all name the piece is listed once, by the lowest of them: the
            // player reads who wears it, and the classes of one colour would read as the same name.
            for (const auto& cls : hero.second) {
                const HeroClassRow& c = cls.second;
                const unsigned int slots[6] = { c.item_1, c.item_2, c.item_3, c.item_4, c.item_5, c.item_6 };
                // std::find returns the end pointer when none of the six slots holds the item, and
                // such a class is passed over.
                if (std::find(slots, slots + 6, g) == slots + 6) {
                    continue;
                }
                const HeroRow* heroRow = heroes->GetHero(hero.first);
                ItemDetailEntry entry;
                // A hero without a row still gets an entry, with an empty picture and name, so the
                // section's count includes it.
                entry.picture = heroRow ? heroRow->avatar : std::string();
                entry.text = heroRow ? CharacterData::GetHeroNameWithClass(hero.first, c.hero_class) : std::string();
                entry.secondPicture = CharacterData::GetHeroClassBackgroundFile(hero.first, c.hero_class);
                entry.framePicture = CharacterData::GetHeroClassFrameFile(hero.first, c.hero_class);
                entry.key = c.hero_class;
                entry.colour = static_cast<unsigned int>(c.colour);
                entry.grade = c.grade;
                m_lists[1].push_back(entry);
                break;
            }
        }
    }

    // A node id of 0 marks an unused field. With nodes 305, 0 and 20012 the list gets two entries,
    // which carry only the key; FillEntry looks up picture and name when the cell is drawn.
    for (unsigned int node : { row->copyNode1, row->copyNode2, row->copyNode3 }) {
        if (node != 0) {
            ItemDetailEntry entry;
            entry.key = node;
            m_lists[2].push_back(entry);
        }
    }
    m_desc->SetVisible(m_lists[0].empty() && m_lists[1].empty() && m_lists[2].empty());
}

// Gives null for a section outside the three lists, which the callers turn into no cells, no title
// or nothing drawn. The pointer refers to the member list, so its contents change with the next
// Fill.
const std::vector<ItemDetailEntry>* ItemDetailController::List(int section) const
{
    return section >= 0 && section < kSectionCount ? &m_lists[section] : nullptr;
}

int ItemDetailController::GetCellCount(BWUIGridView* grid, int section)
{
    const std::vector<ItemDetailEntry>* list = grid == m_grid ? List(section) : nullptr;
    return list ? static_cast<int>(list->size()) : 0;
}

// An empty section gets no title. BuildSectionBackgrounds skips the same sections, which keeps the
// panels level with the rows.
bool ItemDetailController::HasSectionTitle(BWUIGridView* grid, int section)
{
    const std::vector<ItemDetailEntry>* list = grid == m_grid ? List(section) : nullptr;
    return list && !list->empty();
}

// Each cell holds both a title part and an entry part, and one of them is shown. Since a dequeued
// cell may have served the other role before, both visibilities are set on every call.
BWUIWidget* ItemDetailController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                          int indexInSection, bool isTitle)
{
    if (!grid || grid != m_grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    BWUIWidget* content = FindChildAs<BWUIWidget>(cell, "CellContent");
    BWUIWidget* title = FindChildAs<BWUIWidget>(cell, "TitleContent");
    if (!content || !title) {
        return cell;
    }
    title->SetVisible(isTitle);
    content->SetVisible(!isTitle);
    if (isTitle) {
        FillTitle(title, section);
    } else {
        // The index within the section is passed on, not the running index, because FillEntry uses
        // it directly in that section's list.
        FillEntry(content, section, indexInSection);
    }
    return cell;
}

void ItemDetailController::FillTitle(BWUIWidget* content, int section)
{
    BWUIRichLabel* label = FindChildAs<BWUIRichLabel>(content, "Label_Title");
    BWUIWidget* picture = FindChildAs<BWUIWidget>(content, "HC_Title");
    if (!label || !picture || section < 0 || section >= kSectionCount) {
        return;
    }
    LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
    label->SetText(language ? language->GetFormatString(kTitleTexts[section]).c_str() : "");
    // The text is set but kept hidden; the heading the player sees is the picture.
    label->SetVisible(false);
    picture->SetSingleSpriteImage(kTitlePictures[section]);
    // The title pictures may differ in size, so the widget takes the size of its picture and its
    // offsets are then set to zero.
    picture->SetAutoSize(true);
    picture->SetOffset(0, 0, 0, 0);
}

// Section 1 uses the hero half of the cell and the others use the item half. Each branch shows its
// half and hides the other, because a reused cell may still show what an earlier entry left there.
void ItemDetailController::FillEntry(BWUIWidget* content, int section, int index)
{
    const std::vector<ItemDetailEntry>* list = List(section);
    BWUIWidget* heroCell = FindChildAs<BWUIWidget>(content, "HeroCell");
    BWUIWidget* itemCell = FindChildAs<BWUIWidget>(content, "ItemCell");
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size() || !heroCell || !itemCell) {
        return;
    }
    const ItemDetailEntry& entry = (*list)[static_cast<size_t>(index)];
    if (section == 1) {
        BWUIWidget* avatar = FindChildAs<BWUIWidget>(heroCell, "HC_Avatar");
        BWUIRichLabel* name = FindChildAs<BWUIRichLabel>(heroCell, "HC_Name");
        BWUIWidget* avatarBg = FindChildAs<BWUIWidget>(heroCell, "HC_Avatar_Bg");
        BWUIWidget* classFrame = FindChildAs<BWUIWidget>(heroCell, "ClassLevelPanel");
        if (!avatar || !name || !avatarBg || !classFrame) {
            return;
        }
        heroCell->SetVisible(true);
        itemCell->SetVisible(false);
        avatar->SetSingleSpriteImage(entry.picture.c_str());
        name->SetText(entry.text.c_str());
        avatarBg->SetSingleSpriteImage(entry.secondPicture.c_str());
        SetFramePicture(classFrame, entry.framePicture);
        return;
    }
    BWUIWidget* frame = FindChildAs<BWUIWidget>(itemCell, "IC_Frame");
    BWUIWidget* texture = FindChildAs<BWUIWidget>(itemCell, "IC_Texture");
    BWUIRichLabel* label = FindChildAs<BWUIRichLabel>(itemCell, "IC_Label_Item");
    if (!frame || !texture || !label) {
        return;
    }
    heroCell->SetVisible(false);
    itemCell->SetVisible(true);
    if (section == 0) {
        // Shown explicitly, as the same cell may last have served a dungeon node, which hides the
        // frame.
        frame->SetVisible(true);
        texture->SetSingleSpriteImage(entry.picture.c_str());
        label->SetText(entry.text.c_str());
        SetFramePicture(frame, entry.framePicture);
        return;
    }
    frame->SetVisible(false);
    CopyConfig* copies = GameConfig::GetInstance()->GetConfig<CopyConfig>();
    const CopyNodeRow* node = nullptr;
    if (copies) {
        // The key alone picks the table: 19999 is looked up among the ordinary nodes, 20000 and
        // above among the elite ones.
        node = entry.key < kEliteNodeFirst ? copies->GetCopyNode(entry.key) : copies->GetEliteCopyNode(entry.key);
    }
    if (!node) {
        return;
    }
    texture->SetSingleSpriteImage(node->tex.c_str());
    std::string text = node->name;
    // Node 20000 itself is looked up among the elite nodes but carries no elite line.
    if (entry.key > kEliteNodeFirst) {
        LanguageConfig* language = GameConfig::GetInstance()->GetConfig<LanguageConfig>();
        // The break tag puts the elite wording on a second line under the node's name.
        text += "<br/>" + (language ? language->GetFormatString(kEliteText) : std::string());
    }
    label->SetText(text.c_str());
}

void ItemDetailController::ClearSectionBackgrounds()
{
    // Removing a panel drops the container's hold on it. The reference taken in
    // BuildSectionBackgrounds keeps the pointer valid until the release that follows, so the two
    // calls must stay in this order.
    for (BWUIWidget* background : m_backgrounds) {
        background->removeFromParentAndCleanup(true);
        background->release();
    }
    m_backgrounds.clear();
}

// Stacks one panel per non-empty section, repeating the grid's own layout arithmetic so that each
// panel covers its title and rows. Old panels go first, so a second call does not pile up
// duplicates. It needs the lists from Fill and the grid's current sizes.
void ItemDetailController::BuildSectionBackgrounds()
{
    ClearSectionBackgrounds();
    ember::brightwork::BWUIScrollViewContainer* container = m_grid ? m_grid->GetContainer() : nullptr;
    if (!container) {
        return;
    }
    const unsigned int cellHeight = static_cast<unsigned int>(m_grid->GetVerticalGridSize().height);
    const unsigned int titleHeight = static_cast<unsigned int>(m_grid->GetVerticalTitleHeight());
    const unsigned int rowSpace = static_cast<unsigned int>(m_grid->GetRowSpace());
    unsigned int top = 0;
    for (const std::vector<ItemDetailEntry>& list : m_lists) {
        if (list.empty()) {
            continue;
        }
        // Entries stand two to a row, and adding one rounds an odd count up: 5 entries make 3
        // rows. The height is then one title, 3 cells and 4 gaps, since there is a gap above and
        // below the rows as well as between them.
        const unsigned int rows = static_cast<unsigned int>((list.size() + 1) / 2);
        const unsigned int height = titleHeight + rows * cellHeight + (rows + 1) * rowSpace;
        BWUIPanel* panel = BWUIPanel::create();
        // The panel is only a backdrop and must not take touches meant for the cells.
        panel->SetAcceptEvent(false);
        panel->SetRenderType(ember::brightwork::kBWRenderNineSprite);
        panel->SetNineSprite("ID_Frame_Bg1.png", ember::EMBounds(260, 70, 1, 1));
        container->AddWidget(panel, -100);
        panel->SetSize(ember::EMExtent(520, static_cast<float>(height)));
        panel->SetPositionType(ember::brightwork::kBWPositionRelative);
        panel->SetAlign(2, 1);
        panel->SetOffsetTop(static_cast<float>(top));
        // This reference belongs to m_backgrounds and is matched by the release in
        // ClearSectionBackgrounds; it keeps the stored pointer valid even if the container drops
        // the panel first.
        panel->retain();
        m_backgrounds.push_back(panel);
        // The next panel starts where this one ends. With heights of 300 and 200 the tops are 0,
        // 300 and 500; a skipped section adds nothing.
        top += height;
    }
}
