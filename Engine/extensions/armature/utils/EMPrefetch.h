// Asking memory for an object's lines ahead of a chain of reads through it. In a crowd of armatures
// each object of an update is a cache miss; asked for together, they arrive side by side instead of
// one after another. A prefetch never faults and changes nothing but timing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace extension {

inline void emPrefetchLines(const void* object, size_t size)
{
    if (!object) {
        return;
    }
    const char* p = static_cast<const char*>(object);
    for (size_t at = 0; at < size; at += 64) {
        __builtin_prefetch(p + at);
    }
}

// Every line from the one holding `begin` to the one holding the byte before `end`: the hot fields of
// an object, laid out side by side, without the cold rest of it.
inline void emPrefetchSpan(const void* begin, const void* end)
{
    if (!begin) {
        return;
    }
    const uintptr_t last = reinterpret_cast<uintptr_t>(end) - 1;
    for (uintptr_t at = reinterpret_cast<uintptr_t>(begin) & ~uintptr_t(63); at <= last; at += 64) {
        __builtin_prefetch(reinterpret_cast<const void*>(at));
    }
}

} // namespace extension
NS_EM_END
