// The rankings the ranking screen shows: the listed ranking types and, per type, the last ranking
// received. Filled by the ranking replies. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "IData.h"

struct RankType
{
    uint32_t type = 0;
    std::string titles[2];
};

struct RankRow
{
    uint32_t rank = 0;
    uint64_t characterId = 0;
    std::string texts[4];
    uint32_t value = 0;
};

struct RankData
{
    std::string headers[2];
    uint32_t ownValue = 0;
    std::string ownTexts[2];
    std::vector<RankRow> rows;
};

class RankNewData : public IData
{
public:
    ~RankNewData() override = default;

    void Clear();
    void _Clear() override { Clear(); }

    void AddRankType(const RankType& entry) { m_types.push_back(entry); }
    bool HasRankType(uint32_t type) const;
    // 0 without types.
    uint32_t GetFirstRankType() const { return m_types.empty() ? 0 : m_types.front().type; }
    size_t GetRankTypeCount() const { return m_types.size(); }
    // Null beyond the end.
    const RankType* GetRankType(size_t index) const { return index < m_types.size() ? &m_types[index] : nullptr; }

    void SetRankData(uint32_t type, const RankData& data) { m_rankings[type] = data; }
    // Null when the type has no ranking.
    const RankData* GetRankData(uint32_t type) const;
    size_t GetRowCount(uint32_t type) const;

private:
    std::vector<RankType> m_types;
    std::map<uint32_t, RankData> m_rankings;
};
