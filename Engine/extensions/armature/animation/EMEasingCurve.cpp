/*
 * Turns a plain fraction t into an eased one through a single switch on the easing number, with
 * bounce and sineInOut as shared helpers. The in-out curves work on u, twice t, and join two
 * halves at t = 0.5. Only the Bezier and elastic cases look at params, and each falls back when
 * the values it needs are absent. Results are not clamped, so the back and elastic curves can
 * leave 0 to 1 and the caller must cope with that.
 */
#include "EMEasingCurve.h"

#include <cmath>

NS_EM_BEGIN
namespace extension {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

float sineInOut(float t)
{
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

// Four parabolas of equal steepness, split at 4/11, 8/11 and 10/11 of the way; each shifts t to
// the middle of its arc and adds that arc's lowest value. For t = 0.5 the second applies: 0.5 -
// 0.54545456 is about -0.04545, whose square times 7.5625 is 0.0156, giving 0.7656.
float bounce(float t)
{
    const double d = t;
    if (d < 4.0 / 11.0)
        return 7.5625f * t * t;
    if (d < 8.0 / 11.0) {
        t -= 0.54545456f;
        return 7.5625f * t * t + 0.75f;
    }
    if (d < 10.0 / 11.0) {
        t -= 0.8181818f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 0.95454544f;
    return 7.5625f * t * t + 0.984375f;
}
} // namespace

float EMEasingCurve::evaluate(float t, int easingType, const float* params, int count)
{
    const float u = t * 2.0f;
    switch (easingType) {
    case -1:
        // A Bezier over fewer than its eight values would read past them: it counts as none.
        if (!params || count < 8)
            return t;
        {
            const float s = 1.0f - t;
            // Only the odd entries count: they are the four control values, and t itself serves as
            // the curve parameter. With 0, 0, 1, 1 in them, t = 0.5 gives 0.375 + 0.125 = 0.5.
            return s * s * s * params[1] + 3.0f * s * s * t * params[3] + 3.0f * s * t * t * params[5] +
                   t * t * t * params[7];
        }
    case 0:
        return t;
    case 1:
        return 1.0f - std::cos(t * kHalfPi);
    case 2:
        return std::sin(t * kHalfPi);
    case 3:
        return sineInOut(t);
    case 4:
        return t * t;
    case 5:
        return -t * (t - 2.0f);
    case 6:
        if (u < 1.0f)
            return 0.5f * u * u;
        // Both halves meet at 0.5 when u is 1. For t = 0.75, u is 1.5 and the result is -0.5 *
        // (0.5 * -1.5 - 1) = 0.875.
        return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
    case 7:
        return t * t * t;
    case 8: {
        const float v = t - 1.0f;
        return v * v * v + 1.0f;
    }
    case 9:
        if (u < 1.0f)
            return 0.5f * u * u * u;
        {
            const float v = u - 2.0f;
            return 0.5f * (v * v * v + 2.0f);
        }
    case 10:
        return t * t * t * t;
    case 11: {
        const float v = t - 1.0f;
        return -(v * v * v * v - 1.0f);
    }
    case 12:
        if (u < 1.0f)
            return 0.5f * u * u * u * u;
        {
            const float v = u - 2.0f;
            return -0.5f * (v * v * v * v - 2.0f);
        }
    case 13:
        return t * t * t * t * t;
    case 14: {
        const float v = t - 1.0f;
        return v * v * v * v * v + 1.0f;
    }
    case 15:
        if (u < 1.0f)
            return 0.5f * u * u * u * u * u;
        {
            const float v = u - 2.0f;
            return 0.5f * (v * v * v * v * v + 2.0f);
        }
    case 16:
        // The power does not reach zero by itself, so the start is returned exactly.
        return t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)) - 0.001f;
    case 17:
        // Without the test the end would stop at 1 - 1/1024, just short of the key frame's pose.
        return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case 18:
        if (u < 1.0f)
            return 0.5f * std::exp2(10.0f * (u - 1.0f));
        return 0.5f * (2.0f - std::exp2(-10.0f * (u - 1.0f)));
    case 19: {
        const float inner = 1.0f - t * t;
        return static_cast<float>(-(std::sqrt(static_cast<double>(inner)) - 1.0));
    }
    case 20: {
        const float v = t - 1.0f;
        return std::sqrt(1.0f - v * v);
    }
    case 21:
        if (u < 1.0f)
            return static_cast<float>(-0.5 * (std::sqrt(static_cast<double>(1.0f - u * u)) - 1.0));
        {
            const float v = u - 2.0f;
            return static_cast<float>(0.5 * (std::sqrt(static_cast<double>(1.0f - v * v)) + 1.0));
        }
    case 22:
    case 23: {
        float period = params && count > 0 ? params[0] : 0.3f;
        // A zero period would divide by zero: it takes the default period.
        if (period == 0.0f)
            period = 0.3f;
        // The sine term is not zero at both ends: with period 0.3 the formula of case 23 would end
        // near 1.0005 instead of 1.
        if (t == 0.0f || t == 1.0f)
            return t;
        // A quarter period of shift puts the sine at -1 where the power is 1, so case 23 starts
        // from 0 and case 22 arrives at 1.
        const float s = period / 4.0f;
        if (easingType == 22) {
            const float v = t - 1.0f;
            return -std::exp2(10.0f * v) * std::sin((v - s) * kPi * 2.0f / period);
        }
        return std::exp2(-10.0f * t) * std::sin((t - s) * kPi * 2.0f / period) + 1.0f;
    }
    case 24: {
        float period = params && count > 0 ? params[0] : 0.3f;
        if (period == 0.0f)
            period = 0.45f;
        if (t == 0.0f || t == 1.0f)
            return t;
        const float s = period / 4.0f;
        const float v = u - 1.0f;
        if (v < 0.0f)
            return -0.5f * std::exp2(10.0f * v) * std::sin((v - s) * kPi * 2.0f / period);
        return 0.5f * std::exp2(-10.0f * v) * std::sin((v - s) * kPi * 2.0f / period) + 1.0f;
    }
    case 25:
        // Pulls back before moving on: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
        return t * t * (2.70158f * t - 1.70158f);
    case 26: {
        const float v = t - 1.0f;
        return v * v * (2.70158f * v + 1.70158f) + 1.0f;
    }
    case 27:
        if (u < 1.0f)
            return 0.5f * u * u * (3.5949094f * u - 2.5949094f);
        {
            const float v = u - 2.0f;
            return 0.5f * v * v * (3.5949094f * v + 2.5949094f) + 1.0f;
        }
    case 28:
        // The bounce run backwards and upside down, which moves the small hops to the start.
        return 1.0f - bounce(1.0f - t);
    case 29:
        return bounce(t);
    case 30:
        if (t < 0.5f)
            return 0.5f * (1.0f - bounce(1.0f - t * 2.0f));
        return 0.5f * bounce(t * 2.0f - 1.0f) + 0.5f;
    default:
        return sineInOut(t);
    }
}

} // namespace extension
NS_EM_END
