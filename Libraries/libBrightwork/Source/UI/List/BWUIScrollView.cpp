/*
 * Turns a finger's touches into movement of a content container inside a clipped view, and passes
 * presses and clicks on to the widget under the finger until a drag takes over. A touch first
 * stops running motion and then records positions; moves past a small threshold capture the drag
 * and shift the container through MoveBy. On release the position decides what follows: a spring
 * back when outside the limits, otherwise a page snap or a decelerating glide. AnimateStep and
 * Decelerate carry these out from the scheduler, sharing the distance, velocity and flag fields.
 * The limits must be current before an offset is set, since they clamp it.
 */
#include "BWUIScrollView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "BWUIInputManager.h"
#include "BWUIScreenOperator.h"
#include "BWUISystem.h"
#include "EMScheduler.h"

namespace ember {
namespace brightwork {

namespace {

// Seconds. The spring back, the page snap and animated offsets share this length.
const float kAnimationDuration = 0.15f;
// Longest stroke, in seconds, that still counts as a flick on release; a slower one gets no glide
// and no page turn.
const float kFlickWindow = 0.2f;
const float kGlideTime = 0.9f;

// Falls back to 1 without a system instance, so touch distances can still be divided by it.
float UIScale()
{
    return BWUISystem::HasInstance() ? BWUISystem::GetInstance()->GetUIScale() : 1.0f;
}

// Null when there is no manager or no contain operator. The capture helpers then answer false, so
// CaptureDrag fails and no drag begins.
BWUIScreen* ContainScreen()
{
    if (!BWUIScreenOperatorManager::HasInstance()) {
        return nullptr;
    }
    BWUIScreenOperator* op = BWUIScreenOperatorManager::GetInstance()->GetContainOperator();
    return op ? op->GetScreen() : nullptr;
}

void Dispatch(BWUIWidget* widget, int type, const EMCoord& p)
{
    BWUIEventDispatcher::GetInstance()->DispatchEvent(widget, type, p);
}

// Whole units of 1/100000 held in 64 bits: 32 bits wrap once |v| passes about 42,949.
float PageRemainder(float v, float extent)
{
    if (v == 0.0f) {
        return 0.0f;
    }
    const uint64_t a = uint64_t(std::fabs(v) * 100000.0f);
    const uint64_t b = uint64_t(extent * 100000.0f);
    if (b == 0) {
        return 0.0f;
    }
    return float(a % b) / 100000.0f;
}

} // namespace

// The object joins the autorelease pool after init has succeeded; a failed one is still owned here
// alone and is deleted directly.
BWUIScrollViewContainer* BWUIScrollViewContainer::create()
{
    BWUIScrollViewContainer* c = new BWUIScrollViewContainer();
    if (c->init()) {
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

BWUIScrollView* BWUIScrollView::create()
{
    BWUIScrollView* v = new BWUIScrollView();
    if (v->init()) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

// Builds the clipped view and its container. A false return leaves m_container null, which the
// other methods test before they use it.
bool BWUIScrollView::init()
{
    if (!BWUIWidget::init()) {
        return false;
    }
    SetInterceptEvent(true);
    SetClipType(kBWClipScissor);
    SetClip(true);
    BWUIScrollViewContainer* c = new BWUIScrollViewContainer();
    if (!c->init()) {
        delete c;
        m_container = nullptr;
        return false;
    }
    c->setIgnoreAnchorPointForPosition(true);
    c->setAnchorPoint(EMCoord(0, 0));
    c->setPosition(EMCoord(0, 0));
    c->SetName("ScrollViewContainer");
    // The base version is named on purpose: this class's own AddWidget forwards to m_container,
    // which is still null here, so the container would not be added.
    BWUIWidget::AddWidget(c, c->getZOrder(), c->getTag());
    // Gives up the reference from new. The widget tree keeps the container alive from here on, and
    // m_container is a plain pointer into it.
    c->release();
    m_container = c;
    return true;
}

// Takes the container out of the tree, unschedules pending steps and gives back the reference held
// on the pressed child.
BWUIScrollView::~BWUIScrollView()
{
    if (m_container) {
        m_container->removeFromParentAndCleanup(true);
        m_container = nullptr;
    }
    BWUIScrollView::StopScroll();
    m_history.clear();
    EM_SAFE_RELEASE(m_pressedChild);
}

void BWUIScrollView::AddWidget(BWUIWidget* widget)
{
    if (widget) {
        AddWidget(widget, widget->getZOrder(), widget->getTag());
    }
}

void BWUIScrollView::AddWidget(BWUIWidget* widget, int z)
{
    if (widget) {
        AddWidget(widget, z, widget->getTag());
    }
}

// The other two overloads end here. Widgets become children of the container rather than of the
// view, so they move with the scroll offset.
void BWUIScrollView::AddWidget(BWUIWidget* widget, int z, int tag)
{
    if (!widget || !m_container) {
        return;
    }
    m_container->AddWidget(widget, z, tag);
}

// Copies scroll settings from another scroll view; a source of a different type is ignored. The
// order matters: MoveBy drops the axis the direction excludes, and the offset is clamped to limits
// that SetContentSize works out.
void BWUIScrollView::CopyExtraFrom(BWUIWidget* source)
{
    BWUIScrollView* s = dynamic_cast<BWUIScrollView*>(source);
    if (!s) {
        return;
    }
    SetDirection(s->GetDirection());
    m_allowScroll = s->m_allowScroll;
    if (s->m_container) {
        SetContentSize(s->m_container->getContentSize());
        SetContentOffset(s->m_container->getPosition(), false);
    }
}

void BWUIScrollView::SetDirection(int direction)
{
    if (direction != m_direction) {
        m_direction = direction;
    }
}

// Unschedules the step callbacks and forgets the recorded touches. The container stays where it is
// and the delegate is not told.
void BWUIScrollView::StopScroll()
{
    if (m_animating) {
        unschedule(schedule_selector(BWUIScrollView::AnimateStep));
    }
    if (m_decelerating) {
        unschedule(schedule_selector(BWUIScrollView::Decelerate));
    }
    m_history.clear();
}

// Swaps the retained child. The new one is retained before the old one is released, in case
// letting go of the old one would free the new one too.
void BWUIScrollView::SetPressedChild(BWUIWidget* child)
{
    if (child == m_pressedChild) {
        return;
    }
    EM_SAFE_RETAIN(child);
    EM_SAFE_RELEASE(m_pressedChild);
    m_pressedChild = child;
}

emTimeval BWUIScrollView::Now()
{
    emTimeval t;
    EMClock::gettimeofday(&t, nullptr);
    return t;
}

// The microsecond part may be negative and corrects the whole seconds: from 10 s 900000 to 11 s
// 100000 is 1 - 0.8 = 0.2. A clock set back gives 0, which the release code does not take for a
// flick.
float BWUIScrollView::TakeStrokeTime()
{
    const emTimeval now = Now();
    float dt = float(now.tv_sec - m_strokeTime.tv_sec) + float(now.tv_usec - m_strokeTime.tv_usec) / 1000000.0f;
    if (dt < 0.0f) {
        dt = 0.0f;
    }
    m_strokeTime = now;
    return dt;
}

// True while some widget holds the contain screen's capture. OnTouchMovedInside then starts no new
// drag.
bool BWUIScrollView::IsDragCaptured()
{
    BWUIScreen* s = ContainScreen();
    return s && s->GetCapturedWidget() != nullptr;
}

bool BWUIScrollView::CaptureDrag()
{
    BWUIScreen* s = ContainScreen();
    return s && s->SetCapturedWidget(this);
}

bool BWUIScrollView::ReleaseDragCapture()
{
    BWUIScreen* s = ContainScreen();
    return s && s->ReleaseCapturedWidget();
}

// ---- content size, limits and moves ----

void BWUIScrollView::SetContentSize(const EMExtent& size)
{
    if (!m_container) {
        return;
    }
    const EMExtent& current = m_container->getContentSize();
    if (std::fabs(current.width - size.width) <= FLT_EPSILON && std::fabs(current.height - size.height) <= FLT_EPSILON) {
        return;
    }
    const EMExtent& view = getContentSize();
    m_container->SetSize(EMExtent(std::max(size.width, view.width), std::max(size.height, view.height)));
    UpdateScrollLimits();
}

// The start limit is the top-left of the content and the end limit the bottom-right, with y
// pointing up. A view of 300 by 300 over content of 500 by 1000 lets x run from 0 down to -200 and
// y from -700 up to 0. So start is the larger x but the smaller y, and the comparisons elsewhere
// depend on that.
void BWUIScrollView::UpdateScrollLimits()
{
    if (!m_container) {
        return;
    }
    const EMExtent& view = getContentSize();
    const EMExtent& content = m_container->getContentSize();
    m_startLimit = EMCoord(0, view.height - content.height);
    m_endLimit.x = view.width - content.width;
    m_endLimit.y = m_startLimit.y > 0 ? m_startLimit.y : 0;
}

// Shifts the container and tells the delegate, even for a zero delta. It does not clamp, because
// drags, glides and the spring back have to pass through positions outside the limits.
void BWUIScrollView::MoveBy(EMCoord delta)
{
    if (!m_container) {
        return;
    }
    // Movement across the scroll axis is dropped here, so callers may pass both components for a
    // one-way view.
    if (m_direction == kBWScrollHorizontal) {
        delta.y = 0;
        m_scrollOffset.y = 0;
    } else if (m_direction == kBWScrollVertical) {
        delta.x = 0;
        m_scrollOffset.x = 0;
    }
    m_scrollOffset = m_scrollOffset + delta;
    m_container->setPosition(m_container->getPosition() + delta);
    if (m_delegate) {
        m_delegate->OnScrolled(this, delta);
    }
}

// Clamps the target into the limits, then jumps or animates. A jump reports OnScrollEnd at once,
// an animated move when AnimateStep finishes; an animated request is ignored while another
// animation runs.
void BWUIScrollView::SetContentOffset(EMCoord offset, bool animated)
{
    if (!m_container) {
        return;
    }
    if (offset.x > m_startLimit.x) {
        offset.x = m_startLimit.x;
    }
    if (offset.x < m_endLimit.x) {
        offset.x = m_endLimit.x;
    }
    if (offset.y < m_startLimit.y) {
        offset.y = m_startLimit.y;
    }
    if (offset.y > m_endLimit.y) {
        offset.y = m_endLimit.y;
    }
    const EMCoord distance = offset - m_container->getPosition();
    if (animated) {
        ScrollByAnimated(distance);
        return;
    }
    MoveBy(distance);
    if (m_delegate) {
        m_delegate->OnScrollEnd(this);
    }
}

// The comparisons are strict, so a container resting exactly on a limit counts as inside.
bool BWUIScrollView::IsOutOfBounds(const EMCoord& p) const
{
    return p.x > m_startLimit.x || p.x < m_endLimit.x || p.y < m_startLimit.y || p.y > m_endLimit.y;
}

// Tells how far the container has been pulled past a horizontal limit, in thirds of the view
// width. With a width of 300 and a pull of 50 it is 50 / 100 = 0.5, and the drag code then halves
// the movement. Inside the limits it is 0.
float BWUIScrollView::GetOverscrollFactorX()
{
    if (!m_container) {
        return 1.0f;
    }
    const EMCoord& p = m_container->getPosition();
    const float third = getContentSize().width / 3.0f;
    float f = 0.0f;
    if (p.x > m_startLimit.x) {
        f = (p.x - m_startLimit.x) / third;
    }
    if (p.x < m_endLimit.x) {
        f = (m_endLimit.x - p.x) / third;
    }
    return f;
}

// Like the x version, but the result is negative past the upper limit. OnTouchMovedInside adds the
// product on that side instead of subtracting it, so the two signs have to be changed together.
float BWUIScrollView::GetOverscrollFactorY()
{
    if (!m_container) {
        return 1.0f;
    }
    const EMCoord& p = m_container->getPosition();
    const float third = getContentSize().height / 3.0f;
    float f = 0.0f;
    if (p.y < m_startLimit.y) {
        f = (m_startLimit.y - p.y) / third;
    }
    if (p.y > m_endLimit.y) {
        f = (m_endLimit.y - p.y) / third;
    }
    return f;
}

// ---- touches ----

void BWUIScrollView::OnTouchBegan(BWUIEvent* e)
{
    m_dragging = false;
    if (!IsVisible() || !IsEnabled()) {
        return;
    }
    const EMCoord& p = e->GetPosition();
    if (m_allowScroll) {
        m_touchDown = p;
        m_lastTouch = p;
        BeginTouchTracking();
    }
    // A second touch-began (another finger) keeps the child the first one pressed.
    if (m_container && !m_pressedChild) {
        SetPressedChild(m_container->HitTest(p));
        if (BWUIWidget* child = m_pressedChild) {
            // Held across both events, because a handler may clear m_pressedChild or remove the
            // widget.
            child->retain();
            Dispatch(child, BWUIEventType::Press, p);
            Dispatch(child, BWUIEventType::TouchBegan, p);
            child->release();
        }
    }
}

// Halts a glide or animation under the finger and starts a fresh recording. The animation distance
// is cleared too, so that nothing of the halted move carries over.
void BWUIScrollView::BeginTouchTracking()
{
    if (m_animating) {
        unschedule(schedule_selector(BWUIScrollView::AnimateStep));
    }
    if (m_decelerating) {
        unschedule(schedule_selector(BWUIScrollView::Decelerate));
    }
    m_animDistance = EMCoord(0, 0);
    m_animating = false;
    m_decelerating = false;
    m_history.clear();
    const float scale = UIScale();
    const EMExtent& view = getContentSize();
    float extent = 0.0f;
    if (m_direction == kBWScrollHorizontal) {
        extent = view.width * scale;
    } else if (m_direction == kBWScrollVertical) {
        extent = view.height * scale;
    } else {
        extent = std::max(view.width * scale, view.height * scale);
    }
    // Room for a quarter of the view's scaled extent: 400 units at scale 1 give 100 positions. A
    // two-way view takes its longer side.
    m_historyCapacity = uint32_t(extent * 0.25f);
    m_strokeTime = Now();
}

// Handles a move in a fixed order: record it, perhaps begin the drag, move the content, tell this
// view's own listeners, then update the pressed child.
void BWUIScrollView::OnTouchMovedInside(BWUIEvent* e)
{
    if (!IsVisible() || !IsEnabled()) {
        return;
    }
    const EMCoord p = e->GetPosition();
    // Handlers below may drop the last outside reference to this view.
    retain();
    if (m_allowScroll) {
        const float scale = UIScale();
        // Touch positions are in scaled units and the container is not: at scale 2 a finger
        // movement of 10 shifts the content by 5.
        EMCoord delta((p.x - m_lastTouch.x) / scale, (p.y - m_lastTouch.y) / scale);
        RecordTouch(p, delta);
        if (!m_dragging && !IsDragCaptured()) {
            // A two-way view starts a drag only on vertical finger movement.
            const float moved = m_direction == kBWScrollHorizontal ? p.x - m_touchDown.x : p.y - m_touchDown.y;
            if (std::fabs(moved) > 5.0f * scale) {
                // When the capture is refused the flag stays false, and the next move past the
                // threshold tries again.
                m_dragging = CaptureDrag();
                if (m_dragging && m_delegate) {
                    m_delegate->OnDragBegin(this);
                }
            }
        }
        if (m_dragging) {
            if (BWUIWidget* child = m_pressedChild) {
                child->retain();
                // Cleared before the events go out, so OnTouchEnded finds no pressed child and
                // sends no click after a drag.
                SetPressedChild(nullptr);
                Dispatch(child, BWUIEventType::Release, p);
                Dispatch(child, BWUIEventType::TouchEndedOutside, p);
                child->release();
            }
            if (m_container) {
                // The widget now under the finger is sent the same release, as the finger may have
                // moved onto a different one since the press.
                if (BWUIWidget* hit = m_container->HitTest(p)) {
                    hit->retain();
                    Dispatch(hit, BWUIEventType::Release, p);
                    Dispatch(hit, BWUIEventType::TouchEndedOutside, p);
                    hit->release();
                }
            }
            if (m_container) {
                // Damps the delta by the overshoot before the move, for a rubber-band feel. With a
                // view height of 300 and the content 50 above the upper limit, fy is -0.5 and a
                // delta of 10 becomes 10 - 5 = 5.
                const EMCoord& c = m_container->getPosition();
                const float fx = GetOverscrollFactorX();
                const float fy = GetOverscrollFactorY();
                if (c.x > m_startLimit.x) {
                    delta.x -= delta.x * fx;
                }
                if (c.x < m_endLimit.x) {
                    delta.x -= delta.x * fx;
                }
                if (c.y < m_startLimit.y) {
                    delta.y -= delta.y * fy;
                }
                if (c.y > m_endLimit.y) {
                    delta.y += delta.y * fy;
                }
            }
            MoveBy(delta);
        }
        m_lastTouch = p;
    }
    DispatchEvent(e);
    // Tested again after DispatchEvent, whose listeners may have changed the pressed child.
    if (!m_dragging && m_pressedChild && m_container) {
        BWUIWidget* child = m_pressedChild;
        child->retain();
        const bool over = m_container->HitTest(p) == child;
        // Re-sent on every move, as the input manager does for the widget it holds.
        Dispatch(child, over ? BWUIEventType::Press : BWUIEventType::Release, p);
        if (over) {
            Dispatch(child, BWUIEventType::TouchMovedInside, p);
        }
        child->release();
    }
    release();
}

// Keeps the latest positions and restarts the stroke time when the finger turns round on a
// scrolling axis. The release then measures speed over the last stroke alone, not over the whole
// touch.
void BWUIScrollView::RecordTouch(const EMCoord& position, const EMCoord& delta)
{
    // Drops the oldest position when full. The test for empty keeps pop_front valid when the
    // capacity is 0, in which case just the newest position is kept.
    if (!m_history.empty() && m_history.size() >= m_historyCapacity) {
        m_history.pop_front();
    }
    m_history.push_back(position);
    if (m_direction == kBWScrollHorizontal || m_direction == kBWScrollBoth) {
        // A zero delta is neither direction, so a finger at rest keeps its last direction and
        // stroke time.
        if (delta.x > 0) {
            if (m_movingLeft) {
                m_strokeTime = Now();
            }
            m_movingLeft = false;
        } else if (delta.x < 0) {
            if (!m_movingLeft) {
                m_strokeTime = Now();
            }
            m_movingLeft = true;
        }
    }
    if (m_direction == kBWScrollVertical || m_direction == kBWScrollBoth) {
        if (delta.y < 0) {
            if (m_movingUp) {
                m_strokeTime = Now();
            }
            m_movingUp = false;
        } else if (delta.y > 0) {
            if (!m_movingUp) {
                m_strokeTime = Now();
            }
            m_movingUp = true;
        }
    }
}

// Ends the touch whether the finger is inside or outside the view. OnDragEnd is sent for a plain
// tap as well, so a delegate cannot count on an OnDragBegin before it.
void BWUIScrollView::OnTouchEnded(BWUIEvent* e)
{
    const EMCoord p = e->GetPosition();
    retain();
    ReleaseDragCapture();
    m_dragging = false;
    if (m_delegate) {
        m_delegate->OnDragEnd(this);
    }
    OnRelease();
    DispatchEvent(e);
    if (m_pressedChild && m_container) {
        BWUIWidget* child = m_pressedChild;
        child->retain();
        SetPressedChild(nullptr);
        // The hit test comes before the events, as their handlers may change the content. A click
        // needs the finger to be still over the child it pressed.
        BWUIWidget* hit = m_container->HitTest(p);
        Dispatch(child, BWUIEventType::Release, p);
        if (hit == child) {
            Dispatch(child, BWUIEventType::TouchEndedInside, p);
            Dispatch(child, BWUIEventType::Click, p);
        } else {
            Dispatch(child, BWUIEventType::TouchEndedOutside, p);
            Dispatch(hit, BWUIEventType::TouchEndedOutside, p);
        }
        child->release();
    }
    SetPressedChild(nullptr);
    release();
}

// ---- release: spring back, page snap or inertia ----

void BWUIScrollView::OnRelease()
{
    if (!m_container) {
        return;
    }
    const EMCoord p = m_container->getPosition();
    if (IsOutOfBounds(p)) {
        if (m_animating || m_decelerating) {
            return;
        }
        // Measures the exact way back to the limit for each axis; an axis within its limits keeps
        // 0 and stays still.
        m_animDistance = EMCoord(0, 0);
        if (p.x > m_startLimit.x) {
            m_animDistance.x = m_startLimit.x - p.x;
        }
        if (p.x < m_endLimit.x) {
            m_animDistance.x = m_endLimit.x - p.x;
        }
        if (p.y < m_startLimit.y) {
            m_animDistance.y = m_startLimit.y - p.y;
        }
        if (p.y > m_endLimit.y) {
            m_animDistance.y = m_endLimit.y - p.y;
        }
        BounceBack();
        return;
    }
    if (m_paging) {
        ReleaseWithPaging();
    } else {
        ReleaseWithInertia();
    }
}

// Walks back from the newest position for as long as the finger kept its final direction. Moving
// left through x = 100, 120, 110, 90, 80 gives newest 80 and start 120, because 100 breaks the
// run. With no history both arguments are left untouched, so callers set them to zero beforehand.
void BWUIScrollView::FindSwipeStart(EMCoord& start, EMCoord& newest)
{
    if (m_history.empty()) {
        return;
    }
    newest = start = m_history.back();
    const bool horizontal = m_direction == kBWScrollHorizontal || m_direction == kBWScrollBoth;
    const bool vertical = m_direction == kBWScrollVertical || m_direction == kBWScrollBoth;
    for (auto it = m_history.rbegin(); it != m_history.rend(); ++it) {
        const EMCoord& q = *it;
        if (horizontal) {
            const bool ok = m_movingLeft ? q.x >= start.x : q.x <= start.x;
            if (!ok) {
                break;
            }
        }
        if (vertical) {
            const bool ok = m_movingUp ? q.y <= start.y : q.y >= start.y;
            if (!ok) {
                break;
            }
        }
        if (horizontal) {
            start.x = q.x;
        }
        if (vertical) {
            start.y = q.y;
        }
    }
}

// Starts a glide when the last stroke was short in time and, for a one-way view, at least 5 scaled
// units long.
void BWUIScrollView::ReleaseWithInertia()
{
    const float dt = TakeStrokeTime();
    // A zero time would divide by zero below, and a stroke longer than the flick window means the
    // finger had slowed or rested. Scrolling simply ends there.
    if (dt == 0.0f || dt > kFlickWindow) {
        if (m_delegate) {
            m_delegate->OnScrollEnd(this);
        }
        return;
    }
    EMCoord start(0, 0);
    EMCoord newest(0, 0);
    FindSwipeStart(start, newest);
    const float threshold = 5.0f * UIScale();
    if (m_direction == kBWScrollVertical && std::fabs(newest.y - start.y) < threshold) {
        return;
    }
    if (m_direction == kBWScrollHorizontal && std::fabs(newest.x - start.x) < threshold) {
        return;
    }
    // A stroke of 90 units in 0.1 s gives a velocity of 900 per second and a deceleration of 900 /
    // -0.9 = -1000, so the speed is used up after 0.9 s.
    m_velocity = EMCoord((newest.x - start.x) / dt, (newest.y - start.y) / dt);
    // The velocity runs down to zero over the glide time.
    if (m_velocity.x != 0.0f) {
        m_deceleration.x = m_velocity.x / -kGlideTime;
    }
    if (m_velocity.y != 0.0f) {
        m_deceleration.y = m_velocity.y / -kGlideTime;
    }
    m_decelerating = true;
    if (m_delegate) {
        m_delegate->OnDecelerateBegin(this);
    }
    schedule(schedule_selector(BWUIScrollView::Decelerate));
}

// Scheduler callback for one frame of the glide. It moves the container, hands over to BounceBack
// once a limit is passed, or reports the end when the speed has run out.
void BWUIScrollView::Decelerate(float dt)
{
    if (dt == 0.0f || !m_container) {
        return;
    }
    const EMCoord p = m_container->getPosition();
    EMCoord step(0, 0);
    m_animDistance = EMCoord(0, 0);
    bool finish = false;
    if (m_direction == kBWScrollHorizontal || m_direction == kBWScrollBoth) {
        const bool outX = p.x > m_startLimit.x || p.x < m_endLimit.x;
        // Deceleration has the opposite sign to velocity while gliding, so a product of zero or
        // more means the speed has reached zero or turned round.
        if (m_velocity.x * m_deceleration.x >= 0.0f || outX) {
            unschedule(schedule_selector(BWUIScrollView::Decelerate));
            if (outX) {
                m_animDistance.x = p.x > m_startLimit.x ? m_startLimit.x - p.x : m_endLimit.x - p.x;
                BounceBack();
                m_decelerating = false;
                return;
            }
            finish = true;
        } else {
            // With velocity 900, deceleration -1000 and dt 0.02 this is 18 - 0.2 = 17.8, rounded
            // up to 18, and the velocity falls to 880.
            step.x = std::ceil(m_velocity.x * dt + m_deceleration.x * dt * dt * 0.5f);
            if (step.x == 0.0f) {
                // Rounding up can turn a small negative step into 0. A whole unit in the direction
                // of travel keeps the glide moving until its speed is spent.
                step.x = m_deceleration.x > 0 ? -1.0f : 1.0f;
            }
            m_velocity.x += m_deceleration.x * dt;
        }
        if (!finish && m_direction == kBWScrollHorizontal) {
            MoveBy(step);
            return;
        }
    }
    if (!finish && (m_direction == kBWScrollVertical || m_direction == kBWScrollBoth)) {
        if (p.y < m_startLimit.y || p.y > m_endLimit.y) {
            unschedule(schedule_selector(BWUIScrollView::Decelerate));
            m_animDistance.y = p.y < m_startLimit.y ? m_startLimit.y - p.y : m_endLimit.y - p.y;
            BounceBack();
            m_decelerating = false;
            return;
        }
        if (m_velocity.y * m_deceleration.y >= 0.0f) {
            unschedule(schedule_selector(BWUIScrollView::Decelerate));
            finish = true;
        } else {
            step.y = std::ceil(m_velocity.y * dt);
            if (step.y == 0.0f) {
                step.y = m_deceleration.y > 0 ? -1.0f : 1.0f;
            }
            m_velocity.y += m_deceleration.y * dt;
            MoveBy(step);
            return;
        }
    }
    if (!finish) {
        return;
    }
    // Keeps the view alive through both callbacks, since m_decelerating is written after them.
    retain();
    if (m_delegate) {
        m_delegate->OnDecelerateEnd(this);
    }
    if (m_delegate) {
        m_delegate->OnScrollEnd(this);
    }
    m_decelerating = false;
    release();
}

// Picks a page boundary and animates to it. A view that is not horizontal pages along y.
void BWUIScrollView::ReleaseWithPaging()
{
    if (!m_container) {
        return;
    }
    EMCoord start(0, 0);
    EMCoord newest(0, 0);
    FindSwipeStart(start, newest);
    m_animDistance = EMCoord(0, 0);
    const bool horizontal = m_direction == kBWScrollHorizontal;
    const EMExtent& view = getContentSize();
    const float extent = horizontal ? view.width : view.height;
    const EMCoord& c = m_container->getPosition();
    float distance = PageRemainder(horizontal ? c.x : c.y, extent);
    const float remainder = distance;
    const float sign = (horizontal ? newest.x - start.x : newest.y - start.y) > 0 ? 1.0f : -1.0f;
    const float dt = TakeStrokeTime();
    if (dt > 0.0f && dt < kFlickWindow) {
        // With pages of 100 and the container at -130 the remainder is 30. A flick towards
        // negative goes -70 to -200, and one towards positive goes +30 to -100.
        if (sign == -1.0f && remainder != 0.0f) {
            distance = -(extent - remainder);
        }
        if (distance != 0.0f) {
            SetPageTurnPending(true);
        }
    } else {
        // Settle on the nearer page boundary.
        const float r = extent - std::fabs(distance);
        // At -130, r is 70 and the distance +30, back to -100. At -160, r is 40 and the distance
        // -40, on to -200.
        distance = r > extent * 0.5f ? extent - r : -r;
    }
    if (horizontal) {
        m_animDistance.x = distance;
    } else {
        m_animDistance.y = distance;
    }
    if (distance == 0.0f) {
        return;
    }
    m_animDuration = kAnimationDuration;
    m_animElapsed = 0.0f;
    m_animProgress = EMCoord(0, 0);
    m_animating = true;
    if (m_delegate) {
        m_delegate->OnAnimationBegin(this);
    }
    schedule(schedule_selector(BWUIScrollView::AnimateStep));
}

// ---- animated moves ----

void BWUIScrollView::BounceBack()
{
    m_animDuration = kAnimationDuration;
    m_animElapsed = 0.0f;
    m_animProgress = EMCoord(0, 0);
    m_bouncing = true;
    m_animating = true;
    if (m_delegate) {
        m_delegate->OnAnimationBegin(this);
    }
    schedule(schedule_selector(BWUIScrollView::AnimateStep));
}

// Animates a relative move. A request made during a running animation is dropped, so the distance
// being animated is not replaced halfway.
void BWUIScrollView::ScrollByAnimated(EMCoord distance)
{
    if (m_animating) {
        return;
    }
    m_animDistance = distance;
    m_animDuration = kAnimationDuration;
    m_animElapsed = 0.0f;
    m_animProgress = EMCoord(0, 0);
    m_animating = true;
    schedule(schedule_selector(BWUIScrollView::AnimateStep));
}

// Scheduler callback for the spring back, page snap and animated offset. It works out how much
// should be covered by now and moves by the difference from the last step, so frame lengths do not
// add up to an error.
void BWUIScrollView::AnimateStep(float dt)
{
    if (m_animDuration <= 0.0f) {
        return;
    }
    const float before = std::ceil(m_animElapsed / m_animDuration * 100.0f);
    m_animElapsed += dt;
    const float after = std::ceil(m_animElapsed / m_animDuration * 100.0f);
    // Less than a whole percent of progress moves nothing, but the elapsed time has been added and
    // counts on the next frame.
    if (after - before <= 0.0f) {
        return;
    }
    // Whole percents, and the exact distance at the end so no rounding is left over.
    EMCoord amount(after * m_animDistance.x / 100.0f, after * m_animDistance.y / 100.0f);
    // Exactly 100 is not yet the end: the full distance is covered then, and a later frame passes
    // 100 and does the closing work.
    const bool done = after > 100.0f;
    if (done) {
        if (m_direction == kBWScrollHorizontal || m_direction == kBWScrollBoth) {
            amount.x = m_animDistance.x;
        }
        if (m_direction == kBWScrollVertical || m_direction == kBWScrollBoth) {
            amount.y = m_animDistance.y;
        }
    }
    retain();
    MoveBy(amount - m_animProgress);
    m_animProgress = amount;
    if (done) {
        unschedule(schedule_selector(BWUIScrollView::AnimateStep));
        // Reset before the callbacks, while m_animating stays set until after them. An animated
        // offset requested from a callback is therefore ignored.
        m_animDistance = EMCoord(0, 0);
        m_animDuration = 0.0f;
        m_animProgress = EMCoord(0, 0);
        m_animElapsed = 0.0f;
        if (m_delegate) {
            m_delegate->OnAnimationEnd(this);
            // The delegate is read again after each call, since a callback may have removed it.
            if (m_delegate) {
                m_delegate->OnScrollEnd(this);
            }
            if (m_pageTurnPending) {
                if (m_delegate) {
                    m_delegate->OnPageTurned(this);
                }
                SetPageTurnPending(false);
            }
        }
        m_bouncing = false;
        m_animating = false;
    }
    release();
}

} // namespace brightwork
} // namespace ember
