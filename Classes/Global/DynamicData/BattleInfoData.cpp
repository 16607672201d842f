/*
 * Reads and writes fighter records a word at a time and resets or queries one battle's figures.
 * Each clear method empties its own group of fields, so one stage can be dropped while the others
 * stay. The opponent lookup depends only on the participants added so far, not on the count the
 * server announced.
 */
#include "BattleInfoData.h"

#include <cstring>

uint32_t BattleHeroInfo::Word(uint32_t offset) const
{
    uint32_t value = 0;
    // The last word that fits is at 140, since 140 + 4 = 144; memcpy allows unaligned offsets.
    if (offset + 4 <= kRecordSize) {
        std::memcpy(&value, record + offset, 4);
    }
    return value;
}

void BattleHeroInfo::SetWord(uint32_t offset, uint32_t value)
{
    if (offset + 4 <= kRecordSize) {
        std::memcpy(record + offset, &value, 4);
    }
}

uint64_t BattleHeroInfo::GetFighterId() const
{
    // The low word comes first: words 5 and 1 give 0x100000005.
    return static_cast<uint64_t>(Word(0)) | static_cast<uint64_t>(Word(4)) << 32;
}

void BattleInfoData::ClearBattle()
{
    m_battleWord = 0;
    m_participantCount = 0;
    m_heroCount = 0;
    m_participants.clear();
    m_heroes.clear();
}

void BattleInfoData::ClearResult()
{
    m_playerLevelBefore = 0;
    m_playerExpBefore = 0;
    m_playerExpGained = 0;
    m_silverGained = 0;
    m_resultWord = 0;
    m_heroExpGained.clear();
    m_heroLevelBefore.clear();
}

void BattleInfoData::ClearSweep()
{
    m_sweepDrops.clear();
    m_extraDrops.clear();
    m_sweepGains.clear();
}

void BattleInfoData::_Clear()
{
    ClearBattle();
    ClearDrops();
    ClearSweep();
    ClearResult();
}

void BattleInfoData::AddSweepGain(uint32_t exp, uint32_t silver)
{
    BattleDropEntry gain;
    gain.exp = exp;
    gain.silver = silver;
    m_sweepGains.push_back(gain);
}

uint64_t BattleInfoData::FindOpponent(uint32_t playerCamp) const
{
    const std::vector<BattleObjEntry> participants = m_participants;
    if (participants.size() != 2) {
        return 0;
    }
    for (const BattleObjEntry& entry : participants) {
        if (entry.camp != playerCamp) {
            return entry.id;
        }
    }
    // Reached when both participants share the player's camp.
    return 0;
}
