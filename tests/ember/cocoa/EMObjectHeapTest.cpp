#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "EMObjectHeap.h"
#include "EMObjectPool.h"

USING_NS_EM;

namespace {

// A pool hands out distinct, aligned blocks of its size, in the order they lie in its chunk, far
// past its first chunk; a freed block is the next one handed out, and its bytes are the caller's.
// Blocks of a cache line or more start on a line and take whole lines.
TEST(ObjectHeapPool, BlocksAreDistinctAlignedAndReused)
{
    for (size_t asked : {1u, 16u, 24u, 48u, 64u, 248u, 544u, 1024u}) {
        EMObjectPool pool(asked);
        EXPECT_EQ(0u, pool.blockSize() % EMObjectHeap::kGranule) << asked;
        EXPECT_GE(pool.blockSize(), asked);
        const size_t alignment = asked >= 64 ? 64 : 16;
        EXPECT_EQ(0u, pool.blockSize() % alignment) << asked;
        std::vector<unsigned char*> blocks;
        std::set<unsigned char*> distinct;
        // Several chunks' worth (the first is 16 KB).
        const size_t count = 200000 / pool.blockSize() + 100;
        for (size_t i = 0; i < count; ++i) {
            auto* b = static_cast<unsigned char*>(pool.allocate());
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(b) % alignment) << asked;
            std::memset(b, int(i & 0xFF), pool.blockSize());
            blocks.push_back(b);
            distinct.insert(b);
        }
        EXPECT_EQ(count, distinct.size()) << asked;
        // No block overlaps another: each still holds what was written into it.
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(static_cast<unsigned char>(i & 0xFF), blocks[i][pool.blockSize() - 1]) << asked << " " << i;
        }
        // Within a chunk, one after another.
        EXPECT_EQ(blocks[0] + pool.blockSize(), blocks[1]) << asked;
        pool.free(blocks[7]);
        pool.free(blocks[3]);
        EXPECT_EQ(blocks[3], pool.allocate()) << asked;
        EXPECT_EQ(blocks[7], pool.allocate()) << asked;
        pool.free(nullptr);
    }
}

// Sizes beyond the pooled ones, and every size through the heap, give usable blocks back.
TEST(ObjectHeapPool, TheHeapTakesEverySize)
{
    for (size_t size : {size_t(1), size_t(15), size_t(16), size_t(17), size_t(64), EMObjectHeap::kLargestPooled,
                        EMObjectHeap::kLargestPooled + 1, size_t(70000)}) {
        void* block = EMObjectHeap::allocate(size);
        ASSERT_NE(nullptr, block) << size;
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 16) << size;
        std::memset(block, 0x5A, size);
        EMObjectHeap::free(block, size);
    }
    EMObjectHeap::free(nullptr, 64);
}

} // namespace
