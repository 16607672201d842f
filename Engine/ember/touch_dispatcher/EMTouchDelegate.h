// What layers and touchable game objects implement to receive touches: the single-touch group serves
// targeted registration (a began answered true claims the touch), the set group standard
// registration. A delegate is also an EMObject; handlers retain that part. Main thread only.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMEvent;
class EMSet;
class EMTouch;

enum emTouchEventType {
    emTouchBegan = 0,
    emTouchMoved = 1,
    emTouchEnded = 2,
    emTouchCancelled = 3,
    emTouchMax = 4,
};

class EMTouchDelegate
{
public:
    virtual ~EMTouchDelegate() {}

    virtual bool emTouchBegan(EMTouch* touch, EMEvent* event) { return false; }
    virtual void emTouchMoved(EMTouch* touch, EMEvent* event) {}
    virtual void emTouchEnded(EMTouch* touch, EMEvent* event) {}
    virtual void emTouchCancelled(EMTouch* touch, EMEvent* event) {}

    virtual void emTouchesBegan(EMSet* touches, EMEvent* event) {}
    virtual void emTouchesMoved(EMSet* touches, EMEvent* event) {}
    virtual void emTouchesEnded(EMSet* touches, EMEvent* event) {}
    virtual void emTouchesCancelled(EMSet* touches, EMEvent* event) {}
};

class EMTargetedTouchDelegate : public EMTouchDelegate
{
};

class EMStandardTouchDelegate : public EMTouchDelegate
{
};

NS_EM_END
