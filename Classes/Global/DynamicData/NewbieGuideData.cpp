/*
 * Keeps one record per guide stage by linear search: storing a known stage updates it in place, a
 * new one goes to the end, and the queries read the first match.
 */
#include "NewbieGuideData.h"

void NewbieGuideData::SetRecord(const NewbieGuideRecord& record)
{
    for (NewbieGuideRecord& held : m_records) {
        if (held.stageType == record.stageType) {
            held.stepIndex = record.stepIndex;
            held.remark = record.remark;
            return;
        }
    }
    m_records.push_back(record);
}

bool NewbieGuideData::IsStageFinished(int32_t stageType) const
{
    for (const NewbieGuideRecord& held : m_records) {
        if (held.stageType == stageType && held.remark == 1) {
            return true;
        }
    }
    return false;
}

int32_t NewbieGuideData::GetStageIndex(int32_t stageType) const
{
    for (const NewbieGuideRecord& held : m_records) {
        if (held.stageType == stageType) {
            return held.stepIndex;
        }
    }
    // A stage saved at step 0 gives the same answer as an unknown one.
    return 0;
}
