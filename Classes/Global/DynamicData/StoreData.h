// The goods on offer in the four stores and the short texts a store shows at random. Filled by
// StoreMessageProcesser; read by the store screens. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "IData.h"

#pragma pack(push, 1)
// One offer: the 48 bytes as they travel, kept as the same bytes.
struct StoreGoods
{
    uint64_t offerId = 0;
    uint32_t goodsWord1 = 0;
    uint32_t goodsWord2 = 0;
    uint32_t storeType = 0;
    uint32_t goodsWord3 = 0;
    uint32_t bought = 0;
    uint32_t goodsId = 0;
    uint32_t amount = 0;
    uint32_t goodsWord4 = 0;
    uint32_t moneyType = 0;
    uint32_t price = 0;
};
#pragma pack(pop)
static_assert(sizeof(StoreGoods) == 48, "StoreGoods is the 48-byte offer record");

// The name the store screens use for an offer.
typedef StoreGoods StoreGoodsRecord;

class StoreData : public IData
{
public:
    static constexpr uint32_t kFirstStoreType = 1;
    static constexpr uint32_t kStoreTypeCount = 4;

    typedef std::vector<StoreGoods> GoodsList;
    typedef std::vector<std::string> TipList;

    // Empties the four goods lists; the tips stay.
    void ClearGoods();
    // Appends the offer unless the type's list already has an entry at that index.
    void SetGoods(uint32_t storeType, uint32_t index, const StoreGoods& goods);
    const StoreGoods* FindGoods(uint32_t storeType, uint32_t index) const;
    // Overwrites the entry of the same offer id, or appends the offer.
    void UpdateGoods(uint32_t storeType, const StoreGoods& goods);
    void SetTips(uint32_t storeType, const TipList& tips);

    // A tip of the type drawn from the game's random generator; "" when the type has none.
    std::string GetRandomTip(uint32_t storeType) const;
    // The same with the draw given (0 to 2147483647), for a caller that draws itself.
    std::string GetRandomTip(uint32_t storeType, uint32_t draw) const;
    // The name the store screens use.
    std::string GetRandomTalk(uint32_t storeType) const { return GetRandomTip(storeType); }

    const GoodsList& GetFirstStoreGoods() const { return m_goods[0]; }
    const GoodsList& GetSecondStoreGoods() const { return m_goods[1]; }
    const GoodsList& GetThirdStoreGoods() const { return m_goods[2]; }
    const GoodsList& GetFourthStoreGoods() const { return m_goods[3]; }
    // The list of store type 1 to 4; an empty one for any other type.
    const GoodsList& GetGoodsList(uint32_t storeType) const;

    void _Clear() override;

private:
    GoodsList* List(uint32_t storeType);
    const GoodsList* List(uint32_t storeType) const;

    GoodsList m_goods[kStoreTypeCount];
    std::map<uint32_t, TipList> m_tips;
};
