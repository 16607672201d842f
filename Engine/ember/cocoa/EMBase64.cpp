/*
 * Decodes Base64 text leniently into a freshly allocated buffer. Each alphabet character adds six
 * bits to an accumulator, and every fourth one empties it as three bytes. A '=' ends the loop, and
 * the tail step then turns the remaining bits into one or two bytes.
 */
#include "EMBase64.h"

#include <cstdint>
#include <new>

NS_EM_BEGIN

namespace {

// Maps a character to its six-bit value, 0 to 63, or to -1 for anything else, which the decoder
// skips.
int alphabetValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

int base64Decode(const unsigned char* in, unsigned int length, unsigned char** out)
{
    if (!out) {
        return 0;
    }
    *out = nullptr;
    if (!in && length > 0) {
        return 0;
    }
    // Three bytes per four characters plus one, in integers: a float product would round large
    // lengths down and let the output run past the buffer.
    const uint64_t capacity = static_cast<uint64_t>(length) * 3 / 4 + 1;
    // Even a length of 0 allocates one byte, so the caller has a buffer to delete although the
    // result is 0.
    unsigned char* buffer = new (std::nothrow) unsigned char[capacity];
    if (!buffer) {
        return 0;
    }
    *out = buffer;

    uint32_t accumulator = 0;
    int pending = 0;
    uint64_t written = 0;
    bool padded = false;
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned char c = in[i];
        if (c == '=') {
            padded = true;
            break;
        }
        const int value = alphabetValue(c);
        if (value < 0) {
            continue;
        }
        accumulator = (accumulator << 6) | static_cast<uint32_t>(value);
        if (++pending == 4) {
            // "TWFu" yields 19, 22, 5 and 46, which pack into 0x4D616E and come out as "Man".
            buffer[written++] = static_cast<unsigned char>(accumulator >> 16);
            buffer[written++] = static_cast<unsigned char>(accumulator >> 8);
            buffer[written++] = static_cast<unsigned char>(accumulator);
            accumulator = 0;
            pending = 0;
        }
    }
    if (padded) {
        // One character carries only six bits, too few for a byte.
        if (pending == 1) {
            delete[] buffer;
            *out = nullptr;
            return 0;
        }
        // For "TQ==" the values 19 and 16 pack into 0x4D0, and shifting right by 4 leaves 0x4D,
        // "M".
        if (pending == 3) {
            // 18 bits pending: two whole bytes.
            buffer[written++] = static_cast<unsigned char>(accumulator >> 10);
            buffer[written++] = static_cast<unsigned char>(accumulator >> 2);
        } else if (pending == 2) {
            // 12 bits pending: one whole byte.
            buffer[written++] = static_cast<unsigned char>(accumulator >> 4);
        }
    }
    return static_cast<int>(written);
}

NS_EM_END
