// One frame in memory: header and body in one buffer sized to the frame (at most 65,535 bytes).
// Outgoing frames are built on the main thread and written by the network thread; received frames
// are decoded on the network thread and processed on the main thread. A message is never touched
// by two threads at once.
//
// The buffer holds the frame, not a fixed 65,535 bytes: a stream of small frames from a broken or
// hostile server would otherwise cost 64 KB per frame. Readers of a body bound their reads by the
// frame's length (CBufferResolve gives 0 past it), never by the buffer.
#pragma once

#include "NetMsgHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CNetMsg
{
public:
    static constexpr uint32_t kBufferSize = 0xFFFF;
    // A frame the client builds is one byte shorter than the buffer.
    static constexpr uint32_t kMaxFrameLength = 0xFFFE;
    static constexpr uint32_t kMaxBodySize = kMaxFrameLength - NetMsgHeader::kSize; // 65,526

    CNetMsg();
    virtual ~CNetMsg();
    CNetMsg(const CNetMsg&) = delete;
    CNetMsg& operator=(const CNetMsg&) = delete;

    // `new (CNetMsg::FrameStorage{ n }) T` makes the message and n zeroed bytes of buffer in one
    // block; a message made any other way gets its buffer when a frame first needs one.
    struct FrameStorage
    {
        uint32_t bytes;
    };
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, FrameStorage storage);
    static void operator delete(void* block);
    static void operator delete(void* block, FrameStorage storage);
    // Gives the storage of the messages this thread freed back at once; the network layer calls it
    // after each dispatch (freed storage is otherwise given back in runs, or when the thread ends).
    static void FlushFrees();

    // Copies a whole received frame; fails unless its length field equals count and its type is
    // non-zero. The buffer is all zero behind the frame afterwards, whatever happened; it grows to
    // the frame when it is smaller.
    virtual bool Decode(const void* bytes, uint32_t count);
    // Hands the body to the feature's processer; main thread. The base does nothing.
    virtual void Process() {}
    virtual bool IsValid() const;

    // Starts an outgoing frame: header only, reserved 0.
    bool Init(uint16_t type, uint16_t flag);
    // Replaces the body from bodyOffset on; the length is reset to 8 first, also when refused.
    bool AppendAt(const void* data, int32_t size, int32_t bodyOffset);
    // Adds bytes behind the current end of the frame.
    bool Append(const void* data, int32_t size);

    uint16_t GetFlag() const { return ReadU16(0); }
    uint16_t GetLength() const { return ReadU16(2); }
    uint16_t GetType() const { return ReadU16(4); }
    uint16_t GetReserved() const { return ReadU16(6); }
    // Null until the first frame; GetCapacity bytes, the frame first.
    const uint8_t* GetBuffer() const { return m_buffer; }
    const uint8_t* GetBody() const { return m_buffer + NetMsgHeader::kSize; }
    uint32_t GetCapacity() const { return m_capacity; }

private:
    uint16_t ReadU16(uint32_t offset) const
    {
        // A message without a frame reads as all zero, as an empty buffer would.
        if (offset + 2 > m_capacity) {
            return 0;
        }
        uint16_t v;
        std::memcpy(&v, m_buffer + offset, 2);
        return v;
    }
    void WriteU16(uint32_t offset, uint16_t value);
    // Zero-fills what may be non-zero: everything from m_dirty on is known to be zero, so a
    // message costs one zero-fill of its buffer and not one per Init or Decode.
    void ClearWritten(uint32_t from);
    // Makes the buffer at least `bytes` long (at most kBufferSize), keeping what it holds; when
    // `exact` is false it grows by doubling, for frames built by successive appends.
    void Reserve(uint32_t bytes, bool exact);

    uint8_t* m_buffer = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_dirty = 0; // bytes at or beyond this offset are zero
    // The buffer lies in this message's own block (FrameStorage) and goes with it.
    bool m_inlineBuffer = false;
};
