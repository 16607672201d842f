// The easing curves a key frame or a movement selects by number; the tween applies one to the fraction
// between two key frames. Pure functions, any thread.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN
namespace extension {

class EMEasingCurve
{
public:
    // params may be null; count is the number of values behind it (the Bezier form needs 8, the elastic
    // forms read the first as their period).
    static float evaluate(float t, int easingType, const float* params, int count);
};

} // namespace extension
NS_EM_END
