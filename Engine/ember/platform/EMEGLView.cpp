#include "EMEGLView.h"

#include "EMDirectorCaller.h"
#include "EMHeadlessGLSurface.h"

#include <memory>

NS_EM_BEGIN

namespace {

EMEGLView* s_sharedView = nullptr;

// Destroys the view at process exit when nothing else did.
struct ViewReaper
{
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

EMEGLView::EMEGLView()
{
    EMHeadlessGLSurface* surface = EMHeadlessGLSurface::sharedSurface();
    float w = surface ? float(surface->getWidth()) : 0.0f;
    float h = surface ? float(surface->getHeight()) : 0.0f;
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
}

bool EMEGLView::isOpenGLReady()
{
    return EMHeadlessGLSurface::sharedSurface() != nullptr;
}

void EMEGLView::swapBuffers()
{
    if (EMHeadlessGLSurface* surface = EMHeadlessGLSurface::sharedSurface()) {
        surface->swapBuffers();
    }
}

void EMEGLView::setIMEKeyboardState(bool open)
{
}

bool EMEGLView::setContentScaleFactor(float contentScaleFactor)
{
    if (m_eResolutionPolicy != kResolutionUnKnown) {
        EM_FATAL("m_eResolutionPolicy == kResolutionUnKnown");
    }
    m_fScaleX = m_fScaleY = contentScaleFactor;
    return true;
}

NS_EM_END
