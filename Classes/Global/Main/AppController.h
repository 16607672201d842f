// The platform side of the application: it makes the game's window (an SDL window when a display
// is there, else a headless EGL pbuffer; RGBA8 colour, 24-bit depth, 8-bit stencil, landscape),
// the root view controller inside the navigation controller, loads the debug configuration, picks
// the resource language and runs the application; it passes the platform's life events to the
// engine and takes the URLs other applications open. Main thread only.
#pragma once

#include <string>
#include <vector>

struct AppLaunchOptions
{
    bool headless = false;
    int width = 960;
    int height = 640;
};

class AppController
{
public:
    AppController() = default;
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Makes the window and runs the game; on Linux it returns when the main loop has ended. True
    // when the game's window could be made.
    bool applicationDidFinishLaunchingWithOptions(const AppLaunchOptions& options);
    // Makes the view and the controllers without running (the launch's first steps).
    bool CreateWindow(const AppLaunchOptions& options);

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    // A URL whose host is "safepay" goes to the payment result handler; every URL is accepted.
    bool openURL(const char* url, const char* sourceApplication);
    bool handleOpenURL(const char* url) { return true; }
    void applicationWillTerminate() {}
    void applicationDidReceiveMemoryWarning() {}

    // The host part of a URL ("scheme://host/..."); empty when there is none.
    static std::string HostOfURL(const char* url);
    // The wallet payment's result road: no wallet runs on the desktop, so the URLs are recorded.
    static const std::vector<std::string>& GetPaymentResults();
    static void ClearPaymentResults();

    bool IsWindowed() const { return m_windowed; }

private:
    bool m_windowed = false;
};
