#include "CNetMsg.h"

#include <cstring>

CNetMsg::CNetMsg()
{
    std::memset(m_buffer, 0, sizeof(m_buffer));
}

uint16_t CNetMsg::ReadU16(uint32_t offset) const
{
    uint16_t v;
    std::memcpy(&v, m_buffer + offset, 2);
    return v;
}

void CNetMsg::WriteU16(uint32_t offset, uint16_t value)
{
    std::memcpy(m_buffer + offset, &value, 2);
    if (m_dirty < offset + 2) {
        m_dirty = offset + 2;
    }
}

void CNetMsg::ClearWritten(uint32_t from)
{
    if (from < m_dirty) {
        std::memset(m_buffer + from, 0, m_dirty - from);
        m_dirty = from;
    }
}

bool CNetMsg::Decode(const void* bytes, uint32_t count)
{
    if (!bytes || count > kBufferSize || NetMsgHeader::GetLength(bytes, count) != count
        || NetMsgHeader::GetType(bytes) == 0) {
        ClearWritten(0);
        return false;
    }
    // Only the part behind the new frame needs clearing; the frame itself is overwritten.
    ClearWritten(count);
    std::memcpy(m_buffer, bytes, count);
    if (m_dirty < count) {
        m_dirty = count;
    }
    return true;
}

bool CNetMsg::IsValid() const
{
    return GetType() != 0 && GetLength() != NetMsgHeader::kNoLength;
}

bool CNetMsg::Init(uint16_t type, uint16_t flag)
{
    ClearWritten(0);
    WriteU16(0, flag);
    WriteU16(2, NetMsgHeader::kSize);
    WriteU16(4, type);
    WriteU16(6, 0);
    return true;
}

bool CNetMsg::AppendAt(const void* data, int32_t size, int32_t bodyOffset)
{
    WriteU16(2, NetMsgHeader::kSize);
    if (!data || size <= 0 || bodyOffset < 0
        || static_cast<int64_t>(size) > static_cast<int64_t>(kMaxBodySize) - bodyOffset) {
        return false;
    }
    const uint32_t at = NetMsgHeader::kSize + static_cast<uint32_t>(bodyOffset);
    std::memcpy(m_buffer + at, data, static_cast<uint32_t>(size));
    const uint32_t end = at + static_cast<uint32_t>(size);
    if (m_dirty < end) {
        m_dirty = end;
    }
    WriteU16(2, static_cast<uint16_t>(end));
    return true;
}

bool CNetMsg::Append(const void* data, int32_t size)
{
    const uint32_t length = GetLength();
    if (!data || size <= 0 || length > kMaxFrameLength
        || static_cast<uint32_t>(size) > kMaxFrameLength - length) {
        return false;
    }
    std::memcpy(m_buffer + length, data, static_cast<uint32_t>(size));
    const uint32_t end = length + static_cast<uint32_t>(size);
    if (m_dirty < end) {
        m_dirty = end;
    }
    WriteU16(2, static_cast<uint16_t>(end));
    return true;
}
