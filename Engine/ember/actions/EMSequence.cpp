/*
 * Runs two actions one after the other as a single action; longer lists go to the folding helpers
 * with createPair as the joining step. Progress is divided at m_split, the first action's share of
 * the total time, and each side is stretched to its own 0 to 1. m_last remembers which action ran
 * last, so that update can start, finish and stop each one in order, whatever the frame lengths.
 * settle passes one place through both in the same order.
 */
#include "EMSequence.h"

#include <cstdarg>

#include "EMActionFold.h"
#include "EMArray.h"

NS_EM_BEGIN

EMSequence* EMSequence::createPair(EMFiniteTimeAction* first, EMFiniteTimeAction* second)
{
    EMSequence* sequence = new EMSequence();
    sequence->initWithTwoActions(first, second);
    sequence->autorelease();
    return sequence;
}

EMFiniteTimeAction* EMSequence::create(EMFiniteTimeAction* first, ...)
{
    va_list args;
    va_start(args, first);
    EMFiniteTimeAction* result = emFoldActions(first, args, &EMSequence::createPair);
    va_end(args);
    return result;
}

EMFiniteTimeAction* EMSequence::createFromArray(EMArray* actions)
{
    return emFoldActionArray(actions, &EMSequence::createPair);
}

bool EMSequence::initWithTwoActions(EMFiniteTimeAction* first, EMFiniteTimeAction* second)
{
    initWithDuration(first->getDuration() + second->getDuration());
    // Both are retained before the old pair is released, so an action that is in both pairs
    // survives.
    first->retain();
    second->retain();
    EM_SAFE_RELEASE(m_actions[0]);
    EM_SAFE_RELEASE(m_actions[1]);
    m_actions[0] = first;
    m_actions[1] = second;
    return true;
}

EMSequence::~EMSequence()
{
    EM_SAFE_RELEASE(m_actions[0]);
    EM_SAFE_RELEASE(m_actions[1]);
}

EMObject* EMSequence::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMSequence* copy = emCopyInto<EMSequence>(context, local);
    EMActionInterval::copyWithZone(context);
    // Each part is copied too, because a running action keeps state that two sequences could not
    // share.
    EMFiniteTimeAction* first = static_cast<EMFiniteTimeAction*>(m_actions[0]->copy());
    EMFiniteTimeAction* second = static_cast<EMFiniteTimeAction*>(m_actions[1]->copy());
    first->autorelease();
    second->autorelease();
    copy->initWithTwoActions(first, second);
    return copy;
}

void EMSequence::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    // Parts of 1 and 3 seconds give a split of 0.25.
    m_split = m_actions[0]->getDuration() / getDuration();
    // -1 means that neither part has run yet; stop and update both depend on it.
    m_last = -1;
}

void EMSequence::stop()
{
    if (m_last != -1) {
        m_actions[m_last]->stop();
    }
    EMActionInterval::stop();
}

void EMSequence::update(float t)
{
    int32_t found = 0;
    float localT = 0.0f;
    if (t < m_split) {
        found = 0;
        // With a split of 0.25, t = 0.1 becomes 0.4 in the first part.
        localT = m_split != 0.0f ? t / m_split : 1.0f;
        if (m_last == 1) {
            // Time went back into the first part (an overshooting ease).
            m_actions[1]->update(0.0f);
            m_actions[1]->stop();
        }
    } else {
        // The split point itself belongs to the second action.
        found = 1;
        // With a split of 0.25, t = 0.5 becomes 1/3 in the second part. A split of 1 means the
        // second part takes no time, so it goes straight to its end and the division by zero is
        // avoided.
        localT = m_split == 1.0f ? 1.0f : (t - m_split) / (1.0f - m_split);
        if (m_last == -1) {
            // A frame that jumped over the whole first part still runs it, start to end.
            m_actions[0]->startWithTarget(getTarget());
            m_actions[0]->update(1.0f);
            m_actions[0]->stop();
        } else if (m_last == 0) {
            // The last frame of the first part usually falls short of its end, so it is completed
            // before the second part starts and reads the target.
            m_actions[0]->update(1.0f);
            m_actions[0]->stop();
        }
    }
    // A finished instant or empty action is not run again.
    if (found == m_last && m_actions[found]->isDone()) {
        return;
    }
    if (found != m_last) {
        m_actions[found]->startWithTarget(getTarget());
    }
    m_actions[found]->update(localT);
    m_last = found;
}

unsigned EMSequence::settle(EMNodePlace& place, bool started) const
{
    // The part under way settles from where it has put the target, the one after it from there.
    if (started && m_last == 1) {
        EMNodePlace before = place;
        // The first part is over, so it settles on a separate place just to report which parts it
        // changes.
        return m_actions[1]->settle(place, true) | m_actions[0]->settle(before, false);
    }
    // A separate statement, because the second part must settle from the place the first one
    // leaves behind.
    unsigned parts = m_actions[0]->settle(place, started && m_last == 0);
    return parts | m_actions[1]->settle(place, false);
}

EMActionInterval* EMSequence::reverse()
{
    EMFiniteTimeAction* second = m_actions[1]->reverse();
    EMFiniteTimeAction* first = m_actions[0]->reverse();
    if (!second || !first) {
        return nullptr;
    }
    // The order is swapped as well, so the last movement is undone first.
    return createPair(second, first);
}

NS_EM_END
