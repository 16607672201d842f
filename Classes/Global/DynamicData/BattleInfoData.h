// One battle carried from the server's start reply to the battle view and back to the result
// screens: the participants and fighters (battle part), each enemy's drops (drop pushes), the
// figures before the fight and what it earned (result part) and what each sweep earned (sweep part).
// Nothing of it is stored on the device. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "IData.h"

#pragma pack(push, 1)
// The first 13 bytes of a 44-byte participant record.
struct BattleObjEntry
{
    uint64_t id = 0;
    uint32_t camp = 0;
    uint8_t flag = 0;
};
struct BattleSkillEntry
{
    uint32_t skillId = 0;
    uint32_t skillLevel = 0;
};
struct BattleRewardEntry
{
    uint32_t goodsId = 0;
    uint32_t count = 0;
};
struct BattleDropEntry
{
    uint32_t exp = 0;
    uint32_t silver = 0;
};
#pragma pack(pop)
static_assert(sizeof(BattleObjEntry) == 13, "BattleObjEntry keeps 13 bytes of the participant record");

// One fighter: the 144-byte battle hero record as received and its own skill list.
struct BattleHeroInfo
{
    static constexpr uint32_t kRecordSize = 144;
    uint8_t record[kRecordSize] = {};
    std::vector<BattleSkillEntry> skills;

    uint32_t Word(uint32_t offset) const;
    uint64_t GetFighterId() const;
    uint32_t GetHeroCfgId() const { return Word(12); }
    uint32_t GetCamp() const { return Word(16); }
    uint32_t GetWave() const { return Word(20); }
    uint32_t GetHp() const { return Word(24); }
    uint32_t GetSkillCount() const { return Word(140); }
};

// 64-bit ids order as the pair (low word, high word).
struct LowWordFirstLess
{
    bool operator()(uint64_t a, uint64_t b) const
    {
        const uint32_t al = static_cast<uint32_t>(a), bl = static_cast<uint32_t>(b);
        return al != bl ? al < bl : static_cast<uint32_t>(a >> 32) < static_cast<uint32_t>(b >> 32);
    }
};

class BattleInfoData : public IData
{
public:
    typedef std::vector<BattleRewardEntry> RewardList;
    typedef std::map<uint64_t, int32_t, LowWordFirstLess> HeroExpMap;
    typedef std::map<uint64_t, uint32_t, LowWordFirstLess> HeroLevelMap;
    typedef std::map<uint64_t, RewardList, LowWordFirstLess> EnemyDropMap;
    typedef std::map<uint32_t, RewardList> DropMap;

    void ClearBattle();
    void ClearResult();
    void ClearDrops() { m_enemyDrops.clear(); }
    void ClearSweep();
    // ClearBattle, ClearDrops, ClearSweep, ClearResult, in that order.
    void _Clear() override;

    void AddParticipant(const BattleObjEntry& entry) { m_participants.push_back(entry); }
    void AddHero(const BattleHeroInfo& hero) { m_heroes.push_back(hero); }
    void AddSweepGain(uint32_t exp, uint32_t silver);
    // A key already present keeps its value; the new one is dropped.
    void SetEnemyDrops(uint64_t fighterId, const RewardList& list) { m_enemyDrops.emplace(fighterId, list); }
    void SetSweepDrops(uint32_t sweep, const RewardList& list) { m_sweepDrops.emplace(sweep, list); }
    void SetSweepExtraDrops(uint32_t index, const RewardList& list) { m_extraDrops.emplace(index, list); }
    void SetHeroExpGained(uint64_t heroId, int32_t value) { m_heroExpGained.emplace(heroId, value); }
    void SetHeroLevelBefore(uint64_t heroId, uint32_t level) { m_heroLevelBefore.emplace(heroId, level); }

    void SetBattleWord(uint32_t value) { m_battleWord = value; }
    uint32_t GetBattleWord() const { return m_battleWord; }
    void SetParticipantCount(uint32_t count) { m_participantCount = count; }
    uint32_t GetParticipantCount() const { return m_participantCount; }
    const std::vector<BattleObjEntry>& GetParticipants() const { return m_participants; }
    void SetHeroCount(uint32_t count) { m_heroCount = count; }
    uint32_t GetHeroCount() const { return m_heroCount; }
    const std::vector<BattleHeroInfo>& GetHeroes() const { return m_heroes; }
    void SetPlayerLevelBefore(uint32_t level) { m_playerLevelBefore = level; }
    uint32_t GetPlayerLevelBefore() const { return m_playerLevelBefore; }
    void SetPlayerExpBefore(uint32_t exp) { m_playerExpBefore = exp; }
    uint32_t GetPlayerExpBefore() const { return m_playerExpBefore; }
    void SetPlayerExpGained(int32_t exp) { m_playerExpGained = exp; }
    int32_t GetPlayerExpGained() const { return m_playerExpGained; }
    void SetSilverGained(int32_t silver) { m_silverGained = silver; }
    int32_t GetSilverGained() const { return m_silverGained; }
    void SetResultWord(uint32_t value) { m_resultWord = value; }
    uint32_t GetResultWord() const { return m_resultWord; }
    const HeroExpMap& GetHeroExpGained() const { return m_heroExpGained; }
    const HeroLevelMap& GetHeroLevelBefore() const { return m_heroLevelBefore; }
    const EnemyDropMap& GetEnemyDrops() const { return m_enemyDrops; }
    const DropMap& GetSweepDrops() const { return m_sweepDrops; }
    const DropMap& GetSweepExtraDrops() const { return m_extraDrops; }
    const std::vector<BattleDropEntry>& GetSweepGains() const { return m_sweepGains; }

    // The opponent of a two-sided battle: the first participant whose camp is not the player's, 0
    // unless there are exactly two.
    uint64_t FindOpponent(uint32_t playerCamp) const;

private:
    uint32_t m_battleWord = 0;
    uint32_t m_participantCount = 0;
    std::vector<BattleObjEntry> m_participants;
    uint32_t m_heroCount = 0;
    std::vector<BattleHeroInfo> m_heroes;
    uint32_t m_playerLevelBefore = 0;
    uint32_t m_playerExpBefore = 0;
    int32_t m_playerExpGained = 0;
    int32_t m_silverGained = 0;
    uint32_t m_resultWord = 0;
    HeroExpMap m_heroExpGained;
    HeroLevelMap m_heroLevelBefore;
    EnemyDropMap m_enemyDrops;
    DropMap m_sweepDrops;
    DropMap m_extraDrops;
    std::vector<BattleDropEntry> m_sweepGains;
};
