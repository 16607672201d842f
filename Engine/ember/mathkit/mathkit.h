// The engine's matrix code in one include: vectors, 4×4 matrices and the GL matrix stacks.
#pragma once

#include "utility.h"
#include "vec3.h"
#include "vec4.h"
#include "mat4.h"
#include "mat4stack.h"
#include "matrix.h"
