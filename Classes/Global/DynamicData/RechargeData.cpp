#include "RechargeData.h"

const RechargeItem* RechargeData::FindRechargeItem(uint32_t productId) const
{
    for (const RechargeItem& item : m_items) {
        if (item.productId == productId) {
            return &item;
        }
    }
    return nullptr;
}

void RechargeData::AddRechargeItem(const RechargeItem& item)
{
    for (RechargeItem& known : m_items) {
        if (known.productId == item.productId) {
            known = item;
            return;
        }
    }
    m_items.push_back(item);
}
