/*
 * Keeps one lazily built window over the game's and passes the key role between the two. show()
 * records the current key window and takes its place; close() gives the role back and drops the
 * root controller. One overlay view is made with the window and moves under each new root's view,
 * where the display calls fill it and bring it to the front. Information texts also start a
 * delayed hide, which finds the window through the static pointer shared with instance() and
 * purge().
 */
#include "LumoBaseWindow.h"

#include "LumoAlertView.h"
#include "UIKitDispatch.h"

#include <chrono>
#include <thread>

USING_NS_EM;

namespace {

LumoBaseWindow* s_window = nullptr;

} // namespace

LumoBaseWindow* LumoBaseWindow::instance()
{
    // The pointer is set before build() runs and keeps the reference from new; purge() gives that
    // reference back.
    if (!s_window) {
        s_window = new LumoBaseWindow();
        s_window->build();
    }
    return s_window;
}

void LumoBaseWindow::purge()
{
    if (s_window) {
        // The game's window takes the key back before the SDK's goes.
        if (s_window->isKeyWindow())
            s_window->close();
        s_window->setHidden(true);
        s_window->release();
        s_window = nullptr;
    }
}

bool LumoBaseWindow::build()
{
    initWithFrame(UIScreen::mainScreen()->bounds());
    UIWindow* key = UIApplication::sharedApplication()->keyWindow();
    // The level is read once, at build time, from whatever window is key then; without one the
    // normal level is used.
    setWindowLevel(key ? key->windowLevel() : kLevelNormal);
    setBackgroundColor(UIColor::blackColor().colorWithAlphaComponent(0.5f));
    m_customAlertView = LumoAlertView::create();
    m_customAlertView->retain();
    m_customAlertView->setAutoresizingMask(kUIViewAutoresizingFlexibleWidth | kUIViewAutoresizingFlexibleHeight);
    setHidden(true);
    return true;
}

LumoBaseWindow::~LumoBaseWindow()
{
    if (m_customAlertView)
        m_customAlertView->release();
}

void LumoBaseWindow::setRootViewController(UIViewController* controller)
{
    UIWindow::setRootViewController(controller);
    if (controller)
        controller->view()->addSubview(m_customAlertView);
}

void LumoBaseWindow::show()
{
    // Skipped when this window is already key: m_original would otherwise become the window
    // itself, and close() would hand the key role back to it.
    if (!isKeyWindow()) {
        m_original = UIApplication::sharedApplication()->keyWindow();
        if (m_original)
            m_original->resignKeyWindow();
        makeKeyAndVisible();
    }
    setHidden(false);
}

void LumoBaseWindow::close()
{
    // The recorded window becomes key before this one resigns.
    if (m_original)
        m_original->makeKeyAndVisible();
    resignKeyWindow();
    UIWindow::setRootViewController(nullptr);
    setHidden(true);
}

// Starts no delayed hide, so the text stays until hideCustomAlertView() runs, be it by a caller or
// by the wait of an earlier information text.
void LumoBaseWindow::displayCustomAlertViewForWatting(const std::string& text)
{
    m_customAlertView->setHidden(false);
    m_customAlertView->setInfo(text, true);
    if (UIViewController* root = rootViewController())
        root->view()->bringSubviewToFront(m_customAlertView);
}

void LumoBaseWindow::displayCustomAlertViewForInfo(const std::string& text)
{
    m_customAlertView->setInfo(text, false);
    m_customAlertView->setHidden(false);
    if (UIViewController* root = rootViewController())
        root->view()->bringSubviewToFront(m_customAlertView);
    afterDelay(false);
}

void LumoBaseWindow::displayCustomAlertCloseWindow(const std::string& text)
{
    m_customAlertView->setInfo(text, false);
    m_customAlertView->setHidden(false);
    // The window itself has no overlay of its own: the root's view raises it, as for the others.
    if (UIViewController* root = rootViewController())
        root->view()->bringSubviewToFront(m_customAlertView);
    afterDelay(true);
}

void LumoBaseWindow::afterDelay(bool thenClose)
{
    // The wait is on the engine clock, so a stepped clock in tests runs it without sleeping; the
    // hop back still goes through the main queue.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, 2 * NSEC_PER_SEC), dispatch_get_main_queue(), [thenClose] {
        // purge() may have run during the wait. The lambda holds no window pointer of its own, so
        // a null static ends it here.
        if (!s_window)
            return;
        s_window->hideCustomAlertView();
        if (thenClose)
            s_window->close();
    });
}

void LumoBaseWindow::hideCustomAlertView()
{
    if (UIViewController* root = rootViewController())
        root->view()->sendSubviewToBack(m_customAlertView);
    m_customAlertView->setHidden(true);
}
