// The client end of one TCP connection: the server's host text and port, and an IPv4 connect
// without a time-out that a cancel descriptor can cut short. The network layer owns one and uses it
// from the network thread only.
#pragma once

#include "BWNetworkConnection.h"

#include <string>

NS_EM_BEGIN
namespace brightwork {

class BWTcpClientSocket : public BWNetworkConnection
{
public:
    explicit BWTcpClientSocket(bool blockingAfterConnect);
    ~BWTcpClientSocket() override;

    void SetAddress(const char* host, int32_t port, bool blockingAfterConnect);
    // Waits without a time-out for the connection, or until the cancel descriptor turns readable:
    // network thread only. True only when a new connection is open; false, with the connection
    // left as it was, when one is open already.
    bool connect();
    // A descriptor whose readability cuts a connect short (-1: none). The socket does not own it
    // and never reads it.
    void SetCancelDescriptor(int fd) { m_cancelFd = fd; }

    const std::string& GetHost() const { return m_host; }
    int32_t GetPort() const { return m_port; }

private:
    std::string m_host;
    int32_t m_port = -1;
    bool m_blockingAfterConnect = true;
    int m_cancelFd = -1;
};

} // namespace brightwork
NS_EM_END
