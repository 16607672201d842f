#include "AppDelegate.h"

#include <GLES2/gl2.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BWUIWindow.h"
#include "EMClock.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMScreenshot.h"
#include "GameControllerManager.h"
#include "GameMain.h"
#include "RoadRunner.h"

namespace {

void ExitProcess(int status)
{
    std::exit(status);
}

AppDelegate::ExitHandler s_exitHandler = &ExitProcess;

void DeleteGameMain()
{
    GameMain::DestroyInstance();
}

} // namespace

AppDelegate::~AppDelegate()
{
    DeleteGameMain();
    if (m_frameTimes) {
        std::fclose(m_frameTimes);
    }
}

bool AppDelegate::SetFrameTimes(const std::string& path)
{
    if (m_frameTimes) {
        std::fclose(m_frameTimes);
        m_frameTimes = nullptr;
    }
    if (path.empty()) {
        return true;
    }
    m_frameTimes = std::fopen(path.c_str(), "w");
    if (!m_frameTimes) {
        ember::EMLog("frame times: %s cannot be written: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool AppDelegate::SetClockFile(const std::string& path)
{
    m_clockFile = path;
    m_clockFrames = 0;
    return path.empty() || WriteClockFile();
}

bool AppDelegate::WriteClockFile()
{
    // Written beside it and renamed over it: the server reads it while this frame is being written.
    const std::string part = m_clockFile + ".part";
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%ld\n", m_clockFrames);
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, line, static_cast<size_t>(length)) == length;
    if (fd >= 0) {
        ok = ::close(fd) == 0 && ok;
    }
    ok = ok && std::rename(part.c_str(), m_clockFile.c_str()) == 0;
    if (!ok) {
        ember::EMLog("clock file: %s cannot be written: %s", m_clockFile.c_str(), std::strerror(errno));
        // One line, not one a frame: the server's clock stands still from here.
        m_clockFile.clear();
    }
    return ok;
}

std::string AppDelegate::ScreenEvents()
{
    std::string events;
    if (!GameControllerManager::HasInstance()) {
        m_screenPhases.clear();
        return events;
    }
    std::map<std::string, int> phases;
    GameControllerManager::GetInstance()->VisitControllers(
        [&](const std::string& name, ember::brightwork::BWUIController* c) {
            if (!c || !(c->IsOpening() || c->IsOpened())) {
                return;
            }
            auto before = m_screenPhases.find(name);
            int phase = before == m_screenPhases.end() ? 0 : before->second;
            if (phase == 0) {
                events += " open:" + name;
                phase = 1;
            }
            if (phase == 1 && c->GetWindow() && RoadRunner::IsShownUpToScreen(c->GetWindow())) {
                events += " shown:" + name;
                phase = 2;
            }
            phases[name] = phase;
        });
    m_screenPhases.swap(phases);
    return events;
}

void AppDelegate::SetExitHandler(ExitHandler handler)
{
    s_exitHandler = handler ? handler : &ExitProcess;
}

void AppDelegate::SetFrameLimit(long frames, const std::string& screenshot)
{
    m_frameLimit = frames > 0 ? frames : 0;
    m_screenshot = screenshot;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    ember::EMDirector* director = ember::EMDirector::sharedDirector();
    ember::EMEGLView* view = ember::EMEGLView::sharedOpenGLView();
    bool ok = director && view;
    if (ok) {
        director->setOpenGLView(view);
        director->setProjection(ember::emProjection2D);
        director->setAnimationInterval(1.0 / 60);
        GameMain* game = GameMain::GetInstance();
        ok = game->Create() && game->_Initialize();
        if (ok) {
            game->Start();
        }
    }
    if (ok) {
        return true;
    }
    // An orderly end: the purge deletes GameMain and ends the process.
    if (director) {
        director->end();
        director->mainLoop();
    }
    return false;
}

void AppDelegate::applicationDidEnterBackground()
{
    if (GameMain::HasInstance()) {
        GameMain::GetInstance()->OnEnterBackground();
    }
}

void AppDelegate::applicationWillEnterForeground()
{
    if (GameMain::HasInstance()) {
        GameMain::GetInstance()->OnEnterForeground();
    }
}

int AppDelegate::GetExitStatus() const
{
    if (m_roadRunner && m_roadRunner->IsFailed()) {
        return 2;
    }
    return m_screenshotFailed ? 1 : 0;
}

void AppDelegate::applicationWillUpdateFrame()
{
    if (m_frameTimes) {
        m_frameStart = std::chrono::steady_clock::now();
    }
    if (m_roadRunner) {
        // Every frame is 1/60 s on the fixed clock, and this frame's touches come before the
        // game's update, as the event pump gives a finger's.
        ember::EMClock::advanceFixedFrame();
        ++m_clockFrames;
        if (!m_clockFile.empty()) {
            WriteClockFile();
        }
        m_roadRunner->BeforeFrame();
    }
    if (GameMain::HasInstance()) {
        GameMain::GetInstance()->Update();
    }
    if (m_roadRunner) {
        // A headless script looks at the pictures of its shots only: every other frame is drawn
        // through the same calls into a single pixel, which spares the rasteriser nearly all of its
        // work, and a kept frame is drawn whole. A run that records its frame times draws every
        // frame whole: the times are those of the game's frames.
        if (m_roadRunner->KeepsThisFrame() || m_frameTimes) {
            if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
                director->setViewport();
            }
        } else {
            glViewport(0, 0, 1, 1);
        }
    }
}

void AppDelegate::applicationDidUpdateFrame()
{
    if (GameMain::HasInstance()) {
        GameMain::GetInstance()->AfterFrame();
    }
    if (m_frameTimes) {
        // A pbuffer's swap presents nothing: the frame's GL work is done only when it finishes.
        glFinish();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_frameStart).count();
        std::fprintf(m_frameTimes, "%.3f %d%s\n", ms, m_roadRunner ? m_roadRunner->GetStepLine() : 0,
                     ScreenEvents().c_str());
        // A line a frame as it ends: a reader of a pipe learns when the first frame is done.
        std::fflush(m_frameTimes);
    }
    ++m_frames;
    if (m_roadRunner && !m_roadReported) {
        // The frame is drawn: a wait looks at it, a shot keeps it.
        m_roadRunner->AfterFrame();
        if (m_roadRunner->IsFinished()) {
            m_roadReported = true;
            if (m_roadRunner->IsFailed()) {
                std::fprintf(stderr, "%s\n", m_roadRunner->GetError().c_str());
                ember::EMLog("road script failed: %s", m_roadRunner->GetError().c_str());
            }
            if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
                director->end();
            }
            return;
        }
    }
    if (m_frameLimit == 0 || m_frames != m_frameLimit) {
        return;
    }
    if (m_roadRunner && !m_roadReported) {
        m_roadReported = true;
        m_roadRunner->Stop("the run's bound of " + std::to_string(m_frameLimit) + " frames came first");
        std::fprintf(stderr, "%s\n", m_roadRunner->GetError().c_str());
    }
    if (!m_screenshot.empty()) {
        // The pbuffer keeps the last frame after the swap.
        m_screenshotFailed = !ember::emSaveFrameBufferPNG(m_screenshot.c_str());
        if (!m_screenshotFailed) {
            ember::EMLog("wrote %s after %ld frames", m_screenshot.c_str(), m_frames);
        }
    }
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->end();
    }
}

void AppDelegate::applicationDidPurgeDirector()
{
    DeleteGameMain();
    s_exitHandler(GetExitStatus());
}
