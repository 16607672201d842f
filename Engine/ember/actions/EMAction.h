// The base of every action (EMAction), of the actions with a known length (EMFiniteTimeAction) and
// the follow action (EMFollow). Actions are stepped once per frame by the action manager.
// Main thread only.
#pragma once

#include "EMObject.h"

NS_EM_BEGIN

class EMNode;

enum {
    // The tag of an action that has none.
    kEMActionTagInvalid = -1,
};

class EMAction : public EMObject
{
public:
    EMAction() {}
    ~EMAction() override {}

    static EMAction* create();

    // The base part of a copy receives only the tag.
    EMObject* copyWithZone(EMCopyContext* context) override;

    // Applies the action at time fraction t (0 start, 1 end). Empty here.
    void update(float t) override {}
    virtual bool isDone();
    virtual void startWithTarget(EMNode* target);
    // Target cleared; the start target stays.
    virtual void stop();
    // Advances by dt seconds of frame time. Empty here.
    virtual void step(float dt) {}

    // The node the action was last started on; the manager files the action under it.
    EMNode* getStartTarget() const { return m_startTarget; }
    void setStartTarget(EMNode* startTarget) { m_startTarget = startTarget; }
    // The node the action changes now; null when stopped.
    EMNode* getTarget() const { return m_target; }
    void setTarget(EMNode* target) { m_target = target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    // Neither target is retained: the manager holds the node while the action runs.
    EMNode* m_startTarget = nullptr;
    EMNode* m_target = nullptr;
    int m_tag = kEMActionTagInvalid;
};

class EMFiniteTimeAction : public EMAction
{
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }

    // A new autoreleased action that plays this one backwards, or null.
    virtual EMFiniteTimeAction* reverse() { return nullptr; }

protected:
    float m_duration = 0.0f;
};

NS_EM_END
