// Touch, accelerometer and keypad switches for a component: each registers the object with the
// director's dispatcher of its kind when turned on and removes it when turned off. The callbacks do
// nothing (a touch that begins is claimed). Main thread only.
#pragma once

#include "EMAccelerometerDelegate.h"
#include "EMKeypadDelegate.h"
#include "EMTouchDelegate.h"

NS_EM_BEGIN
namespace extension {

class EMInputDelegate : public EMTouchDelegate, public EMAccelerometerDelegate, public EMKeypadDelegate
{
public:
    EMInputDelegate() {}
    ~EMInputDelegate() override {}

    bool emTouchBegan(EMTouch* touch, EMEvent* event) override { return true; }
    void emTouchMoved(EMTouch* touch, EMEvent* event) override {}
    void emTouchEnded(EMTouch* touch, EMEvent* event) override {}
    void emTouchCancelled(EMTouch* touch, EMEvent* event) override {}
    void emTouchesBegan(EMSet* touches, EMEvent* event) override {}
    void emTouchesMoved(EMSet* touches, EMEvent* event) override {}
    void emTouchesEnded(EMSet* touches, EMEvent* event) override {}
    void emTouchesCancelled(EMSet* touches, EMEvent* event) override {}
    void didAccelerate(EMAcceleration* acceleration) override {}
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

    // Mode 1: one touch at a time at the touch priority, swallowed; mode 0: all touches, priority 0.
    virtual void setTouchEnabled(bool enabled);
    virtual bool isTouchEnabled() const { return m_touchEnabled; }
    // While touch is on, a new mode or priority re-registers (off, then on).
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const { return m_touchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return m_touchPriority; }
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return m_accelerometerEnabled; }
    virtual void setKeypadEnabled(bool enabled);
    virtual bool isKeypadEnabled() const { return m_keypadEnabled; }

protected:
    bool m_touchEnabled = false;
    bool m_accelerometerEnabled = false;
    bool m_keypadEnabled = false;
    int m_touchPriority = 0;
    int m_touchMode = 0;
};

} // namespace extension
NS_EM_END
