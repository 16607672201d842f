// Where engine objects live: blocks of one size each, carved from chunks in the order they are
// asked for, so the objects a crowd of characters makes one by one (armatures, bones, tweens,
// frames, sprites) lie side by side, each kind with its own. A frame that walks the crowd then
// reads each kind as a run through memory instead of a jump per object, and pages (huge pages
// where the system gives them) hold many objects instead of a few. Freed blocks are kept for the
// next object of their size; the heap's chunks are never handed back. Any thread may take and give blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "EMPlatformMacros.h"

// Under AddressSanitizer every object keeps its own block of the global heap, so that a use after
// free or an overrun inside the engine's objects is still caught. A kind kept in a pool of its own
// (EMObjectPool.h: the scheduler's list entries) follows the same switch.
#if defined(__SANITIZE_ADDRESS__)
#define EM_OBJECT_HEAP_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EM_OBJECT_HEAP_POOLED 0
#endif
#endif
#ifndef EM_OBJECT_HEAP_POOLED
#define EM_OBJECT_HEAP_POOLED 1
#endif

NS_EM_BEGIN

class EMObjectHeap
{
public:
    // Blocks of these sizes come from the heap's own chunks; larger ones from the global heap.
    static constexpr size_t kLargestPooled = 1024;
    static constexpr size_t kGranule = 16;

    // A block of at least `size` bytes, aligned for any object; never null (out of memory stops the run).
    static void* allocate(size_t size);
    // `size` is what allocate was given for this block.
    static void free(void* block, size_t size);
};

NS_EM_END
