// Writer of variable-length request bodies over storage it does not own. The network layer keeps
// one descriptor over a shared 65,535-byte area; senders copy it into a local, reset it and append.
// Main thread only.
#pragma once

#include <cstdint>

class ByteBuffer
{
public:
    ByteBuffer() = default;
    ByteBuffer(uint8_t* storage, int32_t capacity);

    // Length back to 0; nothing happens without storage.
    void Reset();
    // Each returns where the bytes went, or nullptr when refused; a refused append writes nothing
    // and keeps the length.
    uint8_t* Append(const void* bytes, int32_t size);
    uint8_t* AppendU32(uint32_t value);
    // Low word first: the wire's 64-bit layout.
    uint8_t* AppendU64(uint32_t lowWord, uint32_t highWord);

    uint8_t* GetBuffer() const { return m_storage; }
    int32_t GetLength() const { return m_length; }
    int32_t GetCapacity() const { return m_capacity; }

private:
    uint8_t* m_storage = nullptr;
    int32_t m_capacity = 0;
    int32_t m_length = 0;
};
