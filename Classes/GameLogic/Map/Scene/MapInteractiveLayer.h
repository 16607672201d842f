// The map scene's layer 3: characters, portals and the rank entrance stand on it, and it takes the
// player's touches on the map. It claims every touch that reaches it (at priority 0, after the
// armatures' -2) and hands each phase to its delegate, the map scene. Main thread only.
#pragma once

#include "MapLayers.h"
#include "ViewDrawQueue.h"

#include <cstdint>

namespace ember {
class EMArray;
class EMNode;
}
class CharacterView;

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
    // Each change of the children ends what the walk's look ahead knew of them.
    using ember::EMNode::addChild;
    using ember::EMNode::removeChild;
    void addChild(ember::EMNode* child, int zOrder, int tag) override;
    void removeChild(ember::EMNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool emTouchBegan(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchMoved(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchEnded(ember::EMTouch* touch, ember::EMEvent* event) override;
    void emTouchCancelled(ember::EMTouch* touch, ember::EMEvent* event) override;

private:
    // `view` is the child as a character view, or null.
    void VisitChild(ember::EMNode* child, CharacterView* view);
    // The walk's look ahead at child `index`: its first line asked for far ahead, its type taken
    // nearer (kept in m_ahead), then a view's prefetch stages nearer still. A crowd's views are
    // each a few cache misses; asked for ahead, they arrive together instead of one after another.
    void LookAhead(ember::EMArray* children, int64_t index);
    // The child at `index` as a character view, from the look ahead when it saw that child.
    CharacterView* ViewAt(ember::EMNode* child, uint32_t index);

    static constexpr uint32_t kAhead = 16;
    struct Ahead
    {
        ember::EMNode* child = nullptr;
        CharacterView* view = nullptr;
        // m_childChanges when it was taken: a child of the same address since is another node.
        uint32_t changes = 0;
    };

    MapInteractiveDelegate* m_delegate = nullptr;
    bool m_touchEnabled = false;
    ViewDrawQueue m_drawQueue;
    Ahead m_ahead[kAhead];
    uint32_t m_childChanges = 0;
};
