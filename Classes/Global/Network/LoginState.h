// The values of the current login, process-wide: what the login road learns (account, keys, ticket,
// character) and what the player chose (the server record), plus the device type the requests
// carry. It survives the soft reset that rebuilds the game's singletons. Main thread only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// One 116-byte record of the server list, kept as received; the client reads a few fields.
struct ServerRecord
{
    static constexpr size_t kSize = 116;
    static constexpr size_t kNameSize = 64;
    // A server that has an opening time scheduled for no date.
    static constexpr int32_t kNotScheduled = 2147483647;

    uint8_t bytes[kSize] = {};

    // The name (char[64]): at most 63 bytes, whether or not the record holds its 0.
    std::string GetName() const;
    uint16_t GetServerId() const { return ReadU16(66); }
    uint16_t GetServerNumber() const { return ReadU16(68); }
    uint8_t GetFlags() const { return bytes[84]; }
    // 0 means the server is closed.
    uint32_t GetOpenFlag() const { return ReadU32(88); }
    // Seconds since 1970; 0 unset, kNotScheduled not scheduled.
    int32_t GetOpeningTime() const { return static_cast<int32_t>(ReadU32(92)); }

    void SetServerId(uint16_t id) { WriteU16(66, id); }
    void SetOpenFlag(uint32_t flag) { WriteU32(88, flag); }
    void SetOpeningTime(int32_t seconds) { WriteU32(92, static_cast<uint32_t>(seconds)); }

private:
    uint16_t ReadU16(size_t at) const { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
    uint32_t ReadU32(size_t at) const
    {
        return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
               (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
    }
    void WriteU16(size_t at, uint16_t v)
    {
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void WriteU32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
};

class LoginState
{
public:
    // The one state of the process.
    static LoginState& Get();

    const std::string& GetAccountName() const { return m_accountName; }
    void SetAccountName(const std::string& name) { m_accountName = name; }
    // Kept only in memory, never logged.
    const std::string& GetPassword() const { return m_password; }
    void SetPassword(const std::string& password) { m_password = password; }
    uint32_t GetAccountId() const { return m_accountId; }
    void SetAccountId(uint32_t id) { m_accountId = id; }
    uint64_t GetAccountKey() const { return m_accountKey; }
    void SetAccountKey(uint64_t key) { m_accountKey = key; }
    uint32_t GetTicket() const { return m_ticket; }
    void SetTicket(uint32_t ticket) { m_ticket = ticket; }
    uint64_t GetCharacterId() const { return m_characterId; }
    void SetCharacterId(uint64_t id) { m_characterId = id; }
    const ServerRecord& GetSelectedServer() const { return m_selectedServer; }
    void SetSelectedServer(const ServerRecord& record) { m_selectedServer = record; }
    // The current choice's server id, kept apart from the record: a tap on a server with no stored
    // account changes the record only.
    uint16_t GetSelectedServerId() const { return m_selectedServerId; }
    void SetSelectedServerId(uint16_t id) { m_selectedServerId = id; }
    // 3001 iPhone, 3002 iPad, 3003 iPod, 3000 any other model; 0 until the shell probes it.
    uint32_t GetDeviceType() const { return m_deviceType; }
    void SetDeviceType(uint32_t type) { m_deviceType = type; }

private:
    std::string m_accountName;
    std::string m_password;
    uint32_t m_accountId = 0;
    uint64_t m_accountKey = 0;
    uint32_t m_ticket = 0;
    uint64_t m_characterId = 0;
    ServerRecord m_selectedServer;
    uint16_t m_selectedServerId = 0;
    uint32_t m_deviceType = 0;
};
