// The director's accelerometer. There is no motion sensor on this platform: it holds nothing and
// constructing or destroying it does nothing. Main thread only.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMAccelerometer
{
public:
    EMAccelerometer() = default;
    ~EMAccelerometer() = default;
};

NS_EM_END
