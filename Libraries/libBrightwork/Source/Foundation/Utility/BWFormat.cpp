#include "BWFormat.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

NS_EM_BEGIN
namespace brightwork {

namespace {

// Output cursor over the caller's buffer; everything past capacity - 1 bytes is cut.
struct Output
{
    char* buffer;
    size_t capacity;
    size_t pos = 0;

    bool Full() const { return pos + 1 >= capacity; }

    void Append(const char* bytes, size_t n)
    {
        size_t room = capacity - 1 - pos;
        if (n > room) {
            n = room;
        }
        std::memcpy(buffer + pos, bytes, n);
        pos += n;
    }

    // snprintf's answer is the full length; only what fits is kept.
    template <typename V>
    bool Format(const char* pattern, V value)
    {
        int n = std::snprintf(buffer + pos, capacity - pos, pattern, value);
        if (n < 0) {
            buffer[pos] = '\0';
            return false;
        }
        size_t room = capacity - 1 - pos;
        pos += static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room;
        return true;
    }
};

enum Length
{
    LEN_NONE,
    LEN_HH,
    LEN_H,
    LEN_L,
    LEN_LL,
    LEN_BIG_L,
    LEN_J,
    LEN_Z,
    LEN_T,
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The argument as a signed integer of the written length (what va_arg of that type would read).
long long SignedOf(const BWFormatArg& arg, Length length)
{
    long long v = arg.kind == BWFormatArg::KIND_SIGNED ? arg.s : static_cast<long long>(arg.u);
    switch (length) {
    case LEN_HH: return static_cast<signed char>(v);
    case LEN_H: return static_cast<short>(v);
    case LEN_L: return static_cast<long>(v);
    case LEN_LL: return v;
    case LEN_J: return static_cast<intmax_t>(v);
    case LEN_Z: return static_cast<long>(static_cast<size_t>(v));
    case LEN_T: return static_cast<ptrdiff_t>(v);
    default: return static_cast<int>(v);
    }
}

unsigned long long UnsignedOf(const BWFormatArg& arg, Length length)
{
    unsigned long long v = arg.kind == BWFormatArg::KIND_UNSIGNED ? arg.u : static_cast<unsigned long long>(arg.s);
    switch (length) {
    case LEN_HH: return static_cast<unsigned char>(v);
    case LEN_H: return static_cast<unsigned short>(v);
    case LEN_L: return static_cast<unsigned long>(v);
    case LEN_LL: return v;
    case LEN_J: return static_cast<uintmax_t>(v);
    case LEN_Z: return static_cast<size_t>(v);
    case LEN_T: return static_cast<unsigned long>(static_cast<ptrdiff_t>(v));
    default: return static_cast<unsigned int>(v);
    }
}

// Formats one fitting conversion; false when the argument does not fit it (or snprintf refuses
// the pattern, e.g. a width beyond INT_MAX).
bool FormatOne(Output& out, char* pattern, size_t patternLen, char conv, Length length, const BWFormatArg& arg)
{
    const bool integer = arg.kind == BWFormatArg::KIND_SIGNED || arg.kind == BWFormatArg::KIND_UNSIGNED;
    // The pattern is rewritten with the length modifier that matches the value handed to snprintf;
    // the written modifier (already applied by the cast) would not.
    char* lengthAt = pattern + patternLen;
    auto finish = [&](const char* modifier) {
        size_t m = std::strlen(modifier);
        std::memcpy(lengthAt, modifier, m);
        lengthAt[m] = conv;
        lengthAt[m + 1] = '\0';
    };
    switch (conv) {
    case 'd':
    case 'i':
        if (!integer) return false;
        finish("ll");
        return out.Format(pattern, SignedOf(arg, length));
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        if (!integer) return false;
        finish("ll");
        return out.Format(pattern, UnsignedOf(arg, length));
    case 'c':
        if (!integer) return false;
        if (length == LEN_L) {
            finish("l");
            return out.Format(pattern, static_cast<wint_t>(UnsignedOf(arg, LEN_NONE)));
        }
        if (length != LEN_NONE) return false;
        finish("");
        return out.Format(pattern, static_cast<int>(SignedOf(arg, LEN_NONE)));
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (arg.kind != BWFormatArg::KIND_DOUBLE) return false;
        if (length == LEN_BIG_L || length == LEN_LL) {
            finish("L");
            return out.Format(pattern, static_cast<long double>(arg.d));
        }
        if (length != LEN_NONE && length != LEN_L) return false;
        finish("");
        return out.Format(pattern, arg.d);
    case 's':
        if (arg.kind != BWFormatArg::KIND_TEXT || length != LEN_NONE) return false;
        finish("");
        return out.Format(pattern, arg.text ? arg.text : "(null)");
    default:
        return false;
    }
}

constexpr size_t kIntMax = 2147483647;

// A width or precision as written: its value, saturated just past int.
struct Number
{
    size_t value = 0;
    bool digits = false;
    bool given = false;

    void Add(char c)
    {
        digits = true;
        value = value > kIntMax ? value : value * 10 + static_cast<size_t>(c - '0');
    }
};

// snprintf pads a width and writes a precision's digits in full even into a short buffer, so a
// text of "%1999999999d" would take seconds. Past what the buffer can show, both are held where
// the shown bytes stay the same: a precision past the longest exact expansion (a long double's
// fraction has some 16,500 digits) and past the buffer gives the same leading digits and zeros,
// and a width past the buffer and the value's own length only pads beyond the cut.
void Bounded(Number& width, Number& precision, size_t capacity, char conv, const BWFormatArg& arg)
{
    const size_t kExpansion = 17000;
    if (precision.value > capacity + kExpansion) {
        precision.value = capacity + kExpansion;
    }
    size_t own = precision.value + 5000;
    if (conv == 's' && arg.kind == BWFormatArg::KIND_TEXT) {
        const char* text = arg.text ? arg.text : "(null)";
        own = precision.given ? strnlen(text, precision.value) : std::strlen(text);
    }
    if (width.value > capacity + own) {
        width.value = capacity + own;
    }
}

bool IsConversion(char c)
{
    return c != '\0' && std::strchr("diouxXcseEfFgGaApn", c) != nullptr;
}

} // namespace

int BWFormatWalk(char* buffer, size_t capacity, const char* format, const BWFormatArg* args, size_t count,
                 size_t* length)
{
    if (length) {
        *length = 0;
    }
    if (!buffer || capacity == 0) {
        return 0;
    }
    buffer[0] = '\0';
    if (!format) {
        return 0;
    }
    Output out{buffer, capacity};
    size_t next = 0;
    int faults = 0;
    const char* p = format;
    while (*p && !out.Full()) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            out.Append(p, std::strlen(p));
            break;
        }
        out.Append(p, static_cast<size_t>(percent - p));
        if (percent[1] == '%') {
            out.Append("%", 1);
            p = percent + 2;
            continue;
        }
        // Read the conversion: flags, width, precision, length, conversion character. The "*" and
        // "n$" forms make printf read arguments the text chooses; they are never formatted.
        const char* q = percent + 1;
        bool refused = false;
        char pattern[64];
        size_t patternLen = 0;
        pattern[patternLen++] = '%';
        auto take = [&](char c) {
            if (patternLen < sizeof(pattern) - 4) {
                pattern[patternLen++] = c;
            } else {
                refused = true;
            }
        };
        while (*q && std::strchr("-+ #0'I", *q)) {
            take(*q++);
        }
        // Width and precision are read as numbers and written back when the conversion is made
        // (see Bounded); a number past int is snprintf's refusal, kept as such.
        Number width, precision;
        while (IsDigit(*q)) {
            width.Add(*q++);
        }
        if (*q == '$') {
            refused = true;
            ++q;
            while (*q && std::strchr("-+ #0'I", *q)) ++q;
            while (IsDigit(*q)) ++q;
        }
        if (*q == '*') {
            refused = true;
            ++q;
            while (IsDigit(*q)) ++q;
            if (*q == '$') ++q;
        }
        if (*q == '.') {
            ++q;
            precision.given = true;
            if (*q == '*') {
                refused = true;
                ++q;
                while (IsDigit(*q)) ++q;
                if (*q == '$') ++q;
            }
            while (IsDigit(*q)) {
                precision.Add(*q++);
            }
        }
        if (width.value > kIntMax || precision.value > kIntMax) {
            refused = true;
        }
        Length len = LEN_NONE;
        switch (*q) {
        case 'h':
            len = q[1] == 'h' ? LEN_HH : LEN_H;
            q += len == LEN_HH ? 2 : 1;
            break;
        case 'l':
            len = q[1] == 'l' ? LEN_LL : LEN_L;
            q += len == LEN_LL ? 2 : 1;
            break;
        case 'q': len = LEN_LL; ++q; break;
        case 'L': len = LEN_BIG_L; ++q; break;
        case 'j': len = LEN_J; ++q; break;
        case 'z':
        case 'Z': len = LEN_Z; ++q; break;
        case 't': len = LEN_T; ++q; break;
        default: break;
        }
        const char conv = *q;
        const char* end = conv ? q + 1 : q;
        bool written = false;
        if (IsConversion(conv)) {
            // Every conversion uses up one argument, formatted or not, so the ones after it keep
            // their places.
            const BWFormatArg* arg = next < count ? &args[next] : nullptr;
            ++next;
            if (!refused && arg && conv != 'n' && conv != 'p') {
                size_t before = out.pos;
                const size_t flagsLen = patternLen;
                Bounded(width, precision, capacity, conv, *arg);
                for (const Number* n : { &width, &precision }) {
                    if (n == &precision && precision.given) {
                        take('.');
                    }
                    if (n->given || n->digits) {
                        char digits[24];
                        const int m = std::snprintf(digits, sizeof(digits), "%zu", n->value);
                        for (int i = 0; i < m; ++i) {
                            take(digits[i]);
                        }
                    }
                }
                written = !refused && FormatOne(out, pattern, patternLen, conv, len, *arg);
                patternLen = flagsLen;
                if (!written) {
                    out.pos = before;
                    buffer[before] = '\0';
                }
            }
        }
        if (!written) {
            ++faults;
            out.Append(percent, static_cast<size_t>(end - percent));
        }
        p = end;
    }
    buffer[out.pos] = '\0';
    if (length) {
        *length = out.pos;
    }
    return faults;
}

} // namespace brightwork
NS_EM_END
