// The player's goods as the servers last reported them: every entry, the same entries split into
// the four backpack tabs and the enchanting materials, the entry chosen in the backpack screens and
// the items of the last bonus to show. Main thread only.
#pragma once

#include <cstdint>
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

private:
    bool CanComposeOnChain(unsigned int goodsId, uint64_t amount, std::vector<unsigned int>& chain) const;

    ItemList m_items;
    ItemList m_tabs[4];
    ItemList m_enchantItems;
    ItemList m_bonusItems;
    int m_bonusKind = 0;
    uint64_t m_selectedItem = 0;
};
