/*
 * Keeps the month's entries in a map by day, where adding leaves a stored day untouched and
 * replacing overwrites or inserts it.
 */
#include "DaySignData.h"

void DaySignData::_Clear()
{
    m_days.clear();
    m_year = 0;
    m_today = 0;
    m_month = 0;
    m_signedToday = 0;
}

void DaySignData::AddSignEntry(uint32_t day, const DaySignEntry& entry)
{
    m_days.emplace(day, entry);
}

void DaySignData::ReplaceSignEntry(const DaySignEntry& entry)
{
    m_days[entry.day] = entry;
}

const DaySignEntry* DaySignData::GetSignEntry(uint32_t day) const
{
    const auto found = m_days.find(day);
    return found == m_days.end() ? nullptr : &found->second;
}

uint32_t DaySignData::GetSignedCount() const
{
    uint32_t count = 0;
    for (const auto& day : m_days) {
        // Any nonzero flag counts, so flags 1, 0 and 2 give 2.
        if (day.second.signedFlag != 0) {
            ++count;
        }
    }
    return count;
}
