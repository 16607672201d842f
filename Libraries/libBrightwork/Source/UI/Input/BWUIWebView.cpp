/*
 * Ties a widget to a platform web view through a bridge that lives from init to the destructor.
 * Enabling, visibility and size go to the base widget first and then to the bridge, and
 * ComputeNativeRect turns the widget's place into the view's coordinates.
 */
#include "BWUIWebView.h"

#include "BWUISystem.h"
#include "EAGLView.h"
#include "UIWebViewBridge.h"

namespace ember {
namespace brightwork {

BWUIWebView* BWUIWebView::create()
{
    BWUIWebView* w = new BWUIWebView();
    if (w->init()) {
        w->autorelease();
        return w;
    }
    delete w;
    return nullptr;
}

BWUIWebView::~BWUIWebView()
{
    ReleaseBridge();
}

bool BWUIWebView::init()
{
    if (!BWUIWidget::init()) {
        return false;
    }
    // Uses whatever position and size the widget has at this moment; UpdateSize corrects the
    // rectangle later.
    CreateBridge();
    return true;
}

EMBounds BWUIWebView::ComputeNativeRect()
{
    // The world position already carries the screens' scale and origin; only the size is scaled.
    const float scale = BWUISystem::HasInstance() ? BWUISystem::GetInstance()->GetUIScale() : 1.0f;
    EAGLView* view = EAGLView::sharedEGLView();
    EMExtent frame = BWUISystem::HasInstance() ? BWUISystem::GetInstance()->GetFrameSize()
                                                : (view ? view->surfaceSize() : EMExtent(0, 0));
    EMCoord world = GetWorldPosition();
    EMBounds r(world.x, world.y, GetSize().width * scale, GetSize().height * scale);
    // Flips from a bottom-left to a top-left origin: frame height 640, y 100 and height 200 give
    // 340, or 170 after the retina halving.
    r.origin.y = frame.height - r.origin.y - r.size.height;
    if (view && view->isRetina()) {
        r = EMBounds(r.origin.x / 2, r.origin.y / 2, r.size.width / 2, r.size.height / 2);
    }
    return r;
}

void BWUIWebView::CreateBridge()
{
    if (m_bridge) {
        return;
    }
    m_nativeRect = ComputeNativeRect();
    m_bridge = new UIWebViewBridge();
    m_bridge->init();
    // The casts cut fractions off, so 170.5 becomes 170; m_nativeRect itself keeps them.
    m_bridge->initWithRect(int(m_nativeRect.origin.x), int(m_nativeRect.origin.y), int(m_nativeRect.size.width),
                           int(m_nativeRect.size.height));
}

void BWUIWebView::ReleaseBridge()
{
    if (!m_bridge) {
        return;
    }
    // Detached while the pointer is still valid; after release this widget must not use it, hence
    // the reset to null.
    m_bridge->detach();
    m_bridge->release();
    m_bridge = nullptr;
}

void BWUIWebView::SetURL(const char* url)
{
    if (!m_bridge || !url || !*url) {
        return;
    }
    m_bridge->updateURL(url);
}

void BWUIWebView::SetEnabled(bool enabled, bool updateLook, bool recursive)
{
    BWUIWidget::SetEnabled(enabled, updateLook, recursive);
    if (m_bridge) {
        m_bridge->setEnable(enabled);
    }
}

void BWUIWebView::SetVisible(bool on)
{
    BWUIWidget::SetVisible(on);
    if (m_bridge) {
        m_bridge->setVisible(on);
    }
}

void BWUIWebView::UpdateSize()
{
    BWUIWidget::UpdateSize();
    // Computed after the base update so that it reads the updated size, and stored even without a
    // bridge.
    m_nativeRect = ComputeNativeRect();
    if (m_bridge) {
        m_bridge->setFrame(m_nativeRect);
    }
}

} // namespace brightwork
} // namespace ember
