/*
 * Turns a percentage into a small vertex array and draws it with the sprite's texture and blend
 * mode. A change of percentage runs updateRadial or updateBar, which work in a unit square with
 * (0, 0) at the bottom left of the image; two helpers then map those points onto the sprite's
 * quad. The array is shared by the update, colour and draw steps, and a null array means there is
 * nothing to draw. Changing the sprite or the type discards it, and the next change of percentage
 * builds it again.
 */
#include "EMProgressTimer.h"

#include <cfloat>
#include <cstddef>
#include <cstdlib>

#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMPointMath.h"
#include "EMShaderCache.h"
#include "EMSprite.h"
#include "EMTexture2D.h"

NS_EM_BEGIN

namespace {

// Corners clockwise from the top-right, two bits each (x high, y low).
const char kProgressTextureCoords = 0x4b;
const int kProgressTextureCoordsCount = 4;

} // namespace

EMProgressTimer::~EMProgressTimer()
{
    freeVertexData();
    EM_SAFE_RELEASE(m_sprite);
}

EMProgressTimer* EMProgressTimer::create(EMSprite* sprite)
{
    EMProgressTimer* timer = new EMProgressTimer();
    if (timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    timer->release();
    return nullptr;
}

bool EMProgressTimer::initWithSprite(EMSprite* sprite)
{
    setPercentage(0.0f);
    freeVertexData();
    EMNode::setAnchorPoint(EMCoord(0.5f, 0.5f));
    m_type = kEMProgressTimerTypeRadial;
    m_reverseDirection = false;
    setMidpoint(EMCoord(0.5f, 0.5f));
    setBarChangeRate(EMCoord(1.0f, 1.0f));
    setSprite(sprite);
    setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor));
    return true;
}

// Pointer and count are reset together, because the update and draw code treats them as one state.
void EMProgressTimer::freeVertexData()
{
    free(m_vertexData);
    m_vertexData = nullptr;
    m_vertexDataCount = 0;
}

void EMProgressTimer::setAnchorPoint(const EMCoord& anchorPoint)
{
    EMNode::setAnchorPoint(anchorPoint);
}

void EMProgressTimer::setPercentage(float percentage)
{
    if (m_percentage != percentage) {
        m_percentage = clampf(percentage, 0.0f, 100.0f);
        updateProgress();
    }
}

void EMProgressTimer::setSprite(EMSprite* sprite)
{
    if (m_sprite == sprite) {
        return;
    }
    // The new sprite is retained before the old one is released, in case the old one was all that
    // kept it alive.
    EM_SAFE_RETAIN(sprite);
    EM_SAFE_RELEASE(m_sprite);
    m_sprite = sprite;
    if (sprite) {
        setContentSize(sprite->getContentSize());
    }
    // The old vertices were computed from the previous sprite's quad, and updateRadial would
    // otherwise keep most of them.
    freeVertexData();
}

void EMProgressTimer::setType(EMProgressTimerType type)
{
    if (type != m_type) {
        // The two types use different vertex counts and layouts. updateBar reuses any existing
        // array as four vertices, so a three-vertex radial array must not survive the switch.
        freeVertexData();
        m_type = type;
    }
}

void EMProgressTimer::setMidpoint(const EMCoord& point)
{
    m_midpoint = empClamp(point, EMCoordZero, EMCoord(1.0f, 1.0f));
}

void EMProgressTimer::setColor(const emRgb8& color)
{
    if (m_sprite) {
        // The sprite takes the colour first, because updateColor reads it back from the sprite's
        // quad.
        m_sprite->setColor(color);
    }
    updateColor();
}

const emRgb8& EMProgressTimer::getColor()
{
    return m_sprite ? m_sprite->getColor() : EMNodeRGBA::getColor();
}

void EMProgressTimer::setOpacity(unsigned char opacity)
{
    if (m_sprite) {
        m_sprite->setOpacity(opacity);
    }
    updateColor();
}

unsigned char EMProgressTimer::getOpacity()
{
    return m_sprite ? m_sprite->getOpacity() : EMNodeRGBA::getOpacity();
}

emUV2F EMProgressTimer::textureCoordFromAlphaPoint(EMCoord alpha)
{
    if (!m_sprite) {
        return { 0.0f, 0.0f };
    }
    const emVertexPCT_Quad& quad = m_sprite->getQuad();
    const EMCoord min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const EMCoord max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    // A rotated texture rectangle is stored turned by a quarter in the atlas, so the image's
    // horizontal axis runs along v and its vertical axis along u.
    if (m_sprite->isTextureRectRotated()) {
        std::swap(alpha.x, alpha.y);
    }
    return { min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y };
}

emVertex2F EMProgressTimer::vertexFromAlphaPoint(EMCoord alpha)
{
    if (!m_sprite) {
        return { 0.0f, 0.0f };
    }
    // No axis swap is needed here: rotation in the atlas affects the texture coordinates, not
    // where the image appears.
    const emVertexPCT_Quad& quad = m_sprite->getQuad();
    const EMCoord min(quad.bl.vertices.x, quad.bl.vertices.y);
    const EMCoord max(quad.tr.vertices.x, quad.tr.vertices.y);
    return { min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y };
}

void EMProgressTimer::updateColor()
{
    if (!m_sprite || !m_vertexData) {
        return;
    }
    const emRgba8 color = m_sprite->getQuad().tl.colors;
    for (int i = 0; i < m_vertexDataCount; ++i) {
        m_vertexData[i].colors = color;
    }
}

void EMProgressTimer::updateProgress()
{
    if (m_type == kEMProgressTimerTypeRadial) {
        updateRadial();
    } else {
        updateBar();
    }
}

EMCoord EMProgressTimer::boundaryTexCoord(char index)
{
    if (index < kProgressTextureCoordsCount) {
        // The higher bit of each pair gives x and the lower gives y. Index 1 reads bits 3 and 2 of
        // 0x4b, which are 1 and 0, giving (1, 0), the bottom-right corner.
        return EMCoord(float((kProgressTextureCoords >> (index * 2 + 1)) & 1),
                       float((kProgressTextureCoords >> (index * 2)) & 1));
    }
    return EMCoordZero;
}

// Builds a triangle fan: the midpoint, the top edge above it, the corners already swept past, and
// last the point where the sweep line leaves the square. At 25 percent around the centre the line
// points right and meets edge 1 at (1, 0.5), so the fan has four vertices and includes only the
// top-right corner.
void EMProgressTimer::updateRadial()
{
    if (!m_sprite) {
        return;
    }
    const float alpha = m_percentage / 100.0f;
    // The angle is what remains of the full turn, so the end point moves clockwise as the
    // percentage grows.
    const float angle = 6.2831855f * (1.0f - alpha);
    const EMCoord topMid(m_midpoint.x, 1.0f);
    const EMCoord percentagePt = empRotateByAngle(topMid, m_midpoint, angle);

    int index = 0;
    EMCoord hit;
    // At both ends the line points straight up, where the two halves of the top edge meet. The
    // cases are set by hand: index 0 gives an empty fan and index 4 takes in all four corners.
    if (alpha == 0.0f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.0f) {
        hit = topMid;
        index = 4;
    } else {
        float minT = FLT_MAX;
        for (int i = 0; i <= kProgressTextureCoordsCount; ++i) {
            const int pIndex = (i + (kProgressTextureCoordsCount - 1)) % kProgressTextureCoordsCount;
            EMCoord edgeA = boundaryTexCoord(char(i % kProgressTextureCoordsCount));
            EMCoord edgeB = boundaryTexCoord(char(pIndex));
            // Edges 0 and 4 are the two halves of the top edge, split at the midpoint's x.
            if (i == 0) {
                edgeB = empLerp(edgeA, edgeB, 1.0f - m_midpoint.x);
            } else if (i == 4) {
                edgeA = empLerp(edgeA, edgeB, 1.0f - m_midpoint.x);
            }
            float s = 0.0f;
            float t = 0.0f;
            if (empLineIntersect(edgeA, edgeB, m_midpoint, percentagePt, &s, &t)) {
                // Both halves lie on the same line and give the same t, so only s tells which one
                // is hit. The other edges need no such check, since the nearest line in front of
                // the midpoint is the one the sweep crosses.
                if ((i == 0 || i == 4) && !(0.0f <= s && s <= 1.0f)) {
                    continue;
                }
                // A negative t lies behind the midpoint, on the opposite side of the sweep.
                if (t >= 0.0f && t < minT) {
                    minT = t;
                    index = i;
                }
            }
        }
        hit = EMCoord(m_midpoint.x + (percentagePt.x - m_midpoint.x) * minT,
                      m_midpoint.y + (percentagePt.y - m_midpoint.y) * minT);
    }

    // Two leading vertices and the hit point, plus one corner for each index step: 3 at the start
    // and 7 for the full image.
    const int count = index + 3;
    bool sameIndexCount = true;
    if (m_vertexDataCount != count || !m_vertexData) {
        sameIndexCount = false;
        freeVertexData();
    }
    if (!m_vertexData) {
        m_vertexDataCount = count;
        m_vertexData = static_cast<emVertex2PCT*>(calloc(size_t(count), sizeof(emVertex2PCT)));
        if (!m_vertexData) {
            m_vertexDataCount = 0;
            return;
        }
    }
    updateColor();

    // While the sweep stays on one edge, the leading vertices and corners are the same as before
    // and only the last vertex moves.
    if (!sameIndexCount) {
        m_vertexData[0].texCoords = textureCoordFromAlphaPoint(m_midpoint);
        m_vertexData[0].vertices = vertexFromAlphaPoint(m_midpoint);
        m_vertexData[1].texCoords = textureCoordFromAlphaPoint(topMid);
        m_vertexData[1].vertices = vertexFromAlphaPoint(topMid);
        for (int i = 0; i < index; ++i) {
            const EMCoord corner = boundaryTexCoord(char(i));
            m_vertexData[i + 2].texCoords = textureCoordFromAlphaPoint(corner);
            m_vertexData[i + 2].vertices = vertexFromAlphaPoint(corner);
        }
    }
    m_vertexData[m_vertexDataCount - 1].texCoords = textureCoordFromAlphaPoint(hit);
    m_vertexData[m_vertexDataCount - 1].vertices = vertexFromAlphaPoint(hit);
}

// Computes the visible rectangle around the midpoint. A change rate of 1 makes an axis grow with
// the percentage and 0 keeps it at full size. With rate (1, 0), midpoint (0, 0.5) and 25 percent,
// the half extents are 0.125 and 0.5, and the result spans x 0 to 0.25 at full height.
void EMProgressTimer::updateBar()
{
    if (!m_sprite) {
        return;
    }
    const float alpha = m_percentage / 100.0f;
    const EMCoord extent(((1.0f - m_barChangeRate.x) + alpha * m_barChangeRate.x) * 0.5f,
                         ((1.0f - m_barChangeRate.y) + alpha * m_barChangeRate.y) * 0.5f);
    EMCoord min(m_midpoint.x - extent.x, m_midpoint.y - extent.y);
    EMCoord max(m_midpoint.x + extent.x, m_midpoint.y + extent.y);
    // What sticks out on one side is added to the other, so the bar keeps its size: x from -0.125
    // to 0.125 becomes 0 to 0.25.
    if (min.x < 0.0f) {
        max.x += -min.x;
        min.x = 0.0f;
    }
    if (max.x > 1.0f) {
        min.x -= max.x - 1.0f;
        max.x = 1.0f;
    }
    if (min.y < 0.0f) {
        max.y += -min.y;
        min.y = 0.0f;
    }
    if (max.y > 1.0f) {
        min.y -= max.y - 1.0f;
        max.y = 1.0f;
    }
    if (!m_vertexData) {
        m_vertexDataCount = 4;
        m_vertexData = static_cast<emVertex2PCT*>(calloc(4, sizeof(emVertex2PCT)));
        if (!m_vertexData) {
            m_vertexDataCount = 0;
            return;
        }
    }
    // Left pair, then right pair, each from top to bottom: the order in which a triangle strip
    // covers the rectangle with two triangles.
    const EMCoord corners[4] = { EMCoord(min.x, max.y), EMCoord(min.x, min.y), EMCoord(max.x, max.y),
                                 EMCoord(max.x, min.y) };
    for (int i = 0; i < 4; ++i) {
        m_vertexData[i].texCoords = textureCoordFromAlphaPoint(corners[i]);
        m_vertexData[i].vertices = vertexFromAlphaPoint(corners[i]);
    }
    updateColor();
}

void EMProgressTimer::draw()
{
    if (!m_vertexData || !m_sprite || !m_shaderProgram) {
        return;
    }
    emGLEnable(m_glServerState);
    m_shaderProgram->use();
    m_shaderProgram->setBuiltinUniforms();
    const emBlendPair& blend = m_sprite->getBlendFunc();
    emGLBlendFunc(blend.src, blend.dst);
    emGLEnableVertexAttribs(kEMVertexAttribFlag_PosColorTex);
    emGLBindTexture2D(m_sprite->getTexture() ? m_sprite->getTexture()->getName() : 0);

    const GLsizei stride = sizeof(emVertex2PCT);
    // The attributes point into client memory, so no buffer may be bound to GL_ARRAY_BUFFER here,
    // or GL would take these addresses as offsets into it.
    const char* base = reinterpret_cast<const char*>(m_vertexData);
    glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(emVertex2PCT, vertices));
    glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(emVertex2PCT, texCoords));
    glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(emVertex2PCT, colors));
    if (m_type == kEMProgressTimerTypeRadial) {
        // The fan turns around vertex 0, which updateRadial sets to the midpoint.
        glDrawArrays(GL_TRIANGLE_FAN, 0, m_vertexDataCount);
    } else {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, m_vertexDataCount);
    }
    EM_INCREMENT_GL_DRAWS(1);
}

NS_EM_END
