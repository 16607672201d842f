// The SDK's own window over the game's, one for the process: black at alpha 0.5 and hidden until
// shown; its root controller's view carries the account or payment screens, and the overlay for
// waiting and information texts moves onto each new root's view. The information overlay hides
// itself 2 s later (the wait cannot be cancelled: an earlier hide may end a later text early).
// Main thread only (the 2 s wait sleeps on a background queue and hops back).
#pragma once

#include <string>

#include "UIWindow.h"

class LumoAlertView;
class LumoContainerV;

// A root controller whose view holds an account container (the account view controller).
class LumoContainerHolder
{
public:
    virtual ~LumoContainerHolder() = default;
    virtual LumoContainerV* vContainer() const = 0;
};

class LumoBaseWindow : public ember::UIWindow
{
public:
    static LumoBaseWindow* instance();
    // Drops the window (tests; process end).
    static void purge();
    ~LumoBaseWindow() override;

    void setRootViewController(ember::UIViewController* controller);
    void show();
    void close();
    void displayCustomAlertViewForWatting(const std::string& text);
    void displayCustomAlertViewForInfo(const std::string& text);
    void displayCustomAlertCloseWindow(const std::string& text);
    void hideCustomAlertView();

    LumoAlertView* customAlertView() const { return m_customAlertView; }
    ember::UIWindow* original() const { return m_original; }

private:
    LumoBaseWindow() = default;
    bool build();
    void afterDelay(bool thenClose);

    LumoAlertView* m_customAlertView = nullptr;
    // Not retained: the game's window outlives the SDK's.
    ember::UIWindow* m_original = nullptr;
};
