/*
 * Builds, combines and inverts 4×4 matrices in caller-supplied storage, handing back out so that
 * calls can be nested. The builders start from an identity or zeroed matrix and fill in only the
 * elements that differ. The look-at matrix is composed from a rotation and a translation through
 * mkMat4Multiply, and inversion runs mkGaussJordan on a private copy. Functions that can fail
 * return null before they write to out.
 */
#include "mat4.h"

#include "utility.h"
#include "vec3.h"

#include <cmath>
#include <cstring>
#include <utility>

NS_EM_BEGIN

mkMat4* mkMat4Identity(mkMat4* out)
{
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.0f;
    return out;
}

mkMat4* mkMat4Assign(mkMat4* out, const mkMat4* in)
{
    // memcpy must not be given overlapping memory, so using one matrix for both sides is treated
    // as an error.
    if (out == in) {
        EM_FATAL("You have tried to self-assign!!");
    }
    std::memcpy(out->mat, in->mat, sizeof(out->mat));
    return out;
}

mkMat4* mkMat4Multiply(mkMat4* out, const mkMat4* a, const mkMat4* b)
{
    // Each output column is a's four columns weighted by the matching column of b; the loops are
    // written so the compiler turns each column into 4-wide multiply-adds. A temporary lets out
    // alias a or b.
    float r[16];
    const float* m = a->mat;
    for (int j = 0; j < 4; ++j) {
        const float* bc = b->mat + j * 4;
        float c0 = bc[0], c1 = bc[1], c2 = bc[2], c3 = bc[3];
        for (int i = 0; i < 4; ++i) {
            r[j * 4 + i] = m[i] * c0 + m[4 + i] * c1 + m[8 + i] * c2 + m[12 + i] * c3;
        }
    }
    std::memcpy(out->mat, r, sizeof(r));
    return out;
}

mkMat4* mkMat4Translation(mkMat4* out, float x, float y, float z)
{
    mkMat4Identity(out);
    out->mat[12] = x;
    out->mat[13] = y;
    out->mat[14] = z;
    return out;
}

static inline float& at(mkMat4* m, int row, int col) { return m->mat[row + 4 * col]; }

// Each of the four passes picks the largest remaining element as pivot, moves it to the diagonal,
// scales its row to make it 1 and clears the rest of its column. The inverse is built inside a as
// the columns are eliminated, so no second matrix is needed for it. On failure both a and b are
// left partly reduced.
bool mkGaussJordan(mkMat4* a, mkMat4* b)
{
    const int n = 4;
    const int m = 4;
    int indxc[4] = {0}, indxr[4] = {0}, ipiv[4] = {0};
    int irow = 0, icol = 0;

    for (int i = 0; i < n; ++i) {
        float big = 0.0f;
        for (int j = 0; j < n; ++j) {
            if (ipiv[j] == 1) {
                continue;
            }
            for (int k = 0; k < n; ++k) {
                if (ipiv[k] == 0) {
                    // With >= and a start of zero, a position is chosen even when all remaining
                    // candidates are zero; the pivot test below then reports the matrix as
                    // singular.
                    if (std::fabs(at(a, j, k)) >= big) {
                        big = std::fabs(at(a, j, k));
                        irow = j;
                        icol = k;
                    }
                }
            }
        }
        ++ipiv[icol];
        // Swapping rows brings the pivot onto the diagonal. The rows of b must follow, or its
        // right-hand sides would no longer match their equations.
        if (irow != icol) {
            for (int l = 0; l < n; ++l) {
                std::swap(at(a, irow, l), at(a, icol, l));
            }
            for (int l = 0; l < m; ++l) {
                std::swap(at(b, irow, l), at(b, icol, l));
            }
        }
        // Remembered for the end: a row swap made here becomes a column swap in the finished
        // inverse.
        indxr[i] = irow;
        indxc[i] = icol;
        if (at(a, icol, icol) == 0.0f) {
            return false;
        }
        const float pivinv = 1.0f / at(a, icol, icol);
        // Putting 1 in the pivot's place before scaling leaves the reciprocal there, which is the
        // inverse's own entry: a pivot of 4 becomes 0.25.
        at(a, icol, icol) = 1.0f;
        for (int l = 0; l < n; ++l) {
            at(a, icol, l) *= pivinv;
        }
        for (int l = 0; l < m; ++l) {
            at(b, icol, l) *= pivinv;
        }
        for (int ll = 0; ll < n; ++ll) {
            if (ll == icol) {
                continue;
            }
            const float dum = at(a, ll, icol);
            // Cleared first for the same reason: the subtraction then leaves -dum times the
            // reciprocal, the inverse's entry, instead of a plain zero.
            at(a, ll, icol) = 0.0f;
            for (int l = 0; l < n; ++l) {
                at(a, ll, l) -= at(a, icol, l) * dum;
            }
            for (int l = 0; l < m; ++l) {
                at(b, ll, l) -= at(b, icol, l) * dum;
            }
        }
    }
    // Undo the column interchanges in reverse order.
    for (int l = n - 1; l >= 0; --l) {
        if (indxr[l] != indxc[l]) {
            for (int k = 0; k < n; ++k) {
                std::swap(at(a, k, indxr[l]), at(a, k, indxc[l]));
            }
        }
    }
    return true;
}

mkMat4* mkMat4Inverse(mkMat4* out, const mkMat4* in)
{
    // Working on a copy keeps out unchanged on failure and lets out be the same matrix as in.
    mkMat4 inv = *in;
    mkMat4 tmp;
    // tmp only serves as the right-hand side that the elimination requires; the result is taken
    // from inv.
    mkMat4Identity(&tmp);
    if (!mkGaussJordan(&inv, &tmp)) {
        return nullptr;
    }
    *out = inv;
    return out;
}

mkMat4* mkMat4OrthographicProjection(mkMat4* out, float left, float right, float bottom, float top,
                                     float nearVal, float farVal)
{
    // The translations centre the box on the origin and the scales stretch it to -1..1. With left
    // 0 and right 480, x is scaled by 2/480 and shifted by -1, so 0 maps to -1 and 480 to 1.
    const float tx = -((right + left) / (right - left));
    const float ty = -((top + bottom) / (top - bottom));
    const float tz = -((farVal + nearVal) / (farVal - nearVal));
    mkMat4Identity(out);
    out->mat[0] = 2.0f / (right - left);
    out->mat[5] = 2.0f / (top - bottom);
    out->mat[10] = -2.0f / (farVal - nearVal);
    out->mat[12] = tx;
    out->mat[13] = ty;
    out->mat[14] = tz;
    return out;
}

mkMat4* mkMat4PerspectiveProjection(mkMat4* out, float fovY, float aspect, float zNear, float zFar)
{
    // fovY is the full vertical angle in degrees, and half of it gives the slope of the top plane:
    // 90 degrees gives a cotangent of about 1.
    const float r = mkDegreesToRadians(fovY / 2.0f);
    const float deltaZ = zFar - zNear;
    const float s = std::sin(r);
    if (deltaZ == 0.0f || s == 0.0f || aspect == 0.0f) {
        return nullptr;
    }
    const float cotangent = std::cos(r) / s;
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = cotangent / aspect;
    out->mat[5] = cotangent;
    out->mat[10] = -(zFar + zNear) / deltaZ;
    // Copies -z into w, so the later divide by w shrinks distant points. With zNear 1 and zFar 3,
    // elements 10 and 14 are -2 and -3: z = -1 ends at depth -1 and z = -3 at depth 1.
    out->mat[11] = -1.0f;
    out->mat[14] = -2.0f * zNear * zFar / deltaZ;
    return out;
}

mkMat4* mkMat4LookAt(mkMat4* out, const mkVec3* eye, const mkVec3* centre, const mkVec3* up)
{
    mkVec3 f, u0, s, u;
    // eye must differ from centre and up must not be parallel to the view direction, since either
    // case would normalize a zero-length vector.
    mkVector3Subtract(&f, centre, eye);
    mkVector3Normalize(&f, &f);
    mkVector3Assign(&u0, up);
    mkVector3Normalize(&u0, &u0);
    mkVector3Cross(&s, &f, &u0);
    mkVector3Normalize(&s, &s);
    // s and f are perpendicular unit vectors, so u already has length 1.
    mkVector3Cross(&u, &s, &f);

    mkMat4 rot;
    mkMat4Identity(&rot);
    // The camera's axes form the rows, with f negated because the camera looks down -z. From (0,
    // 0, 5) towards the origin, f is (0, 0, -1) and the origin lands at z = -5.
    rot.mat[0] = s.x;
    rot.mat[4] = s.y;
    rot.mat[8] = s.z;
    rot.mat[1] = u.x;
    rot.mat[5] = u.y;
    rot.mat[9] = u.z;
    rot.mat[2] = -f.x;
    rot.mat[6] = -f.y;
    rot.mat[10] = -f.z;

    mkMat4 trans;
    mkMat4Translation(&trans, -eye->x, -eye->y, -eye->z);
    return mkMat4Multiply(out, &rot, &trans);
}

NS_EM_END
