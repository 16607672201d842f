// The client end of one TCP connection: the server's host text and port, and a blocking IPv4
// connect. The network layer owns one and uses it from the network thread only.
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
    // Blocking, without a time-out: network thread only. True only when a new connection is open;
    // false, with the connection left as it was, when one is open already.
    bool connect();

    const std::string& GetHost() const { return m_host; }
    int32_t GetPort() const { return m_port; }

private:
    std::string m_host;
    int32_t m_port = -1;
    bool m_blockingAfterConnect = true;
};

} // namespace brightwork
NS_EM_END
