// The game's cool-down timers, counted down in whole seconds of the wall clock (the engine clock,
// so tests step it). Screens read a value below 1 as ready. Main thread only.
#pragma once

#include <vector>

#include "IData.h"

#pragma pack(push, 1)
struct CoolingEntry
{
    unsigned char head[16] = {};
    unsigned int coolingType = 0;
    unsigned int coolingId = 0;
    int secondsLeft = 0;
    unsigned char tail[8] = {};
};
#pragma pack(pop)
static_assert(sizeof(CoolingEntry) == 36, "CoolingEntry is the 36-byte wire record");

class CoolingData : public IData
{
public:
    // Whole seconds of the engine clock: what a full timer list sets as the base time.
    static long Now();

    void Clear() { m_entries.clear(); }
    void SetBaseTime(long seconds) { m_baseTime = seconds; }
    long GetBaseTime() const { return m_baseTime; }
    void AddCooling(const CoolingEntry& entry);
    void UpdateCooling(const CoolingEntry& entry);
    const CoolingEntry* GetCooling(unsigned int type, unsigned int id) const;
    const std::vector<CoolingEntry>& GetCoolings() const { return m_entries; }

    void Update(float dt) override;
    void _Clear() override;

private:
    CoolingEntry* Find(unsigned int type, unsigned int id);

    long m_baseTime = 0;
    std::vector<CoolingEntry> m_entries;
};
