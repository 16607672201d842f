// Base of every action that runs over a duration: turns the frame deltas the action manager passes
// to step into a normalised time in [0, 1] for update. Also the empty filler action of one-element
// sequences and spawns, and the plain delay. Main thread only.
#pragma once

#include "EMAction.h"

NS_EM_BEGIN

// The copy protocol's first step for class T: the object a more derived class already allocated, or
// a new T; in the second case `context` is pointed at `local`, which then holds the new object, so
// the caller can pass it on to its base's copyWithZone.
template <typename T>
T* emCopyInto(EMCopyContext*& context, EMCopyContext& local)
{
    if (context && context->m_pCopyObject) {
        return static_cast<T*>(context->m_pCopyObject);
    }
    T* copy = new T();
    local.m_pCopyObject = copy;
    context = &local;
    return copy;
}

class EMActionInterval : public EMFiniteTimeAction
{
public:
    // Duration in seconds; exactly 0 becomes FLT_EPSILON so the time can always be normalised.
    bool initWithDuration(float duration);

    float getElapsed() const { return m_elapsed; }

    EMObject* copyWithZone(EMCopyContext* context) override;
    bool isDone() override;
    void startWithTarget(EMNode* target) override;
    // The first step after a start drops its delta and gives update(0), so even a zero-length
    // action shows its start on one frame and its end on the next.
    void step(float dt) override;
    // No reverse in the base.
    EMActionInterval* reverse() override;

protected:
    float m_elapsed = 0.0f;
    bool m_firstTick = true;
};

// Takes no time and does nothing: fills the second place of one-element sequences and spawns.
class ExtraAction : public EMFiniteTimeAction
{
public:
    static ExtraAction* create();

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override {}
    void step(float dt) override {}
    ExtraAction* reverse() override;
};

// Occupies its duration and changes nothing.
class EMDelayTime : public EMActionInterval
{
public:
    static EMDelayTime* create(float duration);

    EMObject* copyWithZone(EMCopyContext* context) override;
    void update(float t) override {}
    EMDelayTime* reverse() override;
};

NS_EM_END
