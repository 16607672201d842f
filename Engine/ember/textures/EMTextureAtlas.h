// A growable array of textured quads of one texture, mirrored into a vertex buffer and a fixed
// 16-bit index buffer under one vertex array object, drawn with one indexed call per 16384 quads
// and re-uploaded only when the quads changed. Main thread only (GL objects of the main context).
#pragma once

#include <cstdint>

#include "EMAffine2D.h"
#include "EMGeometry.h"
#include "EMObject.h"
#include "EMTextureAtlasTypes.h"

NS_EM_BEGIN

class EMTexture2D;
struct mkMat4;

// The projection times the model view: where the next draw's vertices land in clip space.
void emGLCurrentMVP(mkMat4* mvp);

// Where a vertex lands in window pixels under MVP and the viewport (x, y, width, height); false for a
// projection that is not affine there (w other than 1).
bool emGLWindowPoint(const mkMat4& mvp, const GLint viewport[4], const emVertex3F& v, float* x, float* y);

// True when the quads, under the current matrices, lie wholly outside the viewport (drawn, they
// would change no pixel), each quad off it; false for a projection that is not affine, where it is
// not decided.
bool emQuadsOutsideViewport(const emVertexPCT_Quad* quads, uint32_t count);

// The same for a box of a node's space, `t` taking it into the space of the current matrices (the
// node's transform to its parent, before its visit applies it).
bool emBoundsOutsideViewport(const EMBounds& box, const EMAffine2D& t);

// Quads that one draw call can reach with 16-bit indices.
static const uint32_t kEMMaxQuadsPerDraw = 16384;

class EMTextureAtlas : public EMObject
{
public:
    EMTextureAtlas() {}
    ~EMTextureAtlas() override;

    // Autoreleased, or null when the init fails.
    static EMTextureAtlas* create(EMTexture2D* texture, uint32_t capacity);
    bool initWithTexture(EMTexture2D* texture, uint32_t capacity);

    virtual uint32_t getTotalQuads() { return m_totalQuads; }
    virtual uint32_t getCapacity() { return m_capacity; }
    virtual EMTexture2D* getTexture() { return m_texture; }
    virtual void setTexture(EMTexture2D* texture);
    // Marks the atlas dirty: the caller may write through the pointer.
    virtual emVertexPCT_Quad* getQuads();
    virtual void setQuads(emVertexPCT_Quad* quads) { m_quads = quads; }

    // The caller keeps index < capacity.
    void updateQuad(const emVertexPCT_Quad* quad, uint32_t index);
    // The caller keeps total quads < capacity.
    void insertQuad(const emVertexPCT_Quad* quad, uint32_t index);
    void removeQuadAtIndex(uint32_t index);
    void removeAllQuads() { m_totalQuads = 0; }
    void addTotalQuads(uint32_t amount) { m_totalQuads += amount; }
    bool resizeCapacity(uint32_t newCapacity);

    void drawQuads() { drawNumberOfQuads(m_totalQuads, 0); }
    void drawNumberOfQuads(uint32_t n, uint32_t start);

    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }
    const uint16_t* getIndices() const { return m_indices; }

private:
    void fillIndices();
    void createBuffers();
    void uploadBuffers();
    void pointAttributes(uintptr_t byteOffset);

    uint16_t* m_indices = nullptr;
    GLuint m_VAOname = 0;
    GLuint m_buffersVBO[2] = { 0, 0 };
    bool m_dirty = false;
    uint32_t m_totalQuads = 0;
    uint32_t m_capacity = 0;
    EMTexture2D* m_texture = nullptr;
    emVertexPCT_Quad* m_quads = nullptr;
};

NS_EM_END
