// The game client. It opens a window when a display is there (DISPLAY or WAYLAND_DISPLAY) and runs
// headless on a pbuffer otherwise; a bounded run stops after N frames and can save the last one; a
// scripted run plays a road script headless on the fixed clock and writes its shots; a frame-time
// record writes each frame's work time to a file; a scripted run's clock file tells the embedded
// server beside it how many frames were played, so that the server's timers keep the client's time.
// Usage: client [--headless] [--frames N] [--size WxH] [--screenshot FILE.png] [--script FILE [--shots DIR] [--clock-file FILE]] [--frame-times FILE]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>

#include "AppController.h"
#include "AppDelegate.h"
#include "EAGLView.h"
#include "EMClock.h"
#include "EMCommon.h"
#include "RoadRunner.h"

namespace {

// The engine's application object, made before main runs.
AppDelegate s_appDelegate;

// Where a scripted run's clock starts (2023-11-14 22:13:20 UTC): any fixed time serves, so that
// timers and time-seeded names and tips come out the same on every run.
constexpr long kRoadClockStart = 1700000000;

const char* const kUsage =
    "usage: %s [--headless] [--frames N] [--size WxH] [--screenshot FILE.png] [--script FILE [--shots DIR] [--clock-file FILE]]"
    " [--frame-times FILE]\n";

struct Options
{
    AppLaunchOptions launch;
    long frames = 0;
    std::string screenshot;
    std::string script;
    std::string shots;
    std::string frameTimes;
    std::string clockFile;
};

bool Parse(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--headless") {
            o->launch.headless = true;
        } else if (a == "--frames" && hasValue) {
            char* end = nullptr;
            o->frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || o->frames < 1 || o->frames > 10000000) {
                std::fprintf(stderr, "--frames wants a count from 1\n");
                return false;
            }
        } else if (a == "--size" && hasValue) {
            int w = 0;
            int h = 0;
            char tail = 0;
            if (std::sscanf(argv[++i], "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "--size wants WxH\n");
                return false;
            }
            o->launch.width = w;
            o->launch.height = h;
        } else if (a == "--screenshot" && hasValue) {
            o->screenshot = argv[++i];
        } else if (a == "--script" && hasValue) {
            o->script = argv[++i];
        } else if (a == "--shots" && hasValue) {
            o->shots = argv[++i];
        } else if (a == "--clock-file" && hasValue) {
            o->clockFile = argv[++i];
        } else if (a == "--frame-times" && hasValue) {
            o->frameTimes = argv[++i];
        } else {
            std::fprintf(stderr, kUsage, argv[0]);
            return false;
        }
    }
    if (!o->shots.empty() && o->script.empty()) {
        std::fprintf(stderr, "--shots goes with --script\n");
        return false;
    }
    if (!o->clockFile.empty() && o->script.empty()) {
        // Only a scripted run's clock is the fixed one whose frames the file counts.
        std::fprintf(stderr, "--clock-file goes with --script\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, &options)) {
        return 2;
    }
    RoadRunner road;
    if (!options.script.empty()) {
        // Every line is checked before anything starts.
        if (!road.Load(options.script)) {
            std::fprintf(stderr, "%s\n", road.GetError().c_str());
            return 2;
        }
        if (!options.shots.empty()) {
            std::error_code error;
            std::filesystem::create_directories(options.shots, error);
            if (error) {
                std::fprintf(stderr, "0: the shots folder %s cannot be made: %s\n", options.shots.c_str(),
                             error.message().c_str());
                return 2;
            }
        }
        road.SetShotsDir(options.shots);
        options.launch.headless = true;
        if (!s_appDelegate.SetClockFile(options.clockFile)) {
            std::fprintf(stderr, "0: the clock file %s cannot be written\n", options.clockFile.c_str());
            return 2;
        }
        ember::EMClock::startFixedTime(kRoadClockStart);
        s_appDelegate.SetRoadRunner(&road);
    }
    // A picture is read back from the pbuffer, so a run that saves one is headless; a headless run
    // is a bounded one (a script is bounded by its own steps).
    if (!options.screenshot.empty()) {
        options.launch.headless = true;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool display = (x11 && *x11) || (wayland && *wayland);
    if ((options.launch.headless || !display) && options.frames == 0 && options.script.empty()) {
        options.frames = 120;
    }
    s_appDelegate.SetFrameLimit(options.frames, options.screenshot);
    if (!s_appDelegate.SetFrameTimes(options.frameTimes)) {
        std::fprintf(stderr, "0: the frame times file %s cannot be written\n", options.frameTimes.c_str());
        return 2;
    }
    AppController controller;
    if (!controller.applicationDidFinishLaunchingWithOptions(options.launch)) {
        return 1;
    }
    // The director's purge ends the process; a loop that stopped without it leaves the view here.
    ember::EAGLView::purgeSharedView();
    const int status = s_appDelegate.GetExitStatus();
    s_appDelegate.SetRoadRunner(nullptr);
    return status;
}
