/*
 * Opens the client's stream socket and hands it to the base class only once the TCP handshake has
 * succeeded. connect() takes the host and port stored by SetAddress, resolves them, and lets
 * ConnectPolled wait on the new socket and the cancel descriptor together. Until Attach runs the
 * descriptor is a local value, closed on each failure path, so a failed attempt leaves the object
 * closed and connect() can be called again.
 */
#include "BWTcpClientSocket.h"

#include "BWLog.h"
#include "SocketAddress.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

NS_EM_BEGIN
namespace brightwork {

namespace {

// The connect runs non-blocking and is polled, so that the owner can cut a wait that has no
// time-out of its own (a server that never answers the handshake) through the cancel descriptor.
bool ConnectPolled(int fd, const sockaddr_in& address, int cancelFd)
{
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
        return true;
    }
    // After EINTR the handshake goes on in the background, so it is polled like EINPROGRESS
    // instead of being started again.
    if (errno != EINPROGRESS && errno != EINTR) {
        return false;
    }
    for (;;) {
        pollfd fds[2] = { { fd, POLLOUT, 0 }, { cancelFd, POLLIN, 0 } };
        const int ready = ::poll(fds, cancelFd >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // The cancel descriptor is looked at first: when both are ready in one poll, the cancel
        // wins.
        if (cancelFd >= 0 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL))) {
            BW_LOG_INFO("Connect Cancelled");
            return false;
        }
        // A refused connection wakes the poll too, so only SO_ERROR tells success (0) from
        // failure.
        if (fds[0].revents) {
            int error = 0;
            socklen_t size = sizeof(error);
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
                return false;
            }
            errno = error;
            return error == 0;
        }
    }
}

} // namespace

BWTcpClientSocket::BWTcpClientSocket(bool blockingAfterConnect)
    : BWNetworkConnection(true), m_blockingAfterConnect(blockingAfterConnect)
{
}

BWTcpClientSocket::~BWTcpClientSocket()
{
    Close();
}

void BWTcpClientSocket::SetAddress(const char* host, int32_t port, bool blockingAfterConnect)
{
    m_host = host ? host : "";
    m_port = port;
    m_blockingAfterConnect = blockingAfterConnect;
}

bool BWTcpClientSocket::connect()
{
    if (IsOpen()) {
        BW_LOG_DEBUG("Connection Is Alive");
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    std::memset(&m_serverAddress, 0, sizeof(m_serverAddress));
    SocketAddress address(m_host.c_str(), static_cast<uint16_t>(m_port));
    address.Resolve();
    m_serverAddress.sin_family = AF_INET;
    std::memcpy(&m_serverAddress.sin_addr.s_addr, address.GetAddress(), 4);
    m_serverAddress.sin_port = htons(address.GetPort());
    // A failed lookup leaves the address bytes zero; without this test the connect would go to
    // 0.0.0.0.
    if (!address.IsResolved()) {
        BW_LOG_ERROR("Address Error");
        ::close(fd);
        return false;
    }
    if (!ConnectPolled(fd, m_serverAddress, m_cancelFd)) {
        ::close(fd);
        return false;
    }
    const int err = errno;
    // Both members must be set before Attach, which works on the stored descriptor and flag.
    m_descriptor = fd;
    m_blocking = m_blockingAfterConnect;
    // Attach applies the blocking flag.
    Attach();
    char buf[128];
    BW_LOG_DEBUG("Connect To Server %s:%d Success, With Error : %s", m_host.c_str(), m_port,
                 strerror_r(err, buf, sizeof(buf)));
    return true;
}

} // namespace brightwork
NS_EM_END
