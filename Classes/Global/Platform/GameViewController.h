// The view controllers of the game's window: the root one whose view is the GL view, and pages
// pushed over it on the navigation stack (the payment page). Each fixes the interface to the two
// landscape orientations and keeps the status bar hidden. Main thread only.
#pragma once

#include "EMObject.h"
#include "UIView.h"

class GameNavigationController;

// Interface orientations as the platform numbers them: 1, 2 portrait; 3, 4 landscape.
static constexpr int kOrientationLandscapeRight = 3;
static constexpr int kOrientationLandscapeLeft = 4;
// The mask of the two landscape orientations.
static constexpr unsigned int kLandscapeOrientationMask = 24;

class GameViewController : public ember::EMObject
{
public:
    ~GameViewController() override;

    // The controller's view, made by loadView on first use; the root's is null (the GL view).
    ember::UIView* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    virtual void loadView();
    virtual void viewDidDisappear(bool animated) {}
    virtual void didReceiveMemoryWarning() {}

    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) const
    {
        return orientation == kOrientationLandscapeRight || orientation == kOrientationLandscapeLeft;
    }
    virtual unsigned int supportedInterfaceOrientations() const { return kLandscapeOrientationMask; }
    virtual bool shouldAutorotate() const { return true; }

    GameNavigationController* navigationController() const { return m_navigationController; }
    void setNavigationController(GameNavigationController* controller) { m_navigationController = controller; }

protected:
    // The screen's bounds in points (the GL view's size; 0 × 0 without one).
    static ember::EMBounds ScreenBounds();

    ember::UIView* m_view = nullptr;
    GameNavigationController* m_navigationController = nullptr; // not retained: it holds us
};

class RootViewController : public GameViewController
{
public:
    static RootViewController* create();
    // The GL view is the root's view: no overlay of its own.
    void loadView() override {}
    bool prefersStatusBarHidden() const { return true; }
};
