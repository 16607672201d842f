// The four stores on types 11001/11002: asks to buy an offer and to pay for a fresh set of offers,
// and applies the store list, bought and refreshed replies to StoreData, the backpack and the
// player's money. Every counted list is taken whole, within its bound, before anything is applied.
// Stateless. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BackPackData.h"
#include "IMessageProcesser.h"
#include "StoreData.h"

class CBufferResolve;

class StoreMessageProcesser : public IMessageProcesser
{
public:
    static constexpr uint16_t kRequestType = 11001;
    static constexpr uint16_t kReplyType = 11002;
    static constexpr uint32_t kOpStoreListRequest = 11003;
    static constexpr uint32_t kOpStoreList = 11004;
    static constexpr uint32_t kOpBuy = 11005;
    static constexpr uint32_t kOpBought = 11006;
    static constexpr uint32_t kOpRefresh = 11007;
    static constexpr uint32_t kOpRefreshed = 11008;
    static constexpr uint32_t kResultSuccess = 10000;
    static constexpr uint32_t kMoneyGold = 101;
    static constexpr uint32_t kRefreshItemText = 20100280;
    static constexpr uint32_t kBuyItemText = 20100281;
    static constexpr uint32_t kTipSize = 120;
    // At most this many offers or item records in one reply.
    static constexpr uint32_t kMaxRecords = 100;

    typedef std::vector<StoreGoods> GoodsList;
    typedef std::vector<BackPackItem> ItemList;

    bool RequestBuy(uint32_t storeType, uint32_t position);
    bool RequestRefresh(uint32_t storeType);

    // An 11002 body from its operation code on; codes other than 11004, 11006 and 11008 are ignored,
    // and a result other than 10000 shows its error and changes nothing.
    void OnStoreMessage(CBufferResolve& body);
    void OnStoreList(const std::vector<std::string>& tips, const GoodsList& goods);
    void OnBuy(uint32_t storeType, uint32_t moneyType, uint32_t money, const GoodsList& goods, const ItemList& items);
    void OnRefresh(uint32_t storeType, uint32_t moneyType, uint32_t money, const GoodsList& goods);
};
