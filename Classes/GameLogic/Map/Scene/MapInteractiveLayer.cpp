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
    if (!isVisible() || getGrid() || !children || children->count() == 0) {
        ParallaxLayer::visit();
        return;
    }
    // EMNode::visit's order: the children behind, the layer's own draw, the rest.
    ember::mkGLPushMatrix();
    transform();
    sortAllChildren();
    uint32_t i = 0;
    for (; i < children->count(); ++i) {
        ember::EMNode* child = static_cast<ember::EMNode*>(children->objectAtIndex(i));
        if (child->getZOrder() >= 0) {
            break;
        }
        VisitChild(child);
    }
    m_drawQueue.Flush();
    draw();
    for (; i < children->count(); ++i) {
        VisitChild(static_cast<ember::EMNode*>(children->objectAtIndex(i)));
    }
    m_drawQueue.Flush();
    setOrderOfArrival(0);
    ember::mkGLPopMatrix();
}

void MapInteractiveLayer::VisitChild(ember::EMNode* child)
{
    if (!child) {
        return;
    }
    CharacterView* view = dynamic_cast<CharacterView*>(child);
    if (view && view->QueueParts(m_drawQueue)) {
        return;
    }
    // Anything else draws in its place: after every queued part.
    m_drawQueue.Flush();
    child->visit();
}

void MapInteractiveLayer::SetTouchEnabled(bool enabled)
{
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
