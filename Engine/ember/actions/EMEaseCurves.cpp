/*
 * Computes easing curves as stateless functions of t, meant for the range 0 to 1. The out forms
 * are largely the in forms turned about the centre, and the in-out forms run a half-size curve on
 * each side of t = 0.5, where both halves give 0.5. The elastic and back curves leave the range 0
 * to 1 on the way, so whatever receives their result must accept that.
 */
#include "EMEaseCurves.h"

#include <cmath>

NS_EM_BEGIN

namespace {
const float kHalfPi = 1.5707964f;
const float kPi = 3.1415927f;
const float kTwoPi = 2.0f * kPi;
// Overshoot of the back curves (1.70158), and the same scaled by 1.525 for the in-out form.
const float kBackIn = 1.70158f;
// Each pair must differ by exactly 1: at t = 1 the back curve comes to 2.70158 - 1.70158 = 1.
const float kBackInPlusOne = 2.70158f;
const float kBackInOut = 2.5949094f;
const float kBackInOutPlusOne = 3.5949094f;
} // namespace

float emEaseExponentialIn(float t)
{
    // The curve never reaches 1: the -0.001 pulls its start down to 0 and leaves its end at 0.999.
    return t == 0.0f ? 0.0f : exp2f(10.0f * (t - 1.0f)) - 0.001f;
}

float emEaseExponentialOut(float t)
{
    // At t = 1 the formula stops at 1 - 2^-10, about 0.999, so the end is returned exactly.
    return t == 1.0f ? 1.0f : 1.0f - exp2f(-10.0f * t);
}

float emEaseExponentialInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) {
        // There is no special case for the ends here: the curve runs from about 0.0005 to about
        // 0.9995.
        return 0.5f * exp2f(10.0f * (u - 1.0f));
    }
    return 0.5f * (2.0f - exp2f(-10.0f * (u - 1.0f)));
}

float emEaseSineIn(float t)
{
    return 1.0f - cosf(t * kHalfPi);
}

float emEaseSineOut(float t)
{
    return sinf(t * kHalfPi);
}

float emEaseSineInOut(float t)
{
    return -0.5f * (cosf(kPi * t) - 1.0f);
}

float emEaseElasticIn(float t, float period)
{
    // At t = 0 the decaying sine still has a small remainder, so the ends are returned as they
    // are. The period is a divisor below and must not be 0.
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    float u = t - 1.0f;
    return exp2f(10.0f * u) * sinf(-kTwoPi * (u - period / 4.0f) / period);
}

float emEaseElasticOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    return exp2f(-10.0f * t) * sinf(kTwoPi * (t - period / 4.0f) / period) + 1.0f;
}

float emEaseElasticInOut(float t, float period)
{
    if (t == 0.0f || t == 1.0f) {
        return t;
    }
    float u = t * 2.0f - 1.0f;
    // The quarter-period shift puts the sine at -1 when u = 0, so both branches give 0.5 at the
    // middle.
    float a = kTwoPi * (u - period / 4.0f) / period;
    if (u < 0.0f) {
        return -0.5f * exp2f(10.0f * u) * sinf(a);
    }
    return 0.5f * exp2f(-10.0f * u) * sinf(a) + 1.0f;
}

float emEaseBounceTime(float t)
{
    // Thresholds in double so the arc boundaries fall where the curve was tuned.
    if (t < 1 / 2.75) {
        // The factor is 2.75 squared, so this arc reaches 1 exactly at t = 1 / 2.75. The later
        // arcs also touch 1 at their edges: t = 0.5 gives u = -0.04545 and a result of 0.765625.
        return 7.5625f * t * t;
    }
    if (t < 2 / 2.75) {
        float u = t - 1.5f / 2.75f;
        return 7.5625f * u * u + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        float u = t - 2.25f / 2.75f;
        return 7.5625f * u * u + 0.9375f;
    }
    float u = t - 2.625f / 2.75f;
    return 7.5625f * u * u + 0.984375f;
}

float emEaseBounceIn(float t)
{
    // The bounce run backwards and upside down, so the small hops come first.
    return 1.0f - emEaseBounceTime(1.0f - t);
}

float emEaseBounceOut(float t)
{
    return emEaseBounceTime(t);
}

float emEaseBounceInOut(float t)
{
    if (t < 0.5f) {
        return 0.5f * (1.0f - emEaseBounceTime(1.0f - t * 2.0f));
    }
    return 0.5f * emEaseBounceTime(t * 2.0f - 1.0f) + 0.5f;
}

float emEaseBackIn(float t)
{
    // Negative until t is about 0.63, which is the pull back before the move: t = 0.5 gives about
    // -0.088.
    return t * t * (kBackInPlusOne * t - kBackIn);
}

float emEaseBackOut(float t)
{
    float u = t - 1.0f;
    return u * u * (kBackInPlusOne * u + kBackIn) + 1.0f;
}

float emEaseBackInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * (kBackInOutPlusOne * u - kBackInOut);
    }
    float v = u - 2.0f;
    return 0.5f * v * v * (kBackInOutPlusOne * v + kBackInOut) + 1.0f;
}

float emEaseBezier(float t, float p0, float p1, float p2, float p3)
{
    // The four weights add up to 1, so the curve starts at p0 and ends at p3; p1 and p2 only pull
    // it towards them.
    float s = 1.0f - t;
    return p0 * powf(s, 3) + 3.0f * p1 * t * powf(s, 2) + 3.0f * p2 * powf(t, 2) * s + p3 * powf(t, 3);
}

float emEaseQuadraticIn(float t)
{
    return powf(t, 2);
}

float emEaseQuadraticOut(float t)
{
    return -t * (t - 2.0f);
}

float emEaseQuadraticInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * powf(u, 2);
    }
    float w = u - 1.0f;
    // For t = 0.75, w is 0.5 and the result is -0.5 * (-0.75 - 1) = 0.875.
    return -0.5f * (w * (w - 2.0f) - 1.0f);
}

float emEaseQuarticIn(float t)
{
    return powf(t, 4);
}

float emEaseQuarticInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * powf(u, 4);
    }
    // u - 2 is negative here and an even power loses the sign, hence the subtraction; the quintic
    // form keeps the sign and adds.
    return 1.0f - 0.5f * powf(u - 2.0f, 4);
}

float emEaseQuinticIn(float t)
{
    return powf(t, 5);
}

float emEaseQuinticOut(float t)
{
    return powf(t - 1.0f, 5) + 1.0f;
}

float emEaseQuinticInOut(float t)
{
    float u = t * 2.0f;
    if (u < 1.0f) {
        return 0.5f * powf(u, 5);
    }
    return 0.5f * powf(u - 2.0f, 5) + 1.0f;
}

float emEaseCircleIn(float t)
{
    // t must stay within -1 to 1, or the root is taken of a negative number and gives NaN.
    return 1.0f - static_cast<float>(std::sqrt(static_cast<double>(1.0f - t * t)));
}

float emEaseCircleOut(float t)
{
    float u = t - 1.0f;
    return sqrtf(1.0f - u * u);
}

float emEaseCubicIn(float t)
{
    return powf(t, 3);
}

float emEaseCubicOut(float t)
{
    return powf(t - 1.0f, 3) + 1.0f;
}

NS_EM_END
