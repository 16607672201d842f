// The player's formations: per formation type the places in server order with the hero on each.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "IData.h"

#pragma pack(push, 1)
struct FormationSlot
{
    unsigned char head[16] = {};
    unsigned int formationType = 0;
    unsigned int word20 = 0;
    uint64_t heroId = 0; // 0: an empty place
    unsigned char tail[8] = {};
};
#pragma pack(pop)
static_assert(sizeof(FormationSlot) == 40, "FormationSlot is the 40-byte wire record");

struct FormationInfo
{
    unsigned int type = 0;
    std::vector<FormationSlot> slots;
    void Clear()
    {
        type = 0;
        slots.clear();
    }
};

class FormationInfoData : public IData
{
public:
    typedef std::map<unsigned int, FormationInfo> FormationMap;

    void SetFormation(unsigned int type, const FormationInfo& info);
    void ClearFormations() { m_formations.clear(); }
    // Removes the places of heroes the player does not own (empty places too); nothing is cleared.
    void ClearAll();
    size_t GetFormationPlaceCount(unsigned int type) const;
    FormationMap& GetFormations() { return m_formations; }

    void _Clear() override { m_formations.clear(); }

private:
    FormationMap m_formations;
};
