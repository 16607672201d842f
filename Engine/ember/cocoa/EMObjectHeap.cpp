#include "EMObjectHeap.h"
#include "EMObjectPool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <mutex>
#include <new>

#include <cstdio>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

namespace {

// A pool's first chunk is small (a size few objects have costs little); each next one doubles up
// to the size of a huge page, which the chunks of the largest size are aligned to and asked to be.
const size_t kFirstChunk = 16 * 1024;
const size_t kHugePage = 2 * 1024 * 1024;

// Blocks of a cache line or more start on a line and take whole lines: an object's first line holds
// its first fields (the class pointer, the count, the hot fields each class lists first) whatever its
// place in the pool, and a walk through a crowd reads each object's hot lines at the same offsets.
const size_t kLine = 64;

size_t blockSizeFor(size_t asked)
{
    const size_t granule = asked >= kLine ? kLine : EMObjectHeap::kGranule;
    return (asked + granule - 1) / granule * granule;
}

unsigned char* newChunk(size_t size)
{
    // Chunk sizes are whole multiples of both alignments.
    void* chunk = std::aligned_alloc(size >= kHugePage ? kHugePage : kLine, size);
    if (!chunk) {
        EM_FATAL("Ember: out of memory growing the object heap");
    }
    if (size >= kHugePage) {
        // Only advice: where the system keeps huge pages for those who ask, a crowd's objects
        // need one translation a huge page instead of one every 4 KB.
        ::madvise(chunk, size, MADV_HUGEPAGE);
    }
    return static_cast<unsigned char*>(chunk);
}

} // namespace

struct EMObjectPool::Lock
{
    std::mutex mutex;
};

EMObjectPool::EMObjectPool(size_t blockSize)
    : m_blockSize(blockSizeFor(blockSize)),
      m_chunkSize(kFirstChunk), m_lock(new Lock())
{
}

EMObjectPool::~EMObjectPool()
{
    while (m_chunks) {
        void* chunk = m_chunks;
        m_chunks = *static_cast<void**>(chunk);
        std::free(chunk);
    }
    delete m_lock;
}

void EMObjectPool::grow()
{
    // The chunk's first granule (its first line for blocks of lines) links it to the chunks before it.
    unsigned char* chunk = newChunk(m_chunkSize);
    *reinterpret_cast<void**>(chunk) = m_chunks;
    m_chunks = chunk;
    const size_t head = m_blockSize >= kLine ? kLine : EMObjectHeap::kGranule;
    m_next = chunk + head;
    m_end = m_next + (m_chunkSize - head) / m_blockSize * m_blockSize;
    if (m_chunkSize < kHugePage) {
        m_chunkSize *= 2;
    }
}

void* EMObjectPool::allocate()
{
    std::lock_guard<std::mutex> lock(m_lock->mutex);
    if (m_freeList) {
        void* block = m_freeList;
        m_freeList = *static_cast<void**>(block);
        return block;
    }
    if (m_next == m_end) {
        grow();
    }
    void* block = m_next;
    m_next += m_blockSize;
    return block;
}

void EMObjectPool::free(void* block)
{
    if (!block) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_lock->mutex);
    *static_cast<void**>(block) = m_freeList;
    m_freeList = block;
}

namespace {

// One pool a granule of size; made on first use and never destroyed, since objects may be freed
// by static destructors after any other static has gone.
EMObjectPool& poolFor(size_t size)
{
    static EMObjectPool* pools = [] {
        const size_t count = EMObjectHeap::kLargestPooled / EMObjectHeap::kGranule;
        auto* made = static_cast<EMObjectPool*>(::operator new(sizeof(EMObjectPool) * count));
        for (size_t i = 0; i < count; ++i) {
            new (&made[i]) EMObjectPool((i + 1) * EMObjectHeap::kGranule);
        }
        return made;
    }();
    return pools[(size + EMObjectHeap::kGranule - 1) / EMObjectHeap::kGranule - 1];
}

} // namespace

void* EMObjectHeap::allocate(size_t size)
{
    if (!EM_OBJECT_HEAP_POOLED || size == 0 || size > kLargestPooled) {
        return ::operator new(size);
    }
    return poolFor(size).allocate();
}

void EMObjectHeap::free(void* block, size_t size)
{
    if (!block) {
        return;
    }
    if (!EM_OBJECT_HEAP_POOLED || size == 0 || size > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    poolFor(size).free(block);
}

NS_EM_END
