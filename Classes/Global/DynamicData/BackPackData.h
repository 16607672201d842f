// The player's goods as the servers last reported them: every entry, the same entries split into
// the four backpack tabs and the enchanting materials, the entry chosen in the backpack screens and
// the items of the last bonus to show. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "IData.h"

// The 24-byte item record every server reply carries; a count of 0 in an update removes the entry.
struct BackPackItem
{
    uint64_t itemId = 0;
    unsigned int goodsId = 0;
    unsigned int word12 = 0;
    unsigned int word16 = 0;
    unsigned int count = 0;
};
static_assert(sizeof(BackPackItem) == 24, "BackPackItem is the 24-byte wire record");

class BackPackData : public IData
{
public:
    typedef std::vector<BackPackItem> ItemList;

    void ClearItems();
    void AddItem(const BackPackItem& item);
    void UpdateItem(const BackPackItem& item);
    void RemoveItem(uint64_t itemId);
    // Sorts every list again from the goods table, with the table's row looked up once an entry.
    void SortAll();

    const BackPackItem* GetItem(uint64_t itemId) const;
    unsigned int GetItemCount(unsigned int goodsId) const;
    uint64_t FindItemIdByGoods(unsigned int goodsId) const;

    const ItemList& GetItems() const { return m_items; }
    const ItemList& GetFirstTabItems() const { return m_tabs[0]; }
    const ItemList& GetSecondTabItems() const { return m_tabs[1]; }
    const ItemList& GetThirdTabItems() const { return m_tabs[2]; }
    const ItemList& GetFourthTabItems() const { return m_tabs[3]; }
    const ItemList& GetEnchantItems() const { return m_enchantItems; }

    void SetSelectedItem(uint64_t itemId) { m_selectedItem = itemId; }
    uint64_t GetSelectedItem() const { return m_selectedItem; }

    ItemList& GetBonusItems() { return m_bonusItems; }
    void ClearBonusItems() { m_bonusItems.clear(); }
    void SetBonusKind(int kind) { m_bonusKind = kind; }
    int GetBonusKind() const { return m_bonusKind; }
    bool ShowBonus();

    bool CanCompose(unsigned int goodsId, unsigned int amount) const;

    void _Clear() override;

    // Order keys: the goods' place in the list's order, then the arrival number, so entries with
    // equal goods keys keep the order they came in through every update.
    typedef std::pair<long long, uint64_t> OrderKey;

private:
    struct Placement
    {
        long long backPackKey = 0;
        long long enchantKey = 0;
        uint64_t arrival = 0;
        int tab = -1;
        bool enchant = false;
    };

    OrderKey BackPackOrder(uint64_t itemId) const;
    OrderKey EnchantOrder(uint64_t itemId) const;
    void SortList(ItemList& list, bool enchant);
    bool CanComposeOnChain(unsigned int goodsId, uint64_t amount, std::vector<unsigned int>& chain) const;

    ItemList m_items;
    ItemList m_tabs[4];
    ItemList m_enchantItems;
    ItemList m_bonusItems;
    // Every entry of the full list by id: its cached keys, arrival number and lists. Each list is
    // kept in its order on every change, so an entry is found and placed by a binary search.
    std::unordered_map<uint64_t, Placement> m_placements;
    uint64_t m_nextArrival = 0;
    // Set when AddItem left a list out of its order; SortAll clears it.
    bool m_unsorted = false;
    int m_bonusKind = 0;
    uint64_t m_selectedItem = 0;
};
