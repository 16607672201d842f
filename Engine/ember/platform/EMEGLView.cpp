/*
 * Connects the engine's view interface to whichever surface exists, preferring the platform view
 * over the headless one. The shared view is created on first use and copies the surface size as
 * both screen and design size. Buffer swaps and readiness checks look the surface up again on each
 * call, while keyboard requests need the platform view.
 */
#include "EMEGLView.h"

#include "EAGLView.h"
#include "EMDirectorCaller.h"
#include "EMHeadlessGLSurface.h"

#include <memory>

NS_EM_BEGIN

namespace {

EMEGLView* s_sharedView = nullptr;
bool s_touchClosingKeyboard = false;

// Destroys the view at process exit when nothing else did.
struct ViewReaper
{
    // The destructor of the view clears s_sharedView, so after an earlier delete this deletes
    // null, which does nothing.
    ~ViewReaper() { delete s_sharedView; }
};

} // namespace

EMEGLView* EMEGLView::sharedOpenGLView()
{
    static ViewReaper reaper;
    if (!s_sharedView) {
        s_sharedView = new EMEGLView();
    }
    return s_sharedView;
}

bool EMEGLView::isTouchClosingKeyboard()
{
    return s_touchClosingKeyboard;
}

void EMEGLView::setTouchClosingKeyboard(bool on)
{
    s_touchClosingKeyboard = on;
}

// With neither surface present both sizes stay 0 by 0. The size is read once here; later changes
// have to come through setFrameSize.
EMEGLView::EMEGLView()
{
    // The platform view's surface; a bare headless surface (tests) stands in when there is none.
    float w = 0.0f, h = 0.0f;
    if (EAGLView* view = EAGLView::sharedEGLView()) {
        w = float(view->getWidth());
        h = float(view->getHeight());
    } else if (EMHeadlessGLSurface* surface = EMHeadlessGLSurface::sharedSurface()) {
        w = float(surface->getWidth());
        h = float(surface->getHeight());
    }
    m_obScreenSize = EMExtent(w, h);
    m_obDesignResolutionSize = EMExtent(w, h);
}

EMEGLView::~EMEGLView()
{
    if (s_sharedView == this) {
        s_sharedView = nullptr;
    }
}

void EMEGLView::end()
{
    // The driver goes first: no tick may arrive for a director that is being purged.
    EMDirectorCaller::destroy();
    EAGLView::purgeSharedView();
}

bool EMEGLView::isOpenGLReady()
{
    return EAGLView::sharedEGLView() != nullptr || EMHeadlessGLSurface::sharedSurface() != nullptr;
}

void EMEGLView::swapBuffers()
{
    if (EAGLView* view = EAGLView::sharedEGLView()) {
        view->swapBuffers();
    } else if (EMHeadlessGLSurface* surface = EMHeadlessGLSurface::sharedSurface()) {
        surface->swapBuffers();
    }
}

void EMEGLView::setIMEKeyboardState(bool open)
{
    EAGLView* view = EAGLView::sharedEGLView();
    if (!view) {
        return;
    }
    if (open) {
        view->becomeFirstResponder();
    } else {
        view->resignFirstResponder();
    }
}

// Must be called while no resolution policy is set, because setDesignResolutionSize computes the
// scales itself and the two would overwrite each other.
bool EMEGLView::setContentScaleFactor(float contentScaleFactor)
{
    if (m_eResolutionPolicy != kResolutionUnKnown) {
        EM_FATAL("m_eResolutionPolicy == kResolutionUnKnown");
    }
    m_fScaleX = m_fScaleY = contentScaleFactor;
    if (EAGLView* view = EAGLView::sharedEGLView()) {
        // Asks the platform view to lay itself out again with the new scale; a headless surface
        // has no such step.
        view->setNeedsLayout();
    }
    return true;
}

NS_EM_END
