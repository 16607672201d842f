// The platform side of the accelerometer. Linux has no motion sensor: the "platform accelerometer"
// is only the on/off state and the interval, and readings enter through `accelerometerDidAccelerate`
// (tests drive it with a reading and an interface orientation). One shared instance.
// Main thread only.
#pragma once

#include "EMAccelerometerDelegate.h"

NS_EM_BEGIN

class AccelerometerDispatcher
{
public:
    // Interface orientations as the platform numbers them.
    enum Orientation {
        kOrientationPortrait = 1,
        kOrientationPortraitUpsideDown = 2,
        kOrientationLandscapeRight = 3,
        kOrientationLandscapeLeft = 4,
    };

    static AccelerometerDispatcher* sharedAccelerometerDispather();
    // Drops the shared instance (the next call makes a new one).
    static void purgeSharedDispatcher();

    void addDelegate(EMAccelerometerDelegate* delegate);
    void setAccelerometerInterval(float interval);

    // One reading from the platform: copied into the record, turned to the orientation and handed
    // to the delegate; ignored when there is none.
    void accelerometerDidAccelerate(double x, double y, double z, double timestamp, int orientation);

    EMAccelerometerDelegate* delegate_() const { return m_delegate; }
    void setDelegate_(EMAccelerometerDelegate* delegate) { m_delegate = delegate; }
    EMAcceleration* acceleration_() { return &m_acceleration; }
    // Whether the platform accelerometer is delivering readings, and at which interval.
    bool isReading() const { return m_reading; }
    float getInterval() const { return m_interval; }

private:
    AccelerometerDispatcher() = default;

    EMAccelerometerDelegate* m_delegate = nullptr;
    EMAcceleration m_acceleration;
    bool m_reading = false;
    float m_interval = 0.0f;
};

NS_EM_END
