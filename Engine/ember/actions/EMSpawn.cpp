/*
 * Runs two finite actions side by side by forwarding start, stop and update to both. initWithPair
 * gives the pair a common length first, so the same t can be handed to both parts without
 * rescaling. The variadic and array forms fold longer lists through createPair, and copy and
 * reverse build a new pair from copies or reverses of the parts.
 */
#include "EMSpawn.h"

#include <cstdarg>

#include "EMActionInstant.h"
#include "EMActionFold.h"
#include "EMArray.h"
#include "EMSequence.h"

NS_EM_BEGIN

EMSpawn* EMSpawn::createPair(EMFiniteTimeAction* one, EMFiniteTimeAction* two)
{
    EMSpawn* spawn = new EMSpawn();
    spawn->initWithPair(one, two);
    spawn->autorelease();
    return spawn;
}

EMFiniteTimeAction* EMSpawn::create(EMFiniteTimeAction* first, ...)
{
    va_list args;
    va_start(args, first);
    EMFiniteTimeAction* result = emFoldActions(first, args, &EMSpawn::createPair);
    va_end(args);
    return result;
}

EMFiniteTimeAction* EMSpawn::createFromArray(EMArray* actions)
{
    return emFoldActionArray(actions, &EMSpawn::createPair);
}

bool EMSpawn::initWithPair(EMFiniteTimeAction* one, EMFiniteTimeAction* two)
{
    float d1 = one->getDuration();
    float d2 = two->getDuration();
    initWithDuration(d1 < d2 ? d2 : d1);
    // Lengths 3 and 1 make the second part a sequence of itself and a delay of 2; equal lengths
    // need no wrapping.
    if (d1 > d2) {
        two = EMSequence::createPair(two, EMDelayTime::create(d1 - d2));
    } else if (d1 < d2) {
        one = EMSequence::createPair(one, EMDelayTime::create(d2 - d1));
    }
    // Retained before the old parts are released, so passing in a part already held does not
    // destroy it.
    one->retain();
    two->retain();
    EM_SAFE_RELEASE(m_one);
    EM_SAFE_RELEASE(m_two);
    m_one = one;
    m_two = two;
    // Tested after the padding: an instant wrapped in a sequence is no longer an EMActionInstant
    // and must get every update.
    m_oneInstant = dynamic_cast<EMActionInstant*>(one) != nullptr;
    m_twoInstant = dynamic_cast<EMActionInstant*>(two) != nullptr;
    return true;
}

EMSpawn::~EMSpawn()
{
    EM_SAFE_RELEASE(m_one);
    EM_SAFE_RELEASE(m_two);
}

EMObject* EMSpawn::copyWithZone(EMCopyContext* context)
{
    EMCopyContext local;
    EMSpawn* copy = emCopyInto<EMSpawn>(context, local);
    EMActionInterval::copyWithZone(context);
    EMFiniteTimeAction* one = static_cast<EMFiniteTimeAction*>(m_one->copy());
    EMFiniteTimeAction* two = static_cast<EMFiniteTimeAction*>(m_two->copy());
    one->autorelease();
    two->autorelease();
    copy->initWithPair(one, two);
    return copy;
}

void EMSpawn::startWithTarget(EMNode* target)
{
    EMActionInterval::startWithTarget(target);
    m_instantsRun = false;
    m_one->startWithTarget(target);
    m_two->startWithTarget(target);
}

void EMSpawn::stop()
{
    m_one->stop();
    m_two->stop();
    EMActionInterval::stop();
}

void EMSpawn::update(float t)
{
    if (m_one && !(m_oneInstant && m_instantsRun)) {
        m_one->update(t);
    }
    if (m_two && !(m_twoInstant && m_instantsRun)) {
        m_two->update(t);
    }
    // Set after both parts, so two instants both get the first update.
    m_instantsRun = true;
}

unsigned EMSpawn::settle(EMNodePlace& place, bool started) const
{
    unsigned parts = m_one->settle(place, started);
    // Both parts write to the same place, the second after the first, so the second's value stands
    // where they overlap.
    return parts | m_two->settle(place, started);
}

EMActionInterval* EMSpawn::reverse()
{
    EMFiniteTimeAction* one = m_one->reverse();
    EMFiniteTimeAction* two = m_two->reverse();
    if (!one || !two) {
        return nullptr;
    }
    return createPair(one, two);
}

NS_EM_END
