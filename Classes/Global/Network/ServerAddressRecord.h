// The 20-byte server address the login road's replies carry (101, 305, 310): host char[16], then a
// 32-bit port. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "CBufferResolve.h"

struct ServerAddressRecord
{
    static constexpr uint32_t kHostSize = 16;
    static constexpr uint32_t kSize = kHostSize + 4;

    std::string host;
    uint32_t port = 0;

    // A host without its 0 inside the 16 bytes reads as "", which every address setter refuses.
    void Read(CBufferResolve& body)
    {
        char bytes[kHostSize];
        body.ReadBytes(bytes, kHostSize);
        const size_t length = strnlen(bytes, kHostSize);
        host = length < kHostSize ? std::string(bytes, length) : std::string();
        port = body.ReadU32();
    }
};
