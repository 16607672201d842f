#include "CNetMsg.h"

#include "BWMutex.h"

#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NET_MSG_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NET_MSG_ASAN 1
#endif
#endif
#ifdef NET_MSG_ASAN
#include <sanitizer/asan_interface.h>
#define NET_MSG_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define NET_MSG_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define NET_MSG_POISON(p, n) ((void)(p), (void)(n))
#define NET_MSG_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Room for CNetMsg and any received class (which adds one pointer).
constexpr std::size_t kBlockSize = sizeof(CNetMsg) + 64;
// At most 4 MB kept back. Messages are made on one thread and freed on the other, hence the lock.
constexpr int kCachedBlocks = 64;

// Freed message blocks whose buffer is all zero again: a message leaves its block as it found it
// (its destructor clears what it wrote), so the next message on the block skips the 64 KB fill.
// Cached blocks are poisoned for the address checker, which still sees every use after free.
struct BlockCache
{
    ember::brightwork::BWMutex mutex;
    void* blocks[kCachedBlocks] = {};
    int count = 0;
    BlockCache() { mutex.Init(); }
    ~BlockCache()
    {
        for (int i = 0; i < count; ++i) {
            NET_MSG_UNPOISON(blocks[i], kBlockSize);
            ::operator delete(blocks[i]);
        }
        count = 0;
        mutex.Destroy();
    }
};
BlockCache s_cache;

// The block operator new just handed out with a zero buffer; the constructor that follows on the
// same thread takes the mark.
thread_local const void* t_zeroedBlock = nullptr;

} // namespace

void* CNetMsg::operator new(std::size_t size)
{
    if (size > kBlockSize) {
        return ::operator new(size);
    }
    void* block = nullptr;
    s_cache.mutex.Lock();
    if (s_cache.count > 0) {
        block = s_cache.blocks[--s_cache.count];
    }
    s_cache.mutex.Unlock();
    if (!block) {
        return ::operator new(kBlockSize);
    }
    NET_MSG_UNPOISON(block, kBlockSize);
    t_zeroedBlock = block;
    return block;
}

void CNetMsg::operator delete(void* block, std::size_t size)
{
    if (!block) {
        return;
    }
    if (size > kBlockSize) {
        ::operator delete(block);
        return;
    }
    s_cache.mutex.Lock();
    const bool kept = s_cache.count < kCachedBlocks;
    if (kept) {
        NET_MSG_POISON(block, kBlockSize);
        s_cache.blocks[s_cache.count++] = block;
    }
    s_cache.mutex.Unlock();
    if (!kept) {
        ::operator delete(block);
    }
}

CNetMsg::CNetMsg()
{
    // The base sits at the start of every message block, so this is the block operator new marked.
    if (t_zeroedBlock == static_cast<const void*>(this)) {
        t_zeroedBlock = nullptr;
        // The buffer's bytes are the ones the last owner left: zero. Tell the compiler they are
        // real, not the indeterminate contents of fresh storage.
        asm volatile("" : : "r"(m_buffer) : "memory");
    } else {
        std::memset(m_buffer, 0, sizeof(m_buffer));
    }
}

CNetMsg::~CNetMsg()
{
    ClearWritten(0);
    // Keeps the clearing: stores into an object that ends here would otherwise count as dead.
    asm volatile("" : : "r"(m_buffer) : "memory");
}

uint16_t CNetMsg::ReadU16(uint32_t offset) const
{
    uint16_t v;
    std::memcpy(&v, m_buffer + offset, 2);
    return v;
}

void CNetMsg::WriteU16(uint32_t offset, uint16_t value)
{
    std::memcpy(m_buffer + offset, &value, 2);
    if (m_dirty < offset + 2) {
        m_dirty = offset + 2;
    }
}

void CNetMsg::ClearWritten(uint32_t from)
{
    if (from < m_dirty) {
        std::memset(m_buffer + from, 0, m_dirty - from);
        m_dirty = from;
    }
}

bool CNetMsg::Decode(const void* bytes, uint32_t count)
{
    if (!bytes || count > kBufferSize || NetMsgHeader::GetLength(bytes, count) != count
        || NetMsgHeader::GetType(bytes) == 0) {
        ClearWritten(0);
        return false;
    }
    // Only the part behind the new frame needs clearing; the frame itself is overwritten.
    ClearWritten(count);
    std::memcpy(m_buffer, bytes, count);
    if (m_dirty < count) {
        m_dirty = count;
    }
    return true;
}

bool CNetMsg::IsValid() const
{
    return GetType() != 0 && GetLength() != NetMsgHeader::kNoLength;
}

bool CNetMsg::Init(uint16_t type, uint16_t flag)
{
    ClearWritten(0);
    WriteU16(0, flag);
    WriteU16(2, NetMsgHeader::kSize);
    WriteU16(4, type);
    WriteU16(6, 0);
    return true;
}

bool CNetMsg::AppendAt(const void* data, int32_t size, int32_t bodyOffset)
{
    WriteU16(2, NetMsgHeader::kSize);
    if (!data || size <= 0 || bodyOffset < 0
        || static_cast<int64_t>(size) > static_cast<int64_t>(kMaxBodySize) - bodyOffset) {
        return false;
    }
    const uint32_t at = NetMsgHeader::kSize + static_cast<uint32_t>(bodyOffset);
    std::memcpy(m_buffer + at, data, static_cast<uint32_t>(size));
    const uint32_t end = at + static_cast<uint32_t>(size);
    if (m_dirty < end) {
        m_dirty = end;
    }
    WriteU16(2, static_cast<uint16_t>(end));
    return true;
}

bool CNetMsg::Append(const void* data, int32_t size)
{
    const uint32_t length = GetLength();
    if (!data || size <= 0 || length > kMaxFrameLength
        || static_cast<uint32_t>(size) > kMaxFrameLength - length) {
        return false;
    }
    std::memcpy(m_buffer + length, data, static_cast<uint32_t>(size));
    const uint32_t end = length + static_cast<uint32_t>(size);
    if (m_dirty < end) {
        m_dirty = end;
    }
    WriteU16(2, static_cast<uint16_t>(end));
    return true;
}
