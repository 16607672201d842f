/*
 * Stores textured quads in memory, mirrors them in GL buffers and draws ranges of them in few
 * calls. Edits change only the memory copy and set m_dirty; the next draw that is not skipped
 * uploads the quads. The index buffer depends on capacity alone, so it is rebuilt only at creation
 * and on a resize. Drawing takes a short road through the vertex array object when the range fits
 * 16-bit indices, and a chunked loop otherwise. The free functions test quads against the viewport
 * with the current matrices, so that hidden batches cost no draw.
 */
#include "EMTextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstddef>

#include "EMGLStateCache.h"
#include "EMTexture2D.h"
#include "mat4.h"
#include "matrix.h"

NS_EM_BEGIN

namespace {

const size_t kQuadBytes = sizeof(emVertexPCT_Quad);
const size_t kIndexBytesPerQuad = 6 * sizeof(uint16_t);

} // namespace

void emGLCurrentMVP(mkMat4* mvp)
{
    mkMat4 projection;
    mkMat4 modelView;
    mkGLGetMatrix(MK_GL_PROJECTION, &projection);
    mkGLGetMatrix(MK_GL_MODELVIEW, &modelView);
    mkMat4Multiply(mvp, &projection, &modelView);
}

// Maps a point to window pixels, for matrices that leave w at about 1, so no perspective division
// is made. Otherwise it answers false and leaves x and y unwritten. With a viewport at 0 and 800
// wide, nx = 0 gives x = 400 and nx = 1 gives 800.
bool emGLWindowPoint(const mkMat4& mvp, const GLint viewport[4], const emVertex3F& v, float* x, float* y)
{
    const float* m = mvp.mat;
    const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    if (std::fabs(w - 1.0f) >= 1e-3f) {
        return false;
    }
    const float nx = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
    const float ny = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
    *x = float(viewport[0]) + (nx + 1.0f) * 0.5f * float(viewport[2]);
    *y = float(viewport[1]) + (ny + 1.0f) * 0.5f * float(viewport[3]);
    return true;
}

// True only when it is certain that no quad can be seen; doubtful cases, such as no quads or a
// perspective w, answer false, so the caller draws.
bool emQuadsOutsideViewport(const emVertexPCT_Quad* quads, uint32_t count)
{
    if (!quads || count == 0) {
        return false;
    }
    mkMat4 mvp;
    emGLCurrentMVP(&mvp);
    const float* m = mvp.mat;
    // Clip space: the viewport is -1 .. 1 on both axes. Each quad on its own, so that quads on
    // either side of the window do not span it together.
    for (uint32_t i = 0; i < count; ++i) {
        // The infinite start values make the first corner set all four limits.
        float minX = HUGE_VALF, maxX = -HUGE_VALF, minY = HUGE_VALF, maxY = -HUGE_VALF;
        for (const emVertexPCT* v : { &quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br }) {
            const emVertex3F& p = v->vertices;
            const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
            if (std::fabs(w - 1.0f) > 1e-3f) {
                return false;
            }
            const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
            const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        // Compares the box around the corners, so a rotated quad near a window corner may count as
        // visible though it is not. A quad that only touches an edge, such as one from x = -1.5 to
        // -1, counts as outside.
        if (maxX > -1.0f && minX < 1.0f && maxY > -1.0f && minY < 1.0f) {
            return false;
        }
    }
    return true;
}

// Takes all four corners through the transform, since after a rotation two opposite corners no
// longer bound the box. The current matrices are applied on top, so t must lead into the space
// they expect.
bool emBoundsOutsideViewport(const EMBounds& box, const EMAffine2D& t)
{
    const float x1 = box.getMinX(), y1 = box.getMinY(), x2 = box.getMaxX(), y2 = box.getMaxY();
    emVertexPCT_Quad quad{};
    quad.bl.vertices = { t.a * x1 + t.c * y1 + t.tx, t.b * x1 + t.d * y1 + t.ty, 0.0f };
    quad.br.vertices = { t.a * x2 + t.c * y1 + t.tx, t.b * x2 + t.d * y1 + t.ty, 0.0f };
    quad.tl.vertices = { t.a * x1 + t.c * y2 + t.tx, t.b * x1 + t.d * y2 + t.ty, 0.0f };
    quad.tr.vertices = { t.a * x2 + t.c * y2 + t.tx, t.b * x2 + t.d * y2 + t.ty, 0.0f };
    return emQuadsOutsideViewport(&quad, 1);
}

EMTextureAtlas::~EMTextureAtlas()
{
    free(m_quads);
    free(m_indices);
    if (m_buffersVBO[0] || m_buffersVBO[1]) {
        glDeleteBuffers(2, m_buffersVBO);
    }
    const emGLExtensions& ext = emGLGetExtensions();
    if (m_VAOname && ext.hasVertexArrays()) {
        ext.deleteVertexArrays(1, &m_VAOname);
        emGLBindVAO(0);
    }
    EM_SAFE_RELEASE(m_texture);
}

EMTextureAtlas* EMTextureAtlas::create(EMTexture2D* texture, uint32_t capacity)
{
    EMTextureAtlas* atlas = new EMTextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    atlas->release();
    return nullptr;
}

bool EMTextureAtlas::initWithTexture(EMTexture2D* texture, uint32_t capacity)
{
    m_capacity = capacity;
    m_totalQuads = 0;
    // Retained before the old texture is released, in case both are the same object.
    EM_SAFE_RETAIN(texture);
    EM_SAFE_RELEASE(m_texture);
    m_texture = texture;

    m_quads = static_cast<emVertexPCT_Quad*>(malloc(capacity * kQuadBytes));
    m_indices = static_cast<uint16_t*>(malloc(capacity * kIndexBytesPerQuad));
    // A capacity of 0 is valid, and malloc may answer null for it, so null counts as a failure
    // only when memory was asked for. The fields are cleared because create then releases the
    // atlas, whose destructor would free them again.
    if (capacity && (!m_quads || !m_indices)) {
        free(m_quads);
        free(m_indices);
        m_quads = nullptr;
        m_indices = nullptr;
        m_capacity = 0;
        EM_SAFE_RELEASE_NULL(m_texture);
        return false;
    }
    if (capacity) {
        // Quads not yet written have all corners at the origin, so they cover no pixels if drawn.
        memset(m_quads, 0, capacity * kQuadBytes);
        memset(m_indices, 0, capacity * kIndexBytesPerQuad);
    }
    fillIndices();
    createBuffers();
    m_dirty = true;
    return true;
}

void EMTextureAtlas::setTexture(EMTexture2D* texture)
{
    EM_SAFE_RETAIN(texture);
    EM_SAFE_RELEASE(m_texture);
    m_texture = texture;
}

emVertexPCT_Quad* EMTextureAtlas::getQuads()
{
    // The caller may write through the pointer, so the upload is requested in advance. A pointer
    // kept past the next upload does not mark later writes; call this again before making them.
    m_dirty = true;
    return m_quads;
}

void EMTextureAtlas::fillIndices()
{
    // Every chunk of 16384 quads is drawn with its attributes pointed at its first quad, so the
    // indices repeat per chunk instead of wrapping past 65535.
    for (uint32_t i = 0; i < m_capacity; ++i) {
        // Quad 1 gets base 4 and the triangles 4, 5, 6 and 7, 6, 5, which share an edge. Quad
        // 16383 ends at index 65535, the largest that fits, and quad 16384 starts again at 0.
        const uint16_t base = static_cast<uint16_t>((i % kEMMaxQuadsPerDraw) * 4);
        uint16_t* idx = m_indices + i * 6;
        idx[0] = base;
        idx[1] = base + 1;
        idx[2] = base + 2;
        idx[3] = base + 3;
        idx[4] = base + 2;
        idx[5] = base + 1;
    }
}

// The offset counts from the start of the buffer bound to GL_ARRAY_BUFFER, so the quad buffer must
// be bound before the call.
void EMTextureAtlas::pointAttributes(uintptr_t byteOffset)
{
    emGLPointQuadAttributes(3, byteOffset);
}

void EMTextureAtlas::createBuffers()
{
    const emGLExtensions& ext = emGLGetExtensions();
    if (ext.hasVertexArrays()) {
        ext.genVertexArrays(1, &m_VAOname);
        emGLBindVAO(m_VAOname);
    }
    glGenBuffers(2, m_buffersVBO);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, m_capacity * kQuadBytes, m_quads, GL_DYNAMIC_DRAW);
    if (m_VAOname) {
        glEnableVertexAttribArray(kEMVertexAttrib_Position);
        glEnableVertexAttribArray(kEMVertexAttrib_Color);
        glEnableVertexAttribArray(kEMVertexAttrib_TexCoords);
        pointAttributes(0);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m_capacity * kIndexBytesPerQuad, m_indices, GL_STATIC_DRAW);
    // The array object records the index buffer binding, so it is unbound before that buffer is;
    // the other order would leave it without indices.
    if (m_VAOname) {
        emGLBindVAO(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void EMTextureAtlas::uploadBuffers()
{
    // With an array object still bound, the index buffer calls below would change its recorded
    // binding. The buffer names stay the same, so the atlas's own array object remains valid after
    // new storage is given to them.
    emGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, m_capacity * kQuadBytes, m_quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m_capacity * kIndexBytesPerQuad, m_indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Writing past the end raises the count: index 7 with 3 quads stored makes 8, and quads 3 to 6
// count as stored with whatever they hold. The index must be below the capacity.
void EMTextureAtlas::updateQuad(const emVertexPCT_Quad* quad, uint32_t index)
{
    m_totalQuads = index + 1 > m_totalQuads ? index + 1 : m_totalQuads;
    m_quads[index] = *quad;
    m_dirty = true;
}

void EMTextureAtlas::insertQuad(const emVertexPCT_Quad* quad, uint32_t index)
{
    m_totalQuads++;
    // With 5 quads and index 2 the count is now 6 and remaining is 3: quads 2 to 4 move to 3 to 5.
    // The caller needs a free slot and an index no greater than the old count.
    const uint32_t remaining = (m_totalQuads - 1) - index;
    if (remaining > 0) {
        memmove(&m_quads[index + 1], &m_quads[index], remaining * kQuadBytes);
    }
    m_quads[index] = *quad;
    m_dirty = true;
}

void EMTextureAtlas::removeQuadAtIndex(uint32_t index)
{
    // With 5 quads and index 1, quads 2 to 4 move down by one; for the last quad nothing moves.
    // The index must be below the count, as the subtraction is unsigned.
    const uint32_t remaining = (m_totalQuads - 1) - index;
    if (remaining) {
        memmove(&m_quads[index], &m_quads[index + 1], remaining * kQuadBytes);
    }
    m_totalQuads--;
    m_dirty = true;
}

bool EMTextureAtlas::resizeCapacity(uint32_t newCapacity)
{
    if (newCapacity == m_capacity) {
        return true;
    }
    if (newCapacity == 0) {
        // realloc to 0 bytes frees the block and answers null, which the failure path below would free
        // a second time: capacity 0 is an empty atlas, freed here once.
        free(m_quads);
        free(m_indices);
        m_quads = nullptr;
        m_indices = nullptr;
        m_totalQuads = 0;
        m_capacity = 0;
        uploadBuffers();
        m_dirty = true;
        return true;
    }
    const uint32_t oldCapacity = m_capacity;
    // Shrinking drops the quads beyond the new capacity.
    m_totalQuads = newCapacity < m_totalQuads ? newCapacity : m_totalQuads;
    m_capacity = newCapacity;

    void* quads = realloc(m_quads, newCapacity * kQuadBytes);
    void* indices = quads ? realloc(m_indices, newCapacity * kIndexBytesPerQuad) : nullptr;
    if (!quads || !indices) {
        // A failed realloc leaves its old block alive, while a successful one makes the old
        // pointer invalid, so whichever is current is freed. The atlas ends up empty and does not
        // return to its former capacity.
        free(quads ? quads : m_quads);
        free(indices ? indices : m_indices);
        m_quads = nullptr;
        m_indices = nullptr;
        m_totalQuads = 0;
        m_capacity = 0;
        return false;
    }
    m_quads = static_cast<emVertexPCT_Quad*>(quads);
    m_indices = static_cast<uint16_t*>(indices);
    if (newCapacity > oldCapacity) {
        // realloc leaves the added part undefined; only that part is cleared and the stored quads
        // are kept.
        memset(m_quads + oldCapacity, 0, (newCapacity - oldCapacity) * kQuadBytes);
        memset(m_indices + oldCapacity * 6, 0, (newCapacity - oldCapacity) * kIndexBytesPerQuad);
    }
    fillIndices();
    uploadBuffers();
    m_dirty = true;
    return true;
}

void EMTextureAtlas::drawNumberOfQuads(uint32_t n, uint32_t start)
{
    if (n == 0 || !m_texture) {
        return;
    }
    // A batch wholly off the window (a far character, a label beyond the map's edge) costs no draw;
    // its quads reach the buffer with the next draw that is made.
    if (start + n <= m_totalQuads && emQuadsOutsideViewport(m_quads + start, n)) {
        return;
    }
    emGLBindTexture2D(m_texture->getName());

    if (m_dirty) {
        // Every stored quad goes up: a later draw of another range finds its quads in the buffer.
        const size_t bytes = size_t(start + n > m_totalQuads ? start + n : m_totalQuads) * kQuadBytes;
        glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
        const emGLExtensions& ext = emGLGetExtensions();
        if (ext.hasMapBuffer()) {
            // Orphaning lets the driver hand out fresh storage instead of waiting on the last draw.
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
            void* buf = ext.mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
            if (buf) {
                memcpy(buf, m_quads, bytes);
                ext.unmapBuffer(GL_ARRAY_BUFFER);
            } else {
                // Mapping can fail after the old storage has been given up, so the quads are then
                // uploaded by a plain copy.
                glBufferData(GL_ARRAY_BUFFER, bytes, m_quads, GL_DYNAMIC_DRAW);
            }
        } else {
            glBufferData(GL_ARRAY_BUFFER, bytes, m_quads, GL_DYNAMIC_DRAW);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_dirty = false;
    }

    if (m_VAOname) {
        emGLBindVAO(m_VAOname);
    } else {
        emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffersVBO[1]);
    }

    // The whole range must lie in the first 16384 quads, not just be short enough: start 16000
    // with 1000 quads ends at 17000 and takes the loop below. Without an array object the loop is
    // used for every size, because it sets the attribute pointers itself.
    if (start + n <= kEMMaxQuadsPerDraw && m_VAOname) {
        glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(uintptr_t(start) * kIndexBytesPerQuad));
        EM_INCREMENT_GL_DRAWS(1);
        return;
    }

    // 16-bit indices reach 16384 quads: each chunk points the attributes at its first quad and draws
    // from index 0 (ES 2.0 has no base vertex).
    glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
    uint32_t drawn = 0;
    while (drawn < n) {
        const uint32_t base = start + drawn;
        // 20000 quads from 0 are drawn as 16384 and then 3616, the second chunk with its
        // attributes pointed at quad 16384.
        const uint32_t chunk = (n - drawn) < kEMMaxQuadsPerDraw ? (n - drawn) : kEMMaxQuadsPerDraw;
        pointAttributes(uintptr_t(base) * kQuadBytes);
        glDrawElements(GL_TRIANGLES, GLsizei(chunk * 6), GL_UNSIGNED_SHORT, nullptr);
        EM_INCREMENT_GL_DRAWS(1);
        drawn += chunk;
    }
    if (m_VAOname) {
        // The array object keeps the pointers: put them back at quad 0 for the next draw.
        pointAttributes(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

NS_EM_END
