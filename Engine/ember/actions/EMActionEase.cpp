/*
 * Wraps an interval action and bends the time fraction it receives, so the same movement speeds
 * up, slows down, swings or bounces without the inner action knowing. The base class owns the
 * inner action and passes start, stop and settle on to it; a curve class replaces update, which
 * runs t through one curve function and hands the result to the inner update. Reversing a curve
 * reverses the inner action and swaps In for Out, while an InOut curve keeps its own kind. An ease
 * must be initialised with a non-null action before any other call, since the methods use the
 * inner action unchecked.
 */
#include "EMActionEase.h"

#include "EMEaseCurves.h"

NS_EM_BEGIN

namespace {
// The copy protocol for a curve class: a new ease around a copy of the inner action (the copy
// autoreleased, then retained by the ease); the curve classes carry no tag.
template <typename T>
T* copyEase(EMCopyContext* context, EMActionInterval* inner)
{
    T* copy = (context && context->m_pCopyObject) ? static_cast<T*>(context->m_pCopyObject) : new T();
    // The inner action is copied, not shared, because it holds its own target and running state;
    // two eases around one inner action would overwrite each other's.
    EMActionInterval* innerCopy = static_cast<EMActionInterval*>(inner->copy());
    innerCopy->autorelease();
    // This also takes the length from the inner copy, so the duration is set even though the
    // interval's own copyWithZone is not called.
    copy->initWithAction(innerCopy);
    return copy;
}

// Gives an autoreleased ease, or null when the action is null; the half-made object is deleted at
// once since nothing else refers to it yet.
template <typename T>
T* createEase(EMActionInterval* action)
{
    T* ease = new T();
    if (!ease->initWithAction(action)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}
} // namespace

EMActionEase* EMActionEase::create(EMActionInterval* action)
{
    return createEase<EMActionEase>(action);
}

bool EMActionEase::initWithAction(EMActionInterval* action)
{
    if (!action) {
        return false;
    }
    // The length is read once, here: changing the inner action's duration afterwards does not
    // change how long the ease runs.
    initWithDuration(action->getDuration());
    // Taking the new reference first matters when the same action is passed again, as the release
    // below could otherwise destroy it.
    action->retain();
    EM_SAFE_RELEASE(m_pInner);
    m_pInner = action;
    return true;
}

EMActionEase::~EMActionEase()
{
    EM_SAFE_RELEASE(m_pInner);
}

// Unlike the curve classes, this goes through the interval's copyWithZone with the same context,
// so the inherited part is copied into the object as well. The inner copy is installed last; its
// autorelease gives up the reference from copy(), leaving the one the ease retains.
EMObject* EMActionEase::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMActionEase* copy = emCopyInto<EMActionEase>(context, local);
    EMActionInterval::copyWithZone(context);
    EMActionInterval* innerCopy = static_cast<EMActionInterval*>(m_pInner->copy());
    innerCopy->autorelease();
    copy->initWithAction(innerCopy);
    return copy;
}

// The inner action is not stepped from here; it gets its target from this call and its progress
// from update alone. Both therefore have to be started on the same node before the first update.
void EMActionEase::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    m_pInner->startWithTarget(target);
}

// Stops in the opposite order to starting, so the inner action is finished while the ease still
// has its target.
void EMActionEase::stop()
{
    m_pInner->stop();
    EMActionInterval::stop();
}

unsigned EMActionEase::settle(EMNodePlace& place, bool started) const
{
    // Every curve ends where its inner action does.
    return m_pInner->settle(place, started);
}

// Passes the fraction on unchanged, so a plain ease plays exactly like its inner action.
void EMActionEase::update(float t)
{
    m_pInner->update(t);
}

// An inner action that cannot be reversed gives null, and the result is then null too; the reverse
// methods of the curves follow the same rule. The new ease retains the reversed inner action, and
// the tag is not carried over.
EMActionInterval* EMActionEase::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMActionEase::create(inner) : nullptr;
}

EMActionInterval* EMActionEase::getInnerAction()
{
    return m_pInner;
}

// The period is stored only once the base has accepted the action, so a null action leaves it as
// it was.
bool EMEaseElastic::initWithAction(EMActionInterval* action, float period)
{
    if (!EMActionEase::initWithAction(action)) {
        return false;
    }
    m_period = period;
    return true;
}

// The bounce classes below call their curve functions directly and do not come through here.
float EMEaseBounce::bounceTime(float t)
{
    return emEaseBounceTime(t);
}

EMEaseExponentialIn* EMEaseExponentialIn::create(EMActionInterval* action)
{
    return createEase<EMEaseExponentialIn>(action);
}

EMObject* EMEaseExponentialIn::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseExponentialIn>(context, m_pInner);
}

void EMEaseExponentialIn::update(float t)
{
    m_pInner->update(emEaseExponentialIn(t));
}

// Played backwards, the movement at time t must stand where the original stood at 1 - t. The
// reversed inner action therefore needs the fraction 1 - in(1 - t), which is the shape of an Out
// curve, so the class changes as well as the inner action.
EMActionInterval* EMEaseExponentialIn::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseExponentialOut::create(inner) : nullptr;
}

EMEaseExponentialOut* EMEaseExponentialOut::create(EMActionInterval* action)
{
    return createEase<EMEaseExponentialOut>(action);
}

EMObject* EMEaseExponentialOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseExponentialOut>(context, m_pInner);
}

void EMEaseExponentialOut::update(float t)
{
    m_pInner->update(emEaseExponentialOut(t));
}

// The same mirroring the other way: 1 - out(1 - t) has the shape of an In curve, so reversing
// twice comes back to the class it began with.
EMActionInterval* EMEaseExponentialOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseExponentialIn::create(inner) : nullptr;
}

EMEaseExponentialInOut* EMEaseExponentialInOut::create(EMActionInterval* action)
{
    return createEase<EMEaseExponentialInOut>(action);
}

EMObject* EMEaseExponentialInOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseExponentialInOut>(context, m_pInner);
}

void EMEaseExponentialInOut::update(float t)
{
    m_pInner->update(emEaseExponentialInOut(t));
}

// An InOut curve is symmetric about its middle, so 1 - f(1 - t) equals f(t) and the same class
// serves for both directions.
EMActionInterval* EMEaseExponentialInOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseExponentialInOut::create(inner) : nullptr;
}

EMEaseSineIn* EMEaseSineIn::create(EMActionInterval* action)
{
    return createEase<EMEaseSineIn>(action);
}

EMObject* EMEaseSineIn::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseSineIn>(context, m_pInner);
}

void EMEaseSineIn::update(float t)
{
    m_pInner->update(emEaseSineIn(t));
}

// With the standard sine curves, In at 0.25 gives about 0.076 and Out at 0.75 gives about 0.924.
// The two add up to 1, so the reversed movement passes the same point at the mirrored time.
EMActionInterval* EMEaseSineIn::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseSineOut::create(inner) : nullptr;
}

EMEaseSineOut* EMEaseSineOut::create(EMActionInterval* action)
{
    return createEase<EMEaseSineOut>(action);
}

EMObject* EMEaseSineOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseSineOut>(context, m_pInner);
}

void EMEaseSineOut::update(float t)
{
    m_pInner->update(emEaseSineOut(t));
}

EMActionInterval* EMEaseSineOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseSineIn::create(inner) : nullptr;
}

EMEaseSineInOut* EMEaseSineInOut::create(EMActionInterval* action)
{
    return createEase<EMEaseSineInOut>(action);
}

EMObject* EMEaseSineInOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseSineInOut>(context, m_pInner);
}

void EMEaseSineInOut::update(float t)
{
    m_pInner->update(emEaseSineInOut(t));
}

EMActionInterval* EMEaseSineInOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseSineInOut::create(inner) : nullptr;
}

// Does not use createEase, because that helper calls the initialiser without a period. A null
// action gives null here too.
EMEaseElasticIn* EMEaseElasticIn::create(EMActionInterval* action, float period)
{
    EMEaseElasticIn* ease = new EMEaseElasticIn();
    if (!ease->initWithAction(action, period)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

// Uses a period of 0.3, as the one-argument create of the other two elastic classes does.
EMEaseElasticIn* EMEaseElasticIn::create(EMActionInterval* action)
{
    return create(action, 0.3f);
}

EMObject* EMEaseElasticIn::copyWithZone(EMCopyContext* context)
{
    EMEaseElasticIn* copy = copyEase<EMEaseElasticIn>(context, m_pInner);
    // copyEase knows nothing of the period, so it is set afterwards; without this line the copy
    // would swing with its default period.
    copy->m_period = m_period;
    return copy;
}

void EMEaseElasticIn::update(float t)
{
    m_pInner->update(emEaseElasticIn(t, m_period));
}

// The period goes along to the Out curve, so that the backwards movement swings at the same rate
// as the forward one.
EMActionInterval* EMEaseElasticIn::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseElasticOut::create(inner, m_period) : nullptr;
}

EMEaseElasticOut* EMEaseElasticOut::create(EMActionInterval* action, float period)
{
    EMEaseElasticOut* ease = new EMEaseElasticOut();
    if (!ease->initWithAction(action, period)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

EMEaseElasticOut* EMEaseElasticOut::create(EMActionInterval* action)
{
    return create(action, 0.3f);
}

EMObject* EMEaseElasticOut::copyWithZone(EMCopyContext* context)
{
    EMEaseElasticOut* copy = copyEase<EMEaseElasticOut>(context, m_pInner);
    copy->m_period = m_period;
    return copy;
}

// Standard elastic curves swing past their end value, so the inner update can be given fractions
// above 1 and has to extrapolate instead of assuming 0 to 1.
void EMEaseElasticOut::update(float t)
{
    m_pInner->update(emEaseElasticOut(t, m_period));
}

EMActionInterval* EMEaseElasticOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseElasticIn::create(inner, m_period) : nullptr;
}

EMEaseElasticInOut* EMEaseElasticInOut::create(EMActionInterval* action, float period)
{
    EMEaseElasticInOut* ease = new EMEaseElasticInOut();
    if (!ease->initWithAction(action, period)) {
        delete ease;
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

EMEaseElasticInOut* EMEaseElasticInOut::create(EMActionInterval* action)
{
    return create(action, 0.3f);
}

EMObject* EMEaseElasticInOut::copyWithZone(EMCopyContext* context)
{
    EMEaseElasticInOut* copy = copyEase<EMEaseElasticInOut>(context, m_pInner);
    // Copies the period as it stands now: a copy taken from a zero-period ease before its first
    // mid-course update gets 0, one taken after it gets 0.45.
    copy->m_period = m_period;
    return copy;
}

void EMEaseElasticInOut::update(float t)
{
    // The end points are left out, so update(0) on a zero period keeps it at 0, and a following
    // update(0.5) changes it to 0.45 before the curve is worked out.
    if (t != 0.0f && t != 1.0f && m_period == 0.0f) {
        // A zero period would divide by zero; the replacement is kept for later updates.
        m_period = 0.45f;
    }
    m_pInner->update(emEaseElasticInOut(t, m_period));
}

// Hands on the current period, including the 0.45 that update may have put in place of zero.
EMActionInterval* EMEaseElasticInOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseElasticInOut::create(inner, m_period) : nullptr;
}

EMEaseBounceIn* EMEaseBounceIn::create(EMActionInterval* action)
{
    return createEase<EMEaseBounceIn>(action);
}

EMObject* EMEaseBounceIn::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseBounceIn>(context, m_pInner);
}

void EMEaseBounceIn::update(float t)
{
    m_pInner->update(emEaseBounceIn(t));
}

// Bounces that came at the start of the movement come at its end when it is played backwards,
// hence the Out curve.
EMActionInterval* EMEaseBounceIn::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseBounceOut::create(inner) : nullptr;
}

EMEaseBounceOut* EMEaseBounceOut::create(EMActionInterval* action)
{
    return createEase<EMEaseBounceOut>(action);
}

EMObject* EMEaseBounceOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseBounceOut>(context, m_pInner);
}

void EMEaseBounceOut::update(float t)
{
    m_pInner->update(emEaseBounceOut(t));
}

EMActionInterval* EMEaseBounceOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseBounceIn::create(inner) : nullptr;
}

EMEaseBounceInOut* EMEaseBounceInOut::create(EMActionInterval* action)
{
    return createEase<EMEaseBounceInOut>(action);
}

EMObject* EMEaseBounceInOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseBounceInOut>(context, m_pInner);
}

void EMEaseBounceInOut::update(float t)
{
    m_pInner->update(emEaseBounceInOut(t));
}

// Bounces at both ends, so playing it backwards needs only the inner action turned round.
EMActionInterval* EMEaseBounceInOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseBounceInOut::create(inner) : nullptr;
}

EMEaseBackIn* EMEaseBackIn::create(EMActionInterval* action)
{
    return createEase<EMEaseBackIn>(action);
}

EMObject* EMEaseBackIn::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseBackIn>(context, m_pInner);
}

// The standard back curve first goes below 0, about -0.09 at t = 0.5, which moves the inner action
// a little behind its start before it sets off. An inner action that clamps its fraction would
// lose that effect.
void EMEaseBackIn::update(float t)
{
    m_pInner->update(emEaseBackIn(t));
}

EMActionInterval* EMEaseBackIn::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseBackOut::create(inner) : nullptr;
}

EMEaseBackOut* EMEaseBackOut::create(EMActionInterval* action)
{
    return createEase<EMEaseBackOut>(action);
}

EMObject* EMEaseBackOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseBackOut>(context, m_pInner);
}

void EMEaseBackOut::update(float t)
{
    m_pInner->update(emEaseBackOut(t));
}

// Overshooting the end becomes pulling back at the start once the movement is reversed, so the In
// curve takes over.
EMActionInterval* EMEaseBackOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseBackIn::create(inner) : nullptr;
}

EMEaseBackInOut* EMEaseBackInOut::create(EMActionInterval* action)
{
    return createEase<EMEaseBackInOut>(action);
}

// As with the other curves, the copy has a separate inner action and can run on another node at
// the same time as this one.
EMObject* EMEaseBackInOut::copyWithZone(EMCopyContext* context)
{
    return copyEase<EMEaseBackInOut>(context, m_pInner);
}

void EMEaseBackInOut::update(float t)
{
    m_pInner->update(emEaseBackInOut(t));
}

EMActionInterval* EMEaseBackInOut::reverse()
{
    EMActionInterval* inner = m_pInner->reverse();
    return inner ? EMEaseBackInOut::create(inner) : nullptr;
}

NS_EM_END
