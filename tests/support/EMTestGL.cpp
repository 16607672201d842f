/*
 * Gives GL tests an offscreen surface to draw on, reads its pixels back, and counts the GL calls
 * made on the way. A counted call enters a wrapper defined at the end, which finds the driver's
 * function on first use, adds to the shared counters and then forwards the call. The counters
 * belong to the process, not to a surface, so counts carry over from one EMTestGL to the next
 * until resetCallCounts runs. A test therefore resets them just before the code it measures.
 */
#include "EMTestGL.h"

#include <GLES2/gl2.h>

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

namespace ember {
namespace test {

// Shared with the shim definitions at the end of this file.
struct Counters
{
    // Guards all three maps. It is not recursive, so code that holds it must not call countCall or
    // a counted GL function.
    std::mutex lock;
    std::map<std::string, unsigned> calls;
    // Keyed by capability, in addition to the total in calls: glEnable(GL_BLEND) twice and
    // glEnable(GL_SCISSOR_TEST) once give calls["glEnable"] = 3 and enables[GL_BLEND] = 2.
    std::map<unsigned, unsigned> enables;
    std::map<unsigned, unsigned> disables;
};

static Counters& counters()
{
    static Counters* c = new Counters();  // lives to exit: GL may be called from static destructors
    return *c;
}

static void countCall(const char* name)
{
    Counters& c = counters();
    std::lock_guard<std::mutex> g(c.lock);
    ++c.calls[name];
}

static void* realFunction(const char* name)
{
    // RTLD_NEXT searches only the libraries loaded after this object. A default lookup could
    // return the wrapper itself, which would then call itself without end.
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "EMTestGL: %s not found in the GL library\n", name);
        std::abort();
    }
    return f;
}

EMTestGL::EMTestGL(int width, int height)
{
    m_surface.create(width, height);
    if (m_surface.isReady()) {
        // This goes through the counting wrapper too, so a ready surface starts with one more
        // glViewport call on the count.
        glViewport(0, 0, width, height);
    }
}

EMTestGL::~EMTestGL()
{
    m_surface.destroy();
}

std::array<uint8_t, 4> EMTestGL::pixel(int x, int y) const
{
    // Stays transparent black when the surface is not ready, so a test expecting that colour
    // should check isReady first.
    std::array<uint8_t, 4> px{ { 0, 0, 0, 0 } };
    if (isReady()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    }
    return px;
}

// Returns RGBA bytes with the bottom row first, as GL orders them, or an empty vector when the
// surface is not ready. Neither GL call here has a wrapper, so reading back leaves the counts
// alone.
std::vector<uint8_t> EMTestGL::pixels() const
{
    std::vector<uint8_t> out;
    if (isReady()) {
        // Four bytes a pixel with no row padding: 4 x 2 pixels take 32 bytes. A pack alignment of
        // 8 would pad a 3-pixel row from 12 to 16 bytes and write past this size, hence the
        // alignment of 1 below.
        out.resize(size_t(width()) * size_t(height()) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width(), height(), GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    }
    return out;
}

void EMTestGL::resetCallCounts()
{
    Counters& c = counters();
    std::lock_guard<std::mutex> g(c.lock);
    c.calls.clear();
    c.enables.clear();
    c.disables.clear();
}

unsigned EMTestGL::callCount(const char* glFunctionName)
{
    Counters& c = counters();
    std::lock_guard<std::mutex> g(c.lock);
    auto it = c.calls.find(glFunctionName);
    // Zero also comes back for a function without a wrapper below, such as glReadPixels, however
    // often it ran.
    return it == c.calls.end() ? 0u : it->second;
}

// Counts requests, not state changes: enabling a capability that is already on still adds one.
unsigned EMTestGL::enableCount(unsigned capability)
{
    Counters& c = counters();
    std::lock_guard<std::mutex> g(c.lock);
    auto it = c.enables.find(capability);
    return it == c.enables.end() ? 0u : it->second;
}

unsigned EMTestGL::disableCount(unsigned capability)
{
    Counters& c = counters();
    std::lock_guard<std::mutex> g(c.lock);
    auto it = c.disables.find(capability);
    return it == c.disables.end() ? 0u : it->second;
}

} // namespace test
} // namespace ember

// The counting shim: these definitions take the place of the GL library's for every object linked into
// a test, count the call and forward it to the driver's own function.
#define EM_TEST_GL_FORWARD(ret, name, params, args)                                    \
    extern "C" ret name params                                                         \
    {                                                                                  \
        using Fn = ret(*) params;                                                      \
        static Fn real = reinterpret_cast<Fn>(ember::test::realFunction(#name));       \
        ember::test::countCall(#name);                                                 \
        return real args;                                                              \
    }

extern "C" void glEnable(GLenum cap)
{
    using Fn = void (*)(GLenum);
    static Fn real = reinterpret_cast<Fn>(ember::test::realFunction("glEnable"));
    {
        // Updates both maps under one lock, so a reset cannot fall between them. The block ends
        // before the forward, so the lock is not held inside the driver.
        ember::test::Counters& c = ember::test::counters();
        std::lock_guard<std::mutex> g(c.lock);
        ++c.calls["glEnable"];
        ++c.enables[cap];
    }
    real(cap);
}

extern "C" void glDisable(GLenum cap)
{
    using Fn = void (*)(GLenum);
    static Fn real = reinterpret_cast<Fn>(ember::test::realFunction("glDisable"));
    {
        ember::test::Counters& c = ember::test::counters();
        std::lock_guard<std::mutex> g(c.lock);
        ++c.calls["glDisable"];
        ++c.disables[cap];
    }
    real(cap);
}

// To count another function, add a line with its exact GL signature; its name serves as both the
// symbol to look up and the key for callCount.
EM_TEST_GL_FORWARD(void, glActiveTexture, (GLenum texture), (texture))
EM_TEST_GL_FORWARD(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
EM_TEST_GL_FORWARD(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
EM_TEST_GL_FORWARD(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
EM_TEST_GL_FORWARD(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
                   (target, size, data, usage))
EM_TEST_GL_FORWARD(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
                   (target, offset, size, data))
EM_TEST_GL_FORWARD(void, glClear, (GLbitfield mask), (mask))
EM_TEST_GL_FORWARD(void, glDeleteProgram, (GLuint program), (program))
EM_TEST_GL_FORWARD(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
EM_TEST_GL_FORWARD(void, glDisableVertexAttribArray, (GLuint index), (index))
EM_TEST_GL_FORWARD(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
EM_TEST_GL_FORWARD(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
                   (mode, count, type, indices))
EM_TEST_GL_FORWARD(void, glEnableVertexAttribArray, (GLuint index), (index))
EM_TEST_GL_FORWARD(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
EM_TEST_GL_FORWARD(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))
EM_TEST_GL_FORWARD(void, glUniform1i, (GLint location, GLint v0), (location, v0))
EM_TEST_GL_FORWARD(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
                   (location, v0, v1, v2, v3))
EM_TEST_GL_FORWARD(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))
EM_TEST_GL_FORWARD(void, glUniformMatrix4fv,
                   (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
                   (location, count, transpose, value))
EM_TEST_GL_FORWARD(void, glUseProgram, (GLuint program), (program))
EM_TEST_GL_FORWARD(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
