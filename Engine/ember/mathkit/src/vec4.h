// Four-component vectors of the matrix code.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

struct mkMat4;

struct mkVec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

mkVec4* mkVector4Fill(mkVec4* out, float x, float y, float z, float w);
// out := m × v.
mkVec4* mkVector4Transform(mkVec4* out, const mkVec4* v, const mkMat4* m);

NS_EM_END
