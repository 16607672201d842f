/*
 * Turns polygons into triangles in a CPU-side vertex array and draws the whole array with one GL
 * call. Each drawPolygon() appends after the vertices already there and marks the array dirty; the
 * next render() uploads it once, and later frames reuse the GL buffer until something changes.
 * init() has to run first, as it creates the GL buffer and, where supported, a vertex array object
 * that remembers the attribute layout. Without that object, render() sets the layout again on
 * every call.
 */
#include "EMDrawNode.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "EMCommon.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMPointMath.h"
#include "EMShaderCache.h"

NS_EM_BEGIN

namespace {

// Turns a vector a quarter turn counter-clockwise with y up: (1, 0) becomes (0, 1).
EMCoord perp(const EMCoord& v)
{
    return EMCoord(-v.y, v.x);
}

EMCoord sub(const EMCoord& a, const EMCoord& b)
{
    return EMCoord(a.x - b.x, a.y - b.y);
}

EMCoord add(const EMCoord& a, const EMCoord& b)
{
    return EMCoord(a.x + b.x, a.y + b.y);
}

EMCoord mult(const EMCoord& a, float s)
{
    return EMCoord(a.x * s, a.y * s);
}

// Cuts the fraction off, so 0.5 gives 127. Nothing is clamped, so channels have to lie between 0
// and 1.
emRgba8 toBytes(const emRgbaF& c)
{
    return { static_cast<unsigned char>(c.r * 255), static_cast<unsigned char>(c.g * 255),
             static_cast<unsigned char>(c.b * 255), static_cast<unsigned char>(c.a * 255) };
}

emVertex2PCT vertex(const EMCoord& p, const emRgba8& c, const EMCoord& t)
{
    return { { p.x, p.y }, c, { t.x, t.y } };
}

} // namespace

EMDrawNode::~EMDrawNode()
{
    free(m_buffer);
    m_buffer = nullptr;
    if (m_vbo) {
        glDeleteBuffers(1, &m_vbo);
    }
    const emGLExtensions& ext = emGLGetExtensions();
    if (m_vao && ext.hasVertexArrays()) {
        ext.deleteVertexArrays(1, &m_vao);
        // Leaves array 0 bound, whichever vertex array was bound before the delete.
        emGLBindVAO(0);
    }
}

EMDrawNode* EMDrawNode::create()
{
    EMDrawNode* node = new EMDrawNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    node->release();
    return nullptr;
}

bool EMDrawNode::init()
{
    m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionLengthTexureColor));
    ensureCapacity(512);

    const emGLExtensions& ext = emGLGetExtensions();
    if (ext.hasVertexArrays()) {
        ext.genVertexArrays(1, &m_vao);
        emGLBindVAO(m_vao);
    }
    glGenBuffers(1, &m_vbo);
    // The buffer must be bound before the pointer calls below, because each of them records the
    // buffer bound at that moment. Unbinding it afterwards does not disturb the recorded layout.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(emVertex2PCT) * m_bufferCapacity, m_buffer, GL_STREAM_DRAW);
    if (m_vao) {
        glEnableVertexAttribArray(kEMVertexAttrib_Position);
        glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, sizeof(emVertex2PCT),
                              reinterpret_cast<const void*>(offsetof(emVertex2PCT, vertices)));
        glEnableVertexAttribArray(kEMVertexAttrib_Color);
        glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(emVertex2PCT),
                              reinterpret_cast<const void*>(offsetof(emVertex2PCT, colors)));
        glEnableVertexAttribArray(kEMVertexAttrib_TexCoords);
        glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(emVertex2PCT),
                              reinterpret_cast<const void*>(offsetof(emVertex2PCT, texCoords)));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_vao) {
        emGLBindVAO(0);
    }
    m_dirty = true;
    return true;
}

// Grows by the larger of the current capacity and n: the first request for 512 gives 512, and the
// next growth for a small polygon gives 1024. If memory runs out, the old buffer and capacity
// stay, so callers must check the room again before writing.
void EMDrawNode::ensureCapacity(int n)
{
    if (n <= 0 || m_bufferCount + n <= m_bufferCapacity) {
        return;
    }
    const int grown = m_bufferCapacity + (m_bufferCapacity > n ? m_bufferCapacity : n);
    void* buffer = realloc(m_buffer, sizeof(emVertex2PCT) * size_t(grown));
    if (!buffer) {
        EMLog("EMDrawNode: cannot grow to %d vertices", grown);
        return;
    }
    m_buffer = static_cast<emVertex2PCT*>(buffer);
    m_bufferCapacity = grown;
}

void EMDrawNode::render()
{
    if (m_dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        // Sends the full capacity and replaces the GL storage, so a CPU buffer that has grown
        // since the last upload needs no separate step.
        glBufferData(GL_ARRAY_BUFFER, sizeof(emVertex2PCT) * m_bufferCapacity, m_buffer, GL_STREAM_DRAW);
        m_dirty = false;
    }
    if (m_vao) {
        emGLBindVAO(m_vao);
    } else {
        emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, sizeof(emVertex2PCT),
                              reinterpret_cast<const void*>(offsetof(emVertex2PCT, vertices)));
        glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(emVertex2PCT),
                              reinterpret_cast<const void*>(offsetof(emVertex2PCT, colors)));
        glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(emVertex2PCT),
                              reinterpret_cast<const void*>(offsetof(emVertex2PCT, texCoords)));
    }
    glDrawArrays(GL_TRIANGLES, 0, m_bufferCount);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EM_INCREMENT_GL_DRAWS(1);
}

void EMDrawNode::draw()
{
    if (!m_shaderProgram) {
        return;
    }
    emGLEnable(m_glServerState);
    // The program has to be in use before its uniforms are set, since GL writes uniforms to the
    // current program.
    m_shaderProgram->use();
    m_shaderProgram->setBuiltinUniforms();
    emGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    render();
}

// Drops the vertices but keeps the memory for the next polygons.
void EMDrawNode::clear()
{
    m_bufferCount = 0;
    m_dirty = true;
}

// Builds a fan for the inside and a two-triangle band along each edge. Colour and position are
// fixed here, so a later change means clear() and drawing again.
void EMDrawNode::drawPolygon(const EMCoord* verts, unsigned int count, const emRgbaF& fillColor, float borderWidth,
                             const emRgbaF& borderColor)
{
    if (!verts || count < 2) {
        return;
    }
    const int n = static_cast<int>(count);
    std::vector<EMCoord> offsets(count);
    std::vector<EMCoord> normals(count);
    for (int i = 0; i < n; ++i) {
        // Adding n before the modulo keeps the index of the point before the first one from going
        // negative: for i = 0 and n = 4 it gives 3.
        const EMCoord v0 = verts[(i - 1 + n) % n];
        const EMCoord v1 = verts[i];
        const EMCoord v2 = verts[(i + 1) % n];
        // With y up, these normals point outwards when the points run clockwise; inner and outer
        // below are named for that direction.
        const EMCoord n1 = empNormalize(perp(sub(v1, v0)));
        const EMCoord n2 = empNormalize(perp(sub(v2, v1)));
        const float dot = n1.x * n2.x + n1.y * n2.y;
        // Scales the summed normals so that moving the corner by t moves both its edges by exactly
        // t. For normals (-1, 0) and (0, 1) the dot product is 0 and the offset is (-1, 1).
        // Sharper corners get longer offsets.
        offsets[i] = mult(add(n1, n2), static_cast<float>(1.0 / (double(dot) + 1.0)));
        normals[i] = n2;
    }
    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // The fan has n - 2 triangles and the bands 2n, with three vertices each: a square needs 2 + 8
    // = 10 triangles, or 30 vertices.
    const int vertexCount = 3 * (3 * n - 2);
    ensureCapacity(vertexCount);
    // Growing may have failed; the polygon is then left out whole and the vertices already
    // collected stay valid.
    if (m_bufferCount + vertexCount > m_bufferCapacity) {
        return;
    }
    emVertex2PCT* cursor = m_buffer + m_bufferCount;

    // Without an outline the fill stops half a unit inside the points, where the band in the same
    // colour takes over. With an outline it runs right up to the points and the band is drawn over
    // its edge.
    const float inset = outline ? 0.0f : 0.5f;
    const emRgba8 fill = toBytes(fillColor);
    const EMCoord zero(0.0f, 0.0f);
    for (int i = 0; i < n - 2; ++i) {
        *cursor++ = vertex(sub(verts[0], mult(offsets[0], inset)), fill, zero);
        *cursor++ = vertex(sub(verts[i + 1], mult(offsets[i + 1], inset)), fill, zero);
        *cursor++ = vertex(sub(verts[i + 2], mult(offsets[i + 2], inset)), fill, zero);
    }

    // The distance counts to both sides of the edge, so an outline is twice borderWidth across and
    // the plain band is one unit across.
    const float t = outline ? borderWidth : 0.5f;
    const emRgba8 band = outline ? toBytes(borderColor) : fill;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const EMCoord inner0 = sub(verts[i], mult(offsets[i], t));
        const EMCoord inner1 = sub(verts[j], mult(offsets[j], t));
        const EMCoord outer0 = add(verts[i], mult(offsets[i], t));
        const EMCoord outer1 = add(verts[j], mult(offsets[j], t));
        // Opposite normals on the two rims give a texture coordinate of length 1 at each rim that
        // passes through 0 in the middle of the band; fill vertices carry length 0 throughout.
        const EMCoord inTex = mult(normals[i], -1.0f);
        const EMCoord outTex = normals[i];
        *cursor++ = vertex(inner0, band, inTex);
        *cursor++ = vertex(inner1, band, inTex);
        *cursor++ = vertex(outer1, band, outTex);
        *cursor++ = vertex(inner0, band, inTex);
        *cursor++ = vertex(outer0, band, outTex);
        *cursor++ = vertex(outer1, band, outTex);
    }
    m_bufferCount += vertexCount;
    m_dirty = true;
}

NS_EM_END
