/*
 * Finds stored opponents by node and difficulty and resets the expedition to its empty state. Both
 * lookups share one walk from the front, so the earliest added match wins.
 */
#include "ExpeditionCopyInfoData.h"

#include <cstring>

ExpeditionEnemyInfo ExpeditionCopyInfoData::GetEnemy(uint32_t nodeId, uint32_t difficulty) const
{
    const ExpeditionEnemyInfo* found = const_cast<ExpeditionCopyInfoData*>(this)->FindEnemy(nodeId, difficulty);
    return found ? *found : ExpeditionEnemyInfo();
}

// The pointer leads into m_enemies: adding or clearing opponents can invalidate it, while
// GetEnemy's copy stays usable.
ExpeditionEnemyInfo* ExpeditionCopyInfoData::FindEnemy(uint32_t nodeId, uint32_t difficulty)
{
    for (ExpeditionEnemyInfo& enemy : m_enemies) {
        if (enemy.nodeId == nodeId && enemy.difficulty == difficulty) {
            return &enemy;
        }
    }
    return nullptr;
}

void ExpeditionCopyInfoData::_Clear()
{
    m_firstFigure = 0;
    m_silverGained = 0;
    m_secondFigure = 0;
    m_coinFigure = 0;
    std::memset(m_firstAward, 0, sizeof(m_firstAward));
    std::memset(m_secondAward, 0, sizeof(m_secondAward));
    m_enemies.clear();
    m_awardItems.clear();
}
