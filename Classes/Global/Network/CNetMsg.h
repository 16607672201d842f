// One frame in memory: header and body in one fixed 65,535-byte buffer. Outgoing frames are built
// on the main thread and written by the network thread; received frames are decoded on the network
// thread and processed on the main thread. A message is never touched by two threads at once.
#pragma once

#include "NetMsgHeader.h"

#include <cstddef>
#include <cstdint>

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

    // Message storage comes from a small cache of freed blocks whose buffers are zero again: a read
    // cut into dozens of frames would otherwise return each 64 KB block to the system, fault it in
    // again and fill it again.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size);

    // Copies a whole received frame; fails unless its length field equals count and its type is
    // non-zero. The buffer is all zero behind the frame afterwards, whatever happened.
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
    const uint8_t* GetBuffer() const { return m_buffer; }
    const uint8_t* GetBody() const { return m_buffer + NetMsgHeader::kSize; }

private:
    uint16_t ReadU16(uint32_t offset) const;
    void WriteU16(uint32_t offset, uint16_t value);
    // Zero-fills what may be non-zero: everything from m_dirty on is known to be zero, so a
    // message costs one full zero-fill (at construction) and not one per Init or Decode.
    void ClearWritten(uint32_t from);

    alignas(8) uint8_t m_buffer[kBufferSize];
    uint32_t m_dirty = 0; // bytes at or beyond this offset are zero
};
