// Free point functions of the particle systems, progress timers and draw code. Any thread.
#pragma once

#include "EMGeometry.h"

NS_EM_BEGIN

float empLength(const EMCoord& v);
// (1, 0) for the zero vector.
EMCoord empNormalize(const EMCoord& v);
// Radians, from the two-argument arc tangent.
float empToAngle(const EMCoord& v);
EMCoord empLerp(const EMCoord& a, const EMCoord& b, float alpha);
// The bounds may come in either order.
float clampf(float value, float bound1, float bound2);
EMCoord empClamp(const EMCoord& p, const EMCoord& corner1, const EMCoord& corner2);
EMCoord empFromExtent(const EMExtent& s);
EMCoord empRotateByAngle(const EMCoord& v, const EMCoord& pivot, float angle);
// Infinite lines A-B and C-D; on true they meet at A + S (B - A) = C + T (D - C). Parallel lines
// are true only when they lie on each other, and then S and T are left undivided.
bool empLineIntersect(const EMCoord& A, const EMCoord& B, const EMCoord& C, const EMCoord& D, float* S, float* T);

NS_EM_END
