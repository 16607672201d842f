// The recharge offers of the game server, as far as the channel's payment reads them: name, coin
// amount and price per product id. The recharge messages that fill it land with the recharge
// screen; until then offers are added directly. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IData.h"

struct RechargeItem
{
    uint32_t productId = 0;
    std::string name; // UTF-8
    uint32_t coin = 0;
    int32_t price = 0;
};

class RechargeData : public IData
{
public:
    // The offer of the product, or null.
    const RechargeItem* FindRechargeItem(uint32_t productId) const;
    // Replaces an offer of the same product.
    void AddRechargeItem(const RechargeItem& item);

    void _Clear() override { m_items.clear(); }

private:
    std::vector<RechargeItem> m_items;
};
