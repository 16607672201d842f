// The engine's one way into OpenGL ES 2.0: the core headers, the optional extensions that are reached
// through function pointers (vertex array objects, buffer mapping), and the GL error check.
// Main thread only (the thread that owns the GL context).
#pragma once

#include "EMPlatformMacros.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

NS_EM_BEGIN

// Extension entry points; null where the driver lacks the extension. Filled once a context is current.
struct emGLExtensions
{
    PFNGLGENVERTEXARRAYSOESPROC genVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray = nullptr;
    PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArrays = nullptr;
    PFNGLMAPBUFFEROESPROC mapBuffer = nullptr;
    PFNGLUNMAPBUFFEROESPROC unmapBuffer = nullptr;
    bool loaded = false;

    bool hasVertexArrays() const { return genVertexArrays && bindVertexArray && deleteVertexArrays; }
    bool hasMapBuffer() const { return mapBuffer && unmapBuffer; }
};

// Loads the pointers on the first call with a current context (platform layer); later calls return the
// same record.
const emGLExtensions& emGLGetExtensions();

// Prints "OpenGL error 0x%04X in %s %d\n" for each pending GL error; returns true when there was one.
bool emGLCheckError(const char* file, int line);

NS_EM_END

#define CHECK_GL_ERROR_DEBUG() ::ember::emGLCheckError(__FILE__, __LINE__)
