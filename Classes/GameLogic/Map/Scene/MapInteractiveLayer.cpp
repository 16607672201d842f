#include "MapInteractiveLayer.h"

#include "EMDirector.h"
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
