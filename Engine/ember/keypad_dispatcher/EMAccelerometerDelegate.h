// One accelerometer reading (in units of gravity along the device axes, turned to the interface
// orientation) and the interface of the one object that receives readings. Main thread only.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

struct EMAcceleration
{
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

class EMAccelerometerDelegate
{
public:
    virtual void didAccelerate(EMAcceleration* accelerationValue) {}
};

NS_EM_END
