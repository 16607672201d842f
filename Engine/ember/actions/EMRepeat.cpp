/*
 * Runs an inner action several times over or without end, in two different ways. EMRepeat maps its
 * own progress onto equal slices, one per repetition, and drives the inner action through update,
 * counting finished repetitions in m_total. EMRepeatForever has no progress of its own and steps
 * the inner action with real time, restarting it when it is done. Both retain the inner action,
 * and copying or reversing either one copies or reverses the inner action as well.
 */
#include "EMRepeat.h"

#include <cmath>

#include "EMActionInstant.h"

NS_EM_BEGIN

EMRepeat* EMRepeat::create(EMFiniteTimeAction* action, unsigned int count)
{
    EMRepeat* repeat = new EMRepeat();
    repeat->initWithAction(action, count);
    repeat->autorelease();
    return repeat;
}

bool EMRepeat::initWithAction(EMFiniteTimeAction* action, unsigned int count)
{
    // An inner action of 2 seconds repeated 3 times lasts 6 seconds.
    initWithDuration(action->getDuration() * static_cast<float>(count));
    // An instant inner action runs exactly count times too: all of them when the repeat's time
    // reaches its end.
    m_times = count;
    // Retained before the old one is released, so passing the action already held does not destroy
    // it.
    action->retain();
    EM_SAFE_RELEASE(m_innerAction);
    m_innerAction = action;
    m_actionInstant = dynamic_cast<EMActionInstant*>(action) != nullptr;
    m_total = 0;
    return true;
}

EMRepeat::~EMRepeat()
{
    EM_SAFE_RELEASE(m_innerAction);
}

EMObject* EMRepeat::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMRepeat* copy = emCopyInto<EMRepeat>(context, local);
    EMActionInterval::copyWithZone(context);
    EMFiniteTimeAction* inner = static_cast<EMFiniteTimeAction*>(m_innerAction->copy());
    // Balances the reference from copy(); initWithAction takes its own.
    inner->autorelease();
    copy->initWithAction(inner, m_times);
    return copy;
}

bool EMRepeat::isDone()
{
    // Judged by the count and not by elapsed time, so the repeat ends once the last repetition has
    // been counted.
    return m_total == m_times;
}

void EMRepeat::startWithTarget(EMNode* target)
{
    m_total = 0;
    // m_nextDt is the progress at which the current repetition ends: with 3 repetitions, 1/3 at
    // first, then 2/3, then 1.
    m_nextDt = m_innerAction->getDuration() / getDuration();
    EMActionInterval::startWithTarget(target);
    m_innerAction->startWithTarget(target);
}

void EMRepeat::stop()
{
    m_innerAction->stop();
    EMActionInterval::stop();
}

void EMRepeat::update(float t)
{
    float span = m_innerAction->getDuration() / getDuration();
    if (t < m_nextDt) {
        m_innerAction->update(fmodf(t * static_cast<float>(m_times), 1.0f));
        return;
    }
    // A long frame may cross several boundaries; each repetition passed is brought to its end,
    // stopped and started anew. The test is strict, so a t exactly on a boundary takes the inner
    // action to 1 further down and the repetition is counted by the next update.
    while (t > m_nextDt && m_total < m_times) {
        m_innerAction->update(1.0f);
        ++m_total;
        m_innerAction->stop();
        m_innerAction->startWithTarget(getTarget());
        m_nextDt += span;
    }
    // The last repetition counts as complete at the end.
    if (t >= 1.0f && m_total < m_times) {
        ++m_total;
    }
    // The loop has already run an instant action, so going on would run it once more, and its zero
    // span cannot be divided by.
    if (m_actionInstant) {
        return;
    }
    if (m_total == m_times) {
        m_innerAction->update(1.0f);
        m_innerAction->stop();
        return;
    }
    // A frame that crossed a boundary: the time since the current repetition began, in the inner
    // action's own time, as the frames inside the repetition give it.
    m_innerAction->update((t - (m_nextDt - span)) / span);
}

unsigned EMRepeat::settle(EMNodePlace& place, bool started) const
{
    unsigned parts = 0;
    uint32_t left = m_times;
    if (started) {
        parts = m_innerAction->settle(place, true);
        // With 5 repetitions and 2 counted, the third is under way and settled above, which leaves
        // 2. The comparison keeps the unsigned subtraction from wrapping once all are counted.
        left = m_total < m_times ? m_times - m_total - 1 : 0;
    }
    for (uint32_t i = 0; i < left; ++i) {
        parts |= m_innerAction->settle(place, false);
    }
    return parts;
}

EMActionInterval* EMRepeat::reverse()
{
    EMFiniteTimeAction* inner = m_innerAction->reverse();
    // An inner action without a reverse makes the whole repeat irreversible, and callers get null.
    if (!inner) {
        return nullptr;
    }
    return EMRepeat::create(inner, m_times);
}

EMRepeatForever* EMRepeatForever::create(EMActionInterval* action)
{
    EMRepeatForever* repeat = new EMRepeatForever();
    repeat->initWithAction(action);
    repeat->autorelease();
    return repeat;
}

bool EMRepeatForever::initWithAction(EMActionInterval* action)
{
    action->retain();
    EM_SAFE_RELEASE(m_innerAction);
    m_innerAction = action;
    return true;
}

EMRepeatForever::~EMRepeatForever()
{
    EM_SAFE_RELEASE(m_innerAction);
}

EMObject* EMRepeatForever::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMRepeatForever* copy = emCopyInto<EMRepeatForever>(context, local);
    EMActionInterval::copyWithZone(context);
    // Its own duration stays 0, as at creation.
    copy->setDuration(0.0f);
    EMActionInterval* inner = static_cast<EMActionInterval*>(m_innerAction->copy());
    copy->initWithAction(inner);
    // initWithAction has retained the copy, so the reference from copy() is given up here.
    inner->release();
    return copy;
}

void EMRepeatForever::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    if (target) {
        // Taken before the inner action starts, so settle can return to the place from before the
        // loop.
        m_base = EMNodePlace::of(target);
    }
    m_innerAction->startWithTarget(target);
}

void EMRepeatForever::step(float dt)
{
    m_innerAction->step(dt);
    if (m_innerAction->isDone()) {
        // A cycle of 1 second that reached 1.3 hands 0.3 to the next one, so the loop does not
        // drift with the frame rate. One call restarts the inner action at most once.
        float overshoot = m_innerAction->getElapsed() - m_innerAction->getDuration();
        m_innerAction->startWithTarget(getTarget());
        // The restart's first tick (update(0)), then the time past the end of the last cycle.
        m_innerAction->step(0.0f);
        m_innerAction->step(overshoot);
    }
}

unsigned EMRepeatForever::settle(EMNodePlace& place, bool started) const
{
    // No end: the parts the loop changes go back to where its target stood when it began.
    EMNodePlace scratch = place;
    // Settled on a scratch place just to learn which parts the inner action changes; before a
    // start, place itself stays as it was.
    const unsigned parts = m_innerAction->settle(scratch, false);
    if (started) {
        if (parts & kEMPlacePosition) {
            place.position = m_base.position;
        }
        if (parts & kEMPlaceScale) {
            place.scaleX = m_base.scaleX;
            place.scaleY = m_base.scaleY;
        }
        if (parts & kEMPlaceRotation) {
            place.rotationX = m_base.rotationX;
            place.rotationY = m_base.rotationY;
        }
    }
    return parts;
}

EMActionInterval* EMRepeatForever::reverse()
{
    EMActionInterval* inner = m_innerAction->reverse();
    if (!inner) {
        return nullptr;
    }
    return EMRepeatForever::create(inner);
}

NS_EM_END
