// The Linux stand-in for the platform GL surface when there is no window: an OpenGL ES 2.0 context on
// EGL's surfaceless Mesa platform. Frames are drawn into the surface's own framebuffer of the
// requested size (an 8-bit BGRA colour texture where the driver takes one, else an RGBA8
// renderbuffer; no depth or stencil), bound from creation on in place of the pbuffer's: llvmpipe
// draws an unblended picture into a framebuffer without a depth-stencil buffer at under half the
// cost it takes with one, even with both tests off, and fills whole rectangles tile by tile only
// into a BGRA colour buffer without one. A clip draws into
// the stencil framebuffer, the same colour buffer with a depth-stencil buffer beside it
// (EMStencilTarget switches between the two).
// Tests, the benchmarks and the headless program draw into it and read the pixels back.
// Main thread only (the thread that made the context current).
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

// A colour buffer of the surface's format: an 8-bit BGRA texture where the driver takes one, else an
// RGBA8 renderbuffer. A framebuffer of its own drawn with it reuses the frame's pipelines. Needs the
// context current; nothing is freed but by `release` (or with the context).
class EMColourBuffer
{
public:
    void create(int width, int height);
    // As the colour attachment of the bound framebuffer.
    void attach() const;
    void release();

private:
    unsigned int m_texture = 0;
    unsigned int m_renderbuffer = 0;
};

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
    // The framebuffer frames are drawn into, and the one with the stencil (0 when not ready).
    unsigned int getFramebuffer() const { return m_framebuffer; }
    unsigned int getStencilFramebuffer() const { return m_stencilFramebuffer; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    // The surface made last by `create` (null when none is alive); the GL view draws into it.
    static EMHeadlessGLSurface* sharedSurface();

private:
    bool createFramebuffers();

    void* m_display = nullptr;
    void* m_config = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
    unsigned int m_framebuffer = 0;
    unsigned int m_stencilFramebuffer = 0;
};

NS_EM_END
