/*
 * Forwards both settings to the shared dispatcher, looked up on each call; neither argument is
 * checked or kept here.
 */
#include "EMAccelerometer.h"

#include "AccelerometerDispatcher.h"

NS_EM_BEGIN

void EMAccelerometer::setDelegate(EMAccelerometerDelegate* delegate)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(delegate);
}

void EMAccelerometer::setAccelerometerInterval(float interval)
{
    AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

NS_EM_END
