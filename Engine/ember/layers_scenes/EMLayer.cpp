/*
 * Ties a node's input registrations to its running state. The setters store a flag and reach the
 * director's dispatchers only while the layer runs; onEnter() registers whatever the flags ask for
 * and onExit() takes it away again, leaving the flags set for the next entry. The RGBA part keeps
 * a real value, set by the owner, beside a displayed one that also carries the parent's share when
 * cascading is on, and passes the displayed one down to the children.
 */
#include "EMLayer.h"

#include "EMAccelerometer.h"
#include "EMArray.h"
#include "EMDirector.h"
#include "EMKeypadDispatcher.h"
#include "EMNodeRGBA.h"
#include "EMScriptHost.h"
#include "EMTouchDispatcher.h"

NS_EM_BEGIN

namespace {

// Null when no director exists, so callers test the result before reaching for a dispatcher.
EMDirector* director()
{
    return EMDirector::existingDirector();
}

} // namespace

EMLayer::EMLayer()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(EMCoord(0.5f, 0.5f));
}

EMLayer::~EMLayer()
{
    EM_SAFE_RELEASE(m_pScriptTouchHandlerEntry);
    EM_SAFE_RELEASE(m_pScriptKeypadHandlerEntry);
    EM_SAFE_RELEASE(m_pScriptAccelerateHandlerEntry);
}

EMLayer* EMLayer::create()
{
    EMLayer* layer = new EMLayer();
    // A new object starts with one reference: autorelease() hands it to the pool on success,
    // release() drops it on failure. Callers that keep the layer must retain it.
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool EMLayer::init()
{
    EMDirector* d = director();
    if (!d) {
        return false;
    }
    setContentSize(d->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

void EMLayer::registerWithTouchDispatcher()
{
    EMDirector* d = director();
    if (!d || !d->getTouchDispatcher()) {
        return;
    }
    if (m_eTouchMode == emTouchesOneByOne) {
        d->getTouchDispatcher()->addTargetedDelegate(this, m_nTouchPriority, true);
    } else {
        d->getTouchDispatcher()->addStandardDelegate(this, 0);
    }
}

void EMLayer::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority, bool swallowsTouches)
{
    // Drops the entry held so far; overwriting the pointer without this would leak its reference.
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry = EMTouchScriptHandlerEntry::create(handler, isMultiTouches, priority, swallowsTouches);
    EM_SAFE_RETAIN(m_pScriptTouchHandlerEntry);
}

void EMLayer::unregisterScriptTouchHandler()
{
    EM_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry);
}

void EMLayer::setTouchEnabled(bool enabled)
{
    // Stops a second registration of the same layer, or a removal without one.
    if (m_bTouchEnabled == enabled) {
        return;
    }
    m_bTouchEnabled = enabled;
    // Before the layer runs the flag alone is enough, since onEnter() registers from it.
    if (!m_running) {
        return;
    }
    if (enabled) {
        registerWithTouchDispatcher();
    } else if (EMDirector* d = director()) {
        d->getTouchDispatcher()->removeDelegate(this);
    }
}

void EMLayer::setTouchMode(emTouchesMode mode)
{
    if (m_eTouchMode == mode) {
        return;
    }
    m_eTouchMode = mode;
    // The dispatcher was told the old mode at registration, so the layer is taken out and
    // registered again. The new mode is stored first because registerWithTouchDispatcher() reads
    // it; in a layer that is not running, the two calls only flip the flag.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void EMLayer::setTouchPriority(int priority)
{
    if (m_nTouchPriority == priority) {
        return;
    }
    m_nTouchPriority = priority;
    // Registers again as in setTouchMode(), since the priority is handed over only at
    // registration.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void EMLayer::setAccelerometerEnabled(bool enabled)
{
    if (m_bAccelerometerEnabled == enabled) {
        return;
    }
    m_bAccelerometerEnabled = enabled;
    if (m_running) {
        if (EMDirector* d = director()) {
            d->getAccelerometer()->setDelegate(enabled ? this : nullptr);
        }
    }
}

// The interval is passed on, not stored: a call while the accelerometer is disabled or the layer
// is not running has no effect.
void EMLayer::setAccelerometerInterval(double interval)
{
    if (m_bAccelerometerEnabled && m_running) {
        if (EMDirector* d = director()) {
            d->getAccelerometer()->setAccelerometerInterval(float(interval));
        }
    }
}

void EMLayer::setKeypadEnabled(bool enabled)
{
    if (m_bKeypadEnabled == enabled) {
        return;
    }
    m_bKeypadEnabled = enabled;
    if (m_running) {
        if (EMDirector* d = director()) {
            if (enabled) {
                d->getKeypadDispatcher()->addDelegate(this);
            } else {
                d->getKeypadDispatcher()->removeDelegate(this);
            }
        }
    }
}

void EMLayer::onEnter()
{
    // Registered before the children enter, so a parent layer is in the list ahead of them.
    if (m_bTouchEnabled) {
        registerWithTouchDispatcher();
    }
    EMNode::onEnter();
    EMDirector* d = director();
    if (d && m_bAccelerometerEnabled) {
        // Comes after the children have entered, so at this stage a parent layer replaces a
        // delegate set by one of its child layers.
        d->getAccelerometer()->setDelegate(this);
    }
    if (d && m_bKeypadEnabled) {
        d->getKeypadDispatcher()->addDelegate(this);
    }
}

void EMLayer::onExit()
{
    if (EMDirector* d = director()) {
        if (m_bTouchEnabled) {
            d->getTouchDispatcher()->removeDelegate(this);
        }
        if (m_bAccelerometerEnabled) {
            d->getAccelerometer()->setDelegate(nullptr);
        }
        if (m_bKeypadEnabled) {
            d->getKeypadDispatcher()->removeDelegate(this);
        }
    }
    EMNode::onExit();
}

// Another layer that leaves after this one entered passes nullptr to setDelegate(), which would
// undo the call made in onEnter(); the delegate is therefore set again here.
void EMLayer::onEnterTransitionDidFinish()
{
    if (m_bAccelerometerEnabled) {
        if (EMDirector* d = director()) {
            d->getAccelerometer()->setDelegate(this);
        }
    }
    EMNode::onEnterTransitionDidFinish();
}

bool EMLayer::emTouchBegan(EMTouch* touch, EMEvent* event)
{
    // Claims the touch. As one-by-one layers register as swallowing, one that does not override
    // this keeps touches from the delegates behind it.
    return true;
}

bool EMLayerRGBA::init()
{
    if (!EMLayer::init()) {
        return false;
    }
    m_displayedOpacity = m_realOpacity = 255;
    m_displayedColor = m_realColor = emWHITE;
    m_cascadeOpacityEnabled = false;
    m_cascadeColorEnabled = false;
    return true;
}

void EMLayerRGBA::setOpacity(unsigned char opacity)
{
    m_displayedOpacity = m_realOpacity = opacity;
    // Without cascading the layer shows its own value, whatever the parent has. With it, the
    // virtual call works the parent's opacity in and lets a derived class refresh what it draws.
    if (m_cascadeOpacityEnabled) {
        updateDisplayedOpacity(emInheritedOpacity(m_parent));
    }
}

void EMLayerRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // Starts from the real value, not the last displayed one, so repeated changes of the parent do
    // not pile up.
    m_displayedOpacity = emTintOpacity(m_realOpacity, parentOpacity);
    if (m_cascadeOpacityEnabled) {
        emCascadeOpacityToChildren(this, m_displayedOpacity);
    }
}

void EMLayerRGBA::setColor(const emRgb8& color)
{
    m_displayedColor = m_realColor = color;
    if (m_cascadeColorEnabled) {
        updateDisplayedColor(emInheritedColor(m_parent));
    }
}

void EMLayerRGBA::updateDisplayedColor(const emRgb8& parentColor)
{
    m_displayedColor = emTintColor(m_realColor, parentColor);
    if (m_cascadeColorEnabled) {
        emCascadeColorToChildren(this, m_displayedColor);
    }
}

NS_EM_END
