// The working half of the enchanting screen: the material grid and the selection taken from it, the
// rules of stars, experience and cost, the progress panel with its animated bar, and the enchant
// request (7005) with its reply.
#include <cstdio>

#include "BWUIButton.h"
#include "BWUIGridView.h"
#include "BWUIProgressView.h"
#include "BWUIRichLabel.h"
#include "BackPackData.h"
#include "ByteBuffer.h"
#include "CharacterData.h"
#include "CharacterMessageProcesser.h"
#include "CommonWidgetLookup.h"
#include "DynamicData.h"
#include "EquipEnchantConfig.h"
#include "EquipEnchantController.h"
#include "EquipWidgets.h"
#include "GameHelper.h"
#include "GoodsConfig.h"
#include "MessageProcesserManager.h"
#include "Network.h"

using ember::brightwork::BWUIGridView;
using ember::brightwork::BWUIWidget;
using equip::SetLabel;
using equip::SetShown;
namespace EventType = ember::brightwork::BWUIEventType;

namespace {

EquipEnchantConfig* Enchants()
{
    return equip::Table<EquipEnchantConfig>();
}

// Without the table the highest star is 0, so NextEnchantStar answers 0 and PredictEnchantStar
// leaves the star as it is.
unsigned int MaxStar(unsigned int colour)
{
    EquipEnchantConfig* enchants = Enchants();
    return enchants ? enchants->GetMaxEnchantStar(colour) : 0;
}

const EnchantStarRow* StarRow(unsigned int colour, unsigned int star)
{
    EquipEnchantConfig* enchants = Enchants();
    return enchants ? enchants->GetEnchantStar(colour, star) : nullptr;
}

// A missing row reads as 0 experience, the same as a row that holds 0, so PredictEnchantStar and
// PredictEnchantExp test StarRow before they rely on the first figure.
int64_t Exp(unsigned int colour, unsigned int star)
{
    const EnchantStarRow* row = StarRow(colour, star);
    return row ? static_cast<int64_t>(row->exp) : 0;
}

CharacterData* Characters()
{
    return DynamicData::GetInstance()->GetData<CharacterData>();
}

BackPackData* Pack()
{
    return DynamicData::GetInstance()->GetData<BackPackData>();
}

// The result points into the pack data and is not a copy, so the grid methods fetch it again on
// each call instead of keeping it.
const BackPackData::ItemList* Materials()
{
    BackPackData* pack = Pack();
    return pack ? &pack->GetEnchantItems() : nullptr;
}

} // namespace

// Unknown goods count as colour 0, and a colour above 4 uses the star rows of colour 4: a piece of
// colour 6 is enchanted as 4.
unsigned int EquipEnchantController::EntryColour(const HeroEquipEntry& entry)
{
    const GoodsRow* goods = equip::Goods(entry.goodsId);
    const unsigned int colour = goods ? goods->color : 0;
    return colour > 4 ? 4 : colour;
}

// The step stops at the highest star: with a maximum of 5, star 3 gives 4, and both 4 and 5 give
// 5.
unsigned int EquipEnchantController::NextEnchantStar(unsigned int colour, unsigned int star)
{
    const unsigned int max = MaxStar(colour);
    return star + 1 < max ? star + 1 : max;
}

// Spends the added experience star by star. The stored experience counts toward the next star
// only, so it lowers the first price and is 0 afterwards. With 30 stored, prices of 100 and 200
// and 80 added, the first star takes 70, the remaining 10 do not pay for the second, and the
// result is one star up. An exact 70 already reaches the star.
unsigned int EquipEnchantController::PredictEnchantStar(unsigned int colour, unsigned int star, int64_t exp,
                                                        int64_t added)
{
    while (added > 0 && star < MaxStar(colour)) {
        const unsigned int next = NextEnchantStar(colour, star);
        if (!StarRow(colour, next) || added < Exp(colour, next) - exp) {
            break;
        }
        added -= Exp(colour, next) - exp;
        star = next;
        exp = 0;
    }
    return star;
}

// Walks the same steps as PredictEnchantStar but returns what is left inside the star being
// filled. With 30 stored, prices of 100 and 200 and 80 added, 70 complete the first star and the
// answer is 10, to be read against 200. Both must split the experience alike, or the level names
// and the figures on the panel would disagree.
unsigned int EquipEnchantController::PredictEnchantExp(const HeroEquipEntry& entry, int64_t added)
{
    const unsigned int colour = EntryColour(entry);
    const unsigned int max = MaxStar(colour);
    int64_t exp = entry.enchantExp;
    unsigned int star = NextEnchantStar(colour, entry.enchantStar);
    // With no row for the next star there is nothing to fill, so the stored experience comes back
    // and the added part is ignored.
    if (!StarRow(colour, star)) {
        return static_cast<unsigned int>(exp);
    }
    while (star <= max) {
        const int64_t need = Exp(colour, star);
        if (added < need - exp) {
            return static_cast<unsigned int>(added + exp);
        }
        added -= need - exp;
        exp = 0;
        ++star;
    }
    // Past the highest star: a full bar.
    return static_cast<unsigned int>(Exp(colour, max));
}

// With 0 added this asks whether the saved star is already the highest; with the selected
// experience it asks whether the selection would reach it.
bool EquipEnchantController::IsEnchantMaxReached(const HeroEquipEntry& entry, int64_t added)
{
    const unsigned int colour = EntryColour(entry);
    return PredictEnchantStar(colour, entry.enchantStar, entry.enchantExp, added) == MaxStar(colour);
}

// Each point is charged at the silver rate of the star it goes into, so one selection may be
// billed at several rates. With 30 stored, 80 added, a first star of 100 at 2 silver and a second
// of 200 at 3, the cost is 70 * 2 + 10 * 3 = 170.
uint64_t EquipEnchantController::ComputeEnchantCost(unsigned int colour, unsigned int star, int64_t exp, int64_t added)
{
    uint64_t cost = 0;
    // Star by star; experience beyond the highest star costs nothing.
    while (added > 0 && star != MaxStar(colour)) {
        const unsigned int next = NextEnchantStar(colour, star);
        const EnchantStarRow* row = StarRow(colour, next);
        if (!row) {
            break;
        }
        const int64_t rest = static_cast<int64_t>(row->exp) - exp;
        if (added < rest) {
            return cost + static_cast<uint64_t>(added) * row->silver;
        }
        // Stored experience above the row's figure makes rest negative. The clamp keeps that from
        // turning into a huge unsigned cost, while the subtraction below carries the surplus on to
        // the next star.
        cost += static_cast<uint64_t>(rest > 0 ? rest : 0) * row->silver;
        added -= rest;
        star = next;
        exp = 0;
    }
    return cost;
}

int EquipEnchantController::GetSelectionCount(uint64_t itemId) const
{
    const auto at = m_selection.find(itemId);
    return at == m_selection.end() ? 0 : at->second;
}

std::string EquipEnchantController::CountText(uint64_t itemId, unsigned int owned)
{
    // Indexing the map inserts a count of 0 for an item not picked yet, so m_selection also holds
    // items that are not selected. Code that walks it has to test for a count above 0, as
    // SendEnchantRequest does.
    const int selected = m_selection[itemId];
    return selected != 0 ? GameText(20500006, static_cast<unsigned int>(selected), owned) : GameText(20500007, owned);
}

int EquipEnchantController::GetCellCount(BWUIGridView* grid, int)
{
    const BackPackData::ItemList* list = Materials();
    return grid && grid == m_grid && list ? static_cast<int>(list->size()) : 0;
}

BWUIWidget* EquipEnchantController::GetCell(BWUIGridView* grid, int row, int column, int section, int index,
                                            int indexInSection, bool isTitle)
{
    if (!grid || grid != m_grid) {
        return nullptr;
    }
    BWUIWidget* cell = grid->DequeueCell(row, column, section, index, indexInSection, isTitle);
    const BackPackData::ItemList* list = Materials();
    auto* add = FindChildAs<ember::brightwork::BWUIButton>(cell, "Btn_Package_Cell");
    auto* remove = FindChildAs<ember::brightwork::BWUIButton>(cell, "Btn_Package_Num_Descrase");
    auto* count = FindChildAs<ember::brightwork::BWUIRichLabel>(cell, "Label_Num");
    // A cell that lacks one of its parts, or an index outside the list, still returns the dequeued
    // cell, only unfilled.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size() || !add || !remove || !count) {
        return cell;
    }
    const BackPackItem& item = (*list)[static_cast<size_t>(index)];
    if (const GoodsRow* goods = equip::Goods(item.goodsId)) {
        equip::SetPicture(add, goods->tex);
    }
    // Both buttons carry the goods id and the item id, since the click handlers know the material
    // only through the sender. The signed cast keeps the bits of the item id, and the handlers
    // cast it back.
    for (BWUIWidget* button : { static_cast<BWUIWidget*>(add), static_cast<BWUIWidget*>(remove) }) {
        button->SetUserIntB(static_cast<int>(item.goodsId));
        button->SetUserInt64B(static_cast<int64_t>(item.itemId));
    }
    m_wedge.AddEventHandler(add, EventType::Click, &EquipEnchantController::OnAddMaterial);
    m_wedge.AddEventHandler(remove, EventType::Click, &EquipEnchantController::OnRemoveMaterial);
    remove->setVisible(m_selection[item.itemId] != 0);
    count->SetText(CountText(item.itemId, item.count).c_str());
    equip::SetQualityFrame(FindChildAs<BWUIWidget>(cell, "Cell_Frame"), item.goodsId);
    return cell;
}

// The sum and the counts are dropped together, because m_selectedExp must stay the total of the
// counts times each material's experience. Both go before the reload, as GetCell draws from
// m_selection. The animated and pending experience are left to the caller.
void EquipEnchantController::ClearSelection()
{
    m_selectedExp = 0;
    m_selection.clear();
    if (m_grid) {
        m_grid->ReloadData(false);
        m_grid->ScrollToStart(false);
    }
}

void EquipEnchantController::ShowEnchantCost(const HeroEquipEntry& entry)
{
    const GoodsRow* goods = equip::Goods(entry.goodsId);
    // The raw colour is tested here; below 2 the cost label keeps its text.
    if (!goods || goods->color < 2 || !m_cost) {
        return;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%u",
                  static_cast<unsigned int>(
                      ComputeEnchantCost(EntryColour(entry), entry.enchantStar, entry.enchantExp, m_selectedExp)));
    m_cost->SetText(text);
}

// Redraws the panel for the entry from three sums: m_selectedExp is what is chosen, m_animatedExp
// is what the bar has already been sent, and m_pendingExp is the latest change. Callers update the
// selected and pending sums first.
void EquipEnchantController::UpdateEnchantProgress(const HeroEquipEntry& entry)
{
    EquipEnchantConfig* enchants = Enchants();
    const GoodsRow* goods = equip::Goods(entry.goodsId);
    if (!enchants || !equip::Table<GoodsConfig>() || !goods) {
        return;
    }
    if (goods->color <= 1) {
        ClearSelection();
        return;
    }
    const HeroEquipEntry* selected = GetSelectedEntry();
    // A different piece starts from nothing: materials chosen for the former one must not count
    // toward it, nor may its bar start from the old animation.
    if (!selected || selected->heroId != entry.heroId || selected->position != entry.position) {
        ClearSelection();
        m_animatedExp = 0;
        m_pendingExp = 0;
        Select(entry);
    }
    const unsigned int colour = EntryColour(entry);
    const unsigned int max = MaxStar(colour);
    const unsigned int star = entry.enchantStar;
    const int64_t exp = entry.enchantExp;
    // Read only after the possible ClearSelection above, so a newly selected piece is predicted
    // with 0 added.
    const int x = m_selectedExp;
    const unsigned int predicted = PredictEnchantStar(colour, star, exp, x);
    if (!m_progressPanel || !m_bar || !m_levelCurrent || !m_levelNext) {
        return;
    }
    m_progressPanel->setVisible(true);
    m_levelCurrent->SetText(CharacterData::GetEnchantLevelName(predicted).c_str());
    m_levelNext->SetText(CharacterData::GetEnchantLevelName(predicted + 1 < max ? predicted + 1 : max).c_str());
    SetLabel(m_materialExp, GameText(20500006, PredictEnchantExp(entry, x),
                                 static_cast<unsigned int>(Exp(colour, NextEnchantStar(colour, predicted)))));
    if (m_progress) {
        // The animation starts where the previous one was sent to and runs by the pending amount,
        // which is then folded into m_animatedExp. With 30 stored of 100 and a first material of
        // 80, it starts at 30 and runs 80; the next call starts one star higher at 10. Clearing
        // the pending amount keeps a later redraw from playing it twice.
        const int y = m_animatedExp;
        const unsigned int shownStar = PredictEnchantStar(colour, star, exp, y) + 1;
        m_levelTable.clear();
        for (const auto& level : enchants->GetEnchantStars(colour)) {
            m_levelTable[static_cast<int>(level.first)] = static_cast<int>(level.second);
        }
        m_progress->SetProgress(shownStar < max + 1 ? shownStar : max + 1, static_cast<int>(PredictEnchantExp(entry, y)),
                                m_pendingExp, m_levelTable, 1.0f);
        m_progress->Start();
        m_animatedExp += m_pendingExp;
        m_pendingExp = 0;
    }
    // Reaching the highest star replaces the figures set above. A selection that gets there still
    // shows its silver cost; a piece already there shows the same text in place of a cost. Below
    // the highest star with something selected, the cost label is left to the caller's
    // ShowEnchantCost.
    if (IsEnchantMaxReached(entry, x)) {
        m_bar->SetPercentage(100.0f, true);
        SetLabel(m_materialExp, GameText(20500024));
        if (x > 0) {
            ShowEnchantCost(entry);
        } else {
            SetLabel(m_cost, GameText(20500024));
        }
    } else if (x == 0) {
        SetLabel(m_cost, GameText(20500034));
    }
    m_levelCurrent->setVisible(entry.enchantStar != 0);
    // The next star is 0 only when the highest star of this colour is 0, so there is no level to
    // name.
    m_levelNext->setVisible(NextEnchantStar(colour, predicted) != 0);
}

void EquipEnchantController::OnAddMaterial(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    const HeroEquipEntry* selected = GetSelectedEntry();
    if (!sender || !selected) {
        return;
    }
    // A copy, so the steps below do not hang on a pointer into the player data.
    const HeroEquipEntry entry = *selected;
    // The test comes before the material is added, so the one that reaches the highest star is
    // accepted, even if it overshoots, and the one after it is refused.
    if (IsEnchantMaxReached(entry, m_selectedExp)) {
        SetLabel(m_materialExp, GameText(20500024));
        equip::ShowRedToast(GameText(20500024));
        return;
    }
    const GoodsRow* goods = equip::Goods(static_cast<unsigned int>(sender->GetUserIntB()));
    BackPackData* pack = Pack();
    const uint64_t itemId = static_cast<uint64_t>(sender->GetUserInt64B());
    const BackPackItem* item = pack ? pack->GetItem(itemId) : nullptr;
    if (!goods || !item) {
        return;
    }
    BWUIWidget* cell = sender->GetParentWidget();
    int& count = m_selection[itemId];
    // The whole stack is already chosen. With 3 owned, the third tap dims the cell at the end of
    // this method and a fourth stops here.
    if (count == static_cast<int>(item->count)) {
        equip::ShowRedToast(GameText(20500025));
        equip::Tint(cell, 180);
        return;
    }
    equip::Tint(cell, 255);
    ++count;
    SetShown(FindChildAs<BWUIWidget>(cell, "Btn_Package_Num_Descrase"), true);
    m_selectedExp += static_cast<int>(goods->magicExp);
    // Assigned, not added up: the bar is to move by this material alone, earlier ones being in
    // m_animatedExp already.
    m_pendingExp = static_cast<int>(goods->magicExp);
    // UpdateEnchantProgress may clear the selection, which would leave the count reference
    // dangling. The owned number is therefore copied first, and the count is looked up again
    // afterwards.
    const unsigned int owned = item->count;
    UpdateEnchantProgress(entry);
    SetLabel(FindChildAs<ember::brightwork::BWUIRichLabel>(cell, "Label_Num"), CountText(itemId, owned));
    ShowEnchantCost(entry);
    if (m_selection[itemId] == static_cast<int>(owned)) {
        equip::ShowRedToast(GameText(20500025));
        equip::Tint(cell, 180);
    }
}

void EquipEnchantController::OnRemoveMaterial(ember::brightwork::BWUIEvent* event)
{
    BWUIWidget* sender = event ? event->GetSender() : nullptr;
    const HeroEquipEntry* selected = GetSelectedEntry();
    BackPackData* pack = Pack();
    if (!sender || !selected || !pack) {
        return;
    }
    const HeroEquipEntry entry = *selected;
    const GoodsRow* goods = equip::Goods(static_cast<unsigned int>(sender->GetUserIntB()));
    const uint64_t itemId = static_cast<uint64_t>(sender->GetUserInt64B());
    const BackPackItem* item = pack->GetItem(itemId);
    if (!goods || !item || item->count == 0) {
        return;
    }
    if (m_selectedExp < 1) {
        m_selectedExp = 0;
        return;
    }
    int& count = m_selection[itemId];
    // Nothing of this item is chosen, so the button is hidden and the sums stay untouched.
    if (count < 1) {
        sender->setVisible(false);
        return;
    }
    --count;
    if (count == 0) {
        sender->setVisible(false);
    }
    m_selectedExp -= static_cast<int>(goods->magicExp);
    // A negative amount makes the bar run back by what this material gave.
    m_pendingExp = -static_cast<int>(goods->magicExp);
    BWUIWidget* cell = sender->GetParentWidget();
    equip::Tint(cell, 255);
    SetLabel(FindChildAs<ember::brightwork::BWUIRichLabel>(cell, "Label_Num"), CountText(itemId, item->count));
    UpdateEnchantProgress(entry);
    // At 0 the progress update has already put a text in the cost label, which a cost of 0 would
    // overwrite.
    if (m_selectedExp > 0) {
        ShowEnchantCost(entry);
    }
}

void EquipEnchantController::OnMaterialBgClicked(ember::brightwork::BWUIEvent*)
{
    if (m_grid && m_attributes) {
        m_grid->setVisible(true);
        m_grid->ReloadDataDelayed(true, 0.05f);
    }
}

void EquipEnchantController::OnEnchantClicked(ember::brightwork::BWUIEvent*)
{
    const HeroEquipEntry* selected = GetSelectedEntry();
    if (!selected) {
        ShowToastById(20500163);
        return;
    }
    // Only the saved star is tested, so a selection that would reach the highest star can still be
    // sent.
    if (IsEnchantMaxReached(*selected, 0)) {
        equip::ShowRedToast(GameText(20500036));
        return;
    }
    if (m_selectedExp == 0) {
        equip::ShowRedToast(GameText(20500034));
        return;
    }
    SendEnchantRequest();
}

// The body is the opcode, the hero id as low and high half, the position, the number of items,
// then an item id and a count for each. The selection is not changed here; RefreshAfterEnchant
// clears it.
bool EquipEnchantController::SendEnchantRequest()
{
    const HeroEquipEntry* selected = GetSelectedEntry();
    if (!selected) {
        return false;
    }
    // The shared request area; a body it cannot hold whole is longer than a message may be, so the
    // send refuses it rather than cut the item list.
    ByteBuffer buffer = Network::GetInstance()->GetByteBuffer();
    buffer.Reset();
    uint32_t n = 0;
    for (const auto& chosen : m_selection) {
        // The number precedes the items, so it is counted in a pass of its own. Both loops must
        // use the same test, or the number would not match the pairs that follow.
        n += chosen.second > 0 ? 1 : 0;
    }
    buffer.AppendU32(kOpEnchant);
    buffer.AppendU64(static_cast<uint32_t>(selected->heroId), static_cast<uint32_t>(selected->heroId >> 32));
    buffer.AppendU32(selected->position);
    buffer.AppendU32(n);
    for (const auto& chosen : m_selection) {
        if (chosen.second > 0) {
            buffer.AppendU64(static_cast<uint32_t>(chosen.first), static_cast<uint32_t>(chosen.first >> 32));
            buffer.AppendU32(static_cast<uint32_t>(chosen.second));
        }
    }
    return MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>()->SendHeroRequest(buffer);
}

void EquipEnchantController::RefreshAfterEnchant()
{
    CharacterData* character = Characters();
    // The record is read anew by hero and position, so the stars and attributes drawn below come
    // from the current player data.
    const HeroEquipEntry* found =
        character && m_hasSelected ? character->GetHeroEquip(m_selectedHero, m_position) : nullptr;
    // The sums return to 0 before the redraw, or the spent materials would be predicted on top of
    // the entry's new experience.
    m_selectedExp = 0;
    m_animatedExp = 0;
    m_pendingExp = 0;
    if (!found) {
        return;
    }
    const HeroEquipEntry entry = *found;
    ShowSlotStars(entry);
    ShowEquipAttributes(entry);
    if (m_grid) {
        m_selection.clear();
        m_grid->ReloadData(false);
        m_grid->ScrollToStart(false);
        m_grid->setVisible(true);
    }
    UpdateEnchantProgress(entry);
}
