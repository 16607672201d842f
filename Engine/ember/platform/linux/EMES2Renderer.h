// The OpenGL ES 2.0 renderer behind the platform view: owns the context and knows the backing size.
// Two back-ends: the headless EGL pbuffer (tests, CI, the headless program) and an SDL2 window's
// context. Window-system types stay in the source file. Main thread only.
#pragma once

#include "EMPlatformMacros.h"

#include <memory>
#include <string>

NS_EM_BEGIN

class EMHeadlessGLSurface;

class EMES2Renderer
{
public:
    ~EMES2Renderer();
    EMES2Renderer(const EMES2Renderer&) = delete;
    EMES2Renderer& operator=(const EMES2Renderer&) = delete;

    // A pbuffer of width × height pixels, made current. Null (with a log line) when EGL refuses.
    static EMES2Renderer* createHeadless(int width, int height);
    // An ES 2 context on the SDL window (an `SDL_Window*`), made current. Null when SDL refuses.
    static EMES2Renderer* createForWindow(void* sdlWindow);

    // Reads the drawable's pixel size into the backing size; true when it is usable.
    bool resizeFromLayer();
    void present();
    bool makeCurrent();

    int getBackingWidth() const { return m_backingWidth; }
    int getBackingHeight() const { return m_backingHeight; }
    bool isWindowed() const { return m_window != nullptr; }
    std::string description() const;

private:
    EMES2Renderer() = default;

    int m_backingWidth = 0;
    int m_backingHeight = 0;
    std::unique_ptr<EMHeadlessGLSurface> m_headless;
    void* m_window = nullptr;
    void* m_context = nullptr;
};

NS_EM_END
