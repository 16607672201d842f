/*
 * Computes a value between a start and an end for a given progress, by the chosen curve.
 */
#include "SEFloatInterpolator.h"

#include <cmath>

NS_EM_BEGIN

SEFloatInterpolator* SEFloatInterpolator::create(int32_t type, float startVal, float endVal)
{
    SEFloatInterpolator* interpolator = new SEFloatInterpolator();
    interpolator->init(type, startVal, endVal);
    interpolator->autorelease();
    return interpolator;
}

bool SEFloatInterpolator::init(int32_t type, float startVal, float endVal)
{
    interpolationType_ = type;
    start_ = startVal;
    end_ = endVal;
    return true;
}

float SEFloatInterpolator::interpolate(float t) const
{
    const float s = start_;
    const float e = end_;
    if (!(t < 1.0f)) {
        return e;
    }
    switch (interpolationType_) {
    case kSEInterpolationLinear:
        return s + t * (e - s);
    case kSEInterpolationEaseInOut: {
        // Slow at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625 of the way.
        double td = double(t);
        double u = td * td * (3.0 - 2.0 * td);
        return float(double(s) + u * double(e - s));
    }
    case kSEInterpolationExponential:
        if (e > s) {
            // At t = 0 the formula below gives 2^-10 - 0.001, slightly under zero, so the start is
            // returned exactly.
            if (t == 0.0f) {
                return s;
            }
            return s + (std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f) * (e - s);
        }
        // Falling values move fast first: from 1 to 0, t = 0.5 already gives 0.03125.
        return s + (e - s) * (1.0f - std::pow(2.0f, -10.0f * t));
    default:
        return 0.0f;
    }
}

NS_EM_END
