// The engine's application object of the game: every application hook goes to GameMain. Exactly
// one exists, a static object built before main runs. On Linux it also carries the bounded run of
// the command line: after N drawn frames the last one can go to a PNG file, then the director
// ends, and the purge ends the process (status 1 when that file could not be written). A scripted
// run plays its road script around every frame on the fixed clock and ends after its last step
// (status 2 when a step failed). Main thread only.
#pragma once

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "EMApplication.h"

class RoadRunner;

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
    // Not owned; null: no script. The runner's clock is the fixed one, started by the caller.
    void SetRoadRunner(RoadRunner* runner) { m_roadRunner = runner; }
    RoadRunner* GetRoadRunner() const { return m_roadRunner; }
    // 2 for a failed road step, 1 for an unwritten picture, else 0.
    int GetExitStatus() const;
    // Writes one line a frame to the file: the frame's work time in ms, from the start of its
    // update to the end of its swap (the GL work finished first), the script line being played
    // (0 without a script), then the screens' events of the frame: "open:WINDOW" on the frame a
    // screen began to open, "shown:WINDOW" on the frame its window first showed in that opening.
    // False, with a log line, when the file cannot be opened.
    bool SetFrameTimes(const std::string& path);
    // A scripted run's clock for the embedded server beside it: the file holds the count of frames
    // played so far (one decimal line), replaced whole at the start of every frame before the game's
    // update, so a reader never sees half of it. The server's timers then move with this client's
    // fixed clock, not the wall's. False, with a log line, when the file cannot be written.
    bool SetClockFile(const std::string& path);

private:
    long m_frameLimit = 0;
    long m_frames = 0;
    std::string m_screenshot;
    bool m_screenshotFailed = false;
    RoadRunner* m_roadRunner = nullptr;
    bool m_roadReported = false;
    // The frame's screen events for the frame-time line (see SetFrameTimes).
    std::string ScreenEvents();

    // Writes the clock file's line (see SetClockFile); false, with a log line, when it fails.
    bool WriteClockFile();

    std::FILE* m_frameTimes = nullptr;
    std::string m_clockFile;
    long m_clockFrames = 0;
    std::chrono::steady_clock::time_point m_frameStart;
    // Per made controller: 1 while it opens and its window has not shown yet, 2 once it showed.
    std::map<std::string, int> m_screenPhases;
};
