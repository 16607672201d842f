#include "LeadingActor.h"

LeadingActor::LeadingActor(const void* record)
{
    SetRecord(record);
}

void LeadingActor::SetRecord(const void* record)
{
    if (record) {
        std::memcpy(m_record, record, kRecordSize);
    }
}

uint64_t LeadingActor::GetCharacterId() const
{
    // 64-bit values travel low word first.
    return static_cast<uint64_t>(ReadU32(8)) | (static_cast<uint64_t>(ReadU32(12)) << 32);
}

uint32_t LeadingActor::ReadU32(size_t at) const
{
    return static_cast<uint32_t>(m_record[at]) | (static_cast<uint32_t>(m_record[at + 1]) << 8) |
           (static_cast<uint32_t>(m_record[at + 2]) << 16) | (static_cast<uint32_t>(m_record[at + 3]) << 24);
}
