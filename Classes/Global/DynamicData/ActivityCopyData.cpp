/*
 * Empties the dungeon list together with its count, and looks dungeons up by linear search,
 * returning copies.
 */
#include "ActivityCopyData.h"

void ActivityCopyData::Clear()
{
    m_count = 0;
    m_copies.clear();
}

ActivityCopyInfo ActivityCopyData::GetActivityCopy(uint32_t id) const
{
    for (const ActivityCopyInfo& copy : m_copies) {
        if (copy.id == id) {
            return copy;
        }
    }
    return ActivityCopyInfo();
}
