#include "CNetMsg.h"

#include <cstring>
#include <new>

namespace {

// The block operator new (FrameStorage) just handed out, and where its buffer lies; the
// constructor that follows on the same thread takes it.
struct PendingStorage
{
    const void* block = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t bytes = 0;
};
thread_local PendingStorage t_pending;

} // namespace

void* CNetMsg::operator new(std::size_t size)
{
    return ::operator new(size);
}

void* CNetMsg::operator new(std::size_t size, FrameStorage storage)
{
    const uint32_t bytes = storage.bytes < kBufferSize ? storage.bytes : kBufferSize;
    // Behind the object, whose size keeps the buffer aligned as the object is.
    void* block = ::operator new(size + bytes);
    t_pending = PendingStorage{ block, static_cast<uint8_t*>(block) + size, bytes };
    return block;
}

void CNetMsg::operator delete(void* block)
{
    ::operator delete(block);
}

void CNetMsg::operator delete(void* block, FrameStorage)
{
    t_pending = PendingStorage{};
    ::operator delete(block);
}

CNetMsg::CNetMsg()
{
    // The base sits at the start of every message block, so this is the block operator new made.
    if (t_pending.block == static_cast<const void*>(this)) {
        m_buffer = t_pending.buffer;
        m_capacity = t_pending.bytes;
        m_inlineBuffer = true;
        t_pending = PendingStorage{};
        std::memset(m_buffer, 0, m_capacity);
    }
}

CNetMsg::~CNetMsg()
{
    if (!m_inlineBuffer) {
        delete[] m_buffer;
    }
}

void CNetMsg::Reserve(uint32_t bytes, bool exact)
{
    if (bytes <= m_capacity) {
        return;
    }
    uint32_t capacity = bytes;
    if (!exact) {
        capacity = m_capacity < 64 ? 64 : m_capacity;
        while (capacity < bytes) {
            capacity *= 2;
        }
    }
    if (capacity > kBufferSize) {
        capacity = kBufferSize;
    }
    uint8_t* grown = new uint8_t[capacity];
    if (m_dirty > 0) {
        std::memcpy(grown, m_buffer, m_dirty);
    }
    std::memset(grown + m_dirty, 0, capacity - m_dirty);
    if (!m_inlineBuffer) {
        delete[] m_buffer;
    }
    m_buffer = grown;
    m_capacity = capacity;
    m_inlineBuffer = false;
}

uint16_t CNetMsg::ReadU16(uint32_t offset) const
{
    // A message without a frame reads as all zero, as an empty buffer would.
    if (offset + 2 > m_capacity) {
        return 0;
    }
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
    Reserve(count, true);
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
    Reserve(NetMsgHeader::kSize, false);
    WriteU16(0, flag);
    WriteU16(2, NetMsgHeader::kSize);
    WriteU16(4, type);
    WriteU16(6, 0);
    return true;
}

bool CNetMsg::AppendAt(const void* data, int32_t size, int32_t bodyOffset)
{
    Reserve(NetMsgHeader::kSize, false);
    WriteU16(2, NetMsgHeader::kSize);
    if (!data || size <= 0 || bodyOffset < 0
        || static_cast<int64_t>(size) > static_cast<int64_t>(kMaxBodySize) - bodyOffset) {
        return false;
    }
    const uint32_t at = NetMsgHeader::kSize + static_cast<uint32_t>(bodyOffset);
    const uint32_t end = at + static_cast<uint32_t>(size);
    // One body in one call: the buffer takes exactly the frame.
    Reserve(end, true);
    std::memcpy(m_buffer + at, data, static_cast<uint32_t>(size));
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
    const uint32_t end = length + static_cast<uint32_t>(size);
    Reserve(end, false);
    std::memcpy(m_buffer + length, data, static_cast<uint32_t>(size));
    if (m_dirty < end) {
        m_dirty = end;
    }
    WriteU16(2, static_cast<uint16_t>(end));
    return true;
}
