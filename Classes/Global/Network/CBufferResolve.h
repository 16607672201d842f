// Read cursor over a received body. A reply handler copies the network layer's prototype into a
// local, points it at the body and reads typed values in order. Main thread only.
//
// Reads behind the frame's end give 0, as a zero-filled 65,535-byte message buffer behind a frame
// would; the cursor carries that end so that no read ever leaves the buffer, which holds only the
// frame. A second bound, the end of that notional 65,535-byte buffer, caps loops driven by a count
// that came off the wire (it is kept as a count of bytes, never as a pointer past the frame).
#pragma once

#include <cstdint>

class CNetMsg;

class CBufferResolve
{
public:
    // data: where reading starts; end: the frame's end (bytes from there on read as 0);
    // limit: the end of the storage behind the frame (defaults to end).
    void SetBuffer(const void* data, const void* end, const void* limit = nullptr);
    // The body of a received message from bodyOffset on, bounded by its frame and its buffer.
    void SetBody(const CNetMsg& msg, uint32_t bodyOffset = 0);
    void Clear();

    uint32_t ReadU32();
    // Low 32-bit word first.
    uint64_t ReadU64();
    // A fixed-size record or char[N] text, copied byte-wise; the part behind the frame is zero.
    void ReadBytes(void* out, uint32_t size);
    template <typename T> void ReadRecord(T& out) { ReadBytes(&out, sizeof(T)); }
    void Skip(uint32_t size);

    // How many records of recordSize a count read off the wire may drive: at most what the storage
    // behind the cursor can hold, so a loop never runs (or reserves) on a raw count.
    uint32_t CapCount(uint32_t count, uint32_t recordSize) const;

    const uint8_t* GetCursor() const { return m_cursor; }
    // Bytes of the frame still unread.
    uint32_t GetRemaining() const;

private:
    const uint8_t* m_cursor = nullptr;
    const uint8_t* m_end = nullptr;
    // Bytes of the storage behind the frame's end, all reading 0.
    uint32_t m_tail = 0;
};
