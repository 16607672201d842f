/*
 * Emulates the fixed-function matrix calls on the CPU: the top entry of the selected stack is the
 * current matrix, which loading, multiplying and translating rewrite in place, while push and pop
 * save and restore it. Calls that go through mkGLLazyInitialize create the stacks on first use.
 * Popping and translating do not, so they need an earlier call that has done so.
 */
#include "matrix.h"

NS_EM_BEGIN

namespace {
mk_mat4_stack gModelviewStack;
mk_mat4_stack gProjectionStack;
mk_mat4_stack gTextureStack;
// Points at one of the three stacks once initialization is done and is null again after
// mkGLFreeAll.
mk_mat4_stack* gCurrentStack = nullptr;
bool gInitialized = false;
}

void mkGLLazyInitialize()
{
    if (gInitialized) {
        return;
    }
    mkMat4 identity;
    mk_mat4_stack_initialize(&gModelviewStack);
    mk_mat4_stack_initialize(&gProjectionStack);
    mk_mat4_stack_initialize(&gTextureStack);
    gCurrentStack = &gModelviewStack;
    gInitialized = true;
    mkMat4Identity(&identity);
    // Every stack starts with one identity entry, because the other calls read or write top
    // without checking for an empty stack.
    mk_mat4_stack_push(&gModelviewStack, &identity);
    mk_mat4_stack_push(&gProjectionStack, &identity);
    mk_mat4_stack_push(&gTextureStack, &identity);
}

void mkGLFreeAll()
{
    mk_mat4_stack_release(&gModelviewStack);
    mk_mat4_stack_release(&gProjectionStack);
    mk_mat4_stack_release(&gTextureStack);
    gInitialized = false;
    gCurrentStack = nullptr;
}

void mkGLMatrixMode(unsigned int mode)
{
    mkGLLazyInitialize();
    switch (mode) {
    case MK_GL_MODELVIEW:
        gCurrentStack = &gModelviewStack;
        break;
    case MK_GL_PROJECTION:
        gCurrentStack = &gProjectionStack;
        break;
    case MK_GL_TEXTURE:
        gCurrentStack = &gTextureStack;
        break;
    default:
        EM_FATAL("Invalid matrix mode specified");
    }
}

void mkGLPushMatrix()
{
    mkGLLazyInitialize();
    // Push a copy of the top so the new top starts equal to the one below.
    mkMat4 top = *gCurrentStack->top;
    mk_mat4_stack_push(gCurrentStack, &top);
}

void mkGLPopMatrix()
{
    if (!gInitialized) {
        EM_FATAL("Cannot Pop empty matrix stack");
    }
    mk_mat4_stack_pop(gCurrentStack);
}

void mkGLLoadIdentity()
{
    mkGLLazyInitialize();
    mkMat4Identity(gCurrentStack->top);
}

void mkGLMultMatrix(const mkMat4* in)
{
    mkGLLazyInitialize();
    // The new matrix goes on the right, so it reaches a vertex before the transforms already
    // accumulated.
    mkMat4Multiply(gCurrentStack->top, gCurrentStack->top, in);
}

void mkGLTranslatef(float x, float y, float z)
{
    mkMat4 translation;
    mkMat4Translation(&translation, x, y, z);
    mkMat4Multiply(gCurrentStack->top, gCurrentStack->top, &translation);
}

void mkGLGetMatrix(unsigned int mode, mkMat4* out)
{
    mkGLLazyInitialize();
    switch (mode) {
    case MK_GL_MODELVIEW:
        *out = *gModelviewStack.top;
        break;
    case MK_GL_PROJECTION:
        *out = *gProjectionStack.top;
        break;
    case MK_GL_TEXTURE:
        *out = *gTextureStack.top;
        break;
    // An unknown mode leaves out untouched.
    default:
        break;
    }
}

NS_EM_END
