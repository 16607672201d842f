// The base of every action (EMAction), of the actions with a known length (EMFiniteTimeAction) and
// the follow action (EMFollow). Actions are stepped once per frame by the action manager.
// Main thread only.
#pragma once

#include "EMGeometry.h"
#include "EMObject.h"

NS_EM_BEGIN

class EMNode;

enum {
    // The tag of an action that has none.
    kEMActionTagInvalid = -1,
};

// Where a node stands, as far as actions move it: position, scale and rotation.
struct EMNodePlace
{
    EMCoord position;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotationX = 0.0f;
    float rotationY = 0.0f;

    static EMNodePlace of(EMNode* node);
    void applyTo(EMNode* node) const;
};

// The parts of a place an action changes.
enum {
    kEMPlacePosition = 1,
    kEMPlaceScale = 2,
    kEMPlaceRotation = 4,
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
    // Moves PLACE to where the action leaves its target when it ends, without running it: from
    // where it has put the target so far when STARTED (PLACE then holds where the target stands),
    // else as if it started from PLACE. One that never ends puts back the place its target had when
    // it began. Gives the kEMPlace parts it changes; none here.
    virtual unsigned settle(EMNodePlace& place, bool started) const { return 0; }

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

// Keeps a followed node at the centre of the window by moving the target (the node that holds
// it), within an optional boundary. Ends by itself when the followed node leaves the running scene.
class EMFollow : public EMAction
{
public:
    EMFollow() {}
    ~EMFollow() override;

    // The zero rectangle means no boundary.
    static EMFollow* create(EMNode* followedNode, const EMBounds& rect = EMBoundsZero);
    bool initWithTarget(EMNode* followedNode, const EMBounds& rect = EMBoundsZero);

    // The copy carries only the tag: no followed node, no boundary.
    EMObject* copyWithZone(EMCopyContext* context) override;
    bool isDone() override;
    void stop() override;
    // dt is not used: the target follows the followed node's current position.
    void step(float dt) override;

    bool isBoundarySet() const { return m_boundarySet; }
    void setBoudarySet(bool value) { m_boundarySet = value; }

protected:
    // Retained.
    EMNode* m_followedNode = nullptr;
    bool m_boundarySet = false;
    bool m_boundaryFullyCovered = false;
    EMCoord m_halfScreenSize;
    EMCoord m_fullScreenSize;
    float m_leftBoundary = 0.0f;
    float m_rightBoundary = 0.0f;
    float m_topBoundary = 0.0f;
    float m_bottomBoundary = 0.0f;
};

NS_EM_END
