/*
 * Builds, combines, inverts and applies 2-D affine transforms held as six floats. Functions that
 * return a transform pass new entries to EMAffine2DMake and leave their arguments unchanged, so no
 * state is shared between calls. Order is what matters most: concatenation runs its first argument
 * first, while translation and rotation put their step before the transform they are given.
 */
#include "EMAffine2D.h"

#include <algorithm>
#include <cmath>

NS_EM_BEGIN

EMAffine2D EMAffine2DMake(float a, float b, float c, float d, float tx, float ty)
{
    return EMAffine2D{a, b, c, d, tx, ty};
}

EMAffine2D EMAffine2DMakeIdentity()
{
    return EMAffine2DMake(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

EMCoord EMCoordApplyAffineTransform(const EMCoord& point, const EMAffine2D& t)
{
    // Double precision inside, one rounding at the end.
    const double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    const double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return EMCoord(static_cast<float>(x), static_cast<float>(y));
}

EMBounds EMBoundsApplyAffineTransform(const EMBounds& rect, const EMAffine2D& t)
{
    // Under a rotation or a negative scale a different corner becomes the extreme one, so all four
    // are mapped. The quarter turn (0, 1, -1, 0, 0, 0) sends (x, y) to (-y, x), so the rectangle
    // at (0, 0) sized 2 x 1 becomes (-1, 0) sized 1 x 2.
    const float top = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const float bottom = rect.getMaxY();
    const EMCoord p1 = EMCoordApplyAffineTransform(EMCoord(left, top), t);
    const EMCoord p2 = EMCoordApplyAffineTransform(EMCoord(right, top), t);
    const EMCoord p3 = EMCoordApplyAffineTransform(EMCoord(left, bottom), t);
    const EMCoord p4 = EMCoordApplyAffineTransform(EMCoord(right, bottom), t);
    const float minX = std::min(std::min(p1.x, p2.x), std::min(p3.x, p4.x));
    const float maxX = std::max(std::max(p1.x, p2.x), std::max(p3.x, p4.x));
    const float minY = std::min(std::min(p1.y, p2.y), std::min(p3.y, p4.y));
    const float maxY = std::max(std::max(p1.y, p2.y), std::max(p3.y, p4.y));
    return EMBounds(minX, minY, maxX - minX, maxY - minY);
}

EMAffine2D EMAffine2DTranslate(const EMAffine2D& t, float tx, float ty)
{
    // The offset passes through t's linear part: with a = d = 2, b = c = 0 and tx = 5, translating
    // by (3, 0) gives 5 + 2 * 3 = 11.
    return EMAffine2DMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

EMAffine2D EMAffine2DRotate(const EMAffine2D& t, float angle)
{
    // The angle is in radians, and tx and ty stay as they are because the turn is about t's own
    // origin.
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    return EMAffine2DMake(t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx, t.ty);
}

EMAffine2D EMAffine2DConcat(const EMAffine2D& t1, const EMAffine2D& t2)
{
    return EMAffine2DMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                          t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                          t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

EMAffine2D EMAffine2DInvert(const EMAffine2D& t)
{
    // k is one over the determinant. For a scale of 2 with tx = 10, k is 1/4, the new a is 0.5 and
    // the new tx is -5, so x = 3 maps to 16 and back to 3.
    const float k = 1.0f / (t.a * t.d - t.c * t.b);
    return EMAffine2DMake(k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx),
                          k * (t.b * t.tx - t.a * t.ty));
}

void EMAffine2DToGL(const EMAffine2D& t, float* m)
{
    // m must have room for 16 floats. Entries not set below stay zero, which leaves z unchanged by
    // the transform.
    for (int i = 0; i < 16; ++i) {
        m[i] = 0.0f;
    }
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    m[10] = 1.0f;
    m[12] = t.tx;
    m[13] = t.ty;
    m[15] = 1.0f;
}

NS_EM_END
