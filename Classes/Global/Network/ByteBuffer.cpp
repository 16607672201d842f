/*
 * Appends raw bytes to borrowed storage behind a running length; the 32-bit and 64-bit writers
 * both go through Append, so its one bounds check covers them too.
 */
#include "ByteBuffer.h"

#include <cstring>

ByteBuffer::ByteBuffer(uint8_t* storage, int32_t capacity)
    : m_storage(storage), m_capacity(capacity < 0 ? 0 : capacity)
{
}

void ByteBuffer::Reset()
{
    if (m_storage) {
        m_length = 0;
    }
}

uint8_t* ByteBuffer::Append(const void* bytes, int32_t size)
{
    // Summed in 64 bits, so a size near the int32 limit cannot wrap around the check.
    if (!m_storage || !bytes || size <= 0
        || static_cast<int64_t>(m_length) + size > static_cast<int64_t>(m_capacity)) {
        return nullptr;
    }
    uint8_t* at = m_storage + m_length;
    std::memcpy(at, bytes, static_cast<uint32_t>(size));
    m_length += size;
    return at;
}

uint8_t* ByteBuffer::AppendU32(uint32_t value)
{
    return Append(&value, 4);
}

uint8_t* ByteBuffer::AppendU64(uint32_t lowWord, uint32_t highWord)
{
    uint32_t words[2] = { lowWord, highWord };
    return Append(words, 8);
}
