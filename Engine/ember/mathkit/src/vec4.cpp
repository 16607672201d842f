/*
 * Multiplies four-component vectors by column-major matrices, which is why each output component
 * steps through the elements four apart.
 */
#include "vec4.h"

#include "mat4.h"

NS_EM_BEGIN

mkVec4* mkVector4Fill(mkVec4* out, float x, float y, float z, float w)
{
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

mkVec4* mkVector4Transform(mkVec4* out, const mkVec4* v, const mkMat4* m)
{
    const float* e = m->mat;
    const float x = v->x, y = v->y, z = v->z, w = v->w;
    // All four sums are evaluated before anything is stored, so out may be v.
    return mkVector4Fill(out,
                         x * e[0] + y * e[4] + z * e[8] + w * e[12],
                         x * e[1] + y * e[5] + z * e[9] + w * e[13],
                         x * e[2] + y * e[6] + z * e[10] + w * e[14],
                         x * e[3] + y * e[7] + z * e[11] + w * e[15]);
}

NS_EM_END
