#include "CNetMsg.h"

#include <atomic>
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

// Messages sized to their frames come out of per-thread arenas: a read of small frames makes
// thousands of messages at once and the main thread frees them all a frame later, a pattern
// that costs more in the system allocator than the frames themselves. An arena goes back to the
// system when its last message is gone and its thread has moved on to a new one. Blocks are
// poisoned for the address checker between uses and a gap lies between neighbours, so overruns
// and uses after free are still seen.
constexpr size_t kArenaBytes = 64 * 1024;
// Larger blocks are allocated on their own.
constexpr size_t kArenaBlockLimit = kArenaBytes / 8;
constexpr size_t kGapBytes = 16;

// Frees count down from a bias the carving thread holds; when it moves on to a new arena it gives
// back the part of the bias its messages did not take, so the count then reaches 0 with the last
// message. Carving itself takes no atomic step.
constexpr uint32_t kArenaBias = 1u << 30;

struct alignas(16) Arena
{
    std::atomic<uint32_t> refs{ kArenaBias };
    uint32_t carved = 0; // messages handed out; the carving thread's only
    size_t used = 0;
    size_t capacity = 0;
    unsigned char* data() { return reinterpret_cast<unsigned char*>(this + 1); }
};

void Drop(Arena* arena, uint32_t count)
{
    if (arena->refs.fetch_sub(count, std::memory_order_acq_rel) == count) {
        NET_MSG_UNPOISON(arena->data(), arena->capacity);
        arena->~Arena();
        ::operator delete(arena);
    }
}

// The carving thread is done with the arena.
void Retire(Arena* arena)
{
    if (arena) {
        Drop(arena, kArenaBias - arena->carved);
    }
}

Arena* NewArena()
{
    void* raw = ::operator new(sizeof(Arena) + kArenaBytes);
    Arena* arena = new (raw) Arena();
    arena->capacity = kArenaBytes;
    NET_MSG_POISON(arena->data(), arena->capacity);
    return arena;
}

// Plain, so that reaching them costs no initialisation check; the releaser below settles them
// when the thread ends and is reached only when an arena starts or a free is held back.
thread_local Arena* t_arena = nullptr;
// Frees of one arena in a row are counted here and given back in one step (a dispatch frees
// hundreds of neighbours in order); FlushFrees gives them back at once.
thread_local Arena* t_freeArena = nullptr;
thread_local uint32_t t_freeCount = 0;

void FlushHeldFrees()
{
    if (t_freeArena) {
        Arena* arena = t_freeArena;
        const uint32_t count = t_freeCount;
        t_freeArena = nullptr;
        t_freeCount = 0;
        Drop(arena, count);
    }
}

struct ArenaReleaser
{
    ~ArenaReleaser()
    {
        FlushHeldFrees();
        Retire(t_arena);
        t_arena = nullptr;
    }
};
thread_local ArenaReleaser t_arenaReleaser;

// In front of every block the class operator new hands out: where it came from.
struct alignas(16) BlockPrefix
{
    Arena* arena; // null: a block of its own
    size_t bytes; // prefix, object and buffer
};

constexpr size_t RoundUp(size_t n)
{
    return (n + 15) & ~static_cast<size_t>(15);
}

void* Allocate(size_t bytes)
{
    const size_t total = sizeof(BlockPrefix) + bytes;
    BlockPrefix* prefix = nullptr;
    if (total > kArenaBlockLimit) {
        prefix = static_cast<BlockPrefix*>(::operator new(total));
        prefix->arena = nullptr;
    } else {
        const size_t need = RoundUp(total) + kGapBytes;
        Arena* arena = t_arena;
        if (!arena || arena->capacity - arena->used < need) {
            Retire(arena);
            arena = NewArena();
            t_arena = arena;
            (void)&t_arenaReleaser;
        }
        unsigned char* at = arena->data() + arena->used;
        arena->used += need;
        ++arena->carved;
        NET_MSG_UNPOISON(at, total);
        prefix = reinterpret_cast<BlockPrefix*>(at);
        prefix->arena = arena;
    }
    prefix->bytes = total;
    return prefix + 1;
}

void Free(void* block)
{
    if (!block) {
        return;
    }
    BlockPrefix* prefix = static_cast<BlockPrefix*>(block) - 1;
    Arena* arena = prefix->arena;
    if (!arena) {
        ::operator delete(prefix);
        return;
    }
    NET_MSG_POISON(prefix, prefix->bytes);
    if (arena != t_freeArena) {
        FlushHeldFrees();
        t_freeArena = arena;
        (void)&t_arenaReleaser;
    }
    ++t_freeCount;
}

// The block operator new (FrameStorage) just handed out, and where its buffer lies; the
// constructor that follows on the same thread takes it.
struct PendingStorage
{
    const void* block = nullptr;
    uint8_t* buffer = nullptr;
    uint32_t bytes = 0;
};
thread_local PendingStorage t_pending;

} // namespace

void* CNetMsg::operator new(std::size_t size)
{
    return Allocate(size);
}

void* CNetMsg::operator new(std::size_t size, FrameStorage storage)
{
    const uint32_t bytes = storage.bytes < kBufferSize ? storage.bytes : kBufferSize;
    // Behind the object, whose size keeps the buffer aligned as the object is.
    void* block = Allocate(size + bytes);
    t_pending = PendingStorage{ block, static_cast<uint8_t*>(block) + size, bytes };
    return block;
}

void CNetMsg::operator delete(void* block)
{
    Free(block);
}

void CNetMsg::FlushFrees()
{
    FlushHeldFrees();
}

void CNetMsg::operator delete(void* block, FrameStorage)
{
    t_pending = PendingStorage{};
    Free(block);
}

CNetMsg::CNetMsg()
{
    // The base sits at the start of every message block, so this is the block operator new made.
    if (t_pending.block == static_cast<const void*>(this)) {
        m_buffer = t_pending.buffer;
        m_capacity = t_pending.bytes;
        m_inlineBuffer = true;
        t_pending = PendingStorage{};
        std::memset(m_buffer, 0, m_capacity);
    }
}

CNetMsg::~CNetMsg()
{
    if (!m_inlineBuffer) {
        delete[] m_buffer;
    }
}

void CNetMsg::Reserve(uint32_t bytes, bool exact)
{
    if (bytes <= m_capacity) {
        return;
    }
    uint32_t capacity = bytes;
    if (!exact) {
        capacity = m_capacity < 64 ? 64 : m_capacity;
        while (capacity < bytes) {
            capacity *= 2;
        }
    }
    if (capacity > kBufferSize) {
        capacity = kBufferSize;
    }
    uint8_t* grown = new uint8_t[capacity];
    if (m_dirty > 0) {
        std::memcpy(grown, m_buffer, m_dirty);
    }
    std::memset(grown + m_dirty, 0, capacity - m_dirty);
    if (!m_inlineBuffer) {
        delete[] m_buffer;
    }
    m_buffer = grown;
    m_capacity = capacity;
    m_inlineBuffer = false;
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
    Reserve(count, true);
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
    Reserve(NetMsgHeader::kSize, false);
    WriteU16(0, flag);
    WriteU16(2, NetMsgHeader::kSize);
    WriteU16(4, type);
    WriteU16(6, 0);
    return true;
}

bool CNetMsg::AppendAt(const void* data, int32_t size, int32_t bodyOffset)
{
    Reserve(NetMsgHeader::kSize, false);
    WriteU16(2, NetMsgHeader::kSize);
    if (!data || size <= 0 || bodyOffset < 0
        || static_cast<int64_t>(size) > static_cast<int64_t>(kMaxBodySize) - bodyOffset) {
        return false;
    }
    const uint32_t at = NetMsgHeader::kSize + static_cast<uint32_t>(bodyOffset);
    const uint32_t end = at + static_cast<uint32_t>(size);
    // One body in one call: the buffer takes exactly the frame.
    Reserve(end, true);
    std::memcpy(m_buffer + at, data, static_cast<uint32_t>(size));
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
    const uint32_t end = length + static_cast<uint32_t>(size);
    Reserve(end, false);
    std::memcpy(m_buffer + length, data, static_cast<uint32_t>(size));
    if (m_dirty < end) {
        m_dirty = end;
    }
    WriteU16(2, static_cast<uint16_t>(end));
    return true;
}
