// printf-style formatting of texts that come from data (language texts, addresses from a
// downloaded file) with arguments the caller passes: the text cannot be trusted to match them.
// Each argument travels with its kind, and the walker formats a conversion only when the next
// argument fits it; anything else is copied as written. No state; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace brightwork {

struct BWFormatArg
{
    enum Kind : uint8_t
    {
        KIND_SIGNED,
        KIND_UNSIGNED,
        KIND_DOUBLE,
        KIND_TEXT,
    };

    Kind kind = KIND_SIGNED;
    union
    {
        long long s;
        unsigned long long u;
        double d;
        const char* text;
    };

    BWFormatArg() : s(0) {}
};

// Any integer (bool and enums too), float or double, and texts; other types do not compile, so a
// caller cannot pass something no conversion could take.
template <typename T>
inline BWFormatArg BWMakeFormatArg(const T& value)
{
    BWFormatArg arg;
    if constexpr (std::is_enum<T>::value) {
        using U = typename std::underlying_type<T>::type;
        return BWMakeFormatArg(static_cast<U>(value));
    } else if constexpr (std::is_integral<T>::value && std::is_signed<T>::value) {
        arg.kind = BWFormatArg::KIND_SIGNED;
        arg.s = static_cast<long long>(value);
    } else if constexpr (std::is_integral<T>::value) {
        arg.kind = BWFormatArg::KIND_UNSIGNED;
        arg.u = static_cast<unsigned long long>(value);
    } else if constexpr (std::is_floating_point<T>::value) {
        arg.kind = BWFormatArg::KIND_DOUBLE;
        arg.d = static_cast<double>(value);
    } else if constexpr (std::is_same<T, std::string>::value) {
        arg.kind = BWFormatArg::KIND_TEXT;
        arg.text = value.c_str();
    } else if constexpr (std::is_same<T, std::nullptr_t>::value) {
        arg.kind = BWFormatArg::KIND_TEXT;
        arg.text = nullptr;
    } else {
        static_assert(std::is_convertible<T, const char*>::value, "format arguments: integers, floats or texts");
        arg.kind = BWFormatArg::KIND_TEXT;
        arg.text = value;
    }
    return arg;
}

// Formats `format` into `buffer` (capacity bytes, capacity >= 1), cut at capacity - 1 bytes and
// always terminated. Each conversion takes the next argument; when its kind fits (any integer for
// d i o u x X c, a float for e E f F g G a A, a text for s) the conversion is formatted alone,
// with its flags, width, precision and length as written and the value cast to that length, so a
// matching call prints what vsnprintf prints. "%%" gives "%". A missing or unfitting argument,
// "%n", "*" and "$" forms are copied as written. Returns the number of conversions copied as
// written (0 for a clean format); *length gets the bytes written when not null.
int BWFormatWalk(char* buffer, size_t capacity, const char* format, const BWFormatArg* args, size_t count,
                 size_t* length = nullptr);

// The same over any argument list; the kinds are taken from the argument types.
template <typename... A>
inline int BWFormat(char* buffer, size_t capacity, const char* format, const A&... args)
{
    if constexpr (sizeof...(A) == 0) {
        return BWFormatWalk(buffer, capacity, format, nullptr, 0);
    } else {
        const BWFormatArg list[] = {BWMakeFormatArg(args)...};
        return BWFormatWalk(buffer, capacity, format, list, sizeof...(A));
    }
}

} // namespace brightwork
NS_EM_END
