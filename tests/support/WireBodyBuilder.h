// A little-endian body builder for the tests that play server replies: 32- and 64-bit fields (low
// word first), fixed char[N] texts, 0-terminated texts, raw bytes and the 20-byte server address.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testwire {

struct Body
{
    std::vector<uint8_t> bytes;
    Body& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(uint8_t(v >> (8 * i)));
        }
        return *this;
    }
    Body& I32(int32_t v) { return U32(uint32_t(v)); }
    Body& U64(uint64_t v) { return U32(uint32_t(v)).U32(uint32_t(v >> 32)); }
    // A char[size] field: the text cut to the field, zero-filled.
    Body& Text(const std::string& text, size_t size)
    {
        std::vector<uint8_t> field(size, 0);
        std::memcpy(field.data(), text.data(), std::min(text.size(), size));
        bytes.insert(bytes.end(), field.begin(), field.end());
        return *this;
    }
    // The text and its terminating 0 (none when terminate is false).
    Body& ZText(const std::string& text, bool terminate = true)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        if (terminate) {
            bytes.push_back(0);
        }
        return *this;
    }
    Body& Raw(const std::vector<uint8_t>& raw)
    {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    Body& Zeros(size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }
    // The 20-byte server address: host char[16], port.
    Body& Address(const std::string& host, uint32_t port) { return Text(host, 16).U32(port); }
};

} // namespace testwire
