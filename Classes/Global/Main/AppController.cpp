/*
 * Brings the game up in a fixed order: the GL view, the navigation controller over it, the debug
 * configuration, the resource language and last the main loop, which holds the launch call until
 * it ends. Life events are passed on only when the director or application already exists, so an
 * early or late event does not create one. Payment URLs gather in a list shared by the whole
 * process, not by one controller object.
 */
#include "AppController.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "BWDebugConfig.h"
#include "EAGLView.h"
#include "EMApplication.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMResourceManager.h"
#include "EMScreenshot.h"
#include "GameNavigationController.h"

namespace {

// Built at the first call, so it is ready whenever a URL arrives, and reached by the static
// accessors without a controller.
std::vector<std::string>& PaymentResults()
{
    static std::vector<std::string> results;
    return results;
}

bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display. This reads only the environment, so
    // opening the window can still fail, and CreateWindow then falls back to the headless surface.
    return (x11 && *x11) || (wayland && *wayland);
}

} // namespace

bool AppController::CreateWindow(const AppLaunchOptions& options)
{
    // Landscape: the longer side across.
    const int width = std::max(options.width, options.height);
    // Options of 640 by 960 and of 960 by 640 both give a view 960 wide and 640 high.
    const int height = std::min(options.width, options.height);
    ember::EAGLView* view = nullptr;
    if (!options.headless && HasDisplay()) {
        view = ember::EAGLView::viewWithWindow("Hero", width, height);
        if (!view) {
            ember::EMLog("no window; running headless");
        }
    }
    // Set before the fallback below fills view, so that a headless surface does not count as a
    // window.
    m_windowed = view != nullptr;
    if (!view) {
        view = ember::EAGLView::viewWithHeadlessSurface(width, height);
    }
    if (!view) {
        ember::EMMessageBox("The GL surface could not be created.", "");
        return false;
    }
    // The navigation controller over the GL view, made with the root view controller (whose view
    // is the GL view), bar hidden; the channel pushes its pages onto it.
    GameNavigationController::GetShared()->setNavigationBarHidden(true);
    return true;
}

bool AppController::applicationDidFinishLaunchingWithOptions(const AppLaunchOptions& options)
{
    if (!CreateWindow(options)) {
        return false;
    }
    // The run below holds the main loop on Linux, so the screen saver goes off first.
    ember::emDisableIdleTimer();
    // If the configuration fails to load, the main loop is skipped but the result is still true,
    // as it speaks only of the window.
    if (ember::brightwork::BWDebugConfig::GetInstance()->Initialize()) {
        ember::EMResourceManager::sharedResourceManager()->setLanguage(0);
        ember::EMApplication::sharedApplication()->run();
    }
    return true;
}

void AppController::applicationWillResignActive()
{
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->pause();
    }
}

void AppController::applicationDidBecomeActive()
{
    if (ember::EMDirector* director = ember::EMDirector::existingDirector()) {
        director->resume();
    }
}

void AppController::applicationDidEnterBackground()
{
    if (ember::EMApplication::hasSharedApplication()) {
        ember::EMApplication::sharedApplication()->applicationDidEnterBackground();
    }
}

void AppController::applicationWillEnterForeground()
{
    if (ember::EMApplication::hasSharedApplication()) {
        ember::EMApplication::sharedApplication()->applicationWillEnterForeground();
    }
}

std::string AppController::HostOfURL(const char* url)
{
    if (!url) {
        return std::string();
    }
    const char* start = std::strstr(url, "://");
    if (!start) {
        return std::string();
    }
    start += 3;
    const char* end = start;
    while (*end && *end != '/' && *end != '?' && *end != '#' && *end != ':') {
        ++end;
    }
    return std::string(start, static_cast<size_t>(end - start));
}

bool AppController::openURL(const char* url, const char* sourceApplication)
{
    // The match is exact and case-sensitive. A null URL has an empty host, so it never reaches
    // push_back, which could not build a string from it.
    if (HostOfURL(url) == "safepay") {
        PaymentResults().push_back(url);
    }
    return true;
}

const std::vector<std::string>& AppController::GetPaymentResults()
{
    return PaymentResults();
}

void AppController::ClearPaymentResults()
{
    PaymentResults().clear();
}
