// The ease curves on their own: fixed end values, overshoots and continuity of the piecewise forms.
#include "EMEaseCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace ember;

// Checks the ease curves as plain functions from time to time, with no action involved. One table
// fixes single values, sampling loops find how far the back and elastic curves leave the range 0
// to 1, and another table looks for jumps where a curve changes its formula. The curves are held
// in std::function, so those that need a period are wrapped or called directly.
TEST(EaseCurves, FixedValues)
{
    struct Case {
        const char* name;
        std::function<float(float)> f;
        float t;
        float expected;
        // A tolerance of 0 demands the exact float; the others leave room for rounding.
        float tolerance;
    };
    // Not every curve meets 0 and 1: ExponentialInOut starts at 2^-11 = 0.00048828125 and ends at
    // 1 - 2^-11. The quadratic in-out rows show its two halves, 2 * 0.25 * 0.25 = 0.125 and 1 -
    // 0.125 = 0.875.
    const std::vector<Case> cases = {
        {"ExponentialIn(0)", emEaseExponentialIn, 0.0f, 0.0f, 0.0f},
        {"ExponentialIn(1)", emEaseExponentialIn, 1.0f, 0.999f, 0.0f},
        {"ExponentialOut(0)", emEaseExponentialOut, 0.0f, 0.0f, 0.0f},
        {"ExponentialOut(1)", emEaseExponentialOut, 1.0f, 1.0f, 0.0f},
        {"ExponentialInOut(0)", emEaseExponentialInOut, 0.0f, 0.00048828125f, 1e-9f},
        {"ExponentialInOut(1)", emEaseExponentialInOut, 1.0f, 0.99951171875f, 1e-7f},
        {"SineIn(1)", emEaseSineIn, 1.0f, 1.0f, 1e-6f},
        {"SineOut(0.5)", emEaseSineOut, 0.5f, 0.70710678f, 1e-6f},
        {"SineInOut(0.5)", emEaseSineInOut, 0.5f, 0.5f, 1e-6f},
        {"BounceOut(1.5/2.75)", emEaseBounceOut, 1.5f / 2.75f, 0.75f, 1e-6f},
        {"BounceOut(1)", emEaseBounceOut, 1.0f, 1.0f, 1e-6f},
        {"BounceIn(0)", emEaseBounceIn, 0.0f, 0.0f, 1e-6f},
        {"BounceInOut(0.5)", emEaseBounceInOut, 0.5f, 0.5f, 1e-6f},
        {"BackIn(1)", emEaseBackIn, 1.0f, 1.0f, 1e-6f},
        {"BackOut(0)", emEaseBackOut, 0.0f, 0.0f, 1e-6f},
        {"BackInOut(0.5)", emEaseBackInOut, 0.5f, 0.5f, 1e-6f},
        {"BackInOut(1)", emEaseBackInOut, 1.0f, 1.0f, 1e-6f},
        {"QuadraticInOut(0.5)", emEaseQuadraticInOut, 0.5f, 0.5f, 0.0f},
        {"QuadraticInOut(0.25)", emEaseQuadraticInOut, 0.25f, 0.125f, 0.0f},
        {"QuadraticInOut(0.75)", emEaseQuadraticInOut, 0.75f, 0.875f, 1e-7f},
        {"QuadraticOut(0.5)", emEaseQuadraticOut, 0.5f, 0.75f, 0.0f},
        {"QuarticInOut(0.5)", emEaseQuarticInOut, 0.5f, 0.5f, 0.0f},
        {"QuarticInOut(1)", emEaseQuarticInOut, 1.0f, 1.0f, 0.0f},
        {"QuinticInOut(1)", emEaseQuinticInOut, 1.0f, 1.0f, 0.0f},
        {"QuinticOut(0)", emEaseQuinticOut, 0.0f, 0.0f, 0.0f},
        {"CircleIn(1)", emEaseCircleIn, 1.0f, 1.0f, 0.0f},
        {"CircleOut(0)", emEaseCircleOut, 0.0f, 0.0f, 0.0f},
        {"CircleOut(0.5)", emEaseCircleOut, 0.5f, 0.8660254f, 1e-6f},
        {"CubicIn(0.5)", emEaseCubicIn, 0.5f, 0.125f, 0.0f},
        {"CubicOut(0.5)", emEaseCubicOut, 0.5f, 0.875f, 0.0f},
    };
    for (const auto& c : cases) {
        // The name is printed on failure, as the loop gives each row the same source line.
        EXPECT_NEAR(c.f(c.t), c.expected, c.tolerance) << c.name;
    }
    // The exponential in-curve ends short of 1 by design, to the float.
    EXPECT_EQ(emEaseExponentialIn(1.0f), 0.999f);
}

TEST(EaseCurves, BackInDipsBelowZeroNearPointFourTwo)
{
    float minimum = 1.0f;
    float at = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        // Dividing a whole counter keeps rounding errors from adding up and hits both 0 and 1
        // exactly.
        float t = i / 1000.0f;
        float v = emEaseBackIn(t);
        if (v < minimum) {
            minimum = v;
            at = t;
        }
    }
    EXPECT_NEAR(minimum, -0.1f, 0.002f);
    // The position gets a wider tolerance than the depth, because the curve is flat around its
    // lowest point and nearby samples hardly differ.
    EXPECT_NEAR(at, 0.42f, 0.01f);
    // Back-out mirrors it above 1.
    EXPECT_GT(emEaseBackOut(0.58f), 1.09f);
}

TEST(EaseCurves, ElasticPassesEndsAndOvershoots)
{
    // The end values are compared exactly and must hold for either period.
    for (float p : {0.3f, 0.45f}) {
        EXPECT_EQ(emEaseElasticIn(0.0f, p), 0.0f);
        EXPECT_EQ(emEaseElasticIn(1.0f, p), 1.0f);
        EXPECT_EQ(emEaseElasticOut(0.0f, p), 0.0f);
        EXPECT_EQ(emEaseElasticOut(1.0f, p), 1.0f);
        EXPECT_EQ(emEaseElasticInOut(0.0f, p), 0.0f);
        EXPECT_EQ(emEaseElasticInOut(1.0f, p), 1.0f);
    }
    // Both start at the edge of the normal range, so only an overshoot can move them.
    float lowIn = 0.0f;
    float highOut = 1.0f;
    // The ends are left out, as the loop above has already fixed them.
    for (int i = 1; i < 100; ++i) {
        float t = i / 100.0f;
        lowIn = std::min(lowIn, emEaseElasticIn(t, 0.3f));
        highOut = std::max(highOut, emEaseElasticOut(t, 0.3f));
    }
    EXPECT_LT(lowIn, -0.1f);
    EXPECT_GT(highOut, 1.1f);
    // Out at t is the mirror of In at 1 - t.
    EXPECT_NEAR(emEaseElasticOut(0.2f, 0.3f), 1.0f - emEaseElasticIn(0.8f, 0.3f), 1e-5f);
}

TEST(EaseCurves, PiecewiseCurvesMeetWithoutJumps)
{
    struct Case {
        const char* name;
        std::function<float(float)> f;
        // The times at which the curve passes from one formula to the next.
        std::vector<double> joins;
    };
    const std::vector<Case> cases = {
        {"bounceTime", emEaseBounceTime, {1 / 2.75, 2 / 2.75, 2.5 / 2.75}},
        {"BounceInOut", emEaseBounceInOut, {0.5}},
        {"BackInOut", emEaseBackInOut, {0.5}},
        {"ExponentialInOut", emEaseExponentialInOut, {0.5}},
        {"QuadraticInOut", emEaseQuadraticInOut, {0.5}},
        {"QuarticInOut", emEaseQuarticInOut, {0.5}},
        {"QuinticInOut", emEaseQuinticInOut, {0.5}},
        {"ElasticInOut", [](float t) { return emEaseElasticInOut(t, 0.45f); }, {0.5}},
    };
    for (const auto& c : cases) {
        for (double j : c.joins) {
            // The two samples lie 0.0002 apart, so a smooth curve stays within 0.005 up to a slope
            // of 25, while a larger jump at the join fails. The offset is applied in double and
            // rounded to float once.
            float below = c.f(static_cast<float>(j - 1e-4));
            float above = c.f(static_cast<float>(j + 1e-4));
            EXPECT_NEAR(below, above, 5e-3f) << c.name << " at " << j;
        }
    }
    // Each bounce arc ends touching 1 at its join.
    EXPECT_NEAR(emEaseBounceTime(static_cast<float>(1 / 2.75)), 1.0f, 1e-5f);
    // The same must hold at the second and third joins, about 0.727 and 0.909.
    EXPECT_NEAR(emEaseBounceTime(static_cast<float>(2 / 2.75)), 1.0f, 1e-5f);
    EXPECT_NEAR(emEaseBounceTime(static_cast<float>(2.5 / 2.75)), 1.0f, 1e-5f);
}

TEST(EaseCurves, Bezier)
{
    EXPECT_EQ(emEaseBezier(0.0f, 0, 0, 1, 1), 0.0f);
    // These control values give 3t^2 - 2t^3, which equals t at 0, 0.5 and 1 but not between: 0.25
    // would give 0.15625.
    EXPECT_FLOAT_EQ(emEaseBezier(0.5f, 0, 0, 1, 1), 0.5f);
    EXPECT_FLOAT_EQ(emEaseBezier(1.0f, 0, 0, 1, 1), 1.0f);
    for (float t : {0.0f, 0.3f, 0.7f, 1.0f}) {
        // With all control values at 0 the curve is flat, which is what a bezier ease action
        // yields before its values are set.
        EXPECT_EQ(emEaseBezier(t, 0, 0, 0, 0), 0.0f);
    }
    // Reversed control values mirror the curve in time.
    EXPECT_FLOAT_EQ(emEaseBezier(0.3f, 0.0f, 0.2f, 0.8f, 1.0f), emEaseBezier(0.7f, 1.0f, 0.8f, 0.2f, 0.0f));
}
