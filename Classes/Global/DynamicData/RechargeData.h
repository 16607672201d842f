// The recharge offers (what the player can buy with real money through the channel's payment), the
// player's VIP level with the progress towards the next one, and the VIP level list. Filled by
// RechargeMessageProcesser; read by the recharge screens and by the channel's payment, which finds
// the chosen offer by its id. Main thread only (the payment's callbacks come back on it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

#include "IData.h"

#pragma pack(push, 1)
// One recharge offer: the 404 bytes as they travel, kept as the same bytes.
struct RechargeItem
{
    uint32_t rechargeId = 0;
    char rechargeName[64] = {};
    uint32_t goldAmount = 0;
    uint32_t rechargePrice = 0;
    uint32_t rechargeWord = 0;
    char presentText[256] = {};
    uint32_t recommended = 0;
    char iconName[64] = {}; // the offer's picture
};

// One VIP level description: 2108 bytes, of which the client reads the level.
struct VipInfo
{
    uint32_t vipWord = 0;
    uint32_t vipLevel = 0;
    unsigned char unread[2100] = {};
};
#pragma pack(pop)
static_assert(sizeof(RechargeItem) == 404, "RechargeItem is the 404-byte offer record");
static_assert(offsetof(RechargeItem, iconName) == 340, "the offer's picture travels at byte 340");
static_assert(sizeof(VipInfo) == 2108, "VipInfo is the 2108-byte VIP record");

class RechargeData : public IData
{
public:
    typedef std::map<uint32_t, RechargeItem> RechargeItemMap;
    typedef std::map<uint32_t, VipInfo> VipInfoMap;

    void SetVipLevel(uint32_t level) { m_vipLevel = level; }
    uint32_t GetVipLevel() const { return m_vipLevel; }
    void SetVipProgress(uint32_t progress) { m_vipProgress = progress; }
    uint32_t GetVipProgress() const { return m_vipProgress; }
    void SetVipRemainder(uint32_t remainder) { m_vipRemainder = remainder; }
    uint32_t GetVipRemainder() const { return m_vipRemainder; }
    // The names the VIP screens use.
    uint32_t GetVipExp() const { return GetVipProgress(); }
    uint32_t GetVipExpLeft() const { return GetVipRemainder(); }

    void ClearRechargeItems() { m_rechargeItems.clear(); }
    // A copy under the next index; a null record adds nothing. The strings keep their last byte 0.
    void AddRechargeItem(const RechargeItem* item);
    const RechargeItem* GetRechargeItem(uint32_t index) const;
    // The first offer in index order with that id, or null.
    const RechargeItem* FindRechargeItem(uint32_t rechargeId) const;

    void ClearVipInfos() { m_vipInfos.clear(); }
    void AddVipInfo(const VipInfo* info);
    const VipInfo* GetVipInfo(uint32_t index) const;

    const RechargeItemMap& GetRechargeItems() const { return m_rechargeItems; }
    const VipInfoMap& GetVipInfos() const { return m_vipInfos; }

    void _Clear() override;

private:
    uint32_t m_vipLevel = 0;
    uint32_t m_vipProgress = 0;
    uint32_t m_vipRemainder = 0;
    RechargeItemMap m_rechargeItems;
    VipInfoMap m_vipInfos;
};
