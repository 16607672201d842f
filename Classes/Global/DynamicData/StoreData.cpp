/*
 * Holds the offers in four lists, one per store type, and the tips in a map of their own. Goods
 * calls that take a store type pass through List, which does the range check and answers null for
 * an unknown type; each caller turns that into no change, a null or an empty list. Tips skip this
 * check, so any number can serve as their key.
 */
#include "StoreData.h"

#include "GameRandom.h"

namespace {

// One shared list that lives until the program ends, so GetGoodsList can return a reference even
// for a type that has no list.
const StoreData::GoodsList& EmptyList()
{
    static const StoreData::GoodsList s_empty;
    return s_empty;
}

} // namespace

StoreData::GoodsList* StoreData::List(uint32_t storeType)
{
    // Checked before the subtraction, as type 0 would wrap to a huge index. Types 1 to 4 become 0
    // to 3.
    if (storeType < kFirstStoreType || storeType >= kFirstStoreType + kStoreTypeCount) {
        return nullptr;
    }
    return &m_goods[storeType - kFirstStoreType];
}

const StoreData::GoodsList* StoreData::List(uint32_t storeType) const
{
    return const_cast<StoreData*>(this)->List(storeType);
}

void StoreData::ClearGoods()
{
    for (GoodsList& list : m_goods) {
        list.clear();
    }
}

void StoreData::SetGoods(uint32_t storeType, uint32_t index, const StoreGoods& goods)
{
    GoodsList* list = List(storeType);
    if (!list || index < list->size()) {
        return;
    }
    list->push_back(goods);
}

const StoreGoods* StoreData::FindGoods(uint32_t storeType, uint32_t index) const
{
    const GoodsList* list = List(storeType);
    if (!list || index >= list->size()) {
        return nullptr;
    }
    // The pointer leads into a vector: a later append or clear may leave it dangling.
    return &(*list)[index];
}

void StoreData::UpdateGoods(uint32_t storeType, const StoreGoods& goods)
{
    GoodsList* list = List(storeType);
    if (!list) {
        return;
    }
    for (StoreGoods& known : *list) {
        if (known.offerId == goods.offerId) {
            known = goods;
            return;
        }
    }
    list->push_back(goods);
}

void StoreData::SetTips(uint32_t storeType, const TipList& tips)
{
    m_tips[storeType] = tips;
}

std::string StoreData::GetRandomTip(uint32_t storeType) const
{
    return GetRandomTip(storeType, GameRandom::Next());
}

std::string StoreData::GetRandomTip(uint32_t storeType, uint32_t draw) const
{
    auto it = m_tips.find(storeType);
    if (it == m_tips.end() || it->second.empty()) {
        return std::string();
    }
    const TipList& tips = it->second;
    // Single precision as the stores have always drawn: the last tip only comes up when the product
    // rounds to n - 1, i.e. for draws within about 128 of the maximum.
    const float share = static_cast<float>(draw) * (1.0f / 2147483648.0f);
    // With five tips and a draw of 1073741824, share is 0.5, the product 2.0 and the third tip is
    // taken. The empty check above keeps size() - 1 from wrapping.
    const float at = share * static_cast<float>(tips.size() - 1);
    const size_t index = static_cast<size_t>(at);
    return index < tips.size() ? tips[index] : std::string();
}

const StoreData::GoodsList& StoreData::GetGoodsList(uint32_t storeType) const
{
    const GoodsList* list = List(storeType);
    return list ? *list : EmptyList();
}

void StoreData::_Clear()
{
    ClearGoods();
    m_tips.clear();
}
