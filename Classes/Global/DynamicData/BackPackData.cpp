/*
 * Keeps the backpack entries in a full list, in lists per tab and in a list of enchanting
 * materials, and answers what the player holds or could compose. Each entry is copied into each
 * list it belongs to, while m_placements records its sort keys, arrival number and lists under its
 * id. AddItem appends and may set m_unsorted; SortAll restores the order and clears the flag.
 * Binary searches are valid only while the flag is clear, so UpdateItem sorts first, and
 * RemoveItem and GetItem fall back to a linear scan.
 */
#include "BackPackData.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "EquipConfig.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"

namespace {

// Null stands both for a missing goods table and for an id the table does not have.
const GoodsRow* FindGoods(unsigned int goodsId)
{
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    return goods ? goods->GetGoods(goodsId) : nullptr;
}

// Tab 1 type 1, tab 2 type 2, tab 3 types 3 and 5, tab 4 every other type but 0 (-1: no tab).
int TabOfType(unsigned int type)
{
    // The results index m_tabs, so type 5 gives 2, the third tab. An entry of type 0 appears in no
    // tab but still in the full list.
    switch (type) {
    case 0: return -1;
    case 1: return 0;
    case 2: return 1;
    case 3:
    case 5: return 2;
    default: return 3;
    }
}

// The second part has 32 bits and the rank starts at bit 33, so the rank decides first. Rank 1
// with 5 gives 8589934592 + 5 = 8589934597.
long long PackKey(long long rank, unsigned int within)
{
    return (rank << 33) | static_cast<long long>(within);
}

// The backpack order as a key: the type's place in the priority list, then the colour, higher
// first; unlisted types share one place after the listed ones, whatever their colour. Entries
// whose goods are unknown go last, so the order stays a strict weak one.
long long BackPackKey(const GoodsRow* row)
{
    // The loop bound 10 and the ranks 10 and 11 used below follow from the length of this list; a
    // type added here moves all three.
    static const unsigned int kPriority[] = {1, 2, 3, 5, 41, 42, 43, 44, 45, 6};
    if (!row) {
        return PackKey(11, 0);
    }
    for (int i = 0; i < 10; ++i) {
        if (kPriority[i] == row->type) {
            // Subtracting turns higher colours into smaller keys: colour 4 gives 0xFFFFFFFB, which
            // sorts before 0xFFFFFFFC for colour 3.
            return PackKey(i, 0xFFFFFFFFu - row->color);
        }
    }
    return PackKey(10, 0);
}

// Enchanting materials: type 43 first, then by colour, lower first; unknown goods last.
long long EnchantKey(const GoodsRow* row)
{
    if (!row) {
        return PackKey(2, 0);
    }
    return PackKey(row->type == 43 ? 0 : 1, row->color);
}

// The entry of that id in a list kept in `order`, or the end.
template <typename Order>
BackPackData::ItemList::iterator Locate(BackPackData::ItemList& list, uint64_t itemId, Order order)
{
    const BackPackData::OrderKey key = order(itemId);
    // The list must already be sorted by the same order, and the id must still have its placement,
    // because the key searched for is built from it.
    auto at = std::lower_bound(list.begin(), list.end(), key,
                               [&order](const BackPackItem& item, const BackPackData::OrderKey& k) {
                                   return order(item.itemId) < k;
                               });
    // The search yields the first entry not ordered before the key, which may be another item, so
    // the id is compared as well.
    return at != list.end() && at->itemId == itemId ? at : list.end();
}

// The placement has to be stored before this runs; without it the item gets the largest key and
// lands at the end.
template <typename Order>
void InsertInOrder(BackPackData::ItemList& list, const BackPackItem& item, Order order)
{
    const BackPackData::OrderKey key = order(item.itemId);
    auto at = std::upper_bound(list.begin(), list.end(), key,
                               [&order](const BackPackData::OrderKey& k, const BackPackItem& other) {
                                   return k < order(other.itemId);
                               });
    list.insert(at, item);
}

// Scans the whole list, so it works whatever order the entries are in.
void Erase(BackPackData::ItemList& list, uint64_t itemId)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [itemId](const BackPackItem& item) { return item.itemId == itemId; }),
               list.end());
}

// A count of zero or less gives a need of 0, which any stock meets, so unused recipe slots pass.
uint64_t SaturatingProduct(uint64_t amount, int num)
{
    if (num <= 0 || amount == 0) {
        return 0;
    }
    uint64_t factor = static_cast<uint64_t>(num);
    // Dividing first detects the overflow without causing it. The capped result is above anything
    // GetItemCount can return, so such a need is never met from stock.
    if (amount > std::numeric_limits<uint64_t>::max() / factor) {
        return std::numeric_limits<uint64_t>::max();
    }
    return amount * factor;
}

} // namespace

void BackPackData::ClearItems()
{
    m_items.clear();
    for (ItemList& tab : m_tabs) {
        tab.clear();
    }
    m_enchantItems.clear();
    m_placements.clear();
    // Arrival numbers can start again at 0 because no placement is left to compare them with.
    m_nextArrival = 0;
    m_unsorted = false;
}

// The arrival number breaks ties between equal keys, so no two placed entries compare equal. An id
// without a placement gets the largest key and sorts behind them all.
BackPackData::OrderKey BackPackData::BackPackOrder(uint64_t itemId) const
{
    auto found = m_placements.find(itemId);
    return found != m_placements.end() ? OrderKey(found->second.backPackKey, found->second.arrival)
                                       : OrderKey(std::numeric_limits<long long>::max(), itemId);
}

BackPackData::OrderKey BackPackData::EnchantOrder(uint64_t itemId) const
{
    auto found = m_placements.find(itemId);
    return found != m_placements.end() ? OrderKey(found->second.enchantKey, found->second.arrival)
                                       : OrderKey(std::numeric_limits<long long>::max(), itemId);
}

// A full list arrives entry by entry and is sorted once after its last entry (SortAll): an entry
// goes to the end of each list, and a list it leaves out of order is marked.
void BackPackData::AddItem(const BackPackItem& item)
{
    // An id already listed is ignored here, not updated; changing a count is the job of
    // UpdateItem.
    if (item.count == 0 || m_placements.count(item.itemId)) {
        return;
    }
    const GoodsRow* row = FindGoods(item.goodsId);
    if (!row) {
        return;
    }
    Placement placement;
    placement.backPackKey = BackPackKey(row);
    placement.enchantKey = EnchantKey(row);
    placement.arrival = m_nextArrival++;
    placement.tab = TabOfType(row->type);
    placement.enchant = row->magicExp != 0;
    // Must come before the appends below, which look up the new entry's order through
    // m_placements.
    m_placements.emplace(item.itemId, placement);

    BackPackItem stored;
    stored.itemId = item.itemId;
    stored.goodsId = item.goodsId;
    stored.count = item.count;
    auto append = [this, &stored](ItemList& list, auto order) {
        // Comparing with the last entry is enough: a sorted list stays sorted unless the newcomer
        // belongs before its end.
        if (!list.empty() && order(stored.itemId) < order(list.back().itemId)) {
            m_unsorted = true;
        }
        list.push_back(stored);
    };
    auto backPack = [this](uint64_t id) { return BackPackOrder(id); };
    append(m_items, backPack);
    if (placement.enchant) {
        append(m_enchantItems, [this](uint64_t id) { return EnchantOrder(id); });
    }
    if (placement.tab >= 0) {
        append(m_tabs[placement.tab], backPack);
    }
}

// One changed entry is placed, counted or removed where the order puts it; the other entries keep
// their places, which is what a stable sort of the whole list after the change would give.
void BackPackData::UpdateItem(const BackPackItem& item)
{
    // The searches below need sorted lists, and the repair after AddItem relies on the new entry
    // being the only one out of place.
    if (m_unsorted) {
        SortAll();
    }
    auto found = m_placements.find(item.itemId);
    if (found == m_placements.end()) {
        if (item.count == 0) {
            SortAll();
            return;
        }
        AddItem(item);
        // The flag was clear before AddItem, so it is set only if the entry was really appended,
        // and the placement lookup cannot fail. Unknown goods leave the flag clear and add
        // nothing.
        if (m_unsorted) {
            // Placed at the end by AddItem: moved to its place in each list it joined.
            const Placement& placement = m_placements.at(item.itemId);
            auto backPack = [this](uint64_t id) { return BackPackOrder(id); };
            auto enchant = [this](uint64_t id) { return EnchantOrder(id); };
            // Takes the new entry off the end and inserts it by key. In a list where the end was
            // already right, it returns to the same place.
            auto move = [](ItemList& list, auto order) {
                const BackPackItem stored = list.back();
                list.pop_back();
                InsertInOrder(list, stored, order);
            };
            move(m_items, backPack);
            if (placement.tab >= 0) {
                move(m_tabs[placement.tab], backPack);
            }
            if (placement.enchant) {
                move(m_enchantItems, enchant);
            }
            m_unsorted = false;
        }
        return;
    }
    if (item.count == 0) {
        RemoveItem(item.itemId);
        return;
    }
    const Placement& placement = found->second;
    auto backPack = [this](uint64_t id) { return BackPackOrder(id); };
    // Only the count is overwritten. The sort keys do not depend on it, so the entry can stay
    // where it is.
    auto setCount = [&item](ItemList& list, auto order) {
        auto at = Locate(list, item.itemId, order);
        if (at != list.end()) {
            at->count = item.count;
        }
    };
    setCount(m_items, backPack);
    if (placement.tab >= 0) {
        setCount(m_tabs[placement.tab], backPack);
    }
    if (placement.enchant) {
        setCount(m_enchantItems, [this](uint64_t id) { return EnchantOrder(id); });
    }
}

void BackPackData::RemoveItem(uint64_t itemId)
{
    auto found = m_placements.find(itemId);
    if (found == m_placements.end()) {
        return;
    }
    // Without sorted lists a binary search could miss the entry, so each list is scanned instead.
    if (m_unsorted) {
        Erase(m_items, itemId);
        for (ItemList& tab : m_tabs) {
            Erase(tab, itemId);
        }
        Erase(m_enchantItems, itemId);
    } else {
        const Placement& placement = found->second;
        auto backPack = [this](uint64_t id) { return BackPackOrder(id); };
        auto erase = [itemId](ItemList& list, auto order) {
            auto at = Locate(list, itemId, order);
            if (at != list.end()) {
                list.erase(at);
            }
        };
        erase(m_items, backPack);
        if (placement.tab >= 0) {
            erase(m_tabs[placement.tab], backPack);
        }
        if (placement.enchant) {
            erase(m_enchantItems, [this](uint64_t id) { return EnchantOrder(id); });
        }
    }
    // Erased last: the searches above derive the entry's key from this placement, and the
    // reference to it ends here.
    m_placements.erase(found);
}

// Each key is looked up once before sorting rather than at each comparison. The arrival number in
// the key keeps equal goods in the order they came, although std::sort itself is not stable.
void BackPackData::SortList(ItemList& list, bool enchant)
{
    std::vector<std::pair<OrderKey, BackPackItem>> keyed;
    keyed.reserve(list.size());
    for (const BackPackItem& item : list) {
        keyed.emplace_back(enchant ? EnchantOrder(item.itemId) : BackPackOrder(item.itemId), item);
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const std::pair<OrderKey, BackPackItem>& a, const std::pair<OrderKey, BackPackItem>& b) {
                  return a.first < b.first;
              });
    for (size_t i = 0; i < keyed.size(); ++i) {
        list[i] = keyed[i].second;
    }
}

void BackPackData::SortAll()
{
    // The goods rows are read again: the table may have changed since the entries came.
    for (const BackPackItem& item : m_items) {
        const GoodsRow* row = FindGoods(item.goodsId);
        // Only the keys are renewed. The tab and enchant flag stay as set by AddItem, so they
        // still name the lists that hold the entry. Goods no longer known get the last rank.
        Placement& placement = m_placements[item.itemId];
        placement.backPackKey = BackPackKey(row);
        placement.enchantKey = EnchantKey(row);
    }
    SortList(m_items, false);
    for (ItemList& tab : m_tabs) {
        SortList(tab, false);
    }
    SortList(m_enchantItems, true);
    m_unsorted = false;
}

// The pointer refers into m_items, so adding, removing or sorting entries can invalidate it or
// leave it on another item.
const BackPackItem* BackPackData::GetItem(uint64_t itemId) const
{
    if (!m_placements.count(itemId)) {
        return nullptr;
    }
    if (!m_unsorted) {
        // The cast is needed only because Locate takes a mutable list; nothing is changed through
        // it.
        ItemList& items = const_cast<ItemList&>(m_items);
        auto at = Locate(items, itemId, [this](uint64_t id) { return BackPackOrder(id); });
        if (at != items.end()) {
            return &*at;
        }
    }
    for (const BackPackItem& item : m_items) {
        if (item.itemId == itemId) {
            return &item;
        }
    }
    return nullptr;
}

// Several entries can hold the same goods, so their counts are added in 64 bits and capped at the
// largest unsigned int instead of wrapping around.
unsigned int BackPackData::GetItemCount(unsigned int goodsId) const
{
    uint64_t total = 0;
    for (const BackPackItem& item : m_items) {
        if (item.goodsId == goodsId) {
            total += item.count;
        }
    }
    return static_cast<unsigned int>(std::min<uint64_t>(total, std::numeric_limits<unsigned int>::max()));
}

// After SortAll, entries of the same goods share a sort key, so the one that arrived first is
// found. A result of 0 means none is held.
uint64_t BackPackData::FindItemIdByGoods(unsigned int goodsId) const
{
    for (const BackPackItem& item : m_items) {
        if (item.goodsId == goodsId) {
            return item.itemId;
        }
    }
    return 0;
}

bool BackPackData::ShowBonus()
{
    // Kind 0 means there is no bonus to show, and the window is not opened.
    if (m_bonusKind == 0) {
        return false;
    }
    return GameControllerManager::GetInstance()->OpenController("MagicAwardWnd", nullptr);
}

bool BackPackData::CanCompose(unsigned int goodsId, unsigned int amount) const
{
    GameConfig* config = GameConfig::GetInstance();
    // Checked once here because CanComposeOnChain uses the equipment table without testing it for
    // null.
    if (!config->GetConfig<GoodsConfig>() || !config->GetConfig<EquipConfig>()) {
        return false;
    }
    std::vector<unsigned int> chain;
    return CanComposeOnChain(goodsId, amount, chain);
}

// `chain` holds the goods whose recipes are being followed: a goods met again on its own chain
// counts only what the backpack holds, so a recipe loop ends instead of recursing forever.
bool BackPackData::CanComposeOnChain(unsigned int goodsId, uint64_t amount, std::vector<unsigned int>& chain) const
{
    EquipConfig* equips = GameConfig::GetInstance()->GetConfig<EquipConfig>();
    const size_t depth = chain.size();
    // Cuts the chain back to its length at entry on every return, so goods followed for one
    // ingredient do not count as a loop for the next one.
    struct Restore {
        std::vector<unsigned int>& chain;
        size_t depth;
        ~Restore() { chain.resize(depth); }
    } restore{chain, depth};

    for (;;) {
        // Stock is tested before the recipe, so a need of 0 succeeds at once, even for goods
        // without a recipe.
        if (GetItemCount(goodsId) >= amount) {
            return true;
        }
        if (std::find(chain.begin(), chain.end(), goodsId) != chain.end()) {
            return false;
        }
        const EquipCompoundRow* recipe = equips->GetEquipCompound(static_cast<int>(goodsId));
        if (!recipe) {
            return false;
        }
        chain.push_back(goodsId);
        const unsigned int item1 = static_cast<unsigned int>(recipe->item_1);
        const unsigned int item2 = static_cast<unsigned int>(recipe->item_2);
        const unsigned int item3 = static_cast<unsigned int>(recipe->item_3);
        // The highest slot with a positive count decides how many ingredients are checked. All but
        // the last are checked by recursion; the last becomes the goods of the next round. For 3
        // pieces with num_1 = 2, num_2 = 1 and the others 0, the recursion asks for 6 of item_1
        // and the loop goes on with 3 of item_2.
        if (recipe->num_4 > 0) {
            if (!CanComposeOnChain(item1, SaturatingProduct(amount, recipe->num_1), chain) ||
                !CanComposeOnChain(item2, SaturatingProduct(amount, recipe->num_2), chain) ||
                !CanComposeOnChain(item3, SaturatingProduct(amount, recipe->num_3), chain)) {
                return false;
            }
            goodsId = static_cast<unsigned int>(recipe->item_4);
            amount = SaturatingProduct(amount, recipe->num_4);
        } else if (recipe->num_3 > 0) {
            if (!CanComposeOnChain(item1, SaturatingProduct(amount, recipe->num_1), chain) ||
                !CanComposeOnChain(item2, SaturatingProduct(amount, recipe->num_2), chain)) {
                return false;
            }
            goodsId = item3;
            amount = SaturatingProduct(amount, recipe->num_3);
        } else if (recipe->num_2 > 0) {
            if (!CanComposeOnChain(item1, SaturatingProduct(amount, recipe->num_1), chain)) {
                return false;
            }
            goodsId = item2;
            amount = SaturatingProduct(amount, recipe->num_2);
        } else {
            // With a single ingredient its answer is the whole answer. If num_1 is 0 too, the need
            // is 0 and the call returns true.
            return CanComposeOnChain(item1, SaturatingProduct(amount, recipe->num_1), chain);
        }
    }
}

// Also drops the selection, which ClearItems leaves in place; the bonus kind is kept by both.
void BackPackData::_Clear()
{
    ClearItems();
    m_selectedItem = 0;
}
