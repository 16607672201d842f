/*
 * Holds the listed ranking types in the order they were added and the latest ranking per type in a
 * map; the two are filled separately, so a listed type may have no ranking.
 */
#include "RankNewData.h"

void RankNewData::Clear()
{
    m_types.clear();
    m_rankings.clear();
}

bool RankNewData::HasRankType(uint32_t type) const
{
    for (const RankType& entry : m_types) {
        if (entry.type == type) {
            return true;
        }
    }
    return false;
}

const RankData* RankNewData::GetRankData(uint32_t type) const
{
    const auto it = m_rankings.find(type);
    return it == m_rankings.end() ? nullptr : &it->second;
}

size_t RankNewData::GetRowCount(uint32_t type) const
{
    const RankData* data = GetRankData(type);
    return data ? data->rows.size() : 0;
}
