/*
 * Builds a controller's view on first demand, sized to the GL view, and takes it off its parent
 * before releasing it.
 */
#include "GameViewController.h"

#include "EAGLView.h"

using ember::EMBounds;
using ember::UIView;

GameViewController::~GameViewController()
{
    if (m_view) {
        m_view->removeFromSuperview();
        m_view->release();
        m_view = nullptr;
    }
}

UIView* GameViewController::view()
{
    // The root's loadView is empty, so m_view stays null there and callers must accept a null
    // answer.
    if (!m_view) {
        loadView();
    }
    return m_view;
}

void GameViewController::loadView()
{
    if (m_view) {
        return;
    }
    m_view = new UIView();
    m_view->initWithFrame(ScreenBounds());
}

EMBounds GameViewController::ScreenBounds()
{
    ember::EAGLView* gl = ember::EAGLView::sharedEGLView();
    if (!gl) {
        return EMBounds(0, 0, 0, 0);
    }
    const ember::EMExtent size = gl->pointSize();
    return EMBounds(0, 0, size.width, size.height);
}

RootViewController* RootViewController::create()
{
    RootViewController* controller = new RootViewController();
    controller->autorelease();
    return controller;
}
