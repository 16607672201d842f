// The engine's application object of the game: every application hook goes to GameMain. Exactly
// one exists, a static object built before main runs. On Linux it also carries the bounded run of
// the command line: after N drawn frames the last one can go to a PNG file, then the director
// ends, and the purge ends the process (status 1 when that file could not be written). Main
// thread only.
#pragma once

#include <string>

#include "EMApplication.h"

class AppDelegate : public ember::EMApplication
{
public:
    // How the purge ends the process (tests record the status instead).
    typedef void (*ExitHandler)(int status);

    AppDelegate() = default;
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillUpdateFrame() override;
    void applicationDidUpdateFrame() override;
    void applicationDidPurgeDirector() override;

    // 0 frames: no bound. An empty file: no picture.
    void SetFrameLimit(long frames, const std::string& screenshot);
    long GetDrawnFrames() const { return m_frames; }
    bool IsScreenshotFailed() const { return m_screenshotFailed; }
    static void SetExitHandler(ExitHandler handler);

private:
    long m_frameLimit = 0;
    long m_frames = 0;
    std::string m_screenshot;
    bool m_screenshotFailed = false;
};
