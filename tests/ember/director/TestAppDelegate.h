// A test application delegate with the game shell's hooks, recording each call, plus a stepped clock
// that the frame driver sleeps on. The purge hook records instead of ending the process.
#pragma once

#include "EMApplication.h"
#include "EMClock.h"
#include "EMDirectorCaller.h"

#include <functional>
#include <string>
#include <vector>

namespace ember {
namespace test {

// Time that moves only when a test (or the driver's sleep) moves it.
struct FakeClock
{
    static int64_t& nowUs()
    {
        static int64_t now = 1000000000LL * 1000000LL / 1000;  // an arbitrary non-zero start
        return now;
    }
    static void source(emTimeval* tv)
    {
        tv->tv_sec = long(nowUs() / 1000000);
        tv->tv_usec = long(nowUs() % 1000000);
    }
    static void sleeper(int64_t us) { nowUs() += us; }
    static void advance(double seconds) { nowUs() += int64_t(seconds * 1e6); }
    static void install()
    {
        EMClock::setTimeSource(&FakeClock::source);
        EMDirectorCaller::setSleeper(&FakeClock::sleeper);
    }
    static void uninstall()
    {
        EMClock::setTimeSource(nullptr);
        EMDirectorCaller::setSleeper(nullptr);
    }
};

class TestAppDelegate : public EMApplication
{
public:
    std::vector<std::string>* log = nullptr;
    std::function<bool()> onLaunch;
    std::function<void()> onWillUpdate;
    std::function<void()> onDidUpdate;
    int willUpdates = 0;
    int didUpdates = 0;
    int purges = 0;

    explicit TestAppDelegate(std::vector<std::string>* eventLog) : log(eventLog) {}

    bool applicationDidFinishLaunching() override
    {
        record("launch");
        return onLaunch ? onLaunch() : false;
    }
    void applicationDidEnterBackground() override { record("background"); }
    void applicationWillEnterForeground() override { record("foreground"); }
    void applicationWillUpdateFrame() override
    {
        ++willUpdates;
        record("willUpdate");
        if (onWillUpdate) {
            onWillUpdate();
        }
    }
    void applicationDidUpdateFrame() override
    {
        ++didUpdates;
        record("didUpdate");
        if (onDidUpdate) {
            onDidUpdate();
        }
    }
    void applicationDidPurgeDirector() override
    {
        ++purges;
        record("purge");
    }

private:
    void record(const char* what)
    {
        if (log) {
            log->push_back(what);
        }
    }
};

} // namespace test
} // namespace ember
