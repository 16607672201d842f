// Three-component vectors of the matrix stacks and the director's camera.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

struct mkMat4;

struct mkVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

mkVec3* mkVector3Fill(mkVec3* out, float x, float y, float z);
mkVec3* mkVector3Assign(mkVec3* out, const mkVec3* in);
mkVec3* mkVector3Subtract(mkVec3* out, const mkVec3* a, const mkVec3* b);
mkVec3* mkVector3Cross(mkVec3* out, const mkVec3* a, const mkVec3* b);
float mkVector3Length(const mkVec3* v);
mkVec3* mkVector3Normalize(mkVec3* out, const mkVec3* v);
// (v, 1) through m with the perspective divide.
mkVec3* mkVector3TransformCoord(mkVec3* out, const mkVec3* v, const mkMat4* m);

NS_EM_END
