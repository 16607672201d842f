/*
 * Stores copies of the recharge offers and VIP records under running indexes from 0, and finds
 * offers by index or by id.
 */
#include "RechargeData.h"

void RechargeData::AddRechargeItem(const RechargeItem* item)
{
    if (!item) {
        return;
    }
    // The size before the insert is the new key, so with three offers stored the fourth gets key
    // 3. Entries are added one by one or cleared together, which keeps the keys without gaps.
    RechargeItem& stored = m_rechargeItems[static_cast<uint32_t>(m_rechargeItems.size())];
    stored = *item;
    // The name becomes the payment's order subject and both texts are drawn: each keeps its 0.
    stored.rechargeName[sizeof(stored.rechargeName) - 1] = '\0';
    stored.presentText[sizeof(stored.presentText) - 1] = '\0';
}

const RechargeItem* RechargeData::GetRechargeItem(uint32_t index) const
{
    auto it = m_rechargeItems.find(index);
    return it == m_rechargeItems.end() ? nullptr : &it->second;
}

const RechargeItem* RechargeData::FindRechargeItem(uint32_t rechargeId) const
{
    for (const auto& entry : m_rechargeItems) {
        if (entry.second.rechargeId == rechargeId) {
            return &entry.second;
        }
    }
    return nullptr;
}

void RechargeData::AddVipInfo(const VipInfo* info)
{
    if (info) {
        m_vipInfos[static_cast<uint32_t>(m_vipInfos.size())] = *info;
    }
}

const VipInfo* RechargeData::GetVipInfo(uint32_t index) const
{
    auto it = m_vipInfos.find(index);
    return it == m_vipInfos.end() ? nullptr : &it->second;
}

void RechargeData::_Clear()
{
    m_rechargeItems.clear();
    m_vipInfos.clear();
    m_vipLevel = 0;
    m_vipProgress = 0;
    m_vipRemainder = 0;
}
