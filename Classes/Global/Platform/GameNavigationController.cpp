/*
 * Keeps one shared stack of view controllers, each retained while it is on the stack and pointing
 * back to it. A push adds the page's view to the GL view; a pop takes it off and hands the
 * controller back autoreleased. The bottom entry cannot be popped and goes only with the stack
 * itself.
 */
#include "GameNavigationController.h"

#include "EAGLView.h"
#include "EMCommon.h"

namespace {

GameNavigationController* s_shared = nullptr;

} // namespace

GameNavigationController* GameNavigationController::GetShared()
{
    // The root arrives autoreleased; the constructor's retain is what keeps it.
    if (!s_shared) {
        s_shared = new GameNavigationController(RootViewController::create());
    }
    return s_shared;
}

void GameNavigationController::PurgeShared()
{
    if (s_shared) {
        s_shared->release();
        s_shared = nullptr;
    }
}

GameNavigationController::GameNavigationController(GameViewController* root)
{
    if (root) {
        root->retain();
        root->setNavigationController(this);
        m_stack.push_back(root);
    }
}

GameNavigationController::~GameNavigationController()
{
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        (*it)->setNavigationController(nullptr);
        // Asking first keeps view() from building a page only to remove it.
        if ((*it)->isViewLoaded()) {
            (*it)->view()->removeFromSuperview();
        }
        (*it)->release();
    }
    m_stack.clear();
}

void GameNavigationController::pushViewController(GameViewController* controller, bool animated)
{
    if (!controller) {
        return;
    }
    controller->retain();
    controller->setNavigationController(this);
    m_stack.push_back(controller);
    ember::UIView* page = controller->view();
    ember::EAGLView* gl = ember::EAGLView::sharedEGLView();
    if (page && gl) {
        gl->addSubview(page);
    } else if (page) {
        ember::EMLog("GameNavigationController: no GL view for the page");
    }
}

GameViewController* GameNavigationController::popViewControllerAnimated(bool animated)
{
    if (m_stack.size() <= 1) {
        return nullptr;
    }
    GameViewController* top = m_stack.back();
    m_stack.pop_back();
    if (top->isViewLoaded()) {
        top->view()->removeFromSuperview();
    }
    // Must run before the back pointer is cleared: PayController's override reaches the navigation
    // bar through it.
    top->viewDidDisappear(animated);
    top->setNavigationController(nullptr);
    // The caller's answer lives until the frame ends.
    top->autorelease();
    return top;
}
