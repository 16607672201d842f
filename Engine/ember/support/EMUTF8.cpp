/*
 * Walks UTF-8 one character step at a time and converts it to 16-bit units, with helpers that
 * classify and trim those units. Counting and converting share stepLength and atEnd, so both split
 * the bytes alike and the array sized by the count fits the conversion. A remaining of -1 means no
 * byte limit; a positive one falls with the steps to exactly 0. A character with missing or wrong
 * continuation bytes becomes the unit 0xFFFF and the walk goes on.
 */
#include "EMUTF8.h"

NS_EM_BEGIN

namespace {

// Stray continuation bytes (0x80 to 0xBF) and the bytes 0xFE and 0xFF count as one-byte
// characters, so the walk always moves on.
int announcedLength(unsigned char first)
{
    if (first < 0xC0) {
        return 1;
    }
    if (first < 0xE0) {
        return 2;
    }
    if (first < 0xF0) {
        return 3;
    }
    if (first < 0xF8) {
        return 4;
    }
    if (first < 0xFC) {
        return 5;
    }
    if (first < 0xFE) {
        return 6;
    }
    return 1;
}

// Bytes the character at `p` occupies: its announced length, cut at a zero byte and at the end of
// the limit, so a truncated tail never carries the walk past the terminator.
int stepLength(const unsigned char* p, long remaining)
{
    // p must not be at the end: the first byte is taken without a test.
    int length = announcedLength(p[0]);
    int step = 1;
    while (step < length && (remaining < 0 || step < remaining) && p[step] != 0) {
        ++step;
    }
    return step;
}

bool atEnd(const unsigned char* p, long remaining)
{
    // The limit is tested first, so no byte past it is read.
    return remaining == 0 || *p == 0;
}

} // namespace

int emUTF8Length(const char* text, int byteLimit)
{
    if (!text) {
        return 0;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    long remaining = byteLimit < 0 ? -1 : byteLimit;
    int count = 0;
    while (!atEnd(p, remaining)) {
        int step = stepLength(p, remaining);
        p += step;
        if (remaining > 0) {
            remaining -= step;
        }
        ++count;
    }
    return count;
}

uint16_t* emUTF8ToUTF16(const char* text, int byteLimit, int* count)
{
    if (count) {
        *count = 0;
    }
    if (!text) {
        return nullptr;
    }
    int length = emUTF8Length(text, byteLimit);
    uint16_t* units = new uint16_t[size_t(length) + 1];
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    long remaining = byteLimit < 0 ? -1 : byteLimit;
    for (int i = 0; i < length; ++i) {
        unsigned char first = p[0];
        int step = stepLength(p, remaining);
        uint32_t value;
        if (first < 0x80) {
            value = first;
        } else {
            int form = 0;
            uint32_t bits = 0;
            if ((first & 0xE0) == 0xC0) {
                form = 2, bits = 0x1F;
            } else if ((first & 0xF0) == 0xE0) {
                form = 3, bits = 0x0F;
            } else if ((first & 0xF8) == 0xF0) {
                form = 4, bits = 0x07;
            } else if ((first & 0xFC) == 0xF8) {
                form = 5, bits = 0x03;
            } else if ((first & 0xFE) == 0xFC) {
                form = 6, bits = 0x01;
            }
            // The bytes E4 BD followed by the terminator announce three but step over two, so they
            // give one 0xFFFF.
            if (form == 0 || step < form) {
                value = 0xFFFF;
            } else {
                value = first & bits;
                for (int k = 1; k < form; ++k) {
                    if (p[k] < 0x80 || p[k] > 0xBF) {
                        value = 0xFFFF;
                        break;
                    }
                    // Six more bits per byte: E4 BD A0 goes 4, then 4 * 64 + 61 = 317, then 317 *
                    // 64 + 32 = 20320, which is 0x4F60.
                    value = value * 64 + (p[k] & 0x3F);
                }
            }
        }
        // U+1F600 ends up as 0xF600; no surrogate pair is made, which keeps one unit per
        // character.
        units[i] = uint16_t(value & 0xFFFF);
        p += step;
        if (remaining > 0) {
            remaining -= step;
        }
    }
    units[length] = 0;
    if (count) {
        *count = length;
    }
    return units;
}

int emUTF16Length(const uint16_t* units)
{
    if (!units) {
        return 0;
    }
    int n = 0;
    while (units[n]) {
        ++n;
    }
    return n;
}

std::vector<uint16_t> emUTF16VectorFromString(const uint16_t* units)
{
    std::vector<uint16_t> out;
    if (units) {
        // The terminator is not copied.
        out.assign(units, units + emUTF16Length(units));
    }
    return out;
}

bool emIsUnicodeSpace(uint16_t c)
{
    // Decimal code points of Unicode white space; the zero-width space 8203 is not among them.
    return (c >= 9 && c <= 13) || c == 32 || c == 133 || c == 160 || c == 5760 || (c >= 8192 && c <= 8202) ||
           c == 8232 || c == 8233 || c == 8239 || c == 8287 || c == 12288;
}

void emTrimUTF16TrailingSpaces(std::vector<uint16_t>& units)
{
    while (!units.empty() && emIsUnicodeSpace(units.back())) {
        units.pop_back();
    }
}

int emUTF16FindLastNotChar(const std::vector<uint16_t>& units, uint16_t unit)
{
    for (int i = int(units.size()) - 1; i >= 0; --i) {
        if (units[size_t(i)] != unit) {
            return i;
        }
    }
    return -1;
}

bool emIsWideCharacter(uint16_t c)
{
    if (c < 0x1100) {
        return false; // Latin and the rest below the first wide range
    }
    static const uint16_t kRanges[12][2] = {
        {0x1100, 0x11FF}, {0x2800, 0x28FF}, {0x2E80, 0x2FDF}, {0x2FF0, 0x2FFF}, {0x3000, 0x318F}, {0x31A0, 0x33FF},
        {0x4DC0, 0x9FA5}, {0xA000, 0xA4CF}, {0xAC00, 0xD7AF}, {0xFE10, 0xFE1F}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF},
    };
    // Both ends of a range belong to it; 0x3000, the ideographic space, counts both as wide here
    // and as a space in emIsUnicodeSpace.
    for (const auto& range : kRanges) {
        if (c >= range[0] && c <= range[1]) {
            return true;
        }
    }
    return false;
}

NS_EM_END
