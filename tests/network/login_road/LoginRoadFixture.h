// The login road's replies against the game-server peer: the channel fixture (shell, channel file,
// one peer, the network layer pumped by hand) with the build's channel started, a private key
// folder for the account store, a recorder of dispatched types and posted notifications, and the
// reply bodies built as the servers build them.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../../gameshell/channel/ChannelFixture.h"
#include "BWBundle.h"
#include "BWNotificationCenter.h"
#include "DeviceKind.h"
#include "ServerConfig.h"
#include "WireBodyBuilder.h"

namespace roadtest {

inline std::vector<uint16_t>& DispatchedTypes()
{
    static std::vector<uint16_t> types;
    return types;
}

inline void RecordType(const CNetMsg& msg)
{
    DispatchedTypes().push_back(msg.GetType());
}

struct Posted : ember::brightwork::BWObserver
{
    std::vector<std::string> names;
    std::vector<uint32_t> retries;
    void OnNotification(const char* name, ember::EMObject* data) override
    {
        names.push_back(name);
        if (auto* bundle = dynamic_cast<ember::brightwork::BWBundle*>(data)) {
            retries.push_back(bundle->GetUInt32("network_connection_retry_times"));
        }
    }
    size_t Count(const std::string& name) const { return size_t(std::count(names.begin(), names.end(), name)); }
};

using Body = testwire::Body;

// A 116-byte server record.
inline std::vector<uint8_t> ServerRecordBytes(const std::string& name, uint16_t id, uint8_t flags, uint32_t open = 1)
{
    std::vector<uint8_t> r(116, 0);
    std::memcpy(r.data(), name.data(), std::min<size_t>(name.size(), 63));
    r[64] = 0xA1;
    r[65] = 0xA2;
    r[66] = uint8_t(id);
    r[67] = uint8_t(id >> 8);
    r[68] = 0xB1;
    r[69] = 0xB2;
    r[70] = 0xB3;
    r[71] = 0xB4;
    r[84] = flags;
    std::memcpy(r.data() + 88, &open, 4);
    return r;
}

inline std::vector<uint8_t> LoginReply(uint32_t result, uint64_t key, const std::string& name, uint32_t id)
{
    return Body().U32(result).U64(key).Raw(std::vector<uint8_t>(68, 0)).Text(name, 128).U32(id).bytes;
}

class LoginRoadFixture : public shelltest::ChannelFixture
{
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        ::setenv("XDG_DATA_HOME", (m_dir + "xdg").c_str(), 1);
        // The credential key's folder, and no session bus: never the tester's own keyring.
        ::setenv("XDG_CONFIG_HOME", (m_dir + "config").c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("XDG_RUNTIME_DIR", (m_dir + "runtime").c_str(), 1);
        DetectDeviceKind();
        DispatchedTypes().clear();
        Network::SetDispatchObserver(&RecordType);
    }

    void TearDown() override
    {
        Network::SetDispatchObserver(nullptr);
        ember::brightwork::BWNotificationCenter::GetInstance()->RemoveObserverFromAll(&posted);
        ChannelFixture::TearDown();
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_RUNTIME_DIR");
    }

    void Observe(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            ember::brightwork::BWNotificationCenter::GetInstance()->AddObserver(&posted, name);
        }
    }

    // "Server.xml" with the centre on the given port and "login.test" mapped to the loopback.
    void PutServerFile(uint16_t centrePort)
    {
        Put("Server.xml", "<Server>\n  <CenterServer Addr=\"127.0.0.1\" Port=\"" + std::to_string(centrePort) +
                              "\"><M From=\"login.test\" To=\"127.0.0.1\"/></CenterServer>\n"
                              "  <UpdateServer Addr=\"http://127.0.0.1/\"/>\n  <PayServer Addr=\"http://127.0.0.1/%s\"/>\n"
                              "</Server>\n");
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<ServerConfig>()->LoadSync());
    }

    // The peer plays the reply; the network layer is pumped until it has been dispatched.
    bool Deliver(uint16_t type, const std::vector<uint8_t>& body)
    {
        const size_t before = std::count(DispatchedTypes().begin(), DispatchedTypes().end(), type);
        peer.SendFrame(type, body);
        return PumpUntil([&] {
            return size_t(std::count(DispatchedTypes().begin(), DispatchedTypes().end(), type)) > before;
        });
    }

    // Frames of the type the peer has after what is queued was written, waiting a little for late
    // ones only when some are expected.
    std::vector<GameServerPeer::Frame> SentNow(uint16_t type)
    {
        Network::GetInstance()->SendQueued();
        peer.WaitForFrames(peer.GetFrames().size() + 1, 100);
        return peer.GetFramesOfType(type);
    }

    void DeliverNotifications() { ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications(); }

    Posted posted;
};

} // namespace roadtest
