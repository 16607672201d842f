// The director's accelerometer: hands the delegate and the update interval to the platform's
// accelerometer dispatcher, which turns readings to the interface orientation. It holds nothing
// itself. Main thread only.
#pragma once

#include "EMAccelerometerDelegate.h"

NS_EM_BEGIN

class EMAccelerometer
{
public:
    EMAccelerometer() = default;
    ~EMAccelerometer() = default;

    // The last delegate set wins; null stops the readings.
    void setDelegate(EMAccelerometerDelegate* delegate);
    void setAccelerometerInterval(float interval);
};

NS_EM_END
