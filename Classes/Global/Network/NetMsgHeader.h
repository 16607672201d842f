// The 8-byte frame header every message starts with, and the accessors used on raw bytes that
// have not been copied into a message yet. Plain data: any thread.
#pragma once

#include <cstdint>
#include <cstring>

// Four little-endian u16 fields, no padding; the body follows at offset 8. The client's processor
// is little-endian, so the fields are stored and read as they are.
struct NetMsgHeader
{
    uint16_t flag = 0;      // 1 in every frame the client sends
    uint16_t length = 0;    // whole frame, header included
    uint16_t type = 0;      // 0 is never a valid type
    uint16_t reserved = 0;

    static constexpr uint32_t kSize = 8;
    // "No length": fewer than 8 bytes, and the value IsValid rejects.
    static constexpr uint16_t kNoLength = 0xFFFF;

    // The length field, or kNoLength when fewer than 8 bytes are given.
    static uint16_t GetLength(const void* bytes, uint32_t count)
    {
        if (!bytes || count < kSize) {
            return kNoLength;
        }
        uint16_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(bytes) + 2, 2);
        return v;
    }

    // The type field; the caller guarantees at least 6 readable bytes.
    static uint16_t GetType(const void* bytes)
    {
        uint16_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(bytes) + 4, 2);
        return v;
    }
};
static_assert(sizeof(NetMsgHeader) == 8, "the wire header is 8 bytes");
