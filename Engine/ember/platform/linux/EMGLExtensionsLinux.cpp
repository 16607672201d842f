// Extension entry points come from EGL on Linux; a missing extension leaves its pointers null and the
// callers fall back (plain buffer binds, glBufferSubData).
#include "EMGL.h"

#include <EGL/egl.h>
#include <cstdio>
#include <cstring>

NS_EM_BEGIN

namespace {

bool hasExtension(const char* name)
{
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return all && std::strstr(all, name) != nullptr;
}

} // namespace

const emGLExtensions& emGLGetExtensions()
{
    static emGLExtensions ext;
    if (ext.loaded || eglGetCurrentContext() == EGL_NO_CONTEXT) {
        return ext;
    }
    if (hasExtension("GL_OES_vertex_array_object")) {
        ext.genVertexArrays = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(eglGetProcAddress("glGenVertexArraysOES"));
        ext.bindVertexArray = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(eglGetProcAddress("glBindVertexArrayOES"));
        ext.deleteVertexArrays =
            reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(eglGetProcAddress("glDeleteVertexArraysOES"));
    }
    if (hasExtension("GL_OES_mapbuffer")) {
        ext.mapBuffer = reinterpret_cast<PFNGLMAPBUFFEROESPROC>(eglGetProcAddress("glMapBufferOES"));
        ext.unmapBuffer = reinterpret_cast<PFNGLUNMAPBUFFEROESPROC>(eglGetProcAddress("glUnmapBufferOES"));
    }
    ext.loaded = true;
    return ext;
}

bool emGLCheckError(const char* file, int line)
{
    bool any = false;
    // Bounded: a lost context can report errors forever.
    for (int i = 0; i < 16; ++i) {
        GLenum err = glGetError();
        if (err == GL_NO_ERROR) {
            break;
        }
        any = true;
        std::printf("OpenGL error 0x%04X in %s %d\n", err, file, line);
    }
    return any;
}

NS_EM_END
