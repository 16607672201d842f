// The player's talents as the game server reported them, the points invested per talent type and
// the state of the talent point purchase. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "IData.h"

#pragma pack(push, 1)
struct TalentEntry
{
    uint64_t id = 0; // two entries are the same talent when these 8 bytes are equal
    unsigned int talentId = 0;
    uint64_t stored = 0;
    unsigned int level = 0;
    unsigned int points = 0;
};
#pragma pack(pop)
static_assert(sizeof(TalentEntry) == 28, "TalentEntry is the 28-byte wire record");

class TalentData : public IData
{
public:
    typedef std::vector<TalentEntry> TalentList;

    void ClearTalents();
    void AddTalent(const TalentEntry& entry);
    void UpdateTalent(const TalentEntry& entry);
    void RemoveTalent(uint64_t id);
    const TalentList& GetTalents() const { return m_talents; }
    const TalentList& GetTalentsOfType(int type) const { return m_byType[type >= 1 && type <= 3 ? type - 1 : 0]; }
    // Kinds 0, 1, 2 are the talent types 1, 2, 3.
    unsigned int GetTalentPoints(int kind) const;
    unsigned int GetTalentLevel(unsigned int talentId) const;
    // Twice the first type's points plus 1.75 times the second's, truncated; the third type does
    // not count.
    unsigned int GetFightPower() const;
    void SetBoughtPointCount(unsigned int count) { m_boughtPoints = count; }
    unsigned int GetBoughtPointCount() const { return m_boughtPoints; }
    void SetBuyPointPrice(unsigned int price) { m_buyPointPrice = price; }
    unsigned int GetBuyPointPrice() const { return m_buyPointPrice; }

    void _Clear() override;
    // The three type sums from the stored talents.
    void RecomputeSums();

private:

    TalentList m_talents;
    TalentList m_byType[3];
    unsigned int m_points[3] = {0, 0, 0};
    unsigned int m_boughtPoints = 0;
    unsigned int m_buyPointPrice = 0;
};
