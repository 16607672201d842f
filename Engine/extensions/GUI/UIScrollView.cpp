/*
 * Moves one inner container, which holds the view's children, behind the clipping view. Each touch
 * move shifts the container through scrollChildren, which stops it at the view's edges or, with
 * bounce enabled, a third of the view further in. On release endSlide starts either a bounce back
 * or an inertia run, and update advances them; a new press ends both. The edge positions are
 * computed in onSizeChanged, so the view needs its size before it can scroll properly. Edges are
 * in the view's coordinates, with y growing upwards.
 */
#include "UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "EMTouch.h"

NS_EM_BEGIN
namespace gui {

namespace {
// How long a bounce takes back to the resting place, and the inertia's limits.
const float kBounceDuration = 0.2f;
const float kMaxInertiaSpeed = 1000.0f;
// At this slowdown a run starting at 1000 per second lasts 1 s and covers about 500.
const float kInertiaAcceleration = -1000.0f;
// A press this short is a tap, not a flick.
const float kMinSlideTime = 0.016f;

float lengthOf(const EMCoord& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

EMCoord normalised(const EMCoord& v)
{
    const float n = lengthOf(v);
    return n == 0.0f ? EMCoord(1.0f, 0.0f) : EMCoord(v.x / n, v.y / n);
}
} // namespace

ScrollView::~ScrollView()
{
    m_scrollViewEventListener = nullptr;
    m_scrollViewEventSelector = nullptr;
}

ScrollView* ScrollView::create()
{
    ScrollView* view = new ScrollView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ScrollView::init()
{
    if (!Layout::init()) {
        return false;
    }
    setTouchEnabled(true);
    setClippingEnabled(true);
    // The container exists only after initRenderer, which has to run within Layout::init. It takes
    // no touches itself, leaving the drag to the view.
    m_innerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    m_innerContainer = Layout::create();
    // The base addChild is named on purpose: this class's own addChild forwards into
    // m_innerContainer and would put the container inside itself.
    Layout::addChild(m_innerContainer, 1, 1);
}

void ScrollView::onEnter()
{
    Layout::onEnter();
    scheduleUpdate();
}

void ScrollView::update(float dt)
{
    // Inertia comes first: when it ends past an edge it sets m_bouncing, and the bounce takes its
    // first step in this same update.
    if (m_autoScroll) {
        autoScrollChildren(dt);
    }
    if (m_bouncing) {
        bounceChildren(dt);
    }
    if (m_bePressed) {
        m_slidTime += dt;
    }
}

void ScrollView::addScrollViewEventListener(EMObject* target, SEL_ScrollViewEvent selector)
{
    m_scrollViewEventListener = target;
    m_scrollViewEventSelector = selector;
}

void ScrollView::raiseEvent(ScrollViewEventType type)
{
    if (m_scrollViewEventListener && m_scrollViewEventSelector) {
        (m_scrollViewEventListener->*m_scrollViewEventSelector)(this, type);
    }
}

// ---- sizes ----

void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    const float W = m_size.width;
    const float H = m_size.height;
    m_topBoundary = H;
    m_rightBoundary = W;
    m_bottomBoundary = 0.0f;
    m_leftBoundary = 0.0f;
    // The limits used while bounce is enabled. At a height of 300 the container's top edge can be
    // dragged down to 200 and its bottom edge up to 100.
    m_bounceTopBoundary = H - H / 3.0f;
    m_bounceBottomBoundary = H / 3.0f;
    m_bounceLeftBoundary = W / 3.0f;
    m_bounceRightBoundary = W - W / 3.0f;
    const EMExtent inner = m_innerContainer->getSize();
    // Kept at least as large as the view; a smaller container would have no position in which it
    // covers both opposite edges.
    const EMExtent size(std::max(inner.width, W), std::max(inner.height, H));
    m_innerContainer->setSize(size);
    // With the anchor at the lower left corner this puts the container's top at the view's top,
    // for example at 300 - 500 = -200.
    m_innerContainer->setPosition(EMCoord(0.0f, H - size.height));
}

const EMExtent& ScrollView::getInnerContainerSize() const
{
    return m_innerContainer->getSize();
}

void ScrollView::setInnerContainerSize(const EMExtent& size)
{
    const float W = m_size.width;
    const float H = m_size.height;
    const EMExtent original = m_innerContainer->getSize();
    const EMExtent next(size.width < W ? W : size.width, size.height < H ? H : size.height);
    m_innerContainer->setSize(next);
    switch (m_direction) {
    // A container anchored at its bottom grows upwards, so growing from 400 to 500 is offset by
    // moving it down 100, which keeps its top in place.
    case ScrollViewDirectionVertical: scrollChildren(0.0f, original.height - next.height); break;
    case ScrollViewDirectionHorizontal:
        if (m_innerContainer->getRightInParent() <= W) {
            scrollChildren(original.width - next.width, 0.0f);
        }
        break;
    case ScrollViewDirectionBoth: {
        const float dy = original.height - next.height;
        const float dx = m_innerContainer->getRightInParent() <= W ? original.width - next.width : 0.0f;
        scrollChildren(dx, dy);
        break;
    }
    default: break;
    }
    // With bounce enabled scrollChildren accepts gaps up to the bounce limits, so gaps are closed
    // here at once. Each position is worked back from the edge through the anchor: a width of 500
    // with anchor 0.5 has its left edge at 0 when x is 250.
    const EMCoord& ap = m_innerContainer->getAnchorPoint();
    if (m_innerContainer->getLeftInParent() > 0.0f) {
        m_innerContainer->setPosition(EMCoord(ap.x * next.width, m_innerContainer->getPositionY()));
    }
    if (m_innerContainer->getRightInParent() < W) {
        m_innerContainer->setPosition(EMCoord(W - (1.0f - ap.x) * next.width, m_innerContainer->getPositionY()));
    }
    if (m_innerContainer->getPositionY() > 0.0f) {
        m_innerContainer->setPosition(EMCoord(m_innerContainer->getPositionX(), ap.y * next.height));
    }
    if (m_innerContainer->getTopInParent() < H) {
        m_innerContainer->setPosition(EMCoord(m_innerContainer->getPositionX(), H - (1.0f - ap.y) * next.height));
    }
}

void ScrollView::setDirection(ScrollViewDirection direction)
{
    m_direction = direction;
}

// ---- moving ----

void ScrollView::moveChildren(float dx, float dy)
{
    const EMCoord& p = m_innerContainer->getPosition();
    m_moveChildPoint = EMCoord(p.x + dx, p.y + dy);
    m_innerContainer->setPosition(m_moveChildPoint);
}

void ScrollView::stopAtLimit(const ScrollLimit& limit, float delta, float& real, bool& unclamped)
{
    const float moved = limit.edge + delta;
    // Reaching the limit exactly counts as hitting it. With above set, an edge at 90, a limit of
    // 100 and a delta of 20 give 110, so real becomes 10. On a miss real and unclamped stay as
    // they were, which lets several checks share them.
    if (limit.above ? moved >= limit.limit : moved <= limit.limit) {
        real = limit.limit - limit.edge;
        raiseEvent(limit.event);
        unclamped = false;
    }
}

// Checks only the edge the motion heads for: forward for a positive delta, backward for a negative
// one; zero raises no edge event.
void ScrollView::stopAtLimitAhead(float delta, const ScrollLimit& forward, const ScrollLimit& backward,
                                  float& real, bool& unclamped)
{
    if (delta > 0.0f) {
        stopAtLimit(forward, delta, real, unclamped);
    } else if (delta < 0.0f) {
        stopAtLimit(backward, delta, real, unclamped);
    }
}

// Moves the container by the offset, cut at the limits, and returns false when a limit was hit,
// which ends an inertia run. The scrolling event goes out on every call, even when nothing moves.
bool ScrollView::scrollChildren(float dx, float dy)
{
    raiseEvent(ScrollViewEventScrolling);
    if (m_direction == ScrollViewDirectionNone) {
        return true;
    }
    const float topEdge = m_bounceEnabled ? m_bounceTopBoundary : m_topBoundary;
    const float bottomEdge = m_bounceEnabled ? m_bounceBottomBoundary : m_bottomBoundary;
    const float leftEdge = m_bounceEnabled ? m_bounceLeftBoundary : m_leftBoundary;
    const float rightEdge = m_bounceEnabled ? m_bounceRightBoundary : m_rightBoundary;
    const float ib = m_innerContainer->getBottomInParent();
    const float it = m_innerContainer->getTopInParent();
    const float il = m_innerContainer->getLeftInParent();
    const float ir = m_innerContainer->getRightInParent();

    // Each check compares the offset as given; of two clamps on one axis the later wins.
    float realDx = dx;
    float realDy = dy;
    bool unclamped = true;
    // The flags limit how far the container may be pulled inwards: the bottom edge must not rise
    // above its limit, nor the top edge sink below its own. bounceScrollChildren uses the opposite
    // flags, because it approaches the edges from the other side.
    const ScrollLimit bottom{ ib, bottomEdge, true, ScrollViewEventScrollToBottom };
    const ScrollLimit top{ it, topEdge, false, ScrollViewEventScrollToTop };
    const ScrollLimit right{ ir, rightEdge, false, ScrollViewEventScrollToRight };
    const ScrollLimit left{ il, leftEdge, true, ScrollViewEventScrollToLeft };

    switch (m_direction) {
    case ScrollViewDirectionVertical:
        realDx = 0.0f;
        stopAtLimit(bottom, dy, realDy, unclamped);
        stopAtLimit(top, dy, realDy, unclamped);
        break;
    case ScrollViewDirectionHorizontal:
        realDy = 0.0f;
        stopAtLimit(right, dx, realDx, unclamped);
        stopAtLimit(left, dx, realDx, unclamped);
        break;
    case ScrollViewDirectionBoth:
        stopAtLimitAhead(dx, left, right, realDx, unclamped);
        stopAtLimitAhead(dy, bottom, top, realDy, unclamped);
        break;
    default: break;
    }
    moveChildren(realDx, realDy);
    return unclamped;
}

// ---- inertia ----

void ScrollView::endSlide()
{
    // A container already pulled past a resting edge bounces back instead; inertia would work
    // against the bounce.
    if (checkNeedBounce()) {
        return;
    }
    // This also keeps m_slidTime above zero for the division below.
    if (!m_inertiaScrollEnabled || m_slidTime <= kMinSlideTime) {
        return;
    }
    float distance = 0.0f;
    EMCoord direction;
    switch (m_direction) {
    case ScrollViewDirectionBoth: {
        const EMCoord v = m_touchEndedPoint - m_touchBeganPoint;
        distance = lengthOf(v);
        direction = normalised(v);
        break;
    }
    case ScrollViewDirectionHorizontal:
        distance = m_touchEndedPoint.x - m_touchBeganPoint.x;
        direction = distance < 0.0f ? EMCoord(-1.0f, 0.0f) : EMCoord(1.0f, 0.0f);
        break;
    case ScrollViewDirectionVertical:
        distance = m_touchEndedPoint.y - m_touchBeganPoint.y;
        direction = distance < 0.0f ? EMCoord(0.0f, -1.0f) : EMCoord(0.0f, 1.0f);
        break;
    default: break;
    }
    // A drag of 120 in 0.2 s starts at 600 per second. On a single axis the sign has gone into the
    // direction, so the speed is not negative. With no direction the distance stays 0, and the
    // next autoScrollChildren ends the run.
    startAutoScrollChildren(direction, std::min(std::fabs(distance) / m_slidTime, kMaxInertiaSpeed));
    m_slidTime = 0.0f;
}

void ScrollView::startAutoScrollChildren(const EMCoord& direction, float initialSpeed)
{
    m_autoScrollAddUpTime = 0.0f;
    m_autoScrollDir = direction;
    m_isAutoScrollSpeedAttenuated = true;
    m_autoScrollOriginalSpeed = initialSpeed;
    m_autoScroll = true;
    m_autoScrollAcceleration = kInertiaAcceleration;
}

void ScrollView::stopAutoScrollChildren()
{
    m_autoScroll = false;
    m_autoScrollOriginalSpeed = 0.0f;
    m_autoScrollAddUpTime = 0.0f;
}

void ScrollView::autoScrollChildren(float dt)
{
    // The times before and after the frame give its mean speed: from 600 per second, with 0.1 s
    // gone and a frame of 0.02 s, it is 600 - 1000 * 0.11 = 490, an offset of 9.8.
    const float previous = m_autoScrollAddUpTime;
    m_autoScrollAddUpTime += dt;
    // The run ends in the frame whose end speed is no longer positive, and that frame moves
    // nothing. With bounce enabled the container may stand past an edge by then, hence the check.
    if (m_autoScrollOriginalSpeed + m_autoScrollAcceleration * m_autoScrollAddUpTime <= 0.0f) {
        stopAutoScrollChildren();
        checkNeedBounce();
        return;
    }
    // The distance of uniformly slowed motion over this frame.
    const float offset =
        (m_autoScrollOriginalSpeed + m_autoScrollAcceleration * (2.0f * previous + dt) * 0.5f) * dt;
    if (!scrollChildren(offset * m_autoScrollDir.x, offset * m_autoScrollDir.y)) {
        stopAutoScrollChildren();
        checkNeedBounce();
    }
}

// ---- bounce ----

void ScrollView::checkBounceBoundary()
{
    const float ib = m_innerContainer->getBottomInParent();
    const float it = m_innerContainer->getTopInParent();
    const float il = m_innerContainer->getLeftInParent();
    const float ir = m_innerContainer->getRightInParent();
    m_bottomBounceNeeded = ib > m_bottomBoundary;
    if (m_bottomBounceNeeded) {
        raiseEvent(ScrollViewEventScrollToBottom);
    }
    m_topBounceNeeded = it < m_topBoundary;
    if (m_topBounceNeeded) {
        raiseEvent(ScrollViewEventScrollToTop);
    }
    m_rightBounceNeeded = ir < m_rightBoundary;
    if (m_rightBounceNeeded) {
        raiseEvent(ScrollViewEventScrollToRight);
    }
    m_leftBounceNeeded = il > m_leftBoundary;
    if (m_leftBounceNeeded) {
        raiseEvent(ScrollViewEventScrollToLeft);
    }
}

// Starts a bounce and returns true if an edge of the container stands inside the view. With bounce
// disabled there is nothing to do, as scrollChildren then stops at the view's edges itself.
bool ScrollView::checkNeedBounce()
{
    if (!m_bounceEnabled) {
        return false;
    }
    checkBounceBoundary();
    if (!m_topBounceNeeded && !m_bottomBounceNeeded && !m_leftBounceNeeded && !m_rightBounceNeeded) {
        return false;
    }
    const float W = m_size.width;
    const float H = m_size.height;
    const float ib = m_innerContainer->getBottomInParent();
    const float it = m_innerContainer->getTopInParent();
    const float il = m_innerContainer->getLeftInParent();
    const float ir = m_innerContainer->getRightInParent();
    EMCoord v;
    // Corners are tried first so that both axes are corrected together. In a view 300 high, a left
    // edge at 30 and a top edge at 260 give v = (-30, 40).
    if (m_topBounceNeeded && m_leftBounceNeeded) {
        v = EMCoord(0.0f - il, H - it);
    } else if (m_topBounceNeeded && m_rightBounceNeeded) {
        v = EMCoord(W - ir, H - it);
    } else if (m_bottomBounceNeeded && m_leftBounceNeeded) {
        v = EMCoord(0.0f - il, 0.0f - ib);
    } else if (m_bottomBounceNeeded && m_rightBounceNeeded) {
        v = EMCoord(W - ir, 0.0f - ib);
    } else if (m_topBounceNeeded) {
        v = EMCoord(0.0f, H - it);
    } else if (m_bottomBounceNeeded) {
        v = EMCoord(0.0f, 0.0f - ib);
    } else if (m_leftBounceNeeded) {
        v = EMCoord(0.0f - il, 0.0f);
    } else {
        v = EMCoord(W - ir, 0.0f);
    }
    // The speed follows from the distance, so that a bounce takes 0.2 s however far it goes: a
    // length of 50 gives 250 per second along (-0.6, 0.8).
    m_bounceOriginalSpeed = lengthOf(v) / kBounceDuration;
    m_bounceDir = normalised(v);
    m_bouncing = true;
    return true;
}

void ScrollView::stopBounceChildren()
{
    m_bouncing = false;
    m_bounceOriginalSpeed = 0.0f;
    m_leftBounceNeeded = m_topBounceNeeded = m_rightBounceNeeded = m_bottomBounceNeeded = false;
}

void ScrollView::bounceChildren(float dt)
{
    if (m_bounceOriginalSpeed <= 0.0f) {
        stopBounceChildren();
        return;
    }
    const float step = dt * m_bounceOriginalSpeed;
    if (!bounceScrollChildren(m_bounceDir.x * step, m_bounceDir.y * step)) {
        stopBounceChildren();
    }
}

bool ScrollView::bounceScrollChildren(float dx, float dy)
{
    const float ib = m_innerContainer->getBottomInParent();
    const float it = m_innerContainer->getTopInParent();
    const float il = m_innerContainer->getLeftInParent();
    const float ir = m_innerContainer->getRightInParent();
    if (dx == 0.0f && dy == 0.0f) {
        return false;
    }
    float realDx = dx;
    float realDy = dy;
    bool unclamped = true;
    const ScrollLimit right{ ir, m_rightBoundary, true, ScrollViewEventBounceRight };
    const ScrollLimit left{ il, m_leftBoundary, false, ScrollViewEventBounceLeft };
    const ScrollLimit top{ it, m_topBoundary, true, ScrollViewEventBounceTop };
    const ScrollLimit bottom{ ib, m_bottomBoundary, false, ScrollViewEventBounceBottom };
    // The step that would pass the view's edge is cut to land on it, and the false returned for it
    // makes bounceChildren stop.
    stopAtLimitAhead(dx, right, left, realDx, unclamped);
    stopAtLimitAhead(dy, top, bottom, realDy, unclamped);
    moveChildren(realDx, realDy);
    return unclamped;
}

// ---- the drag ----

void ScrollView::handlePress(const EMCoord& point)
{
    const EMCoord p = convertToNodeSpace(point);
    m_touchMovingPoint = m_touchBeganPoint = p;
    // A press catches a moving container; otherwise update would go on moving it under the finger.
    stopAutoScrollChildren();
    stopBounceChildren();
    m_slidTime = 0.0f;
    m_bePressed = true;
}

void ScrollView::handleMove(const EMCoord& point)
{
    m_touchMovedPoint = convertToNodeSpace(point);
    const EMCoord delta = m_touchMovedPoint - m_touchMovingPoint;
    m_touchMovingPoint = m_touchMovedPoint;
    switch (m_direction) {
    case ScrollViewDirectionVertical: scrollChildren(0.0f, delta.y); break;
    case ScrollViewDirectionHorizontal: scrollChildren(delta.x, 0.0f); break;
    case ScrollViewDirectionBoth: scrollChildren(delta.x, delta.y); break;
    default: break;
    }
}

void ScrollView::handleRelease(const EMCoord& point)
{
    m_touchEndedPoint = convertToNodeSpace(point);
    endSlide();
    m_bePressed = false;
}

void ScrollView::interceptTouch(int state, Widget* sender, const EMCoord& point)
{
    switch (state) {
    case TouchEventBegan: handlePress(point); break;
    case TouchEventMoved:
        // Small movements stay with the descendant. Past the offset it loses its focus and the
        // container follows, and the first such move includes the distance held back so far.
        if (lengthOf(sender->getTouchStartPos() - point) > m_childFocusCancelOffset) {
            sender->setFocused(false);
            handleMove(point);
        }
        break;
    case TouchEventEnded:
    // A cancel ends the press like a release; otherwise m_slidTime would go on counting and a
    // pulled container would not bounce back.
    case TouchEventCanceled: handleRelease(point); break;
    default: break;
    }
}

bool ScrollView::onTouchBegan(EMTouch* touch)
{
    const bool pass = Layout::onTouchBegan(touch);
    if (m_hit) {
        handlePress(m_touchStartPos);
    }
    return pass;
}

void ScrollView::onTouchMoved(EMTouch* touch)
{
    Layout::onTouchMoved(touch);
    handleMove(m_touchMovePos);
}

void ScrollView::onTouchEnded(EMTouch* touch)
{
    Layout::onTouchEnded(touch);
    handleRelease(m_touchEndPos);
}

void ScrollView::onTouchCancelled(EMTouch* touch)
{
    Layout::onTouchCancelled(touch);
    handleRelease(touch->getLocation());
}

void ScrollView::onChildTouch(int state, Widget* sender, const EMCoord& point)
{
    interceptTouch(state, sender, point);
}

// ---- children live in the inner container ----

void ScrollView::addChild(EMNode* child)
{
    // This and the child methods below reach only the inner container. Removing all children
    // therefore leaves the container itself in place, and a node meant to stay fixed to the view
    // has to go through Layout::addChild.
    m_innerContainer->addChild(child);
}

void ScrollView::addChild(EMNode* child, int zOrder)
{
    m_innerContainer->addChild(child, zOrder);
}

void ScrollView::addChild(EMNode* child, int zOrder, int tag)
{
    m_innerContainer->addChild(child, zOrder, tag);
}

void ScrollView::removeChild(EMNode* child, bool cleanup)
{
    m_innerContainer->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren()
{
    m_innerContainer->removeAllChildren();
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    m_innerContainer->removeAllChildrenWithCleanup(cleanup);
}

EMArray* ScrollView::getChildren()
{
    return m_innerContainer->getChildren();
}

uint32_t ScrollView::getChildrenCount() const
{
    return m_innerContainer->getChildrenCount();
}

EMNode* ScrollView::getChildByTag(int tag)
{
    return m_innerContainer->getChildByTag(tag);
}

Widget* ScrollView::getChildByName(const char* name)
{
    return m_innerContainer->getChildByName(name);
}

void ScrollView::setLayoutType(LayoutType type)
{
    m_innerContainer->setLayoutType(type);
}

LayoutType ScrollView::getLayoutType() const
{
    return m_innerContainer->getLayoutType();
}

void ScrollView::doLayout()
{
    m_doLayoutDirty = false;
}

std::string ScrollView::getDescription() const
{
    return "ScrollView";
}

// ---- cloning ----

Widget* ScrollView::createCloneInstance()
{
    return ScrollView::create();
}

void ScrollView::cloneChildrenFrom(Widget* model)
{
    Layout::cloneChildrenFrom(model);
}

void ScrollView::copyOwnProperties(Widget* widget)
{
    ScrollView* model = dynamic_cast<ScrollView*>(widget);
    if (!model) {
        return;
    }
    // The base properties come before the inner size, because setInnerContainerSize raises that to
    // at least the view's own size.
    Layout::copyOwnProperties(widget);
    setInnerContainerSize(model->getInnerContainerSize());
    setDirection(model->m_direction);
    setBounceEnabled(model->m_bounceEnabled);
    setInertiaScrollEnabled(model->m_inertiaScrollEnabled);
}

} // namespace gui
NS_EM_END
