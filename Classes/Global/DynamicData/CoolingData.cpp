/*
 * Holds timers in a flat list and counts them down by the difference between two readings of the
 * engine clock, not by the frame's dt. Adding keeps a timer already stored, updating overwrites
 * it, and both search first, so a type and id pair is held once. _Clear also resets the base time,
 * so the next counted frame only sets a new one.
 */
#include "CoolingData.h"

#include <climits>

#include "EMClock.h"

long CoolingData::Now()
{
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    return now.tv_sec;
}

CoolingEntry* CoolingData::Find(unsigned int type, unsigned int id)
{
    for (CoolingEntry& entry : m_entries) {
        if (entry.coolingType == type && entry.coolingId == id) {
            return &entry;
        }
    }
    return nullptr;
}

const CoolingEntry* CoolingData::GetCooling(unsigned int type, unsigned int id) const
{
    return const_cast<CoolingData*>(this)->Find(type, id);
}

void CoolingData::AddCooling(const CoolingEntry& entry)
{
    if (!Find(entry.coolingType, entry.coolingId)) {
        m_entries.push_back(entry);
    }
}

void CoolingData::UpdateCooling(const CoolingEntry& entry)
{
    if (CoolingEntry* stored = Find(entry.coolingType, entry.coolingId)) {
        *stored = entry;
    } else {
        m_entries.push_back(entry);
    }
}

void CoolingData::Update(float dt)
{
    if (dt <= 0.0f) {
        return;
    }
    long now = Now();
    if (now == m_baseTime) {
        return;
    }
    // Without a base (no full list yet, or after a clear) the first frame only sets it: counting
    // from 0 would make every timer read ready at once.
    if (m_baseTime == 0) {
        m_baseTime = now;
        return;
    }
    long long elapsed = static_cast<long long>(now) - m_baseTime;
    for (CoolingEntry& entry : m_entries) {
        // Zero stays put, while a negative value goes on falling until INT_MIN.
        if (entry.secondsLeft == 0) {
            continue;
        }
        // Worked out in 64 bits so the clamp sees the true result: 10 left after 3 elapsed seconds
        // gives 7.
        long long left = static_cast<long long>(entry.secondsLeft) - elapsed;
        if (left < INT_MIN) {
            left = INT_MIN;
        } else if (left > INT_MAX) {
            left = INT_MAX;
        }
        entry.secondsLeft = static_cast<int>(left);
    }
    m_baseTime = now;
}

void CoolingData::_Clear()
{
    m_entries.clear();
    m_baseTime = 0;
}
