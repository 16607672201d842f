// Windows, view controllers and the application's settings. A window lies over the game in the GL
// view's overlay, above lower levels, once made visible; a visible window takes every touch inside
// it (the scene below gets none). The application's key window starts as the game's window, a
// stand-in without a view for the GL view. A view controller makes its view on first use (then
// viewDidLoad), hears viewDidLayoutSubviews after each layout of it, keeps children and presents
// one controller modally over its window, at once. Orientation and status-bar answers are kept,
// not enforced. Main thread only.
#pragma once

#include "UIKitBase.h"
#include "UIView.h"

#include <functional>
#include <string>
#include <vector>

NS_EM_BEGIN

class UIViewController;

class UIWindow : public UIView
{
public:
    static constexpr float kLevelNormal = 0.0f;
    static constexpr float kLevelAlert = 2000.0f;

    static UIWindow* create(const EMBounds& frame);
    UIWindow();
    ~UIWindow() override;

    bool isWindow() const override { return true; }
    float windowLevel() const { return m_level; }
    void setWindowLevel(float level);
    UIViewController* rootViewController() const { return m_root; }
    // Retained; its view fills the window.
    void setRootViewController(UIViewController* controller);
    // Shows the window in the overlay by level and makes it key.
    void makeKeyAndVisible();
    void makeKeyWindow();
    void resignKeyWindow();
    bool isKeyWindow() const;
    // Hidden: off the overlay (and no longer key).
    void setHidden(bool hidden) override;
    // The game's window (no view of its own: the GL view).
    bool isGameWindow() const { return m_game; }

    void layoutSubviews() override;

private:
    friend class UIApplication;
    void attach();
    UIViewController* m_root = nullptr;
    float m_level = kLevelNormal;
    bool m_game = false;
};

enum UIInterfaceOrientation
{
    kUIInterfaceOrientationPortrait = 1,
    kUIInterfaceOrientationPortraitUpsideDown = 2,
    kUIInterfaceOrientationLandscapeLeft = 4,
    kUIInterfaceOrientationLandscapeRight = 3,
};

class UIApplication
{
public:
    static UIApplication* sharedApplication();
    UIWindow* keyWindow() const { return m_key; }
    const std::vector<UIWindow*>& windows() const { return m_windows; }
    int statusBarOrientation() const { return m_orientation; }
    // A change lays every window out again.
    void setStatusBarOrientation(int orientation);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool on) { m_statusBarHidden = on; }
    // Web addresses go to the desktop browser; anything else is refused (false).
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    // The shell's application delegate reports these; they become notices.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // Window bookkeeping (UIWindow).
    void setKeyWindow(UIWindow* window);
    void addWindow(UIWindow* window);
    void removeWindow(UIWindow* window);

private:
    UIApplication();
    UIWindow* m_game = nullptr;
    UIWindow* m_key = nullptr;
    std::vector<UIWindow*> m_windows;
    int m_orientation = kUIInterfaceOrientationLandscapeRight;
    bool m_statusBarHidden = true;
};

class UIScreen
{
public:
    static UIScreen* mainScreen();
    // Points; by default the GL view's size in points (960 × 640 without a view).
    EMBounds bounds() const;
    void setBounds(const EMBounds& b) { m_bounds = b; m_set = true; }
    // The current mode's size in pixels.
    EMExtent currentModeSize() const;
    void setCurrentModeSize(const EMExtent& s) { m_mode = s; m_modeSet = true; }
    float scale() const;

private:
    EMBounds m_bounds;
    EMExtent m_mode;
    bool m_set = false;
    bool m_modeSet = false;
};

class UIDevice
{
public:
    static UIDevice* currentDevice();
    const std::string& model() const { return m_model; }
    void setModel(const std::string& m) { m_model = m; }
    // "9.3": a version whose first character is its leading number.
    const std::string& systemVersion() const { return m_version; }
    void setSystemVersion(const std::string& v) { m_version = v; }
    std::string systemName() const { return "Linux"; }

private:
    std::string m_model = "Linux";
    std::string m_version = "9.3";
};

class UIViewController : public EMObject
{
public:
    UIViewController() {}
    ~UIViewController() override;

    // Made on first use by loadView, then viewDidLoad.
    UIView* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(UIView* view);
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}

    void addChildViewController(UIViewController* child);
    void removeFromParentViewController();
    const std::vector<UIViewController*>& childViewControllers() const { return m_children; }
    UIViewController* parentViewController() const { return m_parent; }

    // Modal: the controller's view over this one's window, at once (animation is not played).
    void presentViewController(UIViewController* controller, bool animated, std::function<void()> completion);
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion);
    UIViewController* presentedViewController() const { return m_presented; }
    UIViewController* presentingViewController() const { return m_presenting; }

    // Kept, not enforced.
    virtual bool shouldAutorotate() { return true; }
    virtual int supportedInterfaceOrientations() { return 0x18; }
    virtual bool prefersStatusBarHidden() { return true; }

private:
    UIView* m_view = nullptr;
    UIViewController* m_parent = nullptr;
    UIViewController* m_presented = nullptr;
    UIViewController* m_presenting = nullptr;
    std::vector<UIViewController*> m_children;
};

NS_EM_END
