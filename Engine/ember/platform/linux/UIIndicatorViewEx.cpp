/*
 * Draws a dark rounded box with a turning wheel in it, and switches both on and off together. The
 * box creates the wheel in its init and holds a reference until it is destroyed; playAnimation and
 * stopAnimation set the wheel's flag and the box's visibility. No timer is involved: the wheel
 * works out its position from the director's frame count each time it is drawn.
 */
#include "UIIndicatorViewEx.h"

#include "EAGLView.h"
#include "EMDirector.h"

#include <algorithm>
#include <cmath>

NS_EM_BEGIN

bool UIActivityIndicatorView::init()
{
    initWithFrame(EMBounds(0, 0, kSize, kSize));
    setUserInteractionEnabled(false);
    return true;
}

void UIActivityIndicatorView::drawRect(UIOverlayPainter& painter, const EMBounds& r)
{
    if (!m_animating) {
        return;
    }
    const int kSpokes = 12;
    EMDirector* d = EMDirector::existingDirector();
    // Without a director the time is 0 and the first spoke leads. Thirty frames at 1/60 second
    // make 0.5, so spoke 6 leads.
    const double seconds = d ? double(d->getTotalFrames()) * d->getAnimationInterval() : 0.0;
    const int lead = int(std::fmod(seconds, 1.0) * kSpokes) % kSpokes;
    const float cx = r.getMinX() + r.size.width / 2;
    const float cy = r.getMinY() + r.size.height / 2;
    const float outer = std::min(r.size.width, r.size.height) / 2;
    const float inner = outer * 0.45f;
    // Half the side of a square and also the step between squares, so neighbours overlap and the
    // bar has no gaps.
    const float half = outer * 0.11f;
    for (int i = 0; i < kSpokes; ++i) {
        // Spokes fade behind the leading one.
        int behind = (lead - i + kSpokes) % kSpokes;
        // The leading spoke has alpha 1 and the one 11 places behind has 0.3. Adding kSpokes
        // before the modulo keeps `behind` from going negative: lead 2 and spoke 5 give 9.
        float alpha = 1.0f - 0.7f * float(behind) / float(kSpokes - 1);
        float a = float(2 * M_PI) * float(i) / kSpokes;
        float ux = std::cos(a), uy = std::sin(a);
        // Each spoke as a short bar of squares along its ray.
        for (float t = inner; t < outer; t += half) {
            painter.fillRect(EMBounds(cx + ux * t - half, cy + uy * t - half, 2 * half, 2 * half),
                             { 1.0f, 1.0f, 1.0f, alpha });
        }
    }
}

// Releases the reference that came from `new` in init, after taking the wheel out of the view
// tree.
UIIndicatorViewEx::~UIIndicatorViewEx()
{
    stopAnimation();
    if (m_pIndicatorView) {
        m_pIndicatorView->removeFromSuperview();
        m_pIndicatorView->release();
        m_pIndicatorView = nullptr;
    }
}

// Call once per object: each call creates a wheel and stores it in the same pointer.
bool UIIndicatorViewEx::init()
{
    setBackgroundColor({ 0, 0, 0, 0 });
    setUserInteractionEnabled(false);
    m_pIndicatorView = new UIActivityIndicatorView();
    m_pIndicatorView->init();
    // The screen's shorter and longer sides; this platform's window is landscape when wider.
    EAGLView* view = EAGLView::sharedEGLView();
    EMExtent screen = view ? view->pointSize() : EMExtent(0, 0);
    const float s = std::min(screen.width, screen.height);
    const float l = std::max(screen.width, screen.height);
    const bool portrait = screen.height > screen.width;
    if (portrait) {
        initWithFrame(EMBounds((l - kBoxSize) / 2, (s - kBoxSize) / 2, kBoxSize, kBoxSize));
    } else {
        initWithFrame(EMBounds((s - kBoxSize) / 2, (l - kBoxSize) / 2, kBoxSize, kBoxSize));
    }
    setHidden(true);
    EMBounds f = m_pIndicatorView->frame();
    // Centres the wheel in the box: (60 - 37) / 2 puts it at 11.5 on both axes.
    f.origin = EMCoord((kBoxSize - f.size.width) / 2, (kBoxSize - f.size.height) / 2);
    m_pIndicatorView->setFrame(f);
    addSubview(m_pIndicatorView);
    return true;
}

void UIIndicatorViewEx::playAnimation()
{
    if (m_pIndicatorView) {
        m_pIndicatorView->startAnimating();
    }
    setHidden(false);
}

void UIIndicatorViewEx::stopAnimation()
{
    if (m_pIndicatorView) {
        m_pIndicatorView->stopAnimating();
    }
    setHidden(true);
}

void UIIndicatorViewEx::drawRect(UIOverlayPainter& painter, const EMBounds& r)
{
    // Never more than half a side, so the corners cannot overlap in a small rectangle.
    const float radius = std::min({ 8.0f, r.size.width / 2, r.size.height / 2 });
    painter.fillRoundedRect(r, radius, { 0.0f, 0.0f, 0.0f, 0.7f });
}

NS_EM_END
