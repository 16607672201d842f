// The account view controller's fixture: the embedded user server (Debian's python3 running
// tools/server on loopback ports), taps through the GL view into the SDK's window, a stepped clock
// and what the game's delegate hears.
#pragma once

#include "../user/LumoUserFixture.h"
#include "../../support/EmbeddedServer.h"

#include <signal.h>
#include <unistd.h>

#include "LumoActionAlertV.h"
#include "LumoAlertView.h"
#include "LumoContainerV.h"
#include "LumoGamePwdViews.h"
#include "LumoLoginSubIDV.h"
#include "LumoLoginV.h"
#include "LumoPasswordViews.h"
#include "LumoRegisterV.h"
#include "LumoSDK.h"
#include "LumoSetUpUserV.h"
#include "LumoTextAlertView.h"
#include "LumoVDataCacheEnt.h"

using namespace lumotest;

namespace uservctest {

inline std::atomic<long long>& Micros()
{
    static std::atomic<long long> us{ 1700000000LL * 1000000 };
    return us;
}

// Both the main thread and the account logic's queue read the clock.
inline void SteppedClock(ember::emTimeval* tp)
{
    const long long us = Micros().load();
    tp->tv_sec = static_cast<long>(us / 1000000);
    tp->tv_usec = static_cast<long>(us % 1000000);
}

} // namespace uservctest

class LumoUserVCTest : public LumoKitTest
{
protected:
    void SetUp() override
    {
        LumoKitTest::SetUp();
        ember::EMClock::setTimeSource(uservctest::SteppedClock);
        writeSettings("http://127.0.0.1:9/user/");
        m_port = m_server.start(m_dir + "server", m_dir + "config/heroclient/lumo_sdk.plist");
        ASSERT_GT(m_port, 0) << "the embedded server did not start: " << m_server.readyLine();
        writeSettings("http://127.0.0.1:" + std::to_string(m_port) + "/user/");
        LumoHandleDataBase::initDataBase();
        ember::UIKitRunLoop::install();
        LumoSDK::instance()->setSdkdelegate(&game);
    }
    void TearDown() override
    {
        EXPECT_TRUE(until([] { return LumoUserHandle::backgroundFlows() == 0; }));
        LumoBaseWindow::purge();
        LumoRequestHandler::shutdown();
        m_server.stop();
        ember::EMClock::setTimeSource(nullptr);
        LumoKitTest::TearDown();
    }

    void writeSettings(const std::string& userServer)
    {
        const std::string path = m_dir + "config/heroclient/lumo_sdk.plist";
        std::filesystem::remove(path);
        std::ofstream(path) << SettingsText({ { "UserServer", userServer } });
        ::chmod(path.c_str(), 0600);
        LumoSettings::reload();
    }


    // One frame, the clock moved on by the step.
    void step(double seconds = 1.0 / 60)
    {
        uservctest::Micros() += static_cast<long long>(seconds * 1e6 + 0.5);
        director->drawScene();
    }
    // Frames until the condition holds, bounded (the replies come over loopback).
    bool until(const std::function<bool()>& done)
    {
        for (int i = 0; i < 3000; ++i) {
            if (done())
                return true;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // A tap on the middle of the control, through the GL view; a control the 320 × 200 surface
    // lays out below its bottom edge gets the touch-up event itself.
    void tapOn(ember::UIControl* v)
    {
        ASSERT_NE(nullptr, v);
        step();
        ember::EMBounds r = v->convertRectToView(v->bounds(), nullptr);
        const float x = r.origin.x + r.size.width / 2, y = r.origin.y + r.size.height / 2;
        if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
            tap(x, y);
        else
            v->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        step();
    }
    LumoUserVC* controller() { return dynamic_cast<LumoUserVC*>(LumoBaseWindow::instance()->rootViewController()); }
    template <class V> V* content()
    {
        LumoUserVC* vc = controller();
        return vc ? dynamic_cast<V*>(vc->currentContent()) : nullptr;
    }
    bool heard(const std::string& prefix)
    {
        for (auto& h : game.heard)
            if (h.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    // Opens the login view and registers a passport through the register link; the game hears the login.
    void registerThroughTheViews(const std::string& name, const std::string& password)
    {
        LumoUserHandle::showUserView();
        ASSERT_TRUE(until([&] { return content<LumoLoginV>() != nullptr; }));
        tapOn(content<LumoLoginV>()->hlbtn4182PassNo());
        ASSERT_TRUE(until([&] { return content<LumoRegisterV>() != nullptr; }));
        LumoRegisterV* reg = content<LumoRegisterV>();
        EXPECT_FALSE(controller()->vContainer()->navTitle()->btnBack()->isHidden());
        reg->txtUid()->setText(name);
        reg->txtFirstPwd()->setText(password);
        reg->txtSecondPwd()->setText(password);
        tapOn(reg->btnRegister());
        ASSERT_TRUE(until([&] { return controller()->vTAlert() != nullptr; }));
        tapOn(controller()->vTAlert()->btnLeft());
        ASSERT_TRUE(until([&] { return content<LumoRegisSucV>() != nullptr; }));
        tapOn(content<LumoRegisSucV>()->next());
        ASSERT_TRUE(until([&] { return heard("login:"); }));
    }

    // The SMS codes the server wrote to its outbox, oldest first.
    std::vector<std::string> smsCodes()
    {
        std::vector<std::string> codes;
        std::ifstream in(m_dir + "server/sms_outbox.txt");
        const std::string mark = "\"验证码 ";
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find(mark);
            if (at != std::string::npos)
                codes.push_back(line.substr(at + mark.size(), 6));
        }
        return codes;
    }
    size_t smsCount()
    {
        std::ifstream in(m_dir + "server/sms_outbox.txt");
        size_t n = 0;
        for (std::string line; std::getline(in, line);)
            ++n;
        return n;
    }

    RecordingDelegate game;
    servertest::EmbeddedServer m_server;
    int m_port = 0;
};

