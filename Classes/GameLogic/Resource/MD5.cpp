/*
 * Computes a digest over input that may arrive in pieces of any length. Update gathers bytes in
 * m_buffer and hands each full 64-byte block to Transform, which mixes it into the four words of
 * m_state. Final pads the rest, adds the length and writes m_digest, after which HexDigest gives
 * the text; Init makes the context ready for another computation.
 */
#include "MD5.h"

#include <cstdio>
#include <cstring>

namespace {

// s has to stay within 1 to 31, as a shift by 32 is undefined; kShift holds 4 to 23.
inline uint32_t Rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// One row for each run of 16 steps, matching the four branches in Transform.
const int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

} // namespace

void MD5::Init()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_count[0] = m_count[1] = 0;
    std::memset(m_buffer, 0, sizeof(m_buffer));
    std::memset(m_digest, 0, sizeof(m_digest));
    m_finished = false;
}

void MD5::Transform(const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        // Built low byte first, whatever the byte order or alignment of the host: 01 02 03 04
        // becomes 0x04030201.
        x[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) | (uint32_t(block[i * 4 + 2]) << 16) |
               (uint32_t(block[i * 4 + 3]) << 24);
    }
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            // The mask is a modulo 16: step 16 gives 81 & 15 = 1. The factors 5, 3 and 7 are odd,
            // so each run of 16 steps still reads every word once.
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = t;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void MD5::Update(const void* bytes, size_t length)
{
    if (m_finished || !bytes || length == 0) {
        return;
    }
    const uint8_t* input = static_cast<const uint8_t*>(bytes);
    // Bytes already waiting in m_buffer, taken before the count grows: after 70 bytes the count is
    // 560 bits, and 70 & 63 = 6.
    size_t index = (m_count[0] >> 3) & 0x3F;
    uint64_t bits = (uint64_t(m_count[1]) << 32 | m_count[0]) + uint64_t(length) * 8;
    m_count[0] = uint32_t(bits);
    m_count[1] = uint32_t(bits >> 32);

    size_t room = 64 - index;
    size_t i = 0;
    // With 10 bytes waiting and 120 new ones, 54 fill the buffer, 64 are transformed straight from
    // the input and the last 2 are kept for the next call.
    if (length >= room) {
        std::memcpy(m_buffer + index, input, room);
        Transform(m_buffer);
        for (i = room; i + 63 < length; i += 64) {
            Transform(input + i);
        }
        index = 0;
    }
    std::memcpy(m_buffer + index, input + i, length - i);
}

void MD5::Final()
{
    if (m_finished) {
        return;
    }
    // Saved before the padding, because Update counts the padding bytes too.
    uint8_t bits[8];
    for (int i = 0; i < 4; ++i) {
        bits[i] = uint8_t(m_count[0] >> (8 * i));
        bits[i + 4] = uint8_t(m_count[1] >> (8 * i));
    }
    static const uint8_t kPadding[64] = {0x80};
    size_t index = (m_count[0] >> 3) & 0x3F;
    // Fills up to 56 modulo 64, leaving 8 bytes for the length: 3 waiting bytes take 53 of
    // padding, 60 take 60 and run into a second block. The result lies between 1 and 64, so
    // kPadding is long enough.
    size_t padLength = index < 56 ? 56 - index : 120 - index;
    Update(kPadding, padLength);
    Update(bits, 8);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            m_digest[i * 4 + j] = uint8_t(m_state[i] >> (8 * j));
        }
    }
    // Raised last: Update ignores its input once it is set, and the two calls above need it.
    m_finished = true;
}

char* MD5::HexDigest() const
{
    char* text = new char[33];
    text[0] = '\0';
    if (!m_finished) {
        return text;
    }
    for (int i = 0; i < 16; ++i) {
        std::snprintf(text + i * 2, 3, "%02x", m_digest[i]);
    }
    text[32] = '\0';
    return text;
}
