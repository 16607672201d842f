#include "BWNetworkConnection.h"

#include "BWLog.h"
#include "BWMutex.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

NS_EM_BEGIN
namespace brightwork {

namespace {

// Guards attaching and closing of every connection and their shared counts; set up before main.
struct ConnectionLock
{
    BWMutex mutex;
    ConnectionLock() { mutex.Init(); }
    ~ConnectionLock() { mutex.Destroy(); }
};
ConnectionLock s_connectionLock;

struct Guard
{
    Guard() { s_connectionLock.mutex.Lock(); }
    ~Guard() { s_connectionLock.mutex.Unlock(); }
};

const char* ErrorText(int err, char* buffer, size_t size)
{
    // The GNU strerror_r: thread-safe, may return a static text instead of filling the buffer.
    return strerror_r(err, buffer, size);
}

} // namespace

BWNetworkConnection::BWNetworkConnection(bool blocking)
    : m_blocking(blocking)
{
}

BWNetworkConnection::~BWNetworkConnection()
{
    Close();
}

void BWNetworkConnection::Attach()
{
    Guard guard;
    m_sharedCount = new int(1);
    m_open = true;
    SetBlocking(m_blocking);
}

void BWNetworkConnection::Close()
{
    Guard guard;
    if (!m_open) {
        return;
    }
    m_open = false;
    if (m_sharedCount && --*m_sharedCount == 0) {
        ::close(m_descriptor);
        delete m_sharedCount;
    }
    m_sharedCount = nullptr;
    m_descriptor = -1;
}

void BWNetworkConnection::SetBlocking(bool blocking)
{
    m_blocking = blocking;
    int nonBlocking = blocking ? 0 : 1;
    if (ioctl(m_descriptor, FIONBIO, &nonBlocking) != 0) {
        char buf[128];
        BW_LOG_ERROR("Error setting Connection FIONBIO: %s", ErrorText(errno, buf, sizeof(buf)));
    }
}

// poll stands in for select: the same answer, and no fd_set to overrun for descriptors past 1023.
// An error or hang-up counts as ready, as select reports it, so the read or write that follows
// sees the failure.
bool BWNetworkConnection::Wait(short events, int32_t waitMs)
{
    if (m_descriptor < 0) {
        return false;
    }
    pollfd p;
    p.fd = m_descriptor;
    p.events = static_cast<short>(events | POLLPRI);
    p.revents = 0;
    int r;
    do {
        r = ::poll(&p, 1, waitMs < 0 ? -1 : waitMs);
    } while (r < 0 && errno == EINTR);
    if (r <= 0) {
        return false;
    }
    return (p.revents & (events | POLLERR | POLLHUP)) != 0;
}

bool BWNetworkConnection::WaitReadable(int32_t waitMs)
{
    return Wait(POLLIN, waitMs);
}

bool BWNetworkConnection::WaitWritable(int32_t waitMs)
{
    return Wait(POLLOUT, waitMs);
}

int32_t BWNetworkConnection::Readn(void* buffer, uint32_t size, int32_t waitMs)
{
    if (!buffer || size == 0) {
        return 0;
    }
    if (waitMs < 0) {
        waitMs = m_defaultWait;
    }
    if (!WaitReadable(waitMs)) {
        return 0;
    }
    ssize_t n;
    do {
        n = ::read(m_descriptor, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        return static_cast<int32_t>(n);
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return 0; // a spurious wake-up of a non-blocking socket is not a broken link
    }
    if (m_verbose) {
        BW_LOG_INFO("Connection Error!");
    }
    return -1;
}

int32_t BWNetworkConnection::ReadData(void* buffer, uint32_t size, uint32_t& count, int32_t waitMs)
{
    count = 0;
    if (!m_open) {
        if (m_verbose) {
            BW_LOG_INFO("Connection Close.");
        }
        return -1;
    }
    if (!buffer) {
        return -1;
    }
    uint8_t* at = static_cast<uint8_t*>(buffer);
    while (count < size) {
        const int32_t n = Readn(at + count, size - count, waitMs);
        if (n == 0) {
            return 0;
        }
        if (n < 0) {
            return -1;
        }
        count += static_cast<uint32_t>(n);
    }
    return 1;
}

int32_t BWNetworkConnection::WriteData(const void* bytes, uint32_t size, int32_t waitMs)
{
    if (!m_open) {
        if (m_verbose) {
            BW_LOG_INFO("Connection Close");
        }
        return -1;
    }
    if (!bytes) {
        return -1;
    }
    if (waitMs < 0) {
        waitMs = m_defaultWait;
    }
    const uint8_t* at = static_cast<const uint8_t*>(bytes);
    uint32_t written = 0;
    while (written < size) {
        if (!WaitWritable(waitMs)) {
            if (m_verbose) {
                BW_LOG_INFO("Write Data Timeout");
            }
            // Part of a frame on the wire puts the stream out of step: that is a broken link.
            return written == 0 ? 0 : -1;
        }
        // MSG_NOSIGNAL: a peer that has gone must not raise SIGPIPE before the shell ignores it.
        const ssize_t n = ::send(m_descriptor, at + written, size - written, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (n <= 0) {
            if (m_verbose) {
                BW_LOG_INFO("Connection Close");
            }
            return -1;
        }
        written += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(written);
}

} // namespace brightwork
NS_EM_END
