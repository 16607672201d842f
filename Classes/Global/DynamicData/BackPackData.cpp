#include "BackPackData.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "EquipConfig.h"
#include "GameConfig.h"
#include "GameControllerManager.h"
#include "GoodsConfig.h"

namespace {

const GoodsRow* FindGoods(unsigned int goodsId)
{
    GoodsConfig* goods = GameConfig::GetInstance()->GetConfig<GoodsConfig>();
    return goods ? goods->GetGoods(goodsId) : nullptr;
}

// Tab 1 type 1, tab 2 type 2, tab 3 types 3 and 5, tab 4 every other type but 0 (-1: no tab).
int TabOfType(unsigned int type)
{
    switch (type) {
    case 0: return -1;
    case 1: return 0;
    case 2: return 1;
    case 3:
    case 5: return 2;
    default: return 3;
    }
}

// The backpack order as a key: the type's place in the priority list, then the colour, higher
// first; unlisted types share one place after the listed ones, whatever their colour. Entries
// whose goods are unknown go last, so the order stays a strict weak one.
std::tuple<int, long long> BackPackKey(const BackPackItem& item)
{
    static const unsigned int kPriority[] = {1, 2, 3, 5, 41, 42, 43, 44, 45, 6};
    const GoodsRow* row = FindGoods(item.goodsId);
    if (!row) {
        return std::make_tuple(11, 0LL);
    }
    for (int i = 0; i < 10; ++i) {
        if (kPriority[i] == row->type) {
            return std::make_tuple(i, -static_cast<long long>(row->color));
        }
    }
    return std::make_tuple(10, 0LL);
}

// Enchanting materials: type 43 first, then by colour, lower first; unknown goods last.
std::tuple<int, long long> EnchantKey(const BackPackItem& item)
{
    const GoodsRow* row = FindGoods(item.goodsId);
    if (!row) {
        return std::make_tuple(2, 0LL);
    }
    return std::make_tuple(row->type == 43 ? 0 : 1, static_cast<long long>(row->color));
}

template <typename Key>
void SortBy(BackPackData::ItemList& list, Key key)
{
    std::sort(list.begin(), list.end(),
              [&key](const BackPackItem& a, const BackPackItem& b) { return key(a) < key(b); });
}

void Erase(BackPackData::ItemList& list, uint64_t itemId)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [itemId](const BackPackItem& item) { return item.itemId == itemId; }),
               list.end());
}

void SetCount(BackPackData::ItemList& list, uint64_t itemId, unsigned int count)
{
    for (BackPackItem& item : list) {
        if (item.itemId == itemId) {
            item.count = count;
        }
    }
}

uint64_t SaturatingProduct(uint64_t amount, int num)
{
    if (num <= 0 || amount == 0) {
        return 0;
    }
    uint64_t factor = static_cast<uint64_t>(num);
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
}

void BackPackData::AddItem(const BackPackItem& item)
{
    if (GetItem(item.itemId) || item.count == 0) {
        return;
    }
    const GoodsRow* row = FindGoods(item.goodsId);
    if (!row) {
        return;
    }
    BackPackItem stored;
    stored.itemId = item.itemId;
    stored.goodsId = item.goodsId;
    stored.count = item.count;
    m_items.push_back(stored);
    if (row->magicExp != 0) {
        m_enchantItems.push_back(stored);
    }
    int tab = TabOfType(row->type);
    if (tab >= 0) {
        m_tabs[tab].push_back(stored);
    }
}

void BackPackData::UpdateItem(const BackPackItem& item)
{
    if (!GetItem(item.itemId)) {
        AddItem(item);
    } else if (item.count == 0) {
        RemoveItem(item.itemId);
    } else {
        SetCount(m_items, item.itemId, item.count);
        for (ItemList& tab : m_tabs) {
            SetCount(tab, item.itemId, item.count);
        }
        SetCount(m_enchantItems, item.itemId, item.count);
    }
    SortAll();
}

void BackPackData::RemoveItem(uint64_t itemId)
{
    Erase(m_items, itemId);
    for (ItemList& tab : m_tabs) {
        Erase(tab, itemId);
    }
    Erase(m_enchantItems, itemId);
}

void BackPackData::SortAll()
{
    SortBy(m_items, BackPackKey);
    for (ItemList& tab : m_tabs) {
        SortBy(tab, BackPackKey);
    }
    SortBy(m_enchantItems, EnchantKey);
}

const BackPackItem* BackPackData::GetItem(uint64_t itemId) const
{
    for (const BackPackItem& item : m_items) {
        if (item.itemId == itemId) {
            return &item;
        }
    }
    return nullptr;
}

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
    if (m_bonusKind == 0) {
        return false;
    }
    return GameControllerManager::GetInstance()->OpenController("MagicAwardWnd", nullptr);
}

bool BackPackData::CanCompose(unsigned int goodsId, unsigned int amount) const
{
    GameConfig* config = GameConfig::GetInstance();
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
    struct Restore {
        std::vector<unsigned int>& chain;
        size_t depth;
        ~Restore() { chain.resize(depth); }
    } restore{chain, depth};

    for (;;) {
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
            return CanComposeOnChain(item1, SaturatingProduct(amount, recipe->num_1), chain);
        }
    }
}

void BackPackData::_Clear()
{
    ClearItems();
    m_selectedItem = 0;
}
