// The 2-D affine transform of node parent and world transforms, mapping (x, y) to
// (a x + c y + tx, b x + d y + ty), and its conversion into the 4 x 4 GL matrix the matrix stacks
// take. Plain values; any thread.
#pragma once

#include "EMGeometry.h"

NS_EM_BEGIN

struct EMAffine2D
{
    float a, b, c, d;
    float tx, ty;
};

constexpr EMAffine2D EMAffine2DIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

EMAffine2D EMAffine2DMake(float a, float b, float c, float d, float tx, float ty);
EMAffine2D EMAffine2DMakeIdentity();
EMCoord EMCoordApplyAffineTransform(const EMCoord& point, const EMAffine2D& t);
// The smallest axis-aligned rectangle holding the four mapped corners.
EMBounds EMBoundsApplyAffineTransform(const EMBounds& rect, const EMAffine2D& t);
// The translation is applied in t's own frame.
EMAffine2D EMAffine2DTranslate(const EMAffine2D& t, float tx, float ty);
EMAffine2D EMAffine2DRotate(const EMAffine2D& t, float angle);
// t1 applied first, then t2.
EMAffine2D EMAffine2DConcat(const EMAffine2D& t1, const EMAffine2D& t2);
// A singular transform gives infinite or not-a-number entries.
EMAffine2D EMAffine2DInvert(const EMAffine2D& t);
// Column-major 4 x 4.
void EMAffine2DToGL(const EMAffine2D& t, float* m);

NS_EM_END
