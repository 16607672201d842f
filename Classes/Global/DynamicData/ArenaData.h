// What the arena screens show: the player's ranks, the rank award text, the current opponents, the
// rank list, the fight records, the challenge counters and the red point. Filled by the arena
// replies only. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "IData.h"

// One opponent or one rank list row, 104 bytes as received; keyed by the id at 8.
struct ArenaTarget
{
    static constexpr size_t kRecordSize = 104;
    uint8_t bytes[kRecordSize] = {};
    uint64_t GetKey() const { uint64_t v; std::memcpy(&v, bytes + 8, 8); return v; }
};

// One past fight, 376 bytes as received; keyed by the id at 0.
struct ArenaFightRecord
{
    static constexpr size_t kRecordSize = 376;
    uint8_t bytes[kRecordSize] = {};
    uint64_t GetKey() const { uint64_t v; std::memcpy(&v, bytes, 8); return v; }
};

class ArenaData : public IData
{
public:
    ~ArenaData() override = default;

    uint32_t GetCurrentRank() const { return m_currentRank; }
    void SetCurrentRank(uint32_t rank) { m_currentRank = rank; }
    uint32_t GetBestRank() const { return m_bestRank; }
    void SetBestRank(uint32_t rank) { m_bestRank = rank; }
    uint32_t GetPurchasesUsed() const { return m_purchasesUsed; }
    uint32_t GetPurchaseLimit() const { return m_purchaseLimit; }
    void SetPurchases(uint32_t used, uint32_t limit) { m_purchasesUsed = used; m_purchaseLimit = limit; }
    const std::string& GetAwardText() const { return m_awardText; }
    void SetAwardText(const std::string& text) { m_awardText = text; }
    const std::vector<ArenaTarget>& GetTargets() const { return m_targets; }
    size_t GetTargetCount() const { return m_targets.size(); }
    uint32_t GetRemainChallengeTimes() const { return m_challengesLeft; }
    void SetRemainChallengeTimes(uint32_t times) { m_challengesLeft = times; }
    uint32_t GetDefencePower() const { return m_defencePower; }
    void SetDefencePower(uint32_t power) { m_defencePower = power; }
    const std::vector<ArenaTarget>& GetRankList() const { return m_rankList; }
    size_t GetRankListCount() const { return m_rankList.size(); }
    const std::vector<ArenaFightRecord>& GetFightRecords() const { return m_fightRecords; }
    size_t GetFightRecordCount() const { return m_fightRecords.size(); }
    bool HasRedPoint() const { return m_redPoint != 0; }
    void SetRedPoint(uint32_t value) { m_redPoint = value; }

    // A record whose key is listed overwrites that entry in place; others are appended.
    void AddTarget(const ArenaTarget& record) { Put(m_targets, record); }
    void AddRankEntry(const ArenaTarget& record) { Put(m_rankList, record); }
    void AddFightRecord(const ArenaFightRecord& record) { Put(m_fightRecords, record); }
    void ClearTargets() { m_targets.clear(); }
    void ClearRankList() { m_rankList.clear(); }
    void ClearFightRecords() { m_fightRecords.clear(); }

    // Ranks, challenges, defence power and opponents; the lists, purchases and red point stay.
    void ResetInfo();
    void _Clear() override;

private:
    template <class T>
    static void Put(std::vector<T>& list, const T& record)
    {
        for (T& entry : list) {
            if (entry.GetKey() == record.GetKey()) {
                entry = record;
                return;
            }
        }
        list.push_back(record);
    }

    uint32_t m_currentRank = 0;
    uint32_t m_bestRank = 0;
    uint32_t m_purchasesUsed = 0;
    uint32_t m_purchaseLimit = 0;
    std::string m_awardText;
    std::vector<ArenaTarget> m_targets;
    uint32_t m_challengesLeft = 0;
    uint32_t m_defencePower = 0;
    std::vector<ArenaTarget> m_rankList;
    std::vector<ArenaFightRecord> m_fightRecords;
    uint32_t m_redPoint = 0;
};
