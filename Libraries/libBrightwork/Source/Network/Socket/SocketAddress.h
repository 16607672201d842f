// A host text ("name", "1.2.3.4" or "host:port") turned into one IPv4 address. Short-lived; used by
// the thread that connects (the network thread).
#pragma once

#include <cstdint>
#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace brightwork {

class SocketAddress
{
public:
    // The port given here replaces any port written in the text.
    SocketAddress(const char* text, uint16_t port);

    // Dotted IPv4 first, the host-name lookup only when that fails. Does nothing once resolved.
    void Resolve();
    // Resolves, then the address in dotted form.
    std::string GetAddressText();
    uint16_t GetPort() const { return m_port; }
    bool IsResolved() const { return m_resolved; }
    const std::string& GetHost() const { return m_host; }
    // The four address bytes in wire order.
    const uint8_t* GetAddress() const { return m_address; }

    // Strict dotted form: four decimal numbers, first and last 1 to 255, the middle two 0 to 255.
    static bool ParseDotted(const char* text, uint8_t out[4]);

private:
    std::string m_host;
    uint16_t m_port = 0;
    uint8_t m_address[4] = { 0, 0, 0, 0 };
    bool m_resolved = false;
};

} // namespace brightwork
NS_EM_END
