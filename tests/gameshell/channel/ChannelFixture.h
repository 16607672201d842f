// The channel tests' ground: the shell fixture with "channel.plist" in the bundle folder, the
// game-server peer on a free loopback port, and the network layer pumped by hand.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../ShellFixture.h"
#include "Channel.h"
#include "ClientDebugConfig.h"
#include "GameServerPeer.h"

namespace shelltest {

inline std::string ChannelPlist(const std::string& first)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n  <string>" + first +
           "</string>\n</array>\n</plist>\n";
}

class ChannelFixture : public ShellFixture
{
protected:
    void PutChannelFile(const std::string& text)
    {
        std::ofstream(m_dir + "bundle/channel.plist", std::ios::binary | std::ios::trunc) << text;
    }

    void PutDebugFile(const std::string& body)
    {
        Put("debug.xml", "<Debug>" + body + "</Debug>", false);
        ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<ClientDebugConfig>()->LoadSync());
    }

    // The build's channel, made and initialised from a "6.1" channel file, on a machine with the
    // channel SDK's settings (the test's own when it put them first) unless told otherwise.
    Channel* StartLumoChannel(const std::string& first = "6.1", bool sdkSettings = true)
    {
        if (sdkSettings && !std::filesystem::exists(m_dir + "config/heroclient/lumo_sdk.plist")) {
            PutChannelSettings();
        }
        PutChannelFile(ChannelPlist(first));
        EXPECT_TRUE(ChannelManager::GetInstance()->Initialize());
        return ChannelManager::GetInstance()->GetChannel();
    }

    void ConnectToPeer()
    {
        ASSERT_TRUE(peer.IsListening());
        ASSERT_TRUE(Network::GetInstance()->Connect("127.0.0.1", peer.GetPort()));
        ASSERT_TRUE(peer.WaitForConnections(1, 5000));
    }

    // Writes what is queued and waits for the peer to have count frames of the type.
    std::vector<GameServerPeer::Frame> Sent(uint16_t type, size_t count = 1)
    {
        Network::GetInstance()->SendQueued();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<GameServerPeer::Frame> frames;
        while (std::chrono::steady_clock::now() < end) {
            frames = peer.GetFramesOfType(type);
            if (frames.size() >= count) {
                break;
            }
            peer.WaitForFrames(peer.GetFrames().size() + 1, 50);
        }
        return frames;
    }

    // Network passes and dispatches until done() holds; bounded generously: the bound ends only a
    // failing wait, and a loaded machine runs a sanitized test slowly.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000)
    {
        Network* net = Network::GetInstance();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            net->RunPass();
            net->DispatchMessages();
            if (done()) {
                return true;
            }
        }
        return false;
    }

    GameServerPeer peer;
};

inline uint32_t U32At(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

inline std::string TextAt(const std::vector<uint8_t>& b, size_t at, size_t size)
{
    const char* p = reinterpret_cast<const char*>(b.data() + at);
    return std::string(p, strnlen(p, size));
}

} // namespace shelltest
