// The month of daily sign-in the sign-in screen shows: the server's date, one entry per day with its
// award, and the flag that has the main screen open the sign-in screen by itself. Filled by
// DaySignMessageProcesser. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "IData.h"

#pragma pack(push, 1)
struct DaySignEntry
{
    unsigned char head[16] = {};
    uint32_t day = 0;
    uint32_t signedFlag = 0;
    // 0 not taken, 1 taken without the VIP share, other values taken in full.
    uint32_t awardState = 0;
    uint32_t goodsId = 0;
    uint32_t awardCount = 0;
    // From this VIP level on the award is doubled; 0 never.
    uint32_t vipLevel = 0;
};
#pragma pack(pop)
static_assert(sizeof(DaySignEntry) == 40, "DaySignEntry is the 40-byte wire record");

class DaySignData : public IData
{
public:
    ~DaySignData() override = default;
    // Keeps the open-on-main flag: it is a request of the server that outlives the month.
    void _Clear() override;

    uint32_t GetYear() const { return m_year; }
    void SetYear(uint32_t year) { m_year = year; }
    uint32_t GetToday() const { return m_today; }
    void SetToday(uint32_t today) { m_today = today; }
    uint32_t GetMonth() const { return m_month; }
    void SetMonth(uint32_t month) { m_month = month; }
    uint32_t GetSignedToday() const { return m_signedToday; }
    void SetSignedToday(uint32_t value) { m_signedToday = value; }
    uint32_t GetOpenOnMain() const { return m_openOnMain; }
    void SetOpenOnMain(uint32_t flag) { m_openOnMain = flag; }

    // Stores the entry only when its day is not present yet.
    void AddSignEntry(uint32_t day, const DaySignEntry& entry);
    // The entry of the same day gives way to this one.
    void ReplaceSignEntry(const DaySignEntry& entry);
    const DaySignEntry* GetSignEntry(uint32_t day) const;
    uint32_t GetSignedCount() const;
    const std::map<uint32_t, DaySignEntry>& GetSignEntries() const { return m_days; }

private:
    uint32_t m_year = 0;
    uint32_t m_today = 0;
    uint32_t m_month = 0;
    uint32_t m_signedToday = 0;
    std::map<uint32_t, DaySignEntry> m_days;
    uint32_t m_openOnMain = 0;
};
