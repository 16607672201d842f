#include "SocketAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

NS_EM_BEGIN
namespace brightwork {

SocketAddress::SocketAddress(const char* text, uint16_t port)
{
    const std::string all = text ? text : "";
    const size_t colon = all.find(':');
    m_host = colon == std::string::npos ? all : all.substr(0, colon);
    // A port written in the text is replaced by the caller's.
    m_port = port;
}

namespace {

// One number of a dotted address: it must start with a digit (so no blank, tab or sign) and is
// capped while reading so that a long run of digits cannot overflow.
bool ReadNumber(const char*& p, unsigned& value)
{
    if (*p < '0' || *p > '9') {
        return false;
    }
    value = 0;
    while (*p >= '0' && *p <= '9') {
        if (value <= 255) {
            value = value * 10 + static_cast<unsigned>(*p - '0');
        }
        ++p;
    }
    return true;
}

} // namespace

bool SocketAddress::ParseDotted(const char* text, uint8_t out[4])
{
    if (!text) {
        return false;
    }
    const char* p = text;
    unsigned n[4];
    for (int i = 0; i < 4; ++i) {
        if (!ReadNumber(p, n[i])) {
            return false;
        }
        const unsigned low = (i == 0 || i == 3) ? 1 : 0;
        if (n[i] < low || n[i] > 255) {
            return false;
        }
        if (i < 3) {
            if (*p != '.') {
                return false;
            }
            ++p;
        } else if (*p != '\0') {
            return false;
        }
    }
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(n[i]);
    }
    return true;
}

void SocketAddress::Resolve()
{
    if (m_resolved) {
        return;
    }
    if (ParseDotted(m_host.c_str(), m_address)) {
        m_resolved = true;
        return;
    }
    // IPv4 only: the lookup is restricted to AF_INET and the first entry taken.
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (m_host.empty() || getaddrinfo(m_host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        return;
    }
    for (addrinfo* it = found; it; it = it->ai_next) {
        if (it->ai_family == AF_INET && it->ai_addr && it->ai_addrlen >= sizeof(sockaddr_in)) {
            const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(it->ai_addr);
            std::memcpy(m_address, &in->sin_addr.s_addr, 4);
            m_resolved = true;
            break;
        }
    }
    freeaddrinfo(found);
}

std::string SocketAddress::GetAddressText()
{
    Resolve();
    char text[INET_ADDRSTRLEN] = { 0 };
    in_addr a;
    std::memcpy(&a.s_addr, m_address, 4);
    // inet_ntop, not inet_ntoa: no shared static buffer between threads.
    if (!inet_ntop(AF_INET, &a, text, sizeof(text))) {
        return "0.0.0.0";
    }
    return text;
}

} // namespace brightwork
NS_EM_END
