// One pool of blocks of one size, as the object heap (EMObjectHeap.h) keeps one for each size it
// serves; usable on its own (the tests take one). Any thread may take and give blocks.
#pragma once

#include <cstddef>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMObjectPool
{
public:
    explicit EMObjectPool(size_t blockSize);
    // Frees its chunks: every block it gave must be unused by then.
    ~EMObjectPool();
    EMObjectPool(const EMObjectPool&) = delete;
    EMObjectPool& operator=(const EMObjectPool&) = delete;
    void* allocate();
    void free(void* block);
    size_t blockSize() const { return m_blockSize; }

private:
    void grow();

    size_t m_blockSize;
    void* m_freeList = nullptr;
    unsigned char* m_next = nullptr;
    unsigned char* m_end = nullptr;
    void* m_chunks = nullptr;
    size_t m_chunkSize;
    // Guards the fields above (loader threads make objects too).
    struct Lock;
    Lock* m_lock;
};

NS_EM_END
