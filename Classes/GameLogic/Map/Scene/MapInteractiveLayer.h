// The map scene's layer 3: characters, portals and the rank entrance stand on it, and it takes the
// player's touches on the map. It claims every touch that reaches it (at priority 0, after the
// armatures' -2) and hands each phase to its delegate, the map scene. Main thread only.
#pragma once

#include "MapLayers.h"
#include "ViewDrawQueue.h"

namespace ember {
class EMNode;
}

// The phases of a touch on the map: the location in GL coordinates and the layer it fell on (the
// receiver converts into the layer's space when it needs map coordinates).
class MapInteractiveDelegate
{
public:
    virtual ~MapInteractiveDelegate() = default;
    virtual void OnTouchBegan(const ember::EMCoord& point, ember::EMNode* layer) = 0;
    virtual void OnTouchMoved(const ember::EMCoord& point, ember::EMNode* layer) = 0;
    virtual void OnTouchEnded(const ember::EMCoord& point, ember::EMNode* layer) = 0;
    virtual void OnTouchCancelled(const ember::EMCoord& point, ember::EMNode* layer) = 0;
};

class MapInteractiveLayer : public ParallaxLayer
{
public:
    static constexpr int kTouchPriority = 0;

    static MapInteractiveLayer* create();

    // Not retained.
    void SetDelegate(MapInteractiveDelegate* delegate) { m_delegate = delegate; }
    MapInteractiveDelegate* GetDelegate() const { return m_delegate; }
    // Registers with the touch dispatcher (swallowing) on a change to on, removes on a change to off.
    void SetTouchEnabled(bool enabled);
    bool IsTouchOn() const { return m_touchEnabled; }

    // The visit of a node, except that the characters' views side by side give their parts to one
    // queue, which draws the parts of one picture together where no pixel changes by it.
    void visit() override;

    bool emTouchBegan(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchMoved(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchEnded(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchCancelled(ember::EMTouch* touch, ember::EMEvent* event) override;

private:
    void VisitChild(ember::EMNode* child);

    MapInteractiveDelegate* m_delegate = nullptr;
    bool m_touchEnabled = false;
    ViewDrawQueue m_drawQueue;
};
