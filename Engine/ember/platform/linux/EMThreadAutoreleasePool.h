// A worker thread's per-pass autorelease scope. The platform pool it stood for has no counterpart on
// Linux (engine objects made on a worker travel to the main thread with their creation reference), so
// the scope is empty. Each worker thread uses its own objects.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMThreadAutoreleasePool
{
public:
    EMThreadAutoreleasePool() = default;
    ~EMThreadAutoreleasePool() = default;
    EMThreadAutoreleasePool(const EMThreadAutoreleasePool&) = delete;
    EMThreadAutoreleasePool& operator=(const EMThreadAutoreleasePool&) = delete;

    void createAutoreleasePool() {}
};

NS_EM_END
