/*
 * Draws the map's children in z order while batching neighbouring character views into one queue,
 * and passes touches on to a delegate. Each step of the walk first looks ahead to warm the cache
 * and note which children are character views, then visits the current child. A view's parts wait
 * in m_drawQueue; whatever else draws must flush the queue first, or the stacking order breaks.
 * Changes to the child list bump m_childChanges, which makes the notes taken before them invalid.
 */
#include "MapInteractiveLayer.h"

#include "CharacterView.h"
#include "EMDirector.h"
#include "EMGridBase.h"
#include "matrix.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"

MapInteractiveLayer* MapInteractiveLayer::create()
{
    MapInteractiveLayer* layer = new MapInteractiveLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void MapInteractiveLayer::visit()
{
    ember::EMArray* children = getChildren();
    // Invisible, childless and grid-effect cases are left to the base visit; the batching walk
    // below does not handle a grid.
    if (!isVisible() || getGrid() || !children || children->count() == 0) {
        ParallaxLayer::visit();
        return;
    }
    // EMNode::visit's order: the children behind, the layer's own draw, the rest.
    ember::mkGLPushMatrix();
    transform();
    sortAllChildren();
    for (Ahead& a : m_ahead) {
        a = Ahead();
    }
    // The look ahead starts before the first child, so the first ones are asked for too.
    for (int64_t k = -int64_t(kAhead); k < 0; ++k) {
        // At k = -16 child 0's memory is prefetched, at -8 its type is taken, and at -6, -4 and -2
        // its prefetch stages run, so it is ready when the walk reaches 0.
        LookAhead(children, k);
    }
    bool drawn = false;
    // The count is read again on each pass because a child's visit may add or remove children.
    for (uint32_t i = 0; i < children->count(); ++i) {
        LookAhead(children, i);
        ember::EMNode* child = static_cast<ember::EMNode*>(children->objectAtIndex(i));
        // The layer's own draw belongs between negative and non-negative z orders. Flushing first
        // puts the queued parts of the children behind it on screen before it.
        if (!drawn && child->getZOrder() >= 0) {
            m_drawQueue.Flush();
            draw();
            drawn = true;
        }
        VisitChild(child, ViewAt(child, i));
    }
    // All children had a negative z order, so the layer draws on top of them.
    if (!drawn) {
        m_drawQueue.Flush();
        draw();
    }
    m_drawQueue.Flush();
    setOrderOfArrival(0);
    // Clearing the slots leaves no unretained child pointers behind between walks.
    for (Ahead& a : m_ahead) {
        a = Ahead();
    }
    ember::mkGLPopMatrix();
}

void MapInteractiveLayer::LookAhead(ember::EMArray* children, int64_t index)
{
    // How far ahead of the visit each step is taken, farthest first.
    const uint32_t kLine = kAhead, kType = 8, kStage[CharacterView::kPrefetchStages] = { 6, 4, 2 };
    const int64_t count = children->count();
    auto at = [&](int64_t i) { return static_cast<ember::EMNode*>(children->objectAtIndex(uint32_t(i))); };
    if (index + kLine < count && index + kLine >= 0) {
        __builtin_prefetch(at(index + kLine));
    }
    if (index + kType < count && index + kType >= 0) {
        ember::EMNode* child = at(index + kType);
        // The slots form a ring: child i is noted at step i - 8 and its slot is reused at step i +
        // 8, so the note is still there when i is visited.
        Ahead& a = m_ahead[uint64_t(index + kType) % kAhead];
        a.child = child;
        a.view = dynamic_cast<CharacterView*>(child);
        a.changes = m_childChanges;
    }
    for (int stage = 0; stage < CharacterView::kPrefetchStages; ++stage) {
        const int64_t i = index + kStage[stage];
        if (i < 0 || i >= count) {
            continue;
        }
        const Ahead& a = m_ahead[uint64_t(i) % kAhead];
        // The view is touched only if the slot still describes this very child and the list has
        // not changed since; otherwise the pointer could be dangling.
        if (a.view && a.child == at(i) && a.changes == m_childChanges) {
            a.view->PrefetchParts(stage);
        }
    }
}

CharacterView* MapInteractiveLayer::ViewAt(ember::EMNode* child, uint32_t index)
{
    // A child's visit may have changed the list: the look ahead's answer holds only for its child.
    const Ahead& a = m_ahead[index % kAhead];
    return a.child == child && a.changes == m_childChanges ? a.view : dynamic_cast<CharacterView*>(child);
}

void MapInteractiveLayer::addChild(ember::EMNode* child, int zOrder, int tag)
{
    ParallaxLayer::addChild(child, zOrder, tag);
    ++m_childChanges;
}

void MapInteractiveLayer::removeChild(ember::EMNode* child, bool cleanup)
{
    ParallaxLayer::removeChild(child, cleanup);
    ++m_childChanges;
}

void MapInteractiveLayer::removeAllChildrenWithCleanup(bool cleanup)
{
    ParallaxLayer::removeAllChildrenWithCleanup(cleanup);
    ++m_childChanges;
}

void MapInteractiveLayer::VisitChild(ember::EMNode* child, CharacterView* view)
{
    if (!child) {
        return;
    }
    // When the view has queued its parts it is not visited; they reach the screen at the next
    // flush.
    if (view && view->QueueParts(m_drawQueue)) {
        return;
    }
    // Anything else draws in its place: after every queued part.
    m_drawQueue.Flush();
    child->visit();
}

void MapInteractiveLayer::SetTouchEnabled(bool enabled)
{
    // Repeated calls with the same value stop here, so the dispatcher is not given the same
    // delegate twice.
    if (enabled == m_touchEnabled) {
        return;
    }
    m_touchEnabled = enabled;
    ember::EMTouchDispatcher* dispatcher = ember::EMDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) {
        return;
    }
    if (enabled) {
        dispatcher->addTargetedDelegate(this, kTouchPriority, true);
    } else {
        dispatcher->removeDelegate(this);
    }
}

bool MapInteractiveLayer::emTouchBegan(ember::EMTouch* touch, ember::EMEvent*)
{
    if (m_delegate && touch) {
        m_delegate->OnTouchBegan(touch->getLocation(), this);
    }
    // Claimed with or without a delegate: no handler below the map sees a touch on it.
    return true;
}

void MapInteractiveLayer::emTouchMoved(ember::EMTouch* touch, ember::EMEvent*)
{
    if (m_delegate && touch) {
        m_delegate->OnTouchMoved(touch->getLocation(), this);
    }
}

void MapInteractiveLayer::emTouchEnded(ember::EMTouch* touch, ember::EMEvent*)
{
    if (m_delegate && touch) {
        m_delegate->OnTouchEnded(touch->getLocation(), this);
    }
}

void MapInteractiveLayer::emTouchCancelled(ember::EMTouch* touch, ember::EMEvent*)
{
    if (m_delegate && touch) {
        m_delegate->OnTouchCancelled(touch->getLocation(), this);
    }
}
