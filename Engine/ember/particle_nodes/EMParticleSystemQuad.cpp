/*
 * Turns particle state into textured quads held in a CPU array and mirrored in a GL vertex buffer.
 * Initialisation allocates the quad and index arrays, fills the indices and then creates the GL
 * buffers from them. During an update, updateQuadWithParticle writes corners and colours into the
 * CPU array, postStep copies that array to the vertex buffer, and draw renders the first
 * m_particleIdx quads. Texture coordinates are set apart from this, when the texture or its
 * rectangle changes, and reach the GPU with the next upload. Changing the capacity may reallocate
 * the arrays and rebuild the buffers.
 */
#include "EMParticleSystemQuad.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EMCommon.h"
#include "EMDictionary.h"
#include "EMDirector.h"
#include "EMFileUtils.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMShaderCache.h"
#include "EMTexture2D.h"

NS_EM_BEGIN

EMParticleSystemQuad::~EMParticleSystemQuad()
{
    EM_SAFE_FREE(m_quads);
    EM_SAFE_FREE(m_indices);
    // GL ignores buffer name 0, so this also works for a system whose initialisation stopped
    // before the buffers were made.
    glDeleteBuffers(2, m_buffersVBO);
    const emGLExtensions& ext = emGLGetExtensions();
    if (m_VAOname && ext.hasVertexArrays()) {
        ext.deleteVertexArrays(1, &m_VAOname);
    }
    // Resets the binding through the engine's own call, so that no later draw relies on the array
    // object just deleted.
    emGLBindVAO(0);
}

namespace {

// The attribute pointers refer to whichever buffer is bound to GL_ARRAY_BUFFER at this moment, so
// both callers bind m_buffersVBO[0] first.
void bindParticleAttributes()
{
    glEnableVertexAttribArray(kEMVertexAttrib_Position);
    glEnableVertexAttribArray(kEMVertexAttrib_Color);
    glEnableVertexAttribArray(kEMVertexAttrib_TexCoords);
    emGLPointQuadAttributes(2, 0);
}

} // namespace

// Returns an autoreleased system, which the caller must retain to keep, or null when loading
// fails. On failure the reference from new is released here, which also runs the destructor on the
// half-built object.
EMParticleSystemQuad* EMParticleSystemQuad::create(const char* plistFile)
{
    EMParticleSystemQuad* system = new EMParticleSystemQuad();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    system->release();
    return nullptr;
}

bool EMParticleSystemQuad::initWithFile(const char* plistFile)
{
    if (!plistFile) {
        return false;
    }
    // The resolved path is stored in m_plistFile, while the dictionary is loaded with the name as
    // it was given.
    m_plistFile = EMFileUtils::sharedFileUtils()->fullPathForFilename(plistFile);
    EMDictionary* dict = EMDictionary::createWithContentsOfFile(plistFile);
    if (!dict) {
        EMLog("EMParticleSystemQuad: cannot read %s", plistFile);
        return false;
    }
    const std::string name = plistFile;
    const size_t slash = name.rfind('/');
    // The directory keeps its trailing slash, so a file name can be appended directly:
    // "fx/fire.plist" gives "fx/", and a name without a slash gives an empty string.
    const std::string directory = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    // createWithContentsOfFile hands over its reference.
    const bool ok = initWithDictionary(dict, directory.c_str());
    dict->release();
    return ok;
}

bool EMParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles)
{
    // The base class goes first because initIndices and setupVBOandVAO read m_totalParticles,
    // which this method does not set itself.
    if (!EMParticleSystem::initWithTotalParticles(numberOfParticles)) {
        return false;
    }
    EM_SAFE_FREE(m_quads);
    EM_SAFE_FREE(m_indices);
    // At least one slot is requested because calloc may return null for a size of zero, which the
    // check below would take for lack of memory.
    const size_t slots = numberOfParticles ? numberOfParticles : 1;
    m_quads = static_cast<emVertexPCT_Quad*>(calloc(slots, sizeof(emVertexPCT_Quad)));
    m_indices = static_cast<GLushort*>(calloc(slots * 6, sizeof(GLushort)));
    if (!m_quads || !m_indices) {
        EMLog("EMParticleSystemQuad: not enough memory for %u quads", numberOfParticles);
        EM_SAFE_FREE(m_quads);
        EM_SAFE_FREE(m_indices);
        return false;
    }
    // The indices must be filled before setupVBOandVAO, which copies them into a static buffer
    // that postStep does not refresh.
    initIndices();
    setupVBOandVAO();
    setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor));
    return true;
}

// Splits each quad into two triangles that share the edge between its second and third vertex.
// Quad 2 starts at vertex 8 and gets 8, 9, 10 and 11, 10, 9. The numbers follow the order of the
// vertices in memory, so they depend on the layout of emVertexPCT_Quad.
void EMParticleSystemQuad::initIndices()
{
    for (unsigned int i = 0; i < m_totalParticles; ++i) {
        const GLushort base = GLushort(i * 4);
        GLushort* six = &m_indices[size_t(i) * 6];
        six[0] = base;
        six[1] = GLushort(base + 1);
        six[2] = GLushort(base + 2);
        six[3] = GLushort(base + 3);
        six[4] = GLushort(base + 2);
        six[5] = GLushort(base + 1);
    }
}

// Can run repeatedly: old GL objects are deleted before new ones are generated, and the buffers
// are sized for the current m_totalParticles. Both CPU arrays must already hold that many quads.
void EMParticleSystemQuad::setupVBOandVAO()
{
    glDeleteBuffers(2, m_buffersVBO);
    const emGLExtensions& ext = emGLGetExtensions();
    if (m_VAOname && ext.hasVertexArrays()) {
        ext.deleteVertexArrays(1, &m_VAOname);
    }
    m_VAOname = 0;
    emGLBindVAO(0);

    // Without vertex array objects the attributes are bound again at each draw.
    if (ext.hasVertexArrays()) {
        ext.genVertexArrays(1, &m_VAOname);
        // Bound before the buffers are set up, so that the array object records the attribute
        // pointers and the index buffer binding.
        emGLBindVAO(m_VAOname);
    }
    glGenBuffers(2, m_buffersVBO);

    glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(emVertexPCT_Quad) * m_totalParticles), m_quads, GL_DYNAMIC_DRAW);
    bindParticleAttributes();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(GLushort) * 6 * size_t(m_totalParticles)), m_indices,
                 GL_STATIC_DRAW);

    // The array object is unbound before the index buffer. The GL_ELEMENT_ARRAY_BUFFER binding
    // belongs to the bound array object, so clearing it first would leave that object without
    // indices.
    emGLBindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Takes the rectangle in points and gives each current quad the same normalised coordinates. With
// a content scale of 2, a 128 by 128 pixel texture and a 32 by 32 rectangle at (16, 0), left is 32
// / 128 = 0.25, right 0.75, bottom 0 and top 0.5. Without a texture the rectangle's own size is
// the divisor.
void EMParticleSystemQuad::initTexCoordsWithRect(const EMBounds& rect)
{
    const float s = EMDirector::sharedDirector()->getContentScaleFactor();
    float wide = rect.size.width;
    float high = rect.size.height;
    if (m_texture) {
        wide = float(m_texture->getPixelsWide());
        high = float(m_texture->getPixelsHigh());
    }
    const float left = rect.origin.x * s / wide;
    const float bottom = rect.origin.y * s / high;
    const float right = left + rect.size.width * s / wide;
    const float top = bottom + rect.size.height * s / high;
    // The v axis is flipped: the rectangle's lower edge in texture space is the quad's upper edge.
    for (unsigned int i = 0; i < m_totalParticles; ++i) {
        emVertexPCT_Quad& q = m_quads[i];
        q.bl.texCoords = { left, top };
        q.br.texCoords = { right, top };
        q.tl.texCoords = { left, bottom };
        q.tr.texCoords = { right, bottom };
    }
}

void EMParticleSystemQuad::setTexture(EMTexture2D* texture)
{
    if (!texture) {
        return;
    }
    // The content size is in points, the unit initTexCoordsWithRect expects before it applies the
    // content scale.
    const EMExtent size = texture->getContentSize();
    setTextureWithRect(texture, EMBounds(0, 0, size.width, size.height));
}

void EMParticleSystemQuad::setTextureWithRect(EMTexture2D* texture, const EMBounds& rect)
{
    // Textures are compared by GL name, so the base class is not called again for the same one.
    // The coordinates are recomputed either way, since the rectangle may differ.
    if (!m_texture || texture->getName() != m_texture->getName()) {
        EMParticleSystem::setTexture(texture);
    }
    initTexCoordsWithRect(rect);
}

// Writes to the slot at m_particleIdx, which must already point at the quad for this particle. The
// change stays in CPU memory until postStep.
void EMParticleSystemQuad::updateQuadWithParticle(emParticle* p, const EMCoord& newPosition)
{
    emVertexPCT_Quad& quad = m_quads[m_particleIdx];
    emRgba8 color;
    if (m_opacityModifyRGB) {
        // Premultiplies the colour by alpha for blending that expects it. Components run from 0 to
        // 1 and the cast truncates: red 1.0 with alpha 0.5 is stored as 127, and so is the alpha.
        color = { GLubyte(p->color.r * p->color.a * 255), GLubyte(p->color.g * p->color.a * 255),
                  GLubyte(p->color.b * p->color.a * 255), GLubyte(p->color.a * 255) };
    } else {
        color = { GLubyte(p->color.r * 255), GLubyte(p->color.g * 255), GLubyte(p->color.b * 255),
                  GLubyte(p->color.a * 255) };
    }
    quad.bl.colors = color;
    quad.br.colors = color;
    quad.tl.colors = color;
    quad.tr.colors = color;

    const float half = p->size * 0.5f;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (p->rotation != 0.0f) {
        // Converts degrees to radians and negates them, so positive rotation turns clockwise with
        // y pointing up. At 90 degrees and size 2, the bottom left corner moves from (x - 1, y -
        // 1) to (x - 1, y + 1).
        const float r = -p->rotation * 0.017453292f;
        const float cr = cosf(r);
        const float sr = sinf(r);
        auto corner = [&](float cx, float cy) { return emVertex3F{ x + cx * cr - cy * sr, y + cx * sr + cy * cr, 0 }; };
        quad.bl.vertices = corner(-half, -half);
        quad.br.vertices = corner(half, -half);
        quad.tr.vertices = corner(half, half);
        quad.tl.vertices = corner(-half, half);
    } else {
        quad.bl.vertices = { x - half, y - half, 0 };
        quad.br.vertices = { x + half, y - half, 0 };
        quad.tl.vertices = { x - half, y + half, 0 };
        quad.tr.vertices = { x + half, y + half, 0 };
    }
}

void EMParticleSystemQuad::postStep()
{
    glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
    // Overwrites the existing storage without resizing it, so m_totalParticles must not exceed the
    // count the buffer was created for.
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(emVertexPCT_Quad) * m_totalParticles), m_quads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void EMParticleSystemQuad::draw()
{
    if (!m_texture) {
        return;
    }
    emGLEnable(m_glServerState);
    if (m_shaderProgram) {
        m_shaderProgram->use();
        m_shaderProgram->setBuiltinUniforms();
    }
    emGLBindTexture2D(m_texture->getName());
    emGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    if (m_VAOname) {
        emGLBindVAO(m_VAOname);
    } else {
        // Without an array object the attributes and both buffers have to be bound for this draw,
        // and they are unbound again afterwards.
        emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffersVBO[0]);
        bindParticleAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffersVBO[1]);
    }
    // The null pointer is an offset of zero into the bound index buffer. Six indices per quad
    // means that an m_particleIdx of 10 draws 60 indices, or 20 triangles.
    glDrawElements(GL_TRIANGLES, GLsizei(m_particleIdx * 6), GL_UNSIGNED_SHORT, nullptr);
    if (m_VAOname) {
        emGLBindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    EM_INCREMENT_GL_DRAWS(1);
}

void EMParticleSystemQuad::setTotalParticles(unsigned int total)
{
    // Beyond the 16-bit index range the indices and the byte sizes would wrap.
    if (total > kEMParticleMaxTotal) {
        EMLog("EMParticleSystemQuad: particle count %u out of range (at most %u)", total, kEMParticleMaxTotal);
        return;
    }
    // Growth beyond the allocation needs new memory and new GL buffers. A smaller or equal count
    // keeps the larger arrays and just changes how much of them is used.
    if (total > m_allocatedParticles) {
        emParticle* particles = static_cast<emParticle*>(realloc(m_particles, sizeof(emParticle) * total));
        // Each successful realloc is stored at once, because the old block is gone by then. If a
        // later one fails, the counts stay unchanged and each array still holds at least that many
        // elements.
        if (particles) {
            m_particles = particles;
        }
        emVertexPCT_Quad* quads = static_cast<emVertexPCT_Quad*>(realloc(m_quads, sizeof(emVertexPCT_Quad) * total));
        if (quads) {
            m_quads = quads;
        }
        GLushort* indices = static_cast<GLushort*>(realloc(m_indices, sizeof(GLushort) * 6 * size_t(total)));
        if (indices) {
            m_indices = indices;
        }
        if (!particles || !quads || !indices) {
            EMLog("EMParticleSystemQuad: not enough memory for %u particles", total);
            return;
        }
        memset(static_cast<void*>(m_particles), 0, sizeof(emParticle) * total);
        memset(m_quads, 0, sizeof(emVertexPCT_Quad) * total);
        memset(m_indices, 0, sizeof(GLushort) * 6 * size_t(total));
        m_allocatedParticles = total;
        m_totalParticles = total;
        m_particleCount = 0;
        initIndices();
        setupVBOandVAO();
    } else {
        m_totalParticles = total;
    }
    resetSystem();
}

NS_EM_END
