// Writers of little-endian fields into a fixed request body built on the stack (the login road's
// requests). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

inline void PutU32(uint8_t* body, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        body[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Low word first, as every 64-bit id travels.
inline void PutU64(uint8_t* body, size_t at, uint64_t value)
{
    PutU32(body, at, static_cast<uint32_t>(value));
    PutU32(body, at + 4, static_cast<uint32_t>(value >> 32));
}
