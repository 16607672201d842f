// Builds PVR container bytes (version 2 and 3) around given level data.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pvrtest {

// Assembles small PVR files in memory. Both builders zero a 52-byte header, write fields at fixed
// offsets as little-endian 32-bit numbers and append the level bytes. Sizes, counts and lengths go
// in as given and are not checked against the data, which lets tests make files that contradict
// themselves. Offsets must leave four bytes of room in the buffer.
inline void put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = (unsigned char)(v >> (8 * i));
}

// Letters fill the low half, first letter lowest, and bit widths the high half: "rgba" with four
// 8s gives 0x0808080861626772.
inline uint64_t v3Code(const char* letters, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    uint64_t c = 0;
    for (int i = 0; i < 4 && letters[i]; ++i) c |= uint64_t(uint8_t(letters[i])) << (8 * i);
    return c | uint64_t(b0) << 32 | uint64_t(b1) << 40 | uint64_t(b2) << 48 | uint64_t(b3) << 56;
}

inline std::vector<unsigned char> v3(uint64_t format, uint32_t w, uint32_t h, uint32_t mipmaps,
                                     const std::vector<unsigned char>& data, uint32_t metadata = 0)
{
    // Metadata is just zero bytes between header and levels.
    std::vector<unsigned char> b(52 + metadata, 0);
    put32(b, 0, 0x03525650);
    put32(b, 8, uint32_t(format));
    put32(b, 12, uint32_t(format >> 32));
    // Height comes before width in the header, the reverse of the parameters.
    put32(b, 24, h);
    put32(b, 28, w);
    put32(b, 32, 1);
    put32(b, 36, 1);
    put32(b, 40, 1);
    put32(b, 44, mipmaps);
    put32(b, 48, metadata);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline std::vector<unsigned char> v2(uint32_t type, uint32_t w, uint32_t h, const std::vector<unsigned char>& data,
                                     uint32_t dataLength)
{
    std::vector<unsigned char> b(52, 0);
    put32(b, 0, 52);
    put32(b, 4, h);
    put32(b, 8, w);
    put32(b, 16, type);
    put32(b, 20, dataLength);
    std::memcpy(&b[44], "PVR!", 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

} // namespace pvrtest
