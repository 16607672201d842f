/*
 * Orders windows by level in the GL view's overlay, tracks which one is key, and runs the
 * lifetimes of view controllers and their views. Showing a window lists it with the application
 * before inserting it under the overlay root; hiding takes it off both. Controllers hold
 * references to their view, children and presented controller, while the links back to parent and
 * presenter are plain pointers that must be cleared by hand. Screen sizes come from values set by
 * code first, then the GL view, then defaults.
 */
#include "UIWindow.h"

#include "EAGLView.h"
#include "EMCommon.h"
#include "EMOpenURL.h"
#include "NSNotificationCenter.h"
#include "UIKitDispatch.h"
#include "UIKitToolkit.h"

#include <algorithm>

NS_EM_BEGIN

namespace {

// The controller's own view: it tells the controller after each layout.
class ControllerView : public UIView
{
public:
    explicit ControllerView(UIViewController* c) : m_controller(c) {}
    void layoutSubviews() override
    {
        if (m_controller) {
            m_controller->viewDidLayoutSubviews();
        }
    }
    // Not retained. A superview can keep this view alive after the controller has let go of it, so
    // the controller nulls the link in setView and in its destructor.
    UIViewController* m_controller;
};

void relayoutTree(UIView* v)
{
    v->setNeedsLayout();
    for (UIView* c : v->subviews()) {
        relayoutTree(c);
    }
}

} // namespace

// ---- window ----

UIWindow* UIWindow::create(const EMBounds& frame)
{
    UIWindow* w = new UIWindow();
    w->initWithFrame(frame);
    w->autorelease();
    return w;
}

UIWindow::UIWindow()
{
    uikitInstallToolkit();
    // The qualified call sets only the view's flag. UIWindow::setHidden would ask for the shared
    // application, whose constructor makes a window itself and would be entered again.
    UIView::setHidden(true);
}

UIWindow::~UIWindow()
{
    // The application lists windows without holding them.
    if (!m_game) {
        UIApplication::sharedApplication()->removeWindow(this);
    }
    EM_SAFE_RELEASE_NULL(m_root);
}

void UIWindow::setWindowLevel(float level)
{
    m_level = level;
    if (!isHidden()) {
        // Inserting again is what moves the window to its new place; a hidden one just keeps the
        // level until it is shown.
        attach();
    }
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    if (controller == m_root) {
        return;
    }
    if (m_root && m_root->isViewLoaded()) {
        m_root->view()->removeFromSuperview();
    }
    // Retained before the old root is released, since the old controller may hold the only
    // reference to the new one, for example as its child.
    EM_SAFE_RETAIN(controller);
    EM_SAFE_RELEASE(m_root);
    m_root = controller;
    if (m_root) {
        // Loads the view if needed, so viewDidLoad runs before the view is in the window.
        UIView* v = m_root->view();
        v->setFrame(bounds());
        addSubview(v);
    }
}

void UIWindow::layoutSubviews()
{
    if (m_root && m_root->isViewLoaded()) {
        m_root->view()->setFrame(bounds());
    }
}

// Into the overlay: above every window of a lower or equal level, below the higher ones.
void UIWindow::attach()
{
    EAGLView* gl = EAGLView::sharedEGLView();
    if (!gl || m_game) {
        return;
    }
    UIView* root = gl->overlayRoot();
    if (!root) {
        return;
    }
    // The superview's reference may be the last one, so the window is held while it moves.
    retain();
    removeFromSuperview();
    // Counted after the removal, so the window does not count itself. With levels 0, 0 and 2000 in
    // the overlay, a new window of level 0 gets index 2, and one of level 2000 goes to the end at
    // 3.
    size_t index = root->subviews().size();
    for (size_t i = 0; i < root->subviews().size(); ++i) {
        UIView* v = root->subviews()[i];
        if (v->isWindow() && static_cast<UIWindow*>(v)->m_level > m_level) {
            index = i;
            break;
        }
    }
    root->insertSubviewAtIndex(this, index);
    release();
}

void UIWindow::makeKeyAndVisible()
{
    UIView::setHidden(false);
    UIApplication::sharedApplication()->addWindow(this);
    attach();
    makeKeyWindow();
}

void UIWindow::makeKeyWindow()
{
    UIApplication::sharedApplication()->setKeyWindow(this);
}

void UIWindow::resignKeyWindow()
{
    UIApplication* app = UIApplication::sharedApplication();
    if (app->keyWindow() == this) {
        app->setKeyWindow(nullptr);
    }
}

bool UIWindow::isKeyWindow() const
{
    return UIApplication::sharedApplication()->keyWindow() == this;
}

void UIWindow::setHidden(bool hidden)
{
    UIView::setHidden(hidden);
    // The game's window has no place in the overlay and stays listed, so only its flag changes.
    if (m_game) {
        return;
    }
    UIApplication* app = UIApplication::sharedApplication();
    if (hidden) {
        // A hidden window's field closes its keyboard, as one leaving the screen does.
        resignFirstResponderWithin();
        resignKeyWindow();
        // Keeps the window alive until removeWindow has run, as leaving the overlay may drop its
        // last reference.
        retain();
        removeFromSuperview();
        app->removeWindow(this);
        release();
    } else {
        app->addWindow(this);
        attach();
    }
}

// ---- application ----

UIApplication* UIApplication::sharedApplication()
{
    static UIApplication* app = new UIApplication();
    return app;
}

UIApplication::UIApplication()
{
    uikitInstallToolkit();
    UIKitRunLoop::install();
    m_game = new UIWindow();
    m_game->m_game = true;
    // From here on the key window is never null: setKeyWindow and removeWindow both fall back to
    // the game's window.
    m_key = m_game;
    m_windows.push_back(m_game);
}

void UIApplication::setKeyWindow(UIWindow* window)
{
    // Giving up the key goes back to the game's window.
    m_key = window ? window : m_game;
}

void UIApplication::addWindow(UIWindow* window)
{
    // Showing a visible window again must not list it twice.
    if (window && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end()) {
        m_windows.push_back(window);
    }
}

void UIApplication::removeWindow(UIWindow* window)
{
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    if (m_key == window) {
        m_key = m_game;
    }
}

void UIApplication::setStatusBarOrientation(int orientation)
{
    if (orientation == m_orientation) {
        return;
    }
    m_orientation = orientation;
    for (UIWindow* w : m_windows) {
        relayoutTree(w);
    }
}

bool UIApplication::canOpenURL(const std::string& url) const
{
    return emIsWebURL(url);
}

bool UIApplication::openURL(const std::string& url)
{
    return emOpenURL(url);
}

void UIApplication::applicationDidEnterBackground()
{
    NSNotificationCenter::defaultCenter()->postNotificationName(UIApplicationDidEnterBackgroundNotification, nullptr);
}

void UIApplication::applicationWillEnterForeground()
{
    NSNotificationCenter::defaultCenter()->postNotificationName(UIApplicationWillEnterForegroundNotification, nullptr);
}

// ---- screen and device ----

UIScreen* UIScreen::mainScreen()
{
    static UIScreen screen;
    return &screen;
}

EMBounds UIScreen::bounds() const
{
    if (m_set) {
        return m_bounds;
    }
    if (EAGLView* gl = EAGLView::sharedEGLView()) {
        EMExtent p = gl->pointSize();
        return EMBounds(0, 0, p.width, p.height);
    }
    return EMBounds(0, 0, float(EAGLView::kDefaultWidth), float(EAGLView::kDefaultHeight));
}

EMExtent UIScreen::currentModeSize() const
{
    if (m_modeSet) {
        return m_mode;
    }
    if (EAGLView* gl = EAGLView::sharedEGLView()) {
        return gl->surfaceSize();
    }
    // With neither a set mode nor a GL view, pixels equal points and scale() gives 1.
    EMBounds b = bounds();
    return b.size;
}

float UIScreen::scale() const
{
    EMBounds b = bounds();
    EMExtent m = currentModeSize();
    // Pixels per point, judged by width alone: 1920 pixels over 960 points give 2. An empty width
    // gives 1 instead of a division by zero.
    return b.size.width > 0 ? m.width / b.size.width : 1.0f;
}

UIDevice* UIDevice::currentDevice()
{
    static UIDevice device;
    return &device;
}

// ---- controller ----

UIViewController::~UIViewController()
{
    for (UIViewController* c : m_children) {
        // Others may still hold the child, so its link to this parent is cleared before the
        // release.
        c->m_parent = nullptr;
        c->release();
    }
    m_children.clear();
    EM_SAFE_RELEASE_NULL(m_presented);
    if (m_view) {
        if (ControllerView* cv = dynamic_cast<ControllerView*>(m_view)) {
            cv->m_controller = nullptr;
        }
        m_view->release();
        m_view = nullptr;
    }
}

UIView* UIViewController::view()
{
    if (!m_view) {
        loadView();
        // An override of loadView may leave the view unset; a plain one is made then. setView
        // takes its own reference, so the one from new is given up.
        if (!m_view) {
            setView(new ControllerView(this));
            m_view->release();
        }
        m_view->initWithFrame(UIScreen::mainScreen()->bounds());
        // The view is already set, so viewDidLoad may call view() without loading again. The
        // retain keeps the controller alive during that call.
        retain();
        viewDidLoad();
        release();
    }
    return m_view;
}

void UIViewController::setView(UIView* view)
{
    if (view == m_view) {
        return;
    }
    // The new view may be held only by the old one, so it is retained before the old one is
    // released.
    EM_SAFE_RETAIN(view);
    if (m_view) {
        if (ControllerView* cv = dynamic_cast<ControllerView*>(m_view)) {
            cv->m_controller = nullptr;
        }
        m_view->release();
    }
    m_view = view;
}

void UIViewController::loadView()
{
    UIView* v = new ControllerView(this);
    setView(v);
    v->release();
}

void UIViewController::addChildViewController(UIViewController* child)
{
    if (!child || child == this || child->m_parent == this) {
        return;
    }
    // Taken before leaving the old parent, whose reference may be the only one; it then serves as
    // this parent's reference.
    child->retain();
    child->removeFromParentViewController();
    child->m_parent = this;
    m_children.push_back(child);
}

void UIViewController::removeFromParentViewController()
{
    UIViewController* parent = m_parent;
    if (!parent) {
        return;
    }
    auto it = std::find(parent->m_children.begin(), parent->m_children.end(), this);
    if (it != parent->m_children.end()) {
        parent->m_children.erase(it);
    }
    m_parent = nullptr;
    // Gives up the parent's reference and may delete this controller, so no member may be touched
    // afterwards.
    release();
}

void UIViewController::presentViewController(UIViewController* controller, bool, std::function<void()> completion)
{
    // A refused call does not run the completion.
    if (!controller || m_presented || controller == this) {
        EMLog("UIViewController: a controller is presented already or none was given");
        return;
    }
    controller->retain();
    m_presented = controller;
    controller->m_presenting = this;
    UIView* host = view()->window();
    if (!host) {
        host = view();
    }
    UIView* v = controller->view();
    // The origin is zero because the frame is in the host's own coordinates: a host at (100, 50)
    // sized 400 × 300 gives (0, 0, 400, 300).
    v->setFrame(EMBounds(0, 0, host->frame().size.width, host->frame().size.height));
    controller->viewWillAppear(false);
    host->addSubview(v);
    controller->viewDidAppear(false);
    if (completion) {
        completion();
    }
}

// A controller that presents another closes that one; otherwise it closes itself. If A presents B
// and B presents C, the call on B or on C closes C, and a further call on B closes B. With nothing
// to close, the completion still runs.
void UIViewController::dismissViewControllerAnimated(bool, std::function<void()> completion)
{
    // Called on the presented controller, it dismisses itself through its presenter.
    UIViewController* presenter = m_presented ? this : m_presenting;
    if (!presenter || !presenter->m_presented) {
        if (completion) {
            completion();
        }
        return;
    }
    UIViewController* shown = presenter->m_presented;
    // Both links are cut before the hooks run, so an override may present again from the same
    // presenter. The presenter's reference lives on in the local pointer until the release below.
    presenter->m_presented = nullptr;
    shown->m_presenting = nullptr;
    shown->viewWillDisappear(false);
    if (shown->isViewLoaded()) {
        shown->view()->removeFromSuperview();
    }
    shown->viewDidDisappear(false);
    shown->release();
    if (completion) {
        completion();
    }
}

NS_EM_END
