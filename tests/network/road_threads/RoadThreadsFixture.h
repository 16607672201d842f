// The network thread's tests' ground: the login road fixture with the network layer's clock moved
// by the test, a channel that counts its re-login entry, a loopback port whose connects hang, and
// main-thread frames (paced, or back to back where a frame must come the moment a record lands).
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "../login_road/LoginRoadFixture.h"
#include "AccountMessageProcesser.h"
#include "EntranceMessageProcesser.h"
#include "GameHelper.h"
#include "GameMain.h"
#include "GameScreenFactories.h"
#include "NetworkConnectionController.h"
#include "NetworkData.h"
#include "NetworkProcesser.h"

using namespace roadtest;
using shelltest::TextAt;
using shelltest::U32At;

namespace roadthreads {

// The network layer's clock, moved by the test.
inline std::atomic<uint32_t> g_now{ 1000 };
inline uint32_t TestClock()
{
    return g_now.load();
}

inline std::vector<uint16_t> TypesOf(const GameServerPeer& peer)
{
    std::vector<uint16_t> types;
    for (const GameServerPeer::Frame& f : peer.GetFrames()) {
        if (f.type != GameServerPeer::kHeartbeatType) {
            types.push_back(f.type);
        }
    }
    return types;
}

// A channel that only counts its re-login entry.
struct RecordingChannel : Channel
{
    int reLogins = 0;
    bool ReLogin() override
    {
        ++reLogins;
        return true;
    }
    bool ShowLogo(ember::EMNode*, const char*) override { return false; }
    void CollectLogos() override {}
};

// A loopback port whose accept queue is full, so that a connect to it neither succeeds nor fails.
struct StuckListener
{
    StuckListener()
    {
        listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listenFd, 0) != 0 ||
            ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        port = ntohs(address.sin_port);
        fillerFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ok = ::connect(fillerFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~StuckListener()
    {
        if (fillerFd >= 0) {
            ::close(fillerFd);
        }
        if (listenFd >= 0) {
            ::close(listenFd);
        }
    }
    int listenFd = -1;
    int fillerFd = -1;
    uint16_t port = 0;
    bool ok = false;
};

// Whether the states the main thread saw, each once in a row, come in the road's order (any of
// them may pass between two looks unseen).
inline bool InRoadOrder(const std::vector<int32_t>& seen, const std::vector<int32_t>& road)
{
    size_t next = 0;
    for (int32_t state : seen) {
        while (next < road.size() && road[next] != state) {
            ++next;
        }
        if (next == road.size()) {
            return false;
        }
        ++next;
    }
    return true;
}

class NetworkProcesserTest : public LoginRoadFixture
{
protected:
    void SetUp() override
    {
        LoginRoadFixture::SetUp();
        Observe({ "on_network_connection_status_changed", "get_server_list_done", "login_success" });
    }

    void TearDown() override
    {
        if (GameMain::HasInstance()) {
            GameMain::GetInstance()->GetNetworkProcesser().SetState(0);
            GameMain::DestroyInstance();
        }
        Network::SetClock(nullptr);
        LoginRoadFixture::TearDown();
    }

    void UseTestClock()
    {
        g_now = 1000;
        Network::SetClock(&TestClock);
    }

    // One main-thread frame: dispatch, the processer's update, the notifications.
    void Frame(NetworkProcesser& processer)
    {
        Network::GetInstance()->DispatchMessages();
        processer.Update();
        DeliverNotifications();
    }

    // Frames until done() holds; bounded.
    bool FramesUntil(NetworkProcesser& processer, const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            Frame(processer);
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Updates back to back, nothing else in between, until done() holds; bounded. The record of a
    // connect is answered as soon as it lands, while the network thread is still right behind it.
    bool UpdatesUntil(NetworkProcesser& processer, const std::function<bool()>& done, int timeoutMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            processer.Update();
            if (done()) {
                return true;
            }
            std::this_thread::yield();
        }
        return false;
    }

    NetworkData* Addresses() { return DynamicData::GetInstance()->GetData<NetworkData>(); }

    static NetworkConnectionController* Notice()
    {
        return dynamic_cast<NetworkConnectionController*>(
            GameControllerManager::GetInstance()->GetController("NetworkConnectionWnd"));
    }
};

} // namespace roadthreads
