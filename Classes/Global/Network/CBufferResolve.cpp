/*
 * Reads little typed values and records off a bounded byte range, moving one cursor forward.
 * SetBuffer or SetBody fixes the range, every typed read goes through ReadBytes, and that clamps
 * to the bytes left and fills the rest with zeros. CapCount uses the same range plus the tail to
 * bound loops.
 */
#include "CBufferResolve.h"

#include "CNetMsg.h"

#include <cstring>

void CBufferResolve::SetBuffer(const void* data, const void* end, const void* limit)
{
    m_cursor = static_cast<const uint8_t*>(data);
    m_end = static_cast<const uint8_t*>(end);
    const uint8_t* storageEnd = limit ? static_cast<const uint8_t*>(limit) : m_end;
    // A missing or reversed end collapses the range to empty, which keeps the subtraction in
    // GetRemaining from going negative.
    if (!m_cursor || !m_end || m_end < m_cursor) {
        m_end = m_cursor;
    }
    m_tail = storageEnd && m_end && storageEnd > m_end ? static_cast<uint32_t>(storageEnd - m_end) : 0;
}

void CBufferResolve::SetBody(const CNetMsg& msg, uint32_t bodyOffset)
{
    const uint8_t* base = msg.GetBuffer();
    uint32_t length = msg.GetLength();
    // A length field that cannot be right leaves only the header as frame, so the body reads as
    // zeros.
    if (!base || length < NetMsgHeader::kSize || length > msg.GetCapacity()) {
        length = base && msg.GetCapacity() >= NetMsgHeader::kSize ? NetMsgHeader::kSize : 0;
    }
    uint32_t start = NetMsgHeader::kSize + bodyOffset;
    if (bodyOffset > CNetMsg::kBufferSize || start > CNetMsg::kBufferSize) {
        start = CNetMsg::kBufferSize;
    }
    // The buffer ends with the frame; a start behind it reads nothing but zeros.
    const uint32_t end = start > length ? start : length;
    m_cursor = base ? base + (start < length ? start : length) : nullptr;
    m_end = base ? base + length : nullptr;
    // With a 20-byte frame and bodyOffset 0 the tail is 65,515; CapCount for 12-byte records then
    // allows (12 + 65,515) / 12 = 5,460.
    m_tail = CNetMsg::kBufferSize - end;
    if (!base) {
        Clear();
    }
}

void CBufferResolve::Clear()
{
    m_cursor = nullptr;
    m_end = nullptr;
    m_tail = 0;
}

uint32_t CBufferResolve::GetRemaining() const
{
    return m_cursor ? static_cast<uint32_t>(m_end - m_cursor) : 0;
}

void CBufferResolve::ReadBytes(void* out, uint32_t size)
{
    if (!out || size == 0) {
        return;
    }
    const uint32_t available = GetRemaining();
    const uint32_t take = size < available ? size : available;
    if (take > 0) {
        std::memcpy(out, m_cursor, take);
        m_cursor += take;
    }
    // Callers pass uninitialised locals, so the part the frame does not cover must be written too.
    if (take < size) {
        std::memset(static_cast<uint8_t*>(out) + take, 0, size - take);
    }
}

void CBufferResolve::Skip(uint32_t size)
{
    const uint32_t available = GetRemaining();
    m_cursor += size < available ? size : available;
}

uint32_t CBufferResolve::ReadU32()
{
    uint32_t v = 0;
    ReadBytes(&v, 4);
    return v;
}

uint64_t CBufferResolve::ReadU64()
{
    uint64_t v = 0;
    ReadBytes(&v, 8);
    return v;
}

uint32_t CBufferResolve::CapCount(uint32_t count, uint32_t recordSize) const
{
    if (!m_cursor || recordSize == 0) {
        return 0;
    }
    const uint32_t room = (static_cast<uint32_t>(m_end - m_cursor) + m_tail) / recordSize;
    return count < room ? count : room;
}
