/*
 * Registers the object with the director's touch, accelerometer and keypad services as its
 * switches change. Each setter returns early when nothing changes, which prevents double
 * registration, and records the new state before it looks for the service.
 */
#include "EMInputDelegate.h"

#include "EMAccelerometer.h"
#include "EMDirector.h"
#include "EMKeypadDispatcher.h"
#include "EMTouchDispatcher.h"

NS_EM_BEGIN
namespace extension {

void EMInputDelegate::setTouchEnabled(bool enabled)
{
    if (m_touchEnabled == enabled) {
        return;
    }
    m_touchEnabled = enabled;
    EMTouchDispatcher* dispatcher = EMDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) {
        return;
    }
    if (!enabled) {
        dispatcher->removeDelegate(this);
    } else if (m_touchMode == 1) {
        // The stored priority is used in mode 1; other modes register as a standard delegate with
        // priority 0.
        dispatcher->addTargetedDelegate(this, m_touchPriority, true);
    } else {
        dispatcher->addStandardDelegate(this, 0);
    }
}

void EMInputDelegate::setTouchMode(int mode)
{
    if (m_touchMode == mode) {
        return;
    }
    m_touchMode = mode;
    if (m_touchEnabled) {
        // Switching off and on registers again under the new mode. A lone setTouchEnabled(true)
        // would return early because the flag is already set.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void EMInputDelegate::setTouchPriority(int priority)
{
    if (m_touchPriority == priority) {
        return;
    }
    m_touchPriority = priority;
    if (m_touchEnabled) {
        // A registered delegate gets the new priority by being removed and added again.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void EMInputDelegate::setAccelerometerEnabled(bool enabled)
{
    if (m_accelerometerEnabled == enabled) {
        return;
    }
    m_accelerometerEnabled = enabled;
    if (EMAccelerometer* accelerometer = EMDirector::sharedDirector()->getAccelerometer()) {
        // Switching off sets the accelerometer's delegate to null instead of removing this object
        // by name.
        accelerometer->setDelegate(enabled ? this : nullptr);
    }
}

void EMInputDelegate::setKeypadEnabled(bool enabled)
{
    if (m_keypadEnabled == enabled) {
        return;
    }
    m_keypadEnabled = enabled;
    if (EMKeypadDispatcher* dispatcher = EMDirector::sharedDirector()->getKeypadDispatcher()) {
        if (enabled) {
            dispatcher->addDelegate(this);
        } else {
            dispatcher->removeDelegate(this);
        }
    }
}

} // namespace extension
NS_EM_END
