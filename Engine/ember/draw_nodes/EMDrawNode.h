// A node that collects filled convex polygons (with an optional border band) as triangles in one
// vertex buffer and draws them all with one call per frame (masks and clipping stencils).
// Main thread only.
#pragma once

#include "EMGeometry.h"
#include "EMNode.h"
#include "EMTextureAtlasTypes.h"

NS_EM_BEGIN

class EMDrawNode : public EMNode
{
public:
    EMDrawNode() {}
    ~EMDrawNode() override;

    static EMDrawNode* create();
    bool init() override;
    void draw() override;
    void render();

    void drawPolygon(const EMCoord* points, unsigned int count, const emRgbaF& fillColor, float borderWidth,
                     const emRgbaF& borderColor);
    void clear();
    // Room for n more vertices.
    void ensureCapacity(int n);

    int getVertexCount() const { return m_bufferCount; }
    int getCapacity() const { return m_bufferCapacity; }
    const emVertex2PCT* getBuffer() const { return m_buffer; }
    const emBlendPair& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const emBlendPair& blendFunc) { m_blendFunc = blendFunc; }

private:
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
    int m_bufferCapacity = 0;
    int m_bufferCount = 0;
    emVertex2PCT* m_buffer = nullptr;
    emBlendPair m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    bool m_dirty = false;
};

NS_EM_END
