/*
 * Builds an off-screen OpenGL ES 2.0 context on a display that all surfaces in the process share,
 * and gives it framebuffers to draw into. `create` works through display, config, context and
 * pbuffer, stores the handles, makes the context current and only then calls `createFramebuffers`,
 * since GL calls need a current context. Both framebuffers share one colour buffer made by
 * `EMColourBuffer`, so a clip drawn through the stencil one lands in the same picture. `destroy`
 * undoes all of it but the display, and also serves as the cleanup for a late failure in `create`.
 */
#include "EMHeadlessGLSurface.h"

#include "EMCommon.h"
#include "EMGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

NS_EM_BEGIN

namespace {

// Not owned: `create` sets it as its last step and `destroy` clears it, so it does not outlive the
// surface it points to.
EMHeadlessGLSurface* s_sharedSurface = nullptr;

// Looks up and initialises the display on the first successful call, then returns the cached
// handle. The cache is filled only at the end, so after a failure the next `create` tries every
// step again.
EGLDisplay surfacelessDisplay()
{
    static EGLDisplay display = EGL_NO_DISPLAY;
    if (display != EGL_NO_DISPLAY) {
        return display;
    }
    // The entry point belongs to an EGL extension, so it is fetched at run time and may be null.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        EMLog("EGL: eglGetPlatformDisplayEXT is missing");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) {
        EMLog("EGL: no surfaceless display (0x%04X)", eglGetError());
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) {
        EMLog("EGL: eglInitialize failed (0x%04X)", eglGetError());
        return EGL_NO_DISPLAY;
    }
    // The display stays initialised for the life of the process: surfaces come and go on it.
    display = d;
    return display;
}

} // namespace

EMHeadlessGLSurface::~EMHeadlessGLSurface()
{
    destroy();
}

bool EMHeadlessGLSurface::create(int width, int height)
{
    // Sides from 1 to 16384 pass; 0 or 16385 is refused. The test comes before `destroy`, so a
    // refused size leaves an existing surface as it was.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        EMLog("EGL: pbuffer size %dx%d refused", width, height);
        return false;
    }
    // From here on the old surface is gone, even if a later step fails.
    destroy();
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        return false;
    }
    // The sizes are minimums, not exact matches: a config with more bits can be returned too.
    const EGLint configAttribs[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        // Nothing is drawn into the pbuffer: it needs no depth or stencil.
        EGL_DEPTH_SIZE, 0, EGL_STENCIL_SIZE, 0,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count has to be tested as well.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        EMLog("EGL: no RGBA8 pbuffer config (0x%04X)", eglGetError());
        return false;
    }
    // The bound API decides which kind of context eglCreateContext makes, so this must come first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        EMLog("EGL: OpenGL ES API not available (0x%04X)", eglGetError());
        return false;
    }
    const EGLint contextAttribs[] = { EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE };
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        EMLog("EGL: eglCreateContext failed (0x%04X)", eglGetError());
        return false;
    }
    const EGLint surfaceAttribs[] = { EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE };
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
    if (surface == EGL_NO_SURFACE) {
        EMLog("EGL: eglCreatePbufferSurface %dx%d failed (0x%04X)", width, height, eglGetError());
        // The context is still only a local here, out of reach of `destroy`, so it is freed by
        // hand.
        eglDestroyContext(display, context);
        return false;
    }
    // The fields are filled before the next calls because `makeCurrent` and `createFramebuffers`
    // read them, and `destroy` can then free everything if either fails.
    m_display = display;
    m_config = config;
    m_context = context;
    m_surface = surface;
    m_width = width;
    m_height = height;
    if (!makeCurrent() || !createFramebuffers()) {
        destroy();
        return false;
    }
    s_sharedSurface = this;
    return true;
}

// Leaves exactly one of the two names non-zero; `attach` and `release` tell by that which kind of
// buffer was made.
void EMColourBuffer::create(int width, int height)
{
    // A BGRA texture where the driver takes one: llvmpipe fills a rectangle tile by tile only into a
    // B8G8R8A8 target (a full-window opaque picture at under half the cost), and it stores an RGBA8
    // renderbuffer as R8G8B8A8. The pixels read back are the same.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888")) {
        // The binding is put back: the engine's state cache knows the one before.
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter expects mipmaps, and this texture has level 0 only.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, width, height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        m_texture = texture;
    } else {
        GLuint buffer = 0;
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        m_renderbuffer = buffer;
    }
}

void EMColourBuffer::attach() const
{
    if (m_texture) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
    } else {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffer);
    }
}

void EMColourBuffer::release()
{
    if (m_texture) {
        GLuint texture = m_texture;
        glDeleteTextures(1, &texture);
    }
    if (m_renderbuffer) {
        GLuint buffer = m_renderbuffer;
        glDeleteRenderbuffers(1, &buffer);
    }
    m_texture = m_renderbuffer = 0;
}

bool EMHeadlessGLSurface::createFramebuffers()
{
    // This is only a holder for the GL name: leaving the function does not free the buffer, so the
    // failure path has to call `release` itself.
    EMColourBuffer colour;
    colour.create(m_width, m_height);
    GLuint depthStencil = 0;
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, m_width, m_height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLuint framebuffers[2] = { 0, 0 };
    glGenFramebuffers(2, framebuffers);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[1]);
    colour.attach();
    // The packed buffer is attached at both points, as OpenGL ES 2.0 has no combined depth-stencil
    // attachment.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    const GLenum stencilStatus = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The plain framebuffer comes second so that it is the one left bound on success, and drawing
    // goes there without a further bind.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[0]);
    colour.attach();
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE || stencilStatus != GL_FRAMEBUFFER_COMPLETE) {
        EMLog("EGL: %dx%d framebuffer incomplete (0x%04X, with stencil 0x%04X)", m_width, m_height, status,
              stencilStatus);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(2, framebuffers);
        glDeleteRenderbuffers(1, &depthStencil);
        colour.release();
        return false;
    }
    // The context and these buffers go together: destroying it frees them.
    m_framebuffer = framebuffers[0];
    m_stencilFramebuffer = framebuffers[1];
    return true;
}

// Works on an empty surface and can be called twice, as the handles are cleared at the end. The
// display is not terminated, because other surfaces may be using it.
void EMHeadlessGLSurface::destroy()
{
    if (m_display) {
        EGLDisplay display = static_cast<EGLDisplay>(m_display);
        // EGL puts off destroying a context while it is current, so it is unbound first. If
        // another surface's context is current, it stays so.
        if (eglGetCurrentContext() == static_cast<EGLContext>(m_context)) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        if (m_surface) {
            eglDestroySurface(display, static_cast<EGLSurface>(m_surface));
        }
        if (m_context) {
            eglDestroyContext(display, static_cast<EGLContext>(m_context));
        }
    }
    m_display = m_config = m_context = m_surface = nullptr;
    m_width = m_height = 0;
    m_framebuffer = m_stencilFramebuffer = 0;
    // Destroying an older surface leaves the newer one shared. When the shared one goes, the
    // pointer becomes null and does not fall back to an earlier surface.
    if (s_sharedSurface == this) {
        s_sharedSurface = nullptr;
    }
}

bool EMHeadlessGLSurface::makeCurrent()
{
    // An empty surface, before `create` or after `destroy`, gives false without a log line.
    if (!m_context) {
        return false;
    }
    if (!eglMakeCurrent(static_cast<EGLDisplay>(m_display), static_cast<EGLSurface>(m_surface),
                        static_cast<EGLSurface>(m_surface), static_cast<EGLContext>(m_context))) {
        EMLog("EGL: eglMakeCurrent failed (0x%04X)", eglGetError());
        return false;
    }
    return true;
}

void EMHeadlessGLSurface::swapBuffers()
{
    if (m_context) {
        eglSwapBuffers(static_cast<EGLDisplay>(m_display), static_cast<EGLSurface>(m_surface));
    }
}

EMHeadlessGLSurface* EMHeadlessGLSurface::sharedSurface()
{
    return s_sharedSurface;
}

NS_EM_END
