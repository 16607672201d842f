// The runes in the slots of the player's heroes as the game server reported them, and the extra
// skill levels they give. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "IData.h"

#pragma pack(push, 1)
struct RuneRecord
{
    uint64_t entryId = 0;
    unsigned int position = 0;
    uint64_t stored = 0;
    uint64_t heroId = 0;
    unsigned int runeId = 0;
    unsigned int offeredRuneId = 0;
    unsigned int extraId = 0;
    unsigned int offeredExtraId = 0;
    unsigned char tail[16] = {};
};
#pragma pack(pop)
static_assert(sizeof(RuneRecord) == 60, "RuneRecord is the 60-byte wire record");

class RuneData : public IData
{
public:
    typedef std::map<unsigned int, RuneRecord> PositionMap;

    void ClearAll();
    void GetHeroRunes(uint64_t heroId, PositionMap& out) const;
    const RuneRecord* FindRune(uint64_t heroId, unsigned int position) const;
    void UpdateRuneRecord(const RuneRecord* record);
    void UpdateRune(const RuneRecord& record);
    unsigned int ComputeHeroRuneBonus(uint64_t heroId, unsigned int skillId) const;

    void _Clear() override { ClearAll(); }

private:
    std::map<uint64_t, PositionMap> m_runes;
};
