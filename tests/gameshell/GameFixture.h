// The start-up, scene and map-scene tests' ground: the shell fixture's private files with the
// start-up tables, a headless surface with the director on it, the game's application object
// (its purge records the exit status instead of ending the process), a stepped engine clock and
// frames run through the director's main loop, as the frame driver runs them.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ShellFixture.h"
#include "AppDelegate.h"
#include "BWBundle.h"
#include "BWUISystem.h"
#include "EMClock.h"
#include "EMTestGL.h"
#include "EMTestScene.h"
#include "GameMain.h"

namespace shelltest {

inline ember::emTimeval g_now;
inline int g_exitStatus = -1;
inline int g_exitCalls = 0;

inline void SteppedClock(ember::emTimeval* tp)
{
    *tp = g_now;
}

inline void RecordExit(int status)
{
    g_exitStatus = status;
    ++g_exitCalls;
}

class GameFixture : public ShellFixture
{
protected:
    explicit GameFixture(int width = 960, int height = 640) : gl(width, height), m_width(width), m_height(height) {}

    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(gl.isReady());
        g_now.tv_sec = 1000;
        g_now.tv_usec = 0;
        g_exitStatus = -1;
        g_exitCalls = 0;
        ember::EMClock::setTimeSource(&SteppedClock);
        // Sound goes nowhere: no device is needed.
        std::ofstream(m_dir + "alsoft.conf") << "drivers=null\n";
        ::setenv("ALSOFT_CONF", (m_dir + "alsoft.conf").c_str(), 1);
        ember::test::EMTestDirector(float(m_width), float(m_height));
        AppDelegate::SetExitHandler(&RecordExit);
        app = std::make_unique<AppDelegate>();
    }

    void TearDown() override
    {
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        if (ember::EMDirector* d = ember::EMDirector::existingDirector()) {
            d->end();
            d->mainLoop();
        }
        GameMain::DestroyInstance();
        app.reset();
        AppDelegate::SetExitHandler(nullptr);
        ember::EMClock::setTimeSource(nullptr);
        ShellFixture::TearDown();
    }

    // The start-up files, then GameMain made and initialised as the launch does. A centre port puts
    // the centre server on the loopback at that port (the network thread, once started, connects
    // to nothing else).
    void CreateGame(uint16_t centrePort = 0, const char* language = nullptr)
    {
        PutStartFiles();
        if (language) {
            Put("Language.xml", language);
        }
        if (centrePort) {
            Put("Server.xml", "<Server>\n  <CenterServer Addr=\"127.0.0.1\" Port=\"" + std::to_string(centrePort) +
                                  "\"/>\n  <UpdateServer Addr=\"http://127.0.0.1/\"/>\n  <PayServer Addr=\"http://127.0.0.1/%s\"/>\n"
                                  "</Server>\n");
        }
        GameMain* game = GameMain::GetInstance();
        ASSERT_TRUE(game->Create());
        ASSERT_TRUE(game->_Initialize());
    }

    // "channel.plist" in the bundle folder with its one element.
    void PutChannelFile(const std::string& first = "6.1")
    {
        std::ofstream(m_dir + "bundle/channel.plist", std::ios::binary | std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n  <string>" << first
            << "</string>\n</array>\n</plist>\n";
    }

    void Advance(float seconds)
    {
        const long long us = g_now.tv_usec + static_cast<long long>(seconds * 1000000.0f + 0.5f);
        g_now.tv_sec += static_cast<long>(us / 1000000);
        g_now.tv_usec = static_cast<long>(us % 1000000);
    }

    // One tick of the main loop after dt seconds; notifications go out once the game has started
    // (GameMain's update), else here.
    void Frame(float dt = 1.0f / 60)
    {
        Advance(dt);
        ember::EMDirector* d = ember::EMDirector::existingDirector();
        ASSERT_NE(nullptr, d);
        d->mainLoop();
        if (!GameMain::HasInstance() || !GameMain::GetInstance()->IsStarted()) {
            ember::brightwork::BWNotificationCenter::GetInstance()->DispatchNotifications();
        }
    }

    void Frames(float seconds, float dt = 1.0f / 60)
    {
        for (float t = 0; t < seconds - dt / 2; t += dt) {
            Frame(dt);
        }
    }

    ember::EMScene* Running() const
    {
        ember::EMDirector* d = ember::EMDirector::existingDirector();
        return d ? d->getRunningScene() : nullptr;
    }

    // Posts a notification with a bundle of one integer or one text (or none).
    static void Post(const char* name)
    {
        ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification(name);
    }
    static void PostWith(const char* name, ember::brightwork::BWBundle* bundle)
    {
        ember::brightwork::BWNotificationCenter::GetInstance()->PostNotification(name, bundle);
    }

    static std::string CaptureErr(const std::function<void()>& f)
    {
        testing::internal::CaptureStderr();
        f();
        return testing::internal::GetCapturedStderr();
    }

    ember::test::EMTestGL gl;
    std::unique_ptr<AppDelegate> app;
    int m_width;
    int m_height;
};

} // namespace shelltest
