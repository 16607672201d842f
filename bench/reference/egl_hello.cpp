// The reference for the start-up benchmark: the least a program does to show a first frame on the
// surface the client uses: a surfaceless EGL display, a 960x640 RGBA8 pbuffer with an OpenGL ES 2
// context, one textured-quad shader program compiled and linked, one frame cleared, the quad drawn,
// swapped and finished. bench/startup.py times it beside the client's start to its first frame.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>

namespace {

// The program runs straight through once, and each stage needs the one before it: display,
// context, program, texture, draw. A failed set-up check prints to stderr and returns 1, so the
// "frame" line never appears. Compile returns its shader without looking at the compile status; a
// shader that failed to compile shows up later as a failed link.
GLuint Compile(GLenum kind, const char* text)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

} // namespace

int main()
{
    // The entry point belongs to an extension, so it is looked up at run time; a null result
    // becomes EGL_NO_DISPLAY and shares the check below.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                            : EGL_NO_DISPLAY;
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        std::fprintf(stderr, "egl_hello: no surfaceless display\n");
        return 1;
    }
    const EGLint configAttribs[] = { EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                     EGL_NONE };
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttribs[] = { EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE };
    const EGLint surfaceAttribs[] = { EGL_WIDTH, 960, EGL_HEIGHT, 640, EGL_NONE };
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    // Evaluation stops at the first failure, so each call sees valid results from those before it.
    // eglChooseConfig can succeed with no match, hence the test of count; in that case the code
    // printed is 0x3000, EGL_SUCCESS.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1 ||
        (context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs)) == EGL_NO_CONTEXT ||
        (surface = eglCreatePbufferSurface(display, config, surfaceAttribs)) == EGL_NO_SURFACE ||
        !eglMakeCurrent(display, surface, surface, context)) {
        std::fprintf(stderr, "egl_hello: no pbuffer context (0x%04X)\n", eglGetError());
        return 1;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, "attribute vec4 a_position; attribute vec2 a_texCoord;\n"
                                                      "varying vec2 v_texCoord;\n"
                                                      "void main() { gl_Position = a_position; v_texCoord = a_texCoord; }\n"));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, "precision mediump float; varying vec2 v_texCoord;\n"
                                                        "uniform sampler2D u_texture;\n"
                                                        "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n"));
    // Attribute locations take effect at link time, so they are bound before glLinkProgram; 0 and
    // 1 are the indices used for the vertex arrays below.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fprintf(stderr, "egl_hello: the program did not link\n");
        return 1;
    }
    const unsigned char texel[] = { 200, 120, 40, 255 };
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter reads mipmaps; GL_LINEAR keeps to level 0, the only one
    // uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // Each corner is x, y, u, v: four floats, hence the stride of 16 bytes and the texture
    // coordinates starting at quad + 2. The corners are in strip order.
    const float quad[] = { -1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1 };
    glViewport(0, 0, 960, 640);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // u_texture is never set because a sampler starts at 0, the unit the texture is bound to.
    glUseProgram(program);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, quad);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, quad + 2);
    glEnable(GL_BLEND);
    // The texel's alpha is 255, so the destination factor is 0 and the quad replaces the clear
    // colour.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    eglSwapBuffers(display, surface);
    // Swapping a pbuffer shows nothing; this call is what waits for the drawing to complete.
    glFinish();
    // The first frame is done: the line the start-up benchmark waits for.
    std::printf("frame\n");
    // Stdout is normally fully buffered when piped, so without the flush a waiting process would
    // see the line only at exit.
    std::fflush(stdout);
    // A context or surface that is still current is not destroyed until it is released, so this
    // comes first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(display, surface);
    eglDestroyContext(display, context);
    eglTerminate(display);
    return 0;
}
