// One battle carried from the server's start reply to the battle view and back to the result
// screens: the participants and fighters (battle part), each enemy's drops (drop pushes), the
// figures before the fight and what it earned (result part) and what each sweep earned (sweep part).
// Nothing of it is stored on the device. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "IData.h"

#pragma pack(push, 1)
// The first 13 bytes of a 44-byte participant record.
struct BattleObjEntry
{
    // Packing puts the fields at offsets 0, 8 and 12, so the size is 13; with normal alignment it
    // would be padded to 16.
    uint64_t id = 0;
    uint32_t camp = 0;
    uint8_t flag = 0;
};
// One skill of a fighter with its level, held in BattleHeroInfo::skills beside the raw record.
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
// Holds no goods in spite of its name: AddSweepGain fills one per sweep with experience and
// silver, while goods travel as BattleRewardEntry lists.
struct BattleDropEntry
{
    uint32_t exp = 0;
    uint32_t silver = 0;
};
#pragma pack(pop)
static_assert(sizeof(BattleObjEntry) == 13, "BattleObjEntry keeps 13 bytes of the participant record");

#pragma pack(push, 1)
// Where the words of the 144-byte battle hero record lie; the record itself stays raw bytes.
// Unnamed words belong to the skill effects or are kept as received.
struct BattleHeroLayout
{
    // No object of this struct is made here; the getters of BattleHeroInfo use it only through
    // offsetof. With packing on, each offset is the sum of the sizes before it: 8 bytes for the
    // id, then 4 a word, which puts level at 8 and skillCount at 140.
    uint64_t fighterId;
    uint32_t level;
    uint32_t heroCfgId;
    uint32_t camp;
    uint32_t wave;
    uint32_t life;
    uint32_t maxLife;
    uint32_t mana;
    uint32_t maxMana;
    uint32_t grade;
    // The number in such a name is the byte offset: kept44 lies at 44, and words56 covers 56, 60
    // and 64.
    uint32_t kept44;
    uint32_t waveLifeRecovery;
    uint32_t waveManaRecovery;
    uint32_t words56[3];
    uint32_t phyAtk;
    uint32_t magAtk;
    int32_t phyDef;
    int32_t magDef;
    uint32_t words84[2];
    uint32_t moveSpeed;
    uint32_t atkSpeed;
    uint32_t word100;
    int32_t lifeSteal;
    uint32_t phyPenetration;
    uint32_t magPenetration;
    uint32_t word116;
    uint32_t healBonus;
    uint32_t word124;
    uint32_t manaAfterUniqueSkill;
    uint32_t stand;
    uint32_t silver;
    // The record's own figure; nothing here ties it to the size of the skills vector.
    uint32_t skillCount;
};
#pragma pack(pop)
// A field added, removed or resized above changes this total and stops the build, where the
// getters would otherwise read shifted words.
static_assert(sizeof(BattleHeroLayout) == 144, "the battle hero record is 144 bytes");
// The size check alone would miss two swapped fields of equal size, so the offsets that the
// getters rely on are pinned one by one here and below.
static_assert(offsetof(BattleHeroLayout, level) == 8, "level at 8");
static_assert(offsetof(BattleHeroLayout, heroCfgId) == 12 && offsetof(BattleHeroLayout, camp) == 16 &&
                  offsetof(BattleHeroLayout, wave) == 20 && offsetof(BattleHeroLayout, life) == 24 &&
                  offsetof(BattleHeroLayout, maxLife) == 28 && offsetof(BattleHeroLayout, mana) == 32 &&
                  offsetof(BattleHeroLayout, maxMana) == 36 && offsetof(BattleHeroLayout, grade) == 40,
              "the record's head");
static_assert(offsetof(BattleHeroLayout, waveLifeRecovery) == 48 && offsetof(BattleHeroLayout, waveManaRecovery) == 52,
              "wave-end recoveries at 48 and 52");
static_assert(offsetof(BattleHeroLayout, phyAtk) == 68 && offsetof(BattleHeroLayout, magDef) == 80,
              "attack and defence at 68 to 80");
static_assert(offsetof(BattleHeroLayout, moveSpeed) == 92 && offsetof(BattleHeroLayout, atkSpeed) == 96,
              "speeds at 92 and 96");
static_assert(offsetof(BattleHeroLayout, lifeSteal) == 104 && offsetof(BattleHeroLayout, phyPenetration) == 108 &&
                  offsetof(BattleHeroLayout, magPenetration) == 112 && offsetof(BattleHeroLayout, healBonus) == 120,
              "life steal at 104, penetrations at 108 and 112, heal bonus at 120");
static_assert(offsetof(BattleHeroLayout, manaAfterUniqueSkill) == 128 && offsetof(BattleHeroLayout, stand) == 132 &&
                  offsetof(BattleHeroLayout, silver) == 136 && offsetof(BattleHeroLayout, skillCount) == 140,
              "the record's tail");

// One fighter: the 144-byte battle hero record as received and its own skill list.
struct BattleHeroInfo
{
    static constexpr uint32_t kRecordSize = 144;
    // Zero-filled, so a fighter that has not been filled yet reads 0 from every getter.
    uint8_t record[kRecordSize] = {};
    std::vector<BattleSkillEntry> skills;

    // Also reaches the words that have no getter of their own, such as the one at 100. The bytes
    // are taken in the device's order, without swapping.
    uint32_t Word(uint32_t offset) const;
    // Changes the record in place, so the getters return the new value at once. SetWord(144, x)
    // does nothing, because 148 is beyond the record.
    void SetWord(uint32_t offset, uint32_t value);
    uint64_t GetFighterId() const;
    uint32_t GetLevel() const { return Word(offsetof(BattleHeroLayout, level)); }
    uint32_t GetHeroCfgId() const { return Word(offsetof(BattleHeroLayout, heroCfgId)); }
    uint32_t GetCamp() const { return Word(offsetof(BattleHeroLayout, camp)); }
    uint32_t GetWave() const { return Word(offsetof(BattleHeroLayout, wave)); }
    uint32_t GetHp() const { return Word(offsetof(BattleHeroLayout, life)); }
    uint32_t GetMaxHp() const { return Word(offsetof(BattleHeroLayout, maxLife)); }
    uint32_t GetMp() const { return Word(offsetof(BattleHeroLayout, mana)); }
    uint32_t GetMaxMp() const { return Word(offsetof(BattleHeroLayout, maxMana)); }
    uint32_t GetGrade() const { return Word(offsetof(BattleHeroLayout, grade)); }
    uint32_t GetWaveLifeRecovery() const { return Word(offsetof(BattleHeroLayout, waveLifeRecovery)); }
    uint32_t GetWaveManaRecovery() const { return Word(offsetof(BattleHeroLayout, waveManaRecovery)); }
    uint32_t GetPhyAtk() const { return Word(offsetof(BattleHeroLayout, phyAtk)); }
    uint32_t GetMagAtk() const { return Word(offsetof(BattleHeroLayout, magAtk)); }
    // Word returns unsigned bits; the cast restores the sign, so a stored 0xFFFFFFFF comes back as
    // -1.
    int32_t GetPhyDef() const { return static_cast<int32_t>(Word(offsetof(BattleHeroLayout, phyDef))); }
    int32_t GetMagDef() const { return static_cast<int32_t>(Word(offsetof(BattleHeroLayout, magDef))); }
    uint32_t GetMoveSpeed() const { return Word(offsetof(BattleHeroLayout, moveSpeed)); }
    uint32_t GetAtkSpeed() const { return Word(offsetof(BattleHeroLayout, atkSpeed)); }
    int32_t GetLifeSteal() const { return static_cast<int32_t>(Word(offsetof(BattleHeroLayout, lifeSteal))); }
    uint32_t GetPhyPenetration() const { return Word(offsetof(BattleHeroLayout, phyPenetration)); }
    uint32_t GetMagPenetration() const { return Word(offsetof(BattleHeroLayout, magPenetration)); }
    uint32_t GetHealBonus() const { return Word(offsetof(BattleHeroLayout, healBonus)); }
    // Returned as signed although the layout declares the word unsigned: 0xFFFFFFFE reads as -2.
    // GetSilver does the same.
    int32_t GetManaAfterUniqueSkill() const
    {
        return static_cast<int32_t>(Word(offsetof(BattleHeroLayout, manaAfterUniqueSkill)));
    }
    uint32_t GetStand() const { return Word(offsetof(BattleHeroLayout, stand)); }
    int32_t GetSilver() const { return static_cast<int32_t>(Word(offsetof(BattleHeroLayout, silver))); }
    uint32_t GetSkillCount() const { return Word(offsetof(BattleHeroLayout, skillCount)); }
};

// 64-bit ids order as the pair (low word, high word).
struct LowWordFirstLess
{
    // 0x100000002 sorts before 3, because the low words 2 and 3 decide first. The high words count
    // only when the low ones are equal, so two ids are equivalent only if they are the same id and
    // distinct ids never share a map entry.
    bool operator()(uint64_t a, uint64_t b) const
    {
        const uint32_t al = static_cast<uint32_t>(a), bl = static_cast<uint32_t>(b);
        return al != bl ? al < bl : static_cast<uint32_t>(a >> 32) < static_cast<uint32_t>(b >> 32);
    }
};

// Setters store what they are given without checking it against the other fields. The state falls
// into four parts, each with its own clear method, and a part keeps its old contents until that
// method or _Clear runs.
class BattleInfoData : public IData
{
public:
    typedef std::vector<BattleRewardEntry> RewardList;
    // The comparator is part of the type and sets the order in which a loop over the map meets the
    // heroes; it is not plain numeric order once ids exceed 32 bits.
    typedef std::map<uint64_t, int32_t, LowWordFirstLess> HeroExpMap;
    typedef std::map<uint64_t, uint32_t, LowWordFirstLess> HeroLevelMap;
    typedef std::map<uint64_t, RewardList, LowWordFirstLess> EnemyDropMap;
    // Keyed by a 32-bit number in plain ascending order, unlike the maps keyed by id.
    typedef std::map<uint32_t, RewardList> DropMap;

    void ClearBattle();
    void ClearResult();
    // Needed before drops for a new battle are stored: SetEnemyDrops does not overwrite, so a
    // fighter id seen earlier would keep its old list.
    void ClearDrops() { m_enemyDrops.clear(); }
    // Sweep numbers may repeat from one run to the next, and a number still present would hold on
    // to the goods of the earlier run.
    void ClearSweep();
    // ClearBattle, ClearDrops, ClearSweep, ClearResult, in that order.
    void _Clear() override;

    void AddParticipant(const BattleObjEntry& entry) { m_participants.push_back(entry); }
    void AddHero(const BattleHeroInfo& hero) { m_heroes.push_back(hero); }
    // Gains carry no sweep number; their place in the vector is the order of the calls, and equal
    // gains are all kept.
    void AddSweepGain(uint32_t exp, uint32_t silver);
    // A key already present keeps its value; the new one is dropped.
    void SetEnemyDrops(uint64_t fighterId, const RewardList& list) { m_enemyDrops.emplace(fighterId, list); }
    // Follows the same first-one-wins rule: after SetSweepDrops(1, A) and SetSweepDrops(1, B),
    // sweep 1 still holds A.
    void SetSweepDrops(uint32_t sweep, const RewardList& list) { m_sweepDrops.emplace(sweep, list); }
    void SetSweepExtraDrops(uint32_t index, const RewardList& list) { m_extraDrops.emplace(index, list); }
    void SetHeroExpGained(uint64_t heroId, int32_t value) { m_heroExpGained.emplace(heroId, value); }
    void SetHeroLevelBefore(uint64_t heroId, uint32_t level) { m_heroLevelBefore.emplace(heroId, level); }

    void SetBattleWord(uint32_t value) { m_battleWord = value; }
    uint32_t GetBattleWord() const { return m_battleWord; }
    // Stored as told and independent of AddParticipant, so it may differ from
    // GetParticipants().size(). FindOpponent goes by the vector.
    void SetParticipantCount(uint32_t count) { m_participantCount = count; }
    uint32_t GetParticipantCount() const { return m_participantCount; }
    // Refers to the live vector: a later AddParticipant may move the entries, so do not keep a
    // pointer to one across it.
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
    // The battle part starts here and ends with m_heroes; ClearBattle resets it.
    uint32_t m_battleWord = 0;
    uint32_t m_participantCount = 0;
    std::vector<BattleObjEntry> m_participants;
    uint32_t m_heroCount = 0;
    std::vector<BattleHeroInfo> m_heroes;
    // The result part runs from here to m_heroLevelBefore and is reset by ClearResult, so it
    // survives a ClearBattle.
    uint32_t m_playerLevelBefore = 0;
    uint32_t m_playerExpBefore = 0;
    int32_t m_playerExpGained = 0;
    int32_t m_silverGained = 0;
    uint32_t m_resultWord = 0;
    HeroExpMap m_heroExpGained;
    HeroLevelMap m_heroLevelBefore;
    // Stands apart from the battle part: only ClearDrops empties it, directly or through _Clear.
    EnemyDropMap m_enemyDrops;
    // The sweep part is this map, the extra drops and the gains, which ClearSweep empties
    // together.
    DropMap m_sweepDrops;
    DropMap m_extraDrops;
    std::vector<BattleDropEntry> m_sweepGains;
};
