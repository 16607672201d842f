// Scalar helpers of the matrix code.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

inline float mkDegreesToRadians(float degrees) { return degrees * 0.017453f; }
inline float mkSquare(float x) { return x * x; }

NS_EM_END
