// One connected stream socket with time-limited reads and writes. The network layer owns one
// (through BWTcpClientSocket) and drives it from the network thread; attaching and closing take a
// process-wide lock, reads and writes take none.
#pragma once

#include <netinet/in.h>

#include <cstdint>

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace brightwork {

class BWNetworkConnection
{
public:
    explicit BWNetworkConnection(bool blocking);
    virtual ~BWNetworkConnection();
    BWNetworkConnection(const BWNetworkConnection&) = delete;
    BWNetworkConnection& operator=(const BWNetworkConnection&) = delete;

    // Marks the stored descriptor open (shared count 1) and applies the blocking flag.
    void Attach();
    // Closes the descriptor when this holder was the last; closing a closed connection does nothing.
    void Close();
    bool IsOpen() const { return m_open; }

    void SetBlocking(bool blocking);

    // A negative wait means no limit. True only when the descriptor is readable (writable).
    bool WaitReadable(int32_t waitMs);
    bool WaitWritable(int32_t waitMs);

    // One read after waiting: > 0 bytes read, 0 when the wait ran out, -1 when the peer closed or
    // the read failed. A negative wait takes the default wait.
    int32_t Readn(void* buffer, uint32_t size, int32_t waitMs);
    // Reads until size bytes arrived (1), a wait ran out first (0), or the peer closed / a read
    // failed (-1); count holds the bytes read either way.
    int32_t ReadData(void* buffer, uint32_t size, uint32_t& count, int32_t waitMs);
    // size when every byte went out; 0 when nothing could be written within the wait; -1 when the
    // link broke, also after part of the bytes went out (the stream is out of step then).
    int32_t WriteData(const void* bytes, uint32_t size, int32_t waitMs);

    int GetDescriptor() const { return m_descriptor; }
    void SetDefaultWait(int32_t waitMs) { m_defaultWait = waitMs; }
    int32_t GetDefaultWait() const { return m_defaultWait; }
    void SetVerbose(bool verbose) { m_verbose = verbose; }

protected:
    sockaddr_in m_serverAddress = {};
    int* m_sharedCount = nullptr;
    int32_t m_defaultWait = -1;
    // -1 when closed: descriptor 0 is a valid socket when the process runs without standard input.
    int m_descriptor = -1;
    bool m_open = false;
    bool m_blocking = true;
    bool m_verbose = false;

private:
    bool Wait(short events, int32_t waitMs);
};

} // namespace brightwork
NS_EM_END
