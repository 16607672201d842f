/*
 * Builds a family of eases that differ in the curve function used by update and, for the Bezier
 * ease, in four stored control values. Creation and copying go through two shared templates, which
 * rely on EMActionEase::initWithAction to take over the inner action. At run time, update hands
 * its time straight to the inner action's update. A reverse first asks the inner action for its
 * own reverse and wraps that in a new ease of the same class, or gives null when there is none.
 * Objects from create and reverse are autoreleased, while those from copyWithZone are owned by the
 * caller.
 */
#include "EMActionEaseEx.h"

#include "EMEaseCurves.h"

NS_EM_BEGIN
namespace extension {

namespace {
// A new ease of the same class around a copy of the inner action; neither the tag nor the Bezier
// control values are carried.
template <typename T>
T* copyEase(EMCopyContext* context, EMActionInterval* inner)
{
    // A more derived class may already have allocated the object and left it in the context; it is
    // then filled in place, and the cast needs it to be a T or a subclass of T. With a null
    // context or an empty one, a new T is made. The base copyWithZone is not called, so the
    // duration reaches the copy only through initWithAction below.
    T* copy = (context && context->m_pCopyObject) ? static_cast<T*>(context->m_pCopyObject) : new T();
    // The inner action must be copied, not shared: it keeps per-run state such as its target, so
    // two eases driving one inner action would disturb each other.
    EMActionInterval* innerCopy = static_cast<EMActionInterval*>(inner->copy());
    // Gives up the reference that copy() returned. The one taken by initWithAction keeps the inner
    // copy alive once the autorelease pool drains.
    innerCopy->autorelease();
    copy->initWithAction(innerCopy);
    // Not autoreleased, unlike the result of createEase: a copy belongs to whoever asked for it.
    return copy;
}

// Shared body of the create methods. T needs a default constructor and an initWithAction that
// takes a single action.
template <typename T>
T* createEase(EMActionInterval* action)
{
    T* ease = new T();
    // A null action is turned down here. The ease has not been handed to anyone yet, so it is
    // deleted directly instead of going through a release.
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    // The caller gets no reference of its own and must retain the ease, or pass it to something
    // that does, to keep it past the current pool.
    ease->autorelease();
    return ease;
}
} // namespace

EMEaseBezierAction* EMEaseBezierAction::create(EMActionInterval* action)
{
    return createEase<EMEaseBezierAction>(action);
}

EMObject* EMEaseBezierAction::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseBezierAction>(context, m_pInner);
}

void EMEaseBezierAction::update(float t)
{
    // The control values are read on each call, so a change made while the action runs shows at
    // the next update.
    m_pInner->update(emEaseBezier(t, m_p0, m_p1, m_p2, m_p3));
}

EMActionInterval* EMEaseBezierAction::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    // Checked before create, because setControlValues below would otherwise be called on a null
    // ease.
    if (!inner) {
        return nullptr;
    }
    EMEaseBezierAction* ease = EMEaseBezierAction::create(inner);
    // Values 0, 0.2, 0.8, 1 become 1, 0.8, 0.2, 0 on the new ease. This ease keeps its own, and
    // reversing the result restores the first order.
    ease->setControlValues(m_p3, m_p2, m_p1, m_p0);
    return ease;
}

void EMEaseBezierAction::setControlValues(float p0, float p1, float p2, float p3)
{
    m_p0 = p0;
    m_p1 = p1;
    m_p2 = p2;
    m_p3 = p3;
}

EMEaseQuadraticActionIn* EMEaseQuadraticActionIn::create(EMActionInterval* action)
{
    return createEase<EMEaseQuadraticActionIn>(action);
}

// A plain copy is complete here, since this class adds no field to EMActionEase.
EMObject* EMEaseQuadraticActionIn::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseQuadraticActionIn>(context, m_pInner);
}

void EMEaseQuadraticActionIn::update(float t)
{
    // Calls update and not step on the inner action: step would add a delta to the inner clock,
    // whereas the time here has already been worked out by the ease.
    m_pInner->update(emEaseQuadraticIn(t));
}

EMActionInterval* EMEaseQuadraticActionIn::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    // The null test avoids allocating an ease that createEase would only delete again.
    return inner ? EMEaseQuadraticActionIn::create(inner) : nullptr;
}

EMEaseQuadraticActionOut* EMEaseQuadraticActionOut::create(EMActionInterval* action)
{
    return createEase<EMEaseQuadraticActionOut>(action);
}

EMObject* EMEaseQuadraticActionOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseQuadraticActionOut>(context, m_pInner);
}

void EMEaseQuadraticActionOut::update(float t)
{
    m_pInner->update(emEaseQuadraticOut(t));
}

EMActionInterval* EMEaseQuadraticActionOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    // The inner reverse is autoreleased by the usual convention, and the new ease retains it, so
    // nothing needs releasing here.
    return inner ? EMEaseQuadraticActionOut::create(inner) : nullptr;
}

EMEaseQuadraticActionInOut* EMEaseQuadraticActionInOut::create(EMActionInterval* action)
{
    return createEase<EMEaseQuadraticActionInOut>(action);
}

EMObject* EMEaseQuadraticActionInOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseQuadraticActionInOut>(context, m_pInner);
}

void EMEaseQuadraticActionInOut::update(float t)
{
    m_pInner->update(emEaseQuadraticInOut(t));
}

// Reversing twice gives this class again around the inner action's double reverse, provided the
// inner action can be reversed both times.
EMActionInterval* EMEaseQuadraticActionInOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseQuadraticActionInOut::create(inner) : nullptr;
}

EMEaseQuarticActionIn* EMEaseQuarticActionIn::create(EMActionInterval* action)
{
    return createEase<EMEaseQuarticActionIn>(action);
}

EMObject* EMEaseQuarticActionIn::copyWithZone(EMCopyContext* context)
{
    // m_pInner is read without a null test: create never hands out an ease that has no inner
    // action.
    return copyEase<EMEaseQuarticActionIn>(context, m_pInner);
}

void EMEaseQuarticActionIn::update(float t)
{
    m_pInner->update(emEaseQuarticIn(t));
}

EMActionInterval* EMEaseQuarticActionIn::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseQuarticActionIn::create(inner) : nullptr;
}

EMEaseQuarticActionInOut* EMEaseQuarticActionInOut::create(EMActionInterval* action)
{
    return createEase<EMEaseQuarticActionInOut>(action);
}

EMObject* EMEaseQuarticActionInOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseQuarticActionInOut>(context, m_pInner);
}

void EMEaseQuarticActionInOut::update(float t)
{
    m_pInner->update(emEaseQuarticInOut(t));
}

EMActionInterval* EMEaseQuarticActionInOut::reverse()
{
    // Only the inner action's motion is turned round; the new ease runs through emEaseQuarticInOut
    // again from its own time 0.
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseQuarticActionInOut::create(inner) : nullptr;
}

EMEaseQuinticActionIn* EMEaseQuinticActionIn::create(EMActionInterval* action)
{
    return createEase<EMEaseQuinticActionIn>(action);
}

EMObject* EMEaseQuinticActionIn::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseQuinticActionIn>(context, m_pInner);
}

void EMEaseQuinticActionIn::update(float t)
{
    m_pInner->update(emEaseQuinticIn(t));
}

EMActionInterval* EMEaseQuinticActionIn::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    // The new ease takes its duration from the reversed inner action, not from this ease.
    return inner ? EMEaseQuinticActionIn::create(inner) : nullptr;
}

EMEaseQuinticActionOut* EMEaseQuinticActionOut::create(EMActionInterval* action)
{
    return createEase<EMEaseQuinticActionOut>(action);
}

EMObject* EMEaseQuinticActionOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseQuinticActionOut>(context, m_pInner);
}

void EMEaseQuinticActionOut::update(float t)
{
    m_pInner->update(emEaseQuinticOut(t));
}

EMActionInterval* EMEaseQuinticActionOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseQuinticActionOut::create(inner) : nullptr;
}

EMEaseQuinticActionInOut* EMEaseQuinticActionInOut::create(EMActionInterval* action)
{
    return createEase<EMEaseQuinticActionInOut>(action);
}

EMObject* EMEaseQuinticActionInOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseQuinticActionInOut>(context, m_pInner);
}

void EMEaseQuinticActionInOut::update(float t)
{
    m_pInner->update(emEaseQuinticInOut(t));
}

EMActionInterval* EMEaseQuinticActionInOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseQuinticActionInOut::create(inner) : nullptr;
}

EMEaseCircleActionIn* EMEaseCircleActionIn::create(EMActionInterval* action)
{
    return createEase<EMEaseCircleActionIn>(action);
}

EMObject* EMEaseCircleActionIn::copyWithZone(EMCopyContext* context)
{
    // The copy holds its own inner action, so it can run on another target while this ease is
    // still running.
    return copyEase<EMEaseCircleActionIn>(context, m_pInner);
}

void EMEaseCircleActionIn::update(float t)
{
    m_pInner->update(emEaseCircleIn(t));
}

EMActionInterval* EMEaseCircleActionIn::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseCircleActionIn::create(inner) : nullptr;
}

EMEaseCircleActionOut* EMEaseCircleActionOut::create(EMActionInterval* action)
{
    return createEase<EMEaseCircleActionOut>(action);
}

EMObject* EMEaseCircleActionOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseCircleActionOut>(context, m_pInner);
}

void EMEaseCircleActionOut::update(float t)
{
    m_pInner->update(emEaseCircleOut(t));
}

EMActionInterval* EMEaseCircleActionOut::reverse()
{
    // The inner reverse is a new action, so this ease can go on running while the reversed one is
    // set up.
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseCircleActionOut::create(inner) : nullptr;
}

EMEaseCircleActionInOut* EMEaseCircleActionInOut::create(EMActionInterval* action)
{
    return createEase<EMEaseCircleActionInOut>(action);
}

EMObject* EMEaseCircleActionInOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseCircleActionInOut>(context, m_pInner);
}

void EMEaseCircleActionInOut::update(float t)
{
    m_pInner->update(t);
}

EMActionInterval* EMEaseCircleActionInOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseCircleActionInOut::create(inner) : nullptr;
}

EMEaseCubicActionIn* EMEaseCubicActionIn::create(EMActionInterval* action)
{
    return createEase<EMEaseCubicActionIn>(action);
}

EMObject* EMEaseCubicActionIn::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseCubicActionIn>(context, m_pInner);
}

void EMEaseCubicActionIn::update(float t)
{
    m_pInner->update(emEaseCubicIn(t));
}

EMActionInterval* EMEaseCubicActionIn::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseCubicActionIn::create(inner) : nullptr;
}

EMEaseCubicActionOut* EMEaseCubicActionOut::create(EMActionInterval* action)
{
    // Changes nothing in the wrapped action until the ease is started, apart from retaining it.
    return createEase<EMEaseCubicActionOut>(action);
}

EMObject* EMEaseCubicActionOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseCubicActionOut>(context, m_pInner);
}

void EMEaseCubicActionOut::update(float t)
{
    m_pInner->update(emEaseCubicOut(t));
}

EMActionInterval* EMEaseCubicActionOut::reverse()
{
    // When the inner action is itself an ease, this call goes on down the chain, and a single null
    // at the bottom makes the whole reverse null.
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseCubicActionOut::create(inner) : nullptr;
}

EMEaseCubicActionInOut* EMEaseCubicActionInOut::create(EMActionInterval* action)
{
    return createEase<EMEaseCubicActionInOut>(action);
}

EMObject* EMEaseCubicActionInOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseCubicActionInOut>(context, m_pInner);
}

void EMEaseCubicActionInOut::update(float t)
{
    m_pInner->update(t);
}

EMActionInterval* EMEaseCubicActionInOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseCubicActionInOut::create(inner) : nullptr;
}

} // namespace extension
NS_EM_END
