// The three process-wide GL matrix stacks (model-view, projection, texture) that stand in for
// the fixed-function matrices OpenGL ES 2.0 lacks. Main thread only.
#pragma once

#include "mat4.h"
#include "mat4stack.h"

NS_EM_BEGIN

// The GL enum values of the three modes.
enum : unsigned int {
    MK_GL_MODELVIEW = 0x1700,
    MK_GL_PROJECTION = 0x1701,
    MK_GL_TEXTURE = 0x1702,
};

void mkGLLazyInitialize();
void mkGLFreeAll();
void mkGLMatrixMode(unsigned int mode);
void mkGLPushMatrix();
void mkGLPopMatrix();
void mkGLLoadIdentity();
void mkGLMultMatrix(const mkMat4* in);
void mkGLTranslatef(float x, float y, float z);
void mkGLGetMatrix(unsigned int mode, mkMat4* out);

NS_EM_END
