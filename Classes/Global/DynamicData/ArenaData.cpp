/*
 * Resets the arena state; both resets leave the purchase counters and red point untouched.
 */
#include "ArenaData.h"

void ArenaData::ResetInfo()
{
    m_currentRank = 0;
    m_bestRank = 0;
    m_challengesLeft = 0;
    m_defencePower = 0;
    m_targets.clear();
}

void ArenaData::_Clear()
{
    ResetInfo();
    m_rankList.clear();
    m_fightRecords.clear();
    m_awardText.clear();
}
