/*
 * Holds one accelerometer delegate and passes readings to it after turning them to the interface
 * orientation. Setting a delegate replaces the previous one and also switches the reading state
 * on, or off for null.
 */
#include "AccelerometerDispatcher.h"

NS_EM_BEGIN

namespace {

AccelerometerDispatcher* s_sharedDispatcher = nullptr;

} // namespace

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather()
{
    if (!s_sharedDispatcher) {
        s_sharedDispatcher = new AccelerometerDispatcher();
    }
    return s_sharedDispatcher;
}

void AccelerometerDispatcher::purgeSharedDispatcher()
{
    delete s_sharedDispatcher;
    s_sharedDispatcher = nullptr;
}

void AccelerometerDispatcher::addDelegate(EMAccelerometerDelegate* delegate)
{
    m_delegate = delegate;
    m_reading = delegate != nullptr;
}

void AccelerometerDispatcher::setAccelerometerInterval(float interval)
{
    m_interval = interval;
}

void AccelerometerDispatcher::accelerometerDidAccelerate(double x, double y, double z, double timestamp, int orientation)
{
    if (!m_delegate) {
        return;
    }
    m_acceleration.x = x;
    m_acceleration.y = y;
    m_acceleration.z = z;
    m_acceleration.timestamp = timestamp;
    // The cases read the parameters, not the fields just written, so swapping the axes loses
    // nothing. Landscape right turns x 0.5, y -1 into x 1, y 0.5; portrait and unknown values pass
    // unchanged.
    switch (orientation) {
    case kOrientationPortraitUpsideDown:
        m_acceleration.x = -y;
        m_acceleration.y = -x;
        break;
    case kOrientationLandscapeRight:
        m_acceleration.x = -y;
        m_acceleration.y = x;
        break;
    case kOrientationLandscapeLeft:
        m_acceleration.x = y;
        m_acceleration.y = -x;
        break;
    default:
        break;
    }
    m_delegate->didAccelerate(&m_acceleration);
}

NS_EM_END
