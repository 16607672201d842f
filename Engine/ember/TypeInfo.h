// A per-class number that classes answer about themselves (the director, the file utilities, the
// resource manager, the call-function actions), hashed once from the class's type name.
#pragma once

#include <cctype>
#include <cstdint>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class TypeInfo
{
public:
    virtual uint32_t getClassTypeInfo() = 0;
    virtual ~TypeInfo() {}
};

// h = 0; for each character c: h = (h * 16777619) ^ toupper(c), in unsigned 32-bit arithmetic.
inline uint32_t emHashTypeName(const char* name)
{
    uint32_t h = 0;
    for (const char* p = name; p && *p; ++p) {
        h = (h * 16777619u) ^ uint32_t(std::toupper(static_cast<unsigned char>(*p)));
    }
    return h;
}

NS_EM_END
