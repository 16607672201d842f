/*
 * Measures, blends and clamps points and finds where two lines cross. The functions keep no state
 * between calls; only the line test writes through pointers, and either may be null.
 */
#include "EMPointMath.h"

#include <cmath>
#include <utility>

NS_EM_BEGIN

float empLength(const EMCoord& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

EMCoord empNormalize(const EMCoord& v)
{
    const float length = empLength(v);
    // Dividing by a zero length would give NaN components.
    if (length == 0.0f) {
        return EMCoord(1.0f, 0.0f);
    }
    return v / length;
}

float empToAngle(const EMCoord& v)
{
    return std::atan2(v.y, v.x);
}

EMCoord empLerp(const EMCoord& a, const EMCoord& b, float alpha)
{
    return a * (1.0f - alpha) + b * alpha;
}

float clampf(float value, float bound1, float bound2)
{
    if (bound1 > bound2) {
        std::swap(bound1, bound2);
    }
    return value < bound1 ? bound1 : (value < bound2 ? value : bound2);
}

EMCoord empClamp(const EMCoord& p, const EMCoord& corner1, const EMCoord& corner2)
{
    return EMCoord(clampf(p.x, corner1.x, corner2.x), clampf(p.y, corner1.y, corner2.y));
}

EMCoord empFromExtent(const EMExtent& s)
{
    return EMCoord(s.width, s.height);
}

EMCoord empRotateByAngle(const EMCoord& v, const EMCoord& pivot, float angle)
{
    return v.rotateByAngle(pivot, angle);
}

bool empLineIntersect(const EMCoord& A, const EMCoord& B, const EMCoord& C, const EMCoord& D, float* S, float* T)
{
    // A line needs two distinct points; S and T stay unwritten on this way out.
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) {
        return false;
    }
    const float BAx = B.x - A.x;
    const float BAy = B.y - A.y;
    const float DCx = D.x - C.x;
    const float DCy = D.y - C.y;
    const float ACx = A.x - C.x;
    const float ACy = A.y - C.y;
    // For A (0,0), B (2,2), C (0,2), D (2,0), denom is -8 and s and t are both -4, so S and T
    // become 0.5 and the lines meet at (1,1).
    const float denom = BAx * DCy - BAy * DCx;
    float s = DCx * ACy - DCy * ACx;
    float t = BAx * ACy - BAy * ACx;
    if (denom == 0.0f) {
        if (S) *S = s;
        if (T) *T = t;
        return s == 0.0f || t == 0.0f;
    }
    s /= denom;
    t /= denom;
    if (S) *S = s;
    if (T) *T = t;
    return true;
}

NS_EM_END
