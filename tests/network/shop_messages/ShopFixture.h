// The store, recharge and reward exchange messages against the game-server peer: the hero
// fixture's analytics lines and counted notifications, the store's 48-byte offers, recharge and VIP
// records, and the texts these replies show.
#pragma once

#include <string>
#include <vector>

#include "../hero_messages/HeroFixture.h"

namespace shoptest {

using roadtest::Body;
using herotest::Item;
using herotest::List;
using herotest::Processer;

// A 48-byte offer; the unread words are filled so that a copy of them shows.
inline std::vector<uint8_t> Offer(uint64_t offerId, uint32_t storeType, uint32_t goodsId, uint32_t moneyType = 101,
                                  uint32_t price = 10, uint32_t bought = 0)
{
    return Body().U64(offerId).U32(0xA1).U32(0xA2).U32(storeType).U32(0xA3).U32(bought).U32(goodsId).U32(1)
        .U32(0xA4).U32(moneyType).U32(price).bytes;
}

// A 404-byte recharge offer.
inline std::vector<uint8_t> RechargeRecord(uint32_t id, const std::string& name, uint32_t gold = 60,
                                           uint32_t price = 6)
{
    return Body().U32(id).Text(name, 64).U32(gold).U32(price).U32(0).Text("bonus", 256).U32(1).Zeros(64).bytes;
}

// A 2108-byte VIP record.
inline std::vector<uint8_t> VipRecord(uint32_t level)
{
    return Body().U32(level + 100).U32(level).Zeros(2100).bytes;
}

class ShopFixture : public herotest::HeroFixture
{
protected:
    void SetUp() override
    {
        HeroFixture::SetUp();
        PutTexts({ { 20000301, "Rewards by mail" }, { 20000302, "Unknown code" }, { 20010003, "Refused 10003" },
                   { 20100280, "StoreRefresh" }, { 20100281, "StoreBuy" } });
    }
};

} // namespace shoptest
