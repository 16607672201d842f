/*
 * Does the vector arithmetic behind the look-at matrix and point transforms, writing each result
 * through mkVector3Fill. The components are computed before that call stores them, so out may be
 * one of the inputs.
 */
#include "vec3.h"

#include "mat4.h"
#include "vec4.h"

#include <cmath>

NS_EM_BEGIN

mkVec3* mkVector3Fill(mkVec3* out, float x, float y, float z)
{
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

mkVec3* mkVector3Assign(mkVec3* out, const mkVec3* in)
{
    if (out != in) {
        *out = *in;
    }
    return out;
}

mkVec3* mkVector3Subtract(mkVec3* out, const mkVec3* a, const mkVec3* b)
{
    return mkVector3Fill(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

mkVec3* mkVector3Cross(mkVec3* out, const mkVec3* a, const mkVec3* b)
{
    // Through temporaries so out may alias a or b.
    const float x = a->y * b->z - a->z * b->y;
    const float y = a->z * b->x - a->x * b->z;
    const float z = a->x * b->y - a->y * b->x;
    return mkVector3Fill(out, x, y, z);
}

float mkVector3Length(const mkVec3* v)
{
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

mkVec3* mkVector3Normalize(mkVec3* out, const mkVec3* v)
{
    // v must not have zero length: the reciprocal would be infinite and the components would
    // become NaN.
    const float l = 1.0f / mkVector3Length(v);
    return mkVector3Fill(out, v->x * l, v->y * l, v->z * l);
}

mkVec3* mkVector3TransformCoord(mkVec3* out, const mkVec3* v, const mkMat4* m)
{
    mkVec4 in;
    mkVec4 r;
    mkVector4Fill(&in, v->x, v->y, v->z, 1.0f);
    mkVector4Transform(&r, &in, m);
    // Dividing by w brings a projected point back to three dimensions. An affine matrix gives w =
    // 1 and leaves the values as they are, while w must not be zero.
    return mkVector3Fill(out, r.x / r.w, r.y / r.w, r.z / r.w);
}

NS_EM_END
