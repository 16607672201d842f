// Column-major 4×4 float matrices: the element type of the matrix stacks and the builders of the
// director's projections. Element 1 is row 1 column 0; an affine translation sits in 12, 13, 14.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

struct mkVec3;

struct mkMat4 {
    float mat[16] = {0.0f};
};

mkMat4* mkMat4Identity(mkMat4* out);
mkMat4* mkMat4Assign(mkMat4* out, const mkMat4* in);
// a × b (b applies first to a vector); out may be a or b.
mkMat4* mkMat4Multiply(mkMat4* out, const mkMat4* a, const mkMat4* b);
mkMat4* mkMat4Translation(mkMat4* out, float x, float y, float z);
// Null for a singular matrix; out is then left as it was.
mkMat4* mkMat4Inverse(mkMat4* out, const mkMat4* in);
mkMat4* mkMat4OrthographicProjection(mkMat4* out, float left, float right, float bottom, float top,
                                     float nearVal, float farVal);
// Null for a degenerate frustum (near = far, a zero field of view or aspect).
mkMat4* mkMat4PerspectiveProjection(mkMat4* out, float fovY, float aspect, float zNear, float zFar);
mkMat4* mkMat4LookAt(mkMat4* out, const mkVec3* eye, const mkVec3* centre, const mkVec3* up);

// Gauss–Jordan elimination with full pivoting: a becomes its inverse, b is solved alongside.
// False on a zero pivot.
bool mkGaussJordan(mkMat4* a, mkMat4* b);

NS_EM_END
