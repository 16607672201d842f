// The newbie guide's progress saved on the server: one 28-byte record per guide stage, in arrival
// order, and whether the server's records have arrived. The guide processer fills it; the guide
// manager reads it. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "IData.h"

#pragma pack(push, 1)
struct NewbieGuideRecord
{
    // Kept as received (zero for records the client makes).
    uint8_t head[16] = {};
    int32_t stageType = 0;
    int32_t stepIndex = 0;
    // 1 = stage finished.
    int32_t remark = 0;
};
#pragma pack(pop)
static_assert(sizeof(NewbieGuideRecord) == 28, "NewbieGuideRecord is the 28-byte wire record");

class NewbieGuideData : public IData
{
public:
    // A known stage gets the new step index and remark, keeping its leading bytes and place.
    void SetRecord(const NewbieGuideRecord& record);
    bool IsStageFinished(int32_t stageType) const;
    // The first record's step index of the stage, 0 when none.
    int32_t GetStageIndex(int32_t stageType) const;
    bool IsReceived() const { return m_received != 0; }
    void SetReceived(bool flag) { m_received = flag ? 1 : 0; }
    const std::vector<NewbieGuideRecord>& GetRecords() const { return m_records; }

    void Clear() { _Clear(); }
    // Empties the records; the received flag stays.
    void _Clear() override { m_records.clear(); }

private:
    std::vector<NewbieGuideRecord> m_records;
    uint8_t m_received = 0;
};
