// The straight-line walk of a node towards a target point at a constant speed, advanced frame by
// frame and reported to a MoveStatusDelegate. There is no path finding: a walk is one segment.
// Main thread only.
#pragma once

#include <cstdint>

#include "EMGeometry.h"
#include "EMObject.h"

namespace ember {
class EMNode;
}

class MoveStatusDelegate
{
public:
    virtual ~MoveStatusDelegate() = default;
    virtual void OnMoveBegin(ember::EMNode* node) {}
    virtual void OnMoving(ember::EMNode* node) {}
    virtual void OnMoveRedirect(ember::EMNode* node, const ember::EMCoord* target) {}
    virtual void OnMoveArrived(ember::EMNode* node, const ember::EMCoord* point) {}
    virtual void OnMoveStopped(ember::EMNode* node) {}
};

class Movement : public ember::EMObject
{
public:
    void SetDelegate(MoveStatusDelegate* delegate) { m_delegate = delegate; }
    // Starts a walk, or redirects the one under way from the node's current position. The target
    // (0, 0) means "at rest" and is ignored.
    void MoveTo(ember::EMNode* node, const ember::EMCoord& target, uint32_t speed);
    void Stop();
    void Update(float dt);

    ember::EMNode* GetNode() const { return m_node; }
    const ember::EMCoord& GetTarget() const { return m_target; }
    float GetDuration() const { return m_duration; }
    float GetElapsed() const { return m_elapsed; }
    uint32_t GetSpeed() const { return m_speed; }
    // Asks memory for the field every Update reads first.
    void Prefetch() const { __builtin_prefetch(&m_duration); }

private:
    void Reset();

    MoveStatusDelegate* m_delegate = nullptr;
    ember::EMNode* m_node = nullptr; // not retained
    ember::EMCoord m_target;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
    ember::EMCoord m_velocity;
    uint32_t m_speed = 0;
};
