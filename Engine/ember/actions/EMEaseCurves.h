// The timing curves behind the ease actions: each maps an action's normalised time t to the time
// handed to its inner action. Pure functions, so the curves can be checked without nodes or actions.
// Any thread.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// Stock curves.
float emEaseExponentialIn(float t);
float emEaseExponentialOut(float t);
float emEaseExponentialInOut(float t);
float emEaseSineIn(float t);
float emEaseSineOut(float t);
float emEaseSineInOut(float t);
float emEaseElasticIn(float t, float period);
float emEaseElasticOut(float t, float period);
// The caller replaces a period of 0 by 0.45 (the ease keeps the replacement).
float emEaseElasticInOut(float t, float period);
// The four parabolic arcs of a ball coming to rest; meets 1 at t = 1.
float emEaseBounceTime(float t);
float emEaseBounceIn(float t);
float emEaseBounceOut(float t);
float emEaseBounceInOut(float t);
float emEaseBackIn(float t);
float emEaseBackOut(float t);
float emEaseBackInOut(float t);

// Curves of the extension eases.
float emEaseBezier(float t, float p0, float p1, float p2, float p3);
float emEaseQuadraticIn(float t);
float emEaseQuadraticOut(float t);
float emEaseQuadraticInOut(float t);
float emEaseQuarticIn(float t);
float emEaseQuarticInOut(float t);
float emEaseQuinticIn(float t);
float emEaseQuinticOut(float t);
float emEaseQuinticInOut(float t);
float emEaseCircleIn(float t);
float emEaseCircleOut(float t);
float emEaseCubicIn(float t);
float emEaseCubicOut(float t);

NS_EM_END
