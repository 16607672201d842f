#include "AppDelegate.h"

#include <cstdlib>

#include "EMCommon.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMScreenshot.h"
#include "GameMain.h"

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

void AppDelegate::applicationWillUpdateFrame()
{
    if (GameMain::HasInstance()) {
        GameMain::GetInstance()->Update();
    }
}

void AppDelegate::applicationDidUpdateFrame()
{
    if (GameMain::HasInstance()) {
        GameMain::GetInstance()->AfterFrame();
    }
    ++m_frames;
    if (m_frameLimit == 0 || m_frames != m_frameLimit) {
        return;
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
    s_exitHandler(m_screenshotFailed ? 1 : 0);
}
