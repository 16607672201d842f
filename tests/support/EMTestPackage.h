// Builds "XPKG" packages and "res_hash" files for the tests and for the resource packer
// (tools/resources/respack); the product only reads them. Shared by every test area through tests/support.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "EMPackage.h"

namespace testpkg {

struct Entry
{
    std::string name;
    std::string data;
    bool compressed = false;
    bool scrambled = false;
};

inline void putLE32(std::string& out, size_t at, uint32_t v)
{
    out[at] = char(v & 0xFF);
    out[at + 1] = char((v >> 8) & 0xFF);
    out[at + 2] = char((v >> 16) & 0xFF);
    out[at + 3] = char((v >> 24) & 0xFF);
}

inline uint32_t getLE32(const std::string& in, size_t at)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data()) + at;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline std::string scramble(std::string s)
{
    ember::EMPackageUnscramble(reinterpret_cast<unsigned char*>(&s[0]), unsigned(s.size()));
    return s;
}

inline std::string deflate(const std::string& s, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf n = compressBound(s.size());
    std::string out(n, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &n, reinterpret_cast<const Bytef*>(s.data()), s.size(), level);
    out.resize(n);
    return out;
}

// Header + index + data, entries laid out in order after the index.
inline std::string buildPackage(const std::vector<Entry>& entries)
{
    const uint32_t count = uint32_t(entries.size());
    std::string out(36 + size_t(count) * 76, '\0');
    std::memcpy(&out[0], "XPKG", 4);
    std::memcpy(&out[8], "0090", 4);
    putLE32(out, 20, 36);
    putLE32(out, 24, count);
    putLE32(out, 28, count * 76);
    std::string index(size_t(count) * 76, '\0');
    for (uint32_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        std::string body = e.scrambled ? scramble(e.data) : e.data;
        if (e.compressed) {
            body = deflate(body);
        }
        size_t r = size_t(i) * 76;
        std::memcpy(&index[r], e.name.data(), std::min<size_t>(e.name.size(), 48));
        putLE32(index, r + 48, uint32_t(out.size()));
        putLE32(index, r + 56, uint32_t(e.data.size()));
        putLE32(index, r + 60, e.compressed ? uint32_t(body.size()) : 0);
        putLE32(index, r + 64, e.compressed ? 1 : 0);
        putLE32(index, r + 68, e.scrambled ? 1 : 0);
        out += body;
    }
    std::memcpy(&out[36], scramble(index).data(), index.size());
    putLE32(out, 16, uint32_t(out.size()));
    return out;
}

// Rewrites one field of index record `i` (offset within the 76 bytes) in a built package.
inline void patchEntry(std::string& pkg, uint32_t i, size_t field, uint32_t value)
{
    const size_t count = getLE32(pkg, 24);
    std::string index = scramble(pkg.substr(36, count * 76));
    putLE32(index, size_t(i) * 76 + field, value);
    std::memcpy(&pkg[36], scramble(index).data(), index.size());
}

// The five header words as given (the resource packer writes version, size and build there).
inline std::string buildResHashWords(const std::string& json, const uint32_t (&words)[5])
{
    std::string payload = deflate(scramble(json));
    std::string out(40, '\0');
    std::memcpy(&out[0], "XPKG", 4);
    std::memcpy(&out[4], "0090", 4);
    for (int i = 0; i < 5; ++i) {
        putLE32(out, 12 + 4 * i, words[i]);
    }
    putLE32(out, 32, uint32_t(json.size()));
    putLE32(out, 36, uint32_t(payload.size()));
    out += payload;
    putLE32(out, 8, uint32_t(out.size()));
    return out;
}

inline std::string buildResHash(const std::string& json, uint32_t word = 7)
{
    const uint32_t words[5] = {word, word + 1, word + 2, word + 3, word + 4};
    return buildResHashWords(json, words);
}

} // namespace testpkg
