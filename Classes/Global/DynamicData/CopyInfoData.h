// The player's progress through the dungeon nodes, as far as the world map reads it until the
// battle messages fill the whole of it: the latest normal record (the one with the greatest node
// id seen). Main thread only.
#pragma once

#include <cstdint>

#include "IData.h"

#pragma pack(push, 1)
struct CopyNodeProgress
{
    uint32_t screenWords[4] = {};
    // 0 normal, 1 elite.
    uint32_t kind = 0;
    uint32_t nodeId = 0;
    uint32_t word = 0;
    // 0 = not passed.
    uint32_t stars = 0;
    uint32_t lastWord = 0;
};
#pragma pack(pop)
static_assert(sizeof(CopyNodeProgress) == 36, "CopyNodeProgress is the 36-byte wire record");

class CopyInfoData : public IData
{
public:
    CopyNodeProgress m_latestNormal;
    CopyNodeProgress m_latestElite;

    void _Clear() override
    {
        m_latestNormal = CopyNodeProgress();
        m_latestElite = CopyNodeProgress();
    }
};
