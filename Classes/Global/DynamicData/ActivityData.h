// What the activity screen shows: the list of running activities and, per activity kind, the page
// data the server sent last (month cards, first recharge, growth plan, the timed award blocks, the
// hero draw, the broadcast and the elite awards). Filled by the activity replies only. Main thread
// only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "IData.h"

class CBufferResolve;

struct ActivityEntry
{
    uint32_t goodsId = 0;
    uint32_t count = 0;
};

struct ActivityNotice
{
    uint32_t kind = 0;
    uint32_t activityId = 0;
    uint32_t state = 0;
    std::string name;
    uint32_t viewed = 0;
};

struct ActivityItem
{
    uint32_t leftDays = 0;
    uint32_t awardTaken = 0;
    uint32_t thirdValue = 0;
    uint32_t awardCount = 0;
    std::vector<ActivityEntry> awards;
};

struct ActivityAward
{
    std::string texts[5];
    // The second is the award-taken flag, the fourth the gold the page shows.
    uint32_t values[4] = {};
    uint32_t awardCount = 0;
    std::vector<ActivityEntry> awards;
    uint32_t progress = 0;
    uint32_t target = 0;
};

struct ActivityGiftEntry
{
    uint32_t entryId = 0;
    uint32_t level = 0;
    uint32_t gold = 0;
    uint32_t vipLevel = 0;
    uint32_t fifthValue = 0;
    uint32_t vipGold = 0;
};

struct ActivityGoal
{
    uint32_t vipLevel = 0;
    uint32_t secondValue = 0;
    uint32_t awardCount = 0;
    std::vector<ActivityEntry> awards;
};

// Fixed-size records kept as received; the screen reads them.
template <size_t kSize>
struct ActivityRecord
{
    static constexpr size_t kRecordSize = kSize;
    uint8_t bytes[kSize] = {};
    uint32_t GetU32(size_t offset) const
    {
        return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
               uint32_t(bytes[offset + 3]) << 24;
    }
};
using ActivityTimedItem = ActivityRecord<32>;
using ActivityChargeItem = ActivityRecord<552>;
using ActivityBroadcastEntry = ActivityRecord<632>;
using EliteAwardDetail = ActivityRecord<292>;

struct EliteAwardEntry
{
    ActivityRecord<372> row;
    std::vector<EliteAwardDetail> details;
    uint32_t GetFirstKey() const { return row.GetU32(244); }
    uint32_t GetLastKey() const { return row.GetU32(248); }
};

struct ActivityBlock
{
    uint32_t serverValue = 0;
    long receivedAt = 0;
    std::string texts[3];
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    uint32_t itemCount = 0;
    std::vector<ActivityTimedItem> onlineItems;
    std::vector<ActivityTimedItem> loginItems;
    std::vector<ActivityChargeItem> chargeItems;
    std::map<uint32_t, uint32_t> awardStates;
    uint32_t heroId = 0;
    uint32_t heroSecondValue = 0;
    uint32_t drawPrice = 0;
    uint32_t freeDraws = 0;

    void Reset();
    // itemCount records at the cursor into the list of the kind (4 charge, 5 online, 6 login).
    void ReadItems(CBufferResolve& body, uint32_t kind);
    void SetAwardState(uint32_t key, uint32_t state) { awardStates[key] = state; }
    uint32_t GetAwardState(uint32_t key) const;
};

struct ActivityBroadcast
{
    std::string title;
    std::vector<ActivityBroadcastEntry> entries;
};

struct EliteAwardInfo
{
    std::string title;
    std::string description;
    uint32_t startTime = 0;
    uint32_t endTime = 0;
    std::vector<EliteAwardEntry> entries;
};

class ActivityData : public IData
{
public:
    ~ActivityData() override = default;

    // Everything but the month-card award table, which its own reply replaces.
    void Reset();
    void _Clear() override;

    // The n-th entry with state 1, or an empty one.
    ActivityNotice GetNotice(uint32_t n) const;
    ActivityNotice* FindVisibleEntry(uint32_t n);
    uint32_t CountVisibleEntries() const;
    void ClearGrowthPlan() { m_growthPlan.clear(); }
    void ClearMonthCardAwardTable() { m_monthCardAwards.clear(); }

    // The block of kind 4, 5, 6 or 7; null for any other.
    ActivityBlock* GetBlock(uint32_t kind);

    uint32_t m_count = 0;
    std::vector<ActivityNotice> m_list;
    ActivityItem m_monthCard;
    ActivityAward m_firstRecharge;
    std::vector<ActivityGiftEntry> m_growthPlan;
    std::vector<ActivityGoal> m_monthCardAwards;
    ActivityBlock m_onlineBlock;
    ActivityBlock m_loginBlock;
    ActivityBlock m_chargeBlock;
    ActivityBlock m_heroDrawBlock;
    ActivityBroadcast m_broadcast;
    EliteAwardInfo m_eliteAwards;
};
