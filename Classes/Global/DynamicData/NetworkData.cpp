/*
 * Fills the table of server addresses and translates each host through the active configuration
 * before storing it. Construction seeds the centre entry through SetAddress, the same path later
 * addresses take. An active debug table takes precedence over ServerConfig for both the centre
 * address and the host mapping.
 */
#include "NetworkData.h"

#include "ClientDebugConfig.h"
#include "GameConfig.h"
#include "ServerConfig.h"

namespace {

// The debug table's overrides count only when its centre server is active.
const ClientDebugConfig* ActiveDebugTable()
{
    if (!GameConfig::GetInstance()) {
        return nullptr;
    }
    const ClientDebugConfig* debug = GameConfig::GetInstance()->GetConfig<ClientDebugConfig>();
    return (debug && debug->IsCenterServerActive()) ? debug : nullptr;
}

} // namespace

NetworkData::NetworkData()
{
    GameConfig* config = GameConfig::GetInstance();
    if (!config || !config->GetConfig<ClientDebugConfig>()) {
        return;
    }
    const char* host = nullptr;
    int port = 0;
    if (const ClientDebugConfig* debug = ActiveDebugTable()) {
        host = debug->GetCenterServerAddr();
        port = debug->GetCenterServerPort();
    } else if (const ServerConfig* server = config->GetConfig<ServerConfig>()) {
        host = server->GetCenterServerAddr();
        port = server->GetCenterServerPort();
    }
    // The sign is checked before the cast: a port of -1 would become 4294967295 and pass
    // SetAddress's test for 0.
    if (host && host[0] != '\0' && port > 0) {
        SetAddress(kConnectionCenter, host, static_cast<uint32_t>(port));
    }
}

bool NetworkData::SetAddress(int kind, const char* host, uint32_t port)
{
    // A negative kind is refused like one above 3.
    if (!host || host[0] == '\0' || port == 0 || kind < 0 || kind >= kConnectionKindCount) {
        return false;
    }
    const char* mapped = host;
    if (const ClientDebugConfig* debug = ActiveDebugTable()) {
        mapped = debug->GetMappingAddr(host);
    } else if (GameConfig::GetInstance()) {
        if (const ServerConfig* server = GameConfig::GetInstance()->GetConfig<ServerConfig>()) {
            mapped = server->GetMappingAddr(host);
        }
    }
    // With no mapping result the host is stored as given.
    if (!mapped) {
        mapped = host;
    }
    NetworkAddress& entry = m_addresses[kind];
    // The entry holds the mapped host, so the comparison comes after mapping. False therefore
    // means either refused or unchanged.
    if (entry.host == mapped && entry.port == port) {
        return false;
    }
    entry.host = mapped;
    entry.port = port;
    return true;
}

// A valid kind gives a non-null entry even before an address is set; its port is then 0.
const NetworkAddress* NetworkData::GetAddress(int kind) const
{
    if (kind < 0 || kind >= kConnectionKindCount) {
        return nullptr;
    }
    return &m_addresses[kind];
}
