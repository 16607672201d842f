// The game's screens on the sample set the build packs: every table, layout and picture through the
// resource loader, every screen of the screen table registered with the controller manager as the
// channel registers them, a leading actor of level 1, a game server that swallows the requests, and
// frames ended as the game's loop ends them, on the headless surface.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtime's count of live heap bytes: its allocator keeps freed blocks in quarantine,
// which the C library's counters would not see.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "../common/CommonFixture.h"
#include "BWUIController.h"
#include "CharacterManager.h"
#include "EMAutoreleasePool.h"
#include "EMTextureCache.h"
#include "GameScreenTable.h"
#include "LeadingActor.h"
#include "Network.h"

#ifndef EM_SAMPLE_BUNDLE_DIR
#error "EM_SAMPLE_BUNDLE_DIR names the build tree's bundle folder"
#endif

namespace shippedtest {

using ember::brightwork::BWUIController;

inline size_t LiveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// A game server that reads whatever the client sends and answers nothing: the screens' requests
// leave the client's queue as they do in play (a peer that kept them would grow the heap itself).
class SinkServer
{
public:
    SinkServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(at);
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 ||
            ::listen(m_listen, 1) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
            return;
        }
        m_port = ntohs(at.sin_port);
        m_thread = std::thread([this] {
            const int client = ::accept(m_listen, nullptr, nullptr);
            char bytes[4096];
            while (client >= 0 && ::read(client, bytes, sizeof(bytes)) > 0) {
            }
            if (client >= 0) {
                ::close(client);
            }
        });
    }
    ~SinkServer()
    {
        // Ends a wait for the client that never came; a connected client's close ends the reads.
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable()) {
            m_thread.join();
        }
        ::close(m_listen);
    }
    uint16_t port() const { return m_port; }

private:
    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

class ShippedScreensFixture : public commontest::CommonFixture
{
protected:
    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The fixture's own file layer gives way to the packed sample set.
        ember::EMResourceManager::purgeSharedManager();
        ember::EMFileUtils::purgeFileUtils();
        ::setenv("EM_BUNDLE_PATH", EM_SAMPLE_BUNDLE_DIR, 1);
        ::testing::internal::CaptureStdout();
        const bool loaded = ResourceLoader::GetInstance()->Initialize() && GameConfig::GetInstance()->LoadAllSync();
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << log;
        GameControllerManager* manager = GameControllerManager::GetInstance();
        for (size_t i = 0; i < kGameScreenCount; ++i) {
            const GameScreenRow& row = kGameScreens[i];
            if (GameScreenFactoryMaker maker = FindGameScreenFactoryMaker(row.windowName)) {
                ember::brightwork::BWUIControllerFactory* factory = maker(row.layoutFile, row.windowName);
                if (!manager->RegisterControllerFactory(factory)) {
                    delete factory;
                }
            }
        }
        uint8_t record[LeadingActor::kRecordSize] = {};
        const uint64_t id = 77;
        const uint32_t level = 1;
        std::memcpy(record, &id, 8);
        std::memcpy(record + 16, "Ayla", 4);
        std::memcpy(record + 132, &level, 4);
        ASSERT_NE(CharacterManager::GetInstance()->CreateLeadingActor(record), nullptr);
        ASSERT_NE(sink.port(), 0);
        ASSERT_TRUE(Network::GetInstance()->Connect("127.0.0.1", sink.port()));
    }

    void TearDown() override
    {
        // The link closes before the sink waits for its end.
        Network::DestroyInstance();
        CommonFixture::TearDown();
    }

    // The end of one of the game's frames: the scene drawn, the requests sent, the frame's
    // autoreleased objects given back, then the manager drops closed screens and the textures only
    // they held.
    void EndFrame(bool draw = false)
    {
        if (draw) {
            Draw();
        }
        // The network thread's sending, by hand: the frame's requests go out.
        Network::GetInstance()->SendQueued();
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        GameControllerManager::GetInstance()->RemoveUnusedController();
    }

    // Empty frames until the loader threads have answered every request (a picture a screen set in
    // code may still be on its way when the screen closes).
    void SettleLoads()
    {
        ember::EMResourceManager* rm = ember::EMResourceManager::sharedResourceManager();
        PumpUntil([&] {
            EndFrame();
            return rm->getTextureLoader().getPendingCount() == 0 && rm->getTextureLoader().getQueuedResultCount() == 0 &&
                   rm->getFileLoader().getPendingCount() == 0 && rm->getFileLoader().getQueuedResultCount() == 0;
        });
    }

    // Frames until an opening screen is open (its layout, its pictures and its effect); false when
    // it stays shut.
    bool PumpOpened(BWUIController* screen)
    {
        for (int i = 0; i < 30 && !screen->IsOpened(); ++i) {
            SettleLoads();
            Frame(0.02f);
            EndFrame();
        }
        SettleLoads();
        return screen->IsOpened();
    }

    // One visit: open, the frames of its effect, close, and the frames after it.
    bool Visit(const char* window)
    {
        GameControllerManager* manager = GameControllerManager::GetInstance();
        if (!manager->OpenController(window, nullptr)) {
            return false;
        }
        const bool opened = PumpOpened(manager->GetController(window));
        EndFrame(true);
        manager->CloseController(window);
        for (int i = 0; i < 4; ++i) {
            Frame(0.1f);
            EndFrame();
        }
        SettleLoads();
        return opened;
    }

    SinkServer sink;
};

} // namespace shippedtest
