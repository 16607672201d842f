/*
 * Builds, measures, presents and tears down a GL context that sits on either an SDL window or a
 * headless surface. The two factories each fill in one back-end, and later calls choose by testing
 * m_window first, then m_headless. Both factories return with the context current but the backing
 * size still 0x0, so resizeFromLayer has to run before the size getters mean anything. The window
 * is borrowed, while the context or headless surface belongs to the renderer and goes with it.
 */
#include "EMES2Renderer.h"

#include "EMCommon.h"
#include "EMGL.h"
#include "EMHeadlessGLSurface.h"

#include <SDL.h>

#include <cstdio>

NS_EM_BEGIN

EMES2Renderer::~EMES2Renderer()
{
    EMLog("ember: deallocing %s", description().c_str());
    if (m_context) {
        // The context is detached only if it is the current one, so another renderer's current
        // context is left alone.
        if (SDL_GL_GetCurrentContext() == static_cast<SDL_GLContext>(m_context)) {
            SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), nullptr);
        }
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        m_context = nullptr;
    }
    m_headless.reset();
}

EMES2Renderer* EMES2Renderer::createHeadless(int width, int height)
{
    // Held by a smart pointer until the renderer takes it over, so a refused surface is freed on
    // the early return.
    std::unique_ptr<EMHeadlessGLSurface> surface(new EMHeadlessGLSurface());
    if (!surface->create(width, height)) {
        return nullptr;
    }
    EMES2Renderer* renderer = new EMES2Renderer();
    renderer->m_headless = std::move(surface);
    emGLCheckError("EMES2Renderer::createHeadless", __LINE__);
    return renderer;
}

EMES2Renderer* EMES2Renderer::createForWindow(void* sdlWindow)
{
    if (!sdlWindow) {
        return nullptr;
    }
    SDL_Window* window = static_cast<SDL_Window*>(sdlWindow);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        EMLog("SDL: no OpenGL ES 2.0 context: %s", SDL_GetError());
        return nullptr;
    }
    // From here on a failure has to delete the context by hand, because no renderer owns it yet.
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        EMLog("SDL: the OpenGL ES 2.0 context cannot be made current: %s", SDL_GetError());
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // One swap per display refresh; the frame driver paces the ticks.
    SDL_GL_SetSwapInterval(0);
    EMES2Renderer* renderer = new EMES2Renderer();
    renderer->m_window = window;
    renderer->m_context = context;
    emGLCheckError("EMES2Renderer::createForWindow", __LINE__);
    return renderer;
}

bool EMES2Renderer::resizeFromLayer()
{
    if (m_window) {
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &m_backingWidth, &m_backingHeight);
    } else if (m_headless) {
        m_backingWidth = m_headless->getWidth();
        m_backingHeight = m_headless->getHeight();
    }
    EMLog("ember: surface size: %dx%d", m_backingWidth, m_backingHeight);
    emGLCheckError("EMES2Renderer::resizeFromLayer", __LINE__);
    // A renderer with neither back-end keeps its initial 0x0 and fails here too. The status logged
    // below is a fixed constant, not one queried from GL.
    if (m_backingWidth <= 0 || m_backingHeight <= 0) {
        EMLog("Failed to make complete framebuffer object 0x%X", unsigned(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT));
        return false;
    }
    return true;
}

void EMES2Renderer::present()
{
    if (m_window) {
        SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
    } else if (m_headless) {
        m_headless->swapBuffers();
    }
}

bool EMES2Renderer::makeCurrent()
{
    if (m_window) {
        return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context)) == 0;
    }
    return m_headless && m_headless->makeCurrent();
}

std::string EMES2Renderer::description() const
{
    char text[96];
    std::snprintf(text, sizeof(text), "<EMES2Renderer = %08lX | size = %ix%i>",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)), m_backingWidth, m_backingHeight);
    return text;
}

NS_EM_END
