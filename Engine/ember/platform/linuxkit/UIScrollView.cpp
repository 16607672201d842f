/*
 * Scrolls content by moving the origin of the view's bounds, and draws the dots of a page control.
 * A recognizer owned by the scroll view passes touch phases to dragBegan, dragMoved and dragEnded,
 * while startAnimation prepares a run that update plays frame by frame. Both ways end in moveTo,
 * which changes the bounds and tells the delegate. Drags and page settling clamp the offset, but
 * setContentOffset takes it as given.
 */
#include "UIScrollView.h"

#include "EMDirector.h"
#include "EMScheduler.h"
#include "UIKitToolkit.h"

#include <algorithm>
#include <cmath>

NS_EM_BEGIN

namespace {

// The scroll view's own drag, as a recognizer on it.
class ScrollDrag : public UIGestureRecognizer
{
public:
    explicit ScrollDrag(UIScrollView* owner) : m_owner(owner) {}
    int touchBegan(UITouch* touch) override
    {
        // Scrolling enabled is checked only when a touch begins, so turning it off does not stop a
        // drag under way.
        return m_owner && m_owner->isScrollEnabled() ? m_owner->dragBegan(touch) : UIViewToolkit::kIgnored;
    }
    int touchMoved(UITouch* touch) override { return m_owner ? m_owner->dragMoved(touch) : UIViewToolkit::kIgnored; }
    int touchEnded(UITouch* touch) override
    {
        if (m_owner) {
            m_owner->dragEnded(touch, false);
        }
        return UIViewToolkit::kFollowed;
    }
    void touchCancelled(UITouch* touch) override
    {
        if (m_owner) {
            m_owner->dragEnded(touch, true);
        }
    }
    // Not retained, since the scroll view owns this recognizer and a reference back would keep
    // both alive. The view's destructor sets it to null, which is why the handlers test it.
    UIScrollView* m_owner;
};

} // namespace

UIScrollView* UIScrollView::create(const EMBounds& frame)
{
    UIScrollView* v = new UIScrollView();
    v->initWithFrame(frame);
    v->autorelease();
    return v;
}

UIScrollView::UIScrollView()
{
    uikitInstallToolkit();
    setClipsToBounds(true);
    // The reference from new belongs to m_pan and is released in the destructor.
    m_pan = new ScrollDrag(this);
    addGestureRecognizer(m_pan);
}

UIScrollView::~UIScrollView()
{
    // Without this the scheduler would go on calling update on a destroyed view. The director may
    // already be gone, hence the null test.
    if (m_scheduled) {
        if (EMDirector* d = EMDirector::existingDirector()) {
            d->getScheduler()->unscheduleUpdateForTarget(this);
        }
    }
    // A touch in flight may still hold the drag: it must not reach this view any more.
    static_cast<ScrollDrag*>(m_pan)->m_owner = nullptr;
    m_pan->release();
}

EMCoord UIScrollView::clamped(const EMCoord& o) const
{
    const EMExtent s = frame().size;
    float minX = -m_inset.left, minY = -m_inset.top;
    // The maximum never falls below the minimum, so content smaller than the view stays put.
    // Without insets, a view 320 wide allows 0 to 680 for content of 1000, and only 0 for content
    // of 300.
    float maxX = std::max(minX, m_contentSize.width + m_inset.right - s.width);
    float maxY = std::max(minY, m_contentSize.height + m_inset.bottom - s.height);
    return EMCoord(std::max(minX, std::min(o.x, maxX)), std::max(minY, std::min(o.y, maxY)));
}

void UIScrollView::moveTo(const EMCoord& offset)
{
    EMBounds b = bounds();
    // An unchanged offset is not reported, so dragging further against an edge sends the delegate
    // nothing.
    if (b.origin.x == offset.x && b.origin.y == offset.y) {
        return;
    }
    b.origin = offset;
    setBounds(b);
    if (m_delegate) {
        m_delegate->scrollViewDidScroll(this);
    }
}

void UIScrollView::setContentOffset(const EMCoord& offset, bool animated)
{
    if (!animated) {
        // Only the flag is cleared here; the next update sees it and unschedules itself.
        m_animating = false;
        // A set offset is the caller's: it may lie anywhere (the platform keeps it as given).
        moveTo(offset);
        return;
    }
    startAnimation(offset, false);
}

void UIScrollView::startAnimation(const EMCoord& target, bool fromPaging)
{
    // Starting from the current offset lets a new animation take over from a running one without a
    // jump. The replaced one sends no end report.
    m_animFrom = contentOffset();
    m_animTo = target;
    m_animElapsed = 0;
    m_animating = true;
    m_animFromPaging = fromPaging;
    if (!m_scheduled) {
        if (EMDirector* d = EMDirector::existingDirector()) {
            d->getScheduler()->scheduleUpdateForTarget(this, 0, false);
            m_scheduled = true;
        } else {
            // No frames to play it on: there at once.
            m_animElapsed = kAnimationSeconds;
            // With the elapsed time already full, this single step lands on the target and reports
            // the end.
            update(0);
        }
    }
}

void UIScrollView::update(float dt)
{
    if (!m_animating) {
        // Unscheduling waits for the first idle frame, so an animation started from an end
        // callback can reuse the schedule.
        if (m_scheduled) {
            m_scheduled = false;
            if (EMDirector* d = EMDirector::existingDirector()) {
                d->getScheduler()->unscheduleUpdateForTarget(this);
            }
        }
        return;
    }
    m_animElapsed += std::max(0.0f, dt);
    float t = std::min(1.0f, m_animElapsed / kAnimationSeconds);
    // Ease out: fast first, settling at the end.
    float e = 1.0f - (1.0f - t) * (1.0f - t);
    // Halfway through, at 0.15 s, t is 0.5 and e is 0.75, so a move from 0 to 320 stands at 240.
    moveTo(EMCoord(m_animFrom.x + (m_animTo.x - m_animFrom.x) * e, m_animFrom.y + (m_animTo.y - m_animFrom.y) * e));
    if (t >= 1.0f) {
        // Cleared before the delegate is called, so that an animation it starts is not switched
        // off again. The retain keeps the view alive if the delegate lets go of it.
        m_animating = false;
        retain();
        if (m_delegate) {
            if (m_animFromPaging) {
                m_delegate->scrollViewDidEndDecelerating(this);
            } else {
                m_delegate->scrollViewDidEndScrollingAnimation(this);
            }
        }
        release();
    }
}

int UIScrollView::dragBegan(UITouch* touch)
{
    // Root coordinates are used because positions within the view would shift as its own offset
    // changes.
    m_touchStart = touch->locationInRoot();
    m_offsetAtTouch = contentOffset();
    m_dragging = false;
    return UIViewToolkit::kFollowed;
}

int UIScrollView::dragMoved(UITouch* touch)
{
    EMCoord p = touch->locationInRoot();
    float dx = p.x - m_touchStart.x, dy = p.y - m_touchStart.y;
    int answer = UIViewToolkit::kFollowed;
    if (!m_dragging) {
        // A movement of exactly 10, such as 6 across and 8 down, is still within the slop.
        if (std::hypot(dx, dy) <= kSlop) {
            return answer;
        }
        m_dragging = true;
        m_animating = false;
        // kTaken is answered once per drag, on the move that passes the slop; later moves answer
        // kFollowed.
        answer = UIViewToolkit::kTaken;
        if (m_delegate) {
            m_delegate->scrollViewWillBeginDragging(this);
        }
    }
    // The offset is worked out from the start of the touch, not from the last move, so clamping at
    // an edge loses nothing when the finger comes back. From offset 100, a finger 30 to the left
    // gives 130.
    moveTo(clamped(EMCoord(m_offsetAtTouch.x - dx, m_offsetAtTouch.y - dy)));
    return answer;
}

void UIScrollView::dragEnded(UITouch* touch, bool cancelled)
{
    // A touch that never passed the slop ends without any report.
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    retain();
    if (m_delegate) {
        // Only paging keeps the content moving after the release, so that flag is the answer to
        // willDecelerate.
        m_delegate->scrollViewDidEndDragging(this, m_paging);
    }
    if (m_paging) {
        const EMExtent s = frame().size;
        EMCoord o = contentOffset();
        // Past half a page the next one is taken.
        float px = s.width > 0 ? std::floor(o.x / s.width + 0.5f) * s.width : o.x;
        // With pages 320 wide, an offset of 170 settles at 320 and one of 150 at 0. A side of zero
        // keeps the offset and avoids a division by zero.
        float py = s.height > 0 ? std::floor(o.y / s.height + 0.5f) * s.height : o.y;
        // Runs even when the offset is already on a page, so the end of decelerating is still
        // reported. Clamping stops a short last page at the end of the content.
        startAnimation(clamped(EMCoord(px, py)), true);
    }
    release();
}

// ---- page control ----

UIPageControl* UIPageControl::create(const EMBounds& frame)
{
    UIPageControl* v = new UIPageControl();
    v->initWithFrame(frame);
    v->autorelease();
    return v;
}

UIPageControl::UIPageControl()
{
    uikitInstallToolkit();
}

EMCoord UIPageControl::dotCentre(int page) const
{
    const EMExtent s = frame().size;
    float total = m_pages > 0 ? kSpacing * float(m_pages - 1) : 0;
    // Centres the row of dots: three pages in a width of 100 span 32, which puts the centres at
    // 34, 50 and 66.
    return EMCoord(s.width / 2 - total / 2 + kSpacing * float(page), s.height / 2);
}

void UIPageControl::drawRect(UIOverlayPainter& painter, const EMBounds& r)
{
    UIView::drawRect(painter, r);
    for (int i = 0; i < m_pages; ++i) {
        EMCoord c = dotCentre(i);
        painter.fillRoundedRect(EMBounds(r.getMinX() + c.x - kDot / 2, r.getMinY() + c.y - kDot / 2, kDot, kDot),
                                kDot / 2, i == m_current ? m_currentTint : m_tint);
    }
}

NS_EM_END
