/*
 * Captures and restores a node's transform, supplies the defaults that concrete actions build on,
 * and moves a target so that another node stays centred. The follow action works in two phases:
 * initWithTarget turns the window size and the optional rectangle into limits for the target's
 * position, then step derives a position from the followed node and clamps it to those limits. The
 * window size is read only at initialisation, so a later resize does not reach a follow already
 * made.
 */
#include "EMAction.h"

#include "EMDirector.h"
#include "EMNode.h"
#include "EMPointMath.h"

NS_EM_BEGIN

EMNodePlace EMNodePlace::of(EMNode* node)
{
    EMNodePlace place;
    place.position = node->getPosition();
    place.scaleX = node->getScaleX();
    place.scaleY = node->getScaleY();
    place.rotationX = node->getRotationX();
    place.rotationY = node->getRotationY();
    return place;
}

void EMNodePlace::applyTo(EMNode* node) const
{
    node->setPosition(position);
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
    node->setRotationX(rotationX);
    node->setRotationY(rotationY);
}

EMAction* EMAction::create()
{
    EMAction* action = new EMAction();
    action->autorelease();
    return action;
}

// A derived class passes a context holding the object it has already allocated, and only the tag
// is filled in here; without one a plain EMAction is allocated. The temporary context is freed
// before returning, while the copy is left to the caller.
EMObject* EMAction::copyWithZone(EMCopyContext* context)
{
    EMCopyContext* newContext = nullptr;
    EMAction* copy = nullptr;
    if (context && context->m_pCopyObject) {
        copy = static_cast<EMAction*>(context->m_pCopyObject);
    } else {
        copy = new EMAction();
        context = newContext = new EMCopyContext(copy);
    }
    copy->m_tag = m_tag;
    delete newContext;
    return copy;
}

// Done from the outset, so an action that lasts over several frames has to override this.
bool EMAction::isDone()
{
    return true;
}

void EMAction::startWithTarget(EMNode* target)
{
    m_startTarget = target;
    m_target = target;
}

void EMAction::stop()
{
    m_target = nullptr;
}

// ---- EMFollow ----

EMFollow::~EMFollow()
{
    EM_SAFE_RELEASE(m_followedNode);
}

EMFollow* EMFollow::create(EMNode* followedNode, const EMBounds& rect)
{
    EMFollow* follow = new EMFollow();
    if (follow->initWithTarget(followedNode, rect)) {
        follow->autorelease();
        return follow;
    }
    delete follow;
    return nullptr;
}

bool EMFollow::initWithTarget(EMNode* followedNode, const EMBounds& rect)
{
    // Retaining before releasing keeps the node alive when the one already held is passed again.
    EM_SAFE_RETAIN(followedNode);
    EM_SAFE_RELEASE(m_followedNode);
    m_followedNode = followedNode;
    m_boundarySet = !rect.equals(EMBoundsZero);
    m_boundaryFullyCovered = false;

    const EMExtent winSize = EMDirector::sharedDirector()->getWinSize();
    m_fullScreenSize = EMCoord(winSize.width, winSize.height);
    m_halfScreenSize = m_fullScreenSize * 0.5f;

    // The limits are target positions, so they run opposite to the rectangle. With a 480 x 320
    // window and a 1000 x 320 rectangle at the origin, x may go from -520 to 0 and y is fixed at
    // 0.
    if (m_boundarySet) {
        m_leftBoundary = -((rect.origin.x + rect.size.width) - m_fullScreenSize.x);
        m_rightBoundary = -rect.origin.x;
        m_topBoundary = -rect.origin.y;
        m_bottomBoundary = -((rect.origin.y + rect.size.height) - m_fullScreenSize.y);
        // A boundary narrower than the screen pins that axis to the middle of the two limits.
        if (m_rightBoundary < m_leftBoundary) {
            m_rightBoundary = m_leftBoundary = (m_leftBoundary + m_rightBoundary) / 2;
        }
        if (m_topBoundary < m_bottomBoundary) {
            m_topBoundary = m_bottomBoundary = (m_topBoundary + m_bottomBoundary) / 2;
        }
        // Neither axis has room to move, so step returns without touching the target.
        if (m_topBoundary == m_bottomBoundary && m_leftBoundary == m_rightBoundary) {
            m_boundaryFullyCovered = true;
        }
    }
    return true;
}

EMObject* EMFollow::copyWithZone(EMCopyContext* context)
{
    EMCopyContext* newContext = nullptr;
    EMFollow* copy = nullptr;
    if (context && context->m_pCopyObject) {
        copy = static_cast<EMFollow*>(context->m_pCopyObject);
    } else {
        copy = new EMFollow();
        context = newContext = new EMCopyContext(copy);
    }
    EMAction::copyWithZone(context);
    delete newContext;
    return copy;
}

// A missing followed node also counts as done, which ends a copy at once because it has none.
bool EMFollow::isDone()
{
    return !m_followedNode || !m_followedNode->isRunning();
}

void EMFollow::stop()
{
    m_target = nullptr;
    EMAction::stop();
}

void EMFollow::step(float dt)
{
    if (!m_target || !m_followedNode) {
        return;
    }
    if (m_boundarySet) {
        if (m_boundaryFullyCovered) {
            return;
        }
        // In a 480 wide window a node at x = 900 asks for 240 - 900 = -660, which a left limit of
        // -520 holds at -520.
        const EMCoord p = m_halfScreenSize - m_followedNode->getPosition();
        m_target->setPosition(EMCoord(clampf(p.x, m_leftBoundary, m_rightBoundary),
                                      clampf(p.y, m_bottomBoundary, m_topBoundary)));
    } else {
        m_target->setPosition(m_halfScreenSize - m_followedNode->getPosition());
    }
}

NS_EM_END
