// Test support for everything that draws: a current OpenGL ES 2.0 context on a headless pbuffer of a
// given size, pixel read-back, and a count of the GL calls that reach the driver (the engine's calls to
// the counted functions below pass through this library's own definitions, which forward to Mesa).
// Main thread of the test only.
#pragma once

#include "EMHeadlessGLSurface.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ember {
namespace test {

class EMTestGL
{
public:
    // Creates the pbuffer and makes its context current; check `isReady`.
    EMTestGL(int width, int height);
    ~EMTestGL();
    EMTestGL(const EMTestGL&) = delete;
    EMTestGL& operator=(const EMTestGL&) = delete;

    bool isReady() const { return m_surface.isReady(); }
    int width() const { return m_surface.getWidth(); }
    int height() const { return m_surface.getHeight(); }
    EMHeadlessGLSurface& surface() { return m_surface; }

    // RGBA8 of one pixel, GL's origin (bottom left).
    std::array<uint8_t, 4> pixel(int x, int y) const;
    // The whole surface, rows bottom to top, 4 bytes a pixel.
    std::vector<uint8_t> pixels() const;

    // Call counting. Counted: glActiveTexture, glBindBuffer, glBindTexture, glBlendFunc, glBufferData,
    // glBufferSubData, glClear, glDeleteProgram, glDeleteTextures, glDisable, glDisableVertexAttribArray,
    // glDrawArrays, glDrawElements, glEnable, glEnableVertexAttribArray, glScissor, glUniform1f,
    // glUniform1i, glUniform4f, glUniform4fv, glUniformMatrix4fv, glUseProgram, glViewport.
    static void resetCallCounts();
    // Calls of the named function since the last reset; 0 for a name that is not counted.
    static unsigned callCount(const char* glFunctionName);
    // glEnable / glDisable calls with this capability since the last reset.
    static unsigned enableCount(unsigned capability);
    static unsigned disableCount(unsigned capability);

private:
    EMHeadlessGLSurface m_surface;
};

} // namespace test
} // namespace ember
