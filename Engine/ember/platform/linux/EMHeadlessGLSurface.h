// The Linux stand-in for the platform GL surface when there is no window: an OpenGL ES 2.0 context on
// EGL's surfaceless Mesa platform with a pbuffer of the requested size (RGBA8, depth 24, stencil 8).
// Tests, the benchmarks and the headless program draw into it and read the pixels back.
// Main thread only (the thread that made the context current).
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMHeadlessGLSurface
{
public:
    EMHeadlessGLSurface() = default;
    ~EMHeadlessGLSurface();
    EMHeadlessGLSurface(const EMHeadlessGLSurface&) = delete;
    EMHeadlessGLSurface& operator=(const EMHeadlessGLSurface&) = delete;

    // Creates the context and the pbuffer and makes them current; false with a log line when EGL
    // refuses any step (the surface then stays empty and can be created again).
    bool create(int width, int height);
    void destroy();
    bool makeCurrent();
    // A pbuffer has no front buffer: swapping presents nothing, so callers that time frames finish
    // the GL queue themselves.
    void swapBuffers();

    bool isReady() const { return m_context != nullptr; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    // The surface made last by `create` (null when none is alive); the GL view draws into it.
    static EMHeadlessGLSurface* sharedSurface();

private:
    void* m_display = nullptr;
    void* m_config = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
};

NS_EM_END
