/*
 * Draws lines, outlines and filled shapes immediately from points in the caller's memory, without
 * a vertex buffer. Every primitive ends in one helper, which fetches the shared program on first
 * use, sets the colour and issues one draw call. Lines and outlines take the stored colour, while
 * the solid shapes take the colour passed to them.
 */
#include "EMDrawingPrimitives.h"

#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMShaderCache.h"

NS_EM_BEGIN

namespace {

bool s_initialized = false;
// Holds a reference of its own from emDrawInit() until emDrawFree().
EMGLProgram* s_shader = nullptr;
GLint s_colorLocation = -1;
emRgbaF s_color = { 1.0f, 1.0f, 1.0f, 1.0f };

// EMCoord is two packed floats: the caller's points feed the position attribute directly.
static_assert(sizeof(EMCoord) == 2 * sizeof(float), "points are read as float pairs");

void drawArrays(GLenum mode, const EMCoord* points, unsigned int count, const emRgbaF& color)
{
    emDrawInit();
    if (!s_shader) {
        return;
    }
    s_shader->use();
    s_shader->setBuiltinUniforms();
    // Passes the address of the first channel, so it relies on r, g, b and a lying side by side in
    // that order.
    s_shader->setUniformFloat4v(s_colorLocation, &color.r, 1);
    emGLEnableVertexAttribs(kEMVertexAttribFlag_Position);
    // GL takes this as a memory address only while no array buffer is bound. The points are read
    // during the draw call, so they need not outlive it.
    glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    EM_INCREMENT_GL_DRAWS(1);
}

} // namespace

void emDrawInit()
{
    if (s_initialized) {
        return;
    }
    s_shader = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_uColor);
    // The initialised flag stays false here, so the next primitive looks for the program again.
    if (!s_shader) {
        return;
    }
    s_shader->retain();
    s_colorLocation = glGetUniformLocation(s_shader->getProgram(), "u_color");
    s_initialized = true;
}

void emDrawFree()
{
    EM_SAFE_RELEASE_NULL(s_shader);
    s_initialized = false;
}

bool emDrawIsInitialized()
{
    return s_initialized;
}

// Maps bytes to the 0 to 1 range: 255 becomes 1.0 and 51 becomes 0.2.
void emDrawColor4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    s_color = { r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f };
}

void emDrawColor4F(float r, float g, float b, float a)
{
    s_color = { r, g, b, a };
}

emRgbaF emDrawGetColor()
{
    return s_color;
}

void emDrawLine(const EMCoord& origin, const EMCoord& destination)
{
    const EMCoord vertices[2] = { origin, destination };
    drawArrays(GL_LINES, vertices, 2, s_color);
}

void emDrawPoly(const EMCoord* points, unsigned int count, bool closed)
{
    if (!points) {
        return;
    }
    drawArrays(closed ? GL_LINE_LOOP : GL_LINE_STRIP, points, count, s_color);
}

void emDrawSolidPoly(const EMCoord* points, unsigned int count, const emRgbaF& color)
{
    if (!points) {
        return;
    }
    // The fan starts from the first point, which fills convex polygons correctly.
    drawArrays(GL_TRIANGLE_FAN, points, count, color);
}

void emDrawSolidRect(const EMCoord& origin, const EMCoord& destination, const emRgbaF& color)
{
    // The corners go round the edge, as the fan needs: (0, 0) and (2, 1) give (0, 0), (2, 0), (2,
    // 1), (0, 1).
    const EMCoord vertices[4] = { origin, EMCoord(destination.x, origin.y), destination,
                                  EMCoord(origin.x, destination.y) };
    emDrawSolidPoly(vertices, 4, color);
}

NS_EM_END
