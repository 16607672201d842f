/*
 * Holds the activity pages between server replies and hands them out by kind or by position among
 * the visible entries. ReadItems takes its record count from itemCount, so that field has to be
 * filled before the call. Lookups that find nothing give a null pointer, an empty notice or state
 * 0.
 */
#include "ActivityData.h"

#include "CBufferResolve.h"

void ActivityBlock::Reset()
{
    *this = ActivityBlock();
}

namespace {

template <class T>
void ReadList(CBufferResolve& body, uint32_t count, std::vector<T>& list)
{
    const uint32_t n = body.CapCount(count, T::kRecordSize);
    for (uint32_t i = 0; i < n; ++i) {
        T record;
        body.ReadBytes(record.bytes, T::kRecordSize);
        list.push_back(record);
    }
}

} // namespace

// Records are appended, so a second call without a Reset in between keeps the earlier ones. Other
// kinds read nothing and leave the cursor where it is.
void ActivityBlock::ReadItems(CBufferResolve& body, uint32_t kind)
{
    switch (kind) {
    case 4: ReadList(body, itemCount, chargeItems); break;
    case 5: ReadList(body, itemCount, onlineItems); break;
    case 6: ReadList(body, itemCount, loginItems); break;
    default: break;
    }
}

uint32_t ActivityBlock::GetAwardState(uint32_t key) const
{
    // Uses find rather than the index operator, which would insert a state for an unknown key.
    const auto it = awardStates.find(key);
    return it == awardStates.end() ? 0 : it->second;
}

void ActivityData::Reset()
{
    m_count = 0;
    m_list.clear();
    m_monthCard = ActivityItem();
    m_firstRecharge = ActivityAward();
    m_growthPlan.clear();
    m_onlineBlock.Reset();
    m_loginBlock.Reset();
    m_chargeBlock.Reset();
    m_heroDrawBlock.Reset();
    m_broadcast = ActivityBroadcast();
    m_eliteAwards = EliteAwardInfo();
}

// Unlike Reset, this drops the month-card award table and leaves the blocks, the broadcast and the
// elite awards alone.
void ActivityData::_Clear()
{
    m_list.clear();
    m_growthPlan.clear();
    m_monthCardAwards.clear();
    m_monthCard = ActivityItem();
    m_firstRecharge = ActivityAward();
    m_count = 0;
}

ActivityNotice* ActivityData::FindVisibleEntry(uint32_t n)
{
    for (ActivityNotice& notice : m_list) {
        // The countdown runs only for entries with state 1: with states 1, 0, 1 and n = 1 the
        // third entry is returned.
        if (notice.state == 1 && n-- == 0) {
            return &notice;
        }
    }
    return nullptr;
}

ActivityNotice ActivityData::GetNotice(uint32_t n) const
{
    ActivityNotice* found = const_cast<ActivityData*>(this)->FindVisibleEntry(n);
    return found ? *found : ActivityNotice();
}

uint32_t ActivityData::CountVisibleEntries() const
{
    uint32_t n = 0;
    for (const ActivityNotice& notice : m_list) {
        n += notice.state == 1 ? 1 : 0;
    }
    return n;
}

ActivityBlock* ActivityData::GetBlock(uint32_t kind)
{
    switch (kind) {
    case 4: return &m_chargeBlock;
    case 5: return &m_onlineBlock;
    case 6: return &m_loginBlock;
    case 7: return &m_heroDrawBlock;
    default: return nullptr;
    }
}
