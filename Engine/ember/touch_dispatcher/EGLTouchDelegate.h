// What the GL view hands its touch sets to: the touch dispatcher. Main thread only.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMSet;
class EMEvent;

class EGLTouchDelegate
{
public:
    virtual void touchesBegan(EMSet* touches, EMEvent* event) = 0;
    virtual void touchesMoved(EMSet* touches, EMEvent* event) = 0;
    virtual void touchesEnded(EMSet* touches, EMEvent* event) = 0;
    virtual void touchesCancelled(EMSet* touches, EMEvent* event) = 0;
    virtual ~EGLTouchDelegate() {}
};

NS_EM_END
