/*
 * Draws a rectangle from two cached arrays, four corner positions and four corner colours.
 * setContentSize() fills the positions, and the virtual updateColor() derives the colours from the
 * displayed colour and opacity, so each setter that changes an input has to end in it. The
 * gradient overrides updateColor() alone and shares the sizing and drawing. draw() only reads the
 * arrays, and skips the quad or turns blending off where the result is the same.
 */
#include "EMLayerColor.h"

#include "EMDirector.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMShaderCache.h"

#include <cmath>

NS_EM_BEGIN

namespace {

// Zero by zero without a director; the three-argument initWithColor() then fails in
// EMLayer::init() before using the size.
EMExtent windowSize()
{
    EMDirector* d = EMDirector::existingDirector();
    return d ? d->getWinSize() : EMExtent(0, 0);
}

} // namespace

EMLayerColor::EMLayerColor()
{
}

EMLayerColor* EMLayerColor::create()
{
    EMLayerColor* layer = new EMLayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

EMLayerColor* EMLayerColor::create(const emRgba8& color, float width, float height)
{
    EMLayerColor* layer = new EMLayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

EMLayerColor* EMLayerColor::create(const emRgba8& color)
{
    EMLayerColor* layer = new EMLayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool EMLayerColor::init()
{
    EMExtent s = windowSize();
    return initWithColor(emc4(0, 0, 0, 0), s.width, s.height);
}

bool EMLayerColor::initWithColor(const emRgba8& color, float width, float height)
{
    if (!EMLayer::init()) {
        return false;
    }
    // The corner colours are not multiplied by their alpha, so the source factor has to do it.
    // This replaces any earlier blend function; set another one after initialising.
    m_tBlendFunc = { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
    m_displayedColor.r = m_realColor.r = color.r;
    m_displayedColor.g = m_realColor.g = color.g;
    m_displayedColor.b = m_realColor.b = color.b;
    m_displayedOpacity = m_realOpacity = color.a;
    // EMLayer::init() has already set a size through the virtual setContentSize(). Clearing must
    // come before the final call below, which leaves corner 0 and the zero coordinates of corners
    // 1 and 2 untouched.
    for (EMCoord& v : m_pSquareVertices) {
        v = EMCoord(0, 0);
    }
    updateColor();
    setContentSize(EMExtent(width, height));
    setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionColor));
    return true;
}

bool EMLayerColor::initWithColor(const emRgba8& color)
{
    EMExtent s = windowSize();
    initWithColor(color, s.width, s.height);
    return true;
}

void EMLayerColor::setContentSize(const EMExtent& size)
{
    // Corners run bottom left, bottom right, top left, top right, the order a triangle strip
    // needs. A size of 100 by 50 gives (0,0), (100,0), (0,50), (100,50).
    m_pSquareVertices[1].x = size.width;
    m_pSquareVertices[2].y = size.height;
    m_pSquareVertices[3].x = size.width;
    m_pSquareVertices[3].y = size.height;
    EMLayerRGBA::setContentSize(size);
}

void EMLayerColor::updateDisplayedColor(const emRgb8& parentColor)
{
    // The base call must come first, as updateColor() reads the displayed colour it computes.
    EMLayerRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void EMLayerColor::updateDisplayedOpacity(unsigned char parentOpacity)
{
    EMLayerRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void EMLayerColor::updateColor()
{
    for (emRgbaF& c : m_pSquareColors) {
        c.r = m_displayedColor.r / 255.0f;
        c.g = m_displayedColor.g / 255.0f;
        c.b = m_displayedColor.b / 255.0f;
        c.a = m_displayedOpacity / 255.0f;
    }
}

void EMLayerColor::draw()
{
    EMGLProgram* program = getShaderProgram();
    if (!program) {
        return;
    }
    // A full-screen mask faded out, or a quad its children hide, costs no fill.
    if (m_quadCovered || emQuadLeavesPixels(m_pSquareColors, m_tBlendFunc.src, m_tBlendFunc.dst)) {
        return;
    }
    emGLEnable(m_glServerState);
    program->use();
    program->setBuiltinUniforms();
    emGLEnableVertexAttribs(kEMVertexAttribFlag_Position | kEMVertexAttribFlag_Color);
    // Both pointers lead straight into the member arrays, which GL accepts as addresses only while
    // no buffer is bound to GL_ARRAY_BUFFER.
    glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pSquareVertices);
    glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_pSquareColors);
    // At alpha 1 the usual factors become 1 and 0 anyway, so the pixels are equal and the old ones
    // need not be read. m_tBlendFunc itself stays as set.
    if (emQuadIsOpaque(m_pSquareColors, m_tBlendFunc.src, m_tBlendFunc.dst)) {
        emGLBlendFunc(GL_ONE, GL_ZERO);
    } else {
        emGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    }
    emGLDrawQuad();
    EM_INCREMENT_GL_DRAWS(1);
}

void EMLayerColor::setColor(const emRgb8& color)
{
    EMLayerRGBA::setColor(color);
    // With cascading off, nothing in the base call refreshes the corners, so this call is needed.
    updateColor();
}

void EMLayerColor::setOpacity(unsigned char opacity)
{
    EMLayerRGBA::setOpacity(opacity);
    updateColor();
}

EMLayerGradient* EMLayerGradient::create()
{
    EMLayerGradient* layer = new EMLayerGradient();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

EMLayerGradient* EMLayerGradient::create(const emRgba8& start, const emRgba8& end)
{
    EMLayerGradient* layer = new EMLayerGradient();
    if (layer->initWithColor(start, end)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

EMLayerGradient* EMLayerGradient::create(const emRgba8& start, const emRgba8& end, const EMCoord& v)
{
    EMLayerGradient* layer = new EMLayerGradient();
    if (layer->initWithColor(start, end, v)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool EMLayerGradient::init()
{
    return initWithColor(emc4(0, 0, 0, 255), emc4(0, 0, 0, 255));
}

bool EMLayerGradient::initWithColor(const emRgba8& start, const emRgba8& end)
{
    return initWithColor(start, end, EMCoord(0, -1));
}

bool EMLayerGradient::initWithColor(const emRgba8& start, const emRgba8& end, const EMCoord& v)
{
    // The gradient's fields are filled before the base initialiser runs, because that calls
    // updateColor(), which reads them.
    m_endColor.r = end.r;
    m_endColor.g = end.g;
    m_endColor.b = end.b;
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_AlongVector = v;
    m_bCompressedInterpolation = true;
    EMExtent s = windowSize();
    // The start alpha lives in m_cStartOpacity, so the layer's own opacity begins at 255 and acts
    // as a common factor on both ends.
    return EMLayerColor::initWithColor(emc4(start.r, start.g, start.b, 255), s.width, s.height);
}

void EMLayerGradient::updateColor()
{
    EMLayerColor::updateColor();

    float h = std::sqrt(m_AlongVector.x * m_AlongVector.x + m_AlongVector.y * m_AlongVector.y);
    // A zero vector has no direction: the corners keep the flat colour the base call gave them,
    // and the division below is avoided.
    if (h == 0) {
        return;
    }
    const float c = std::sqrt(2.0f);
    // Only the direction counts, so (0, -5) gives the same gradient as (0, -1).
    float ux = m_AlongVector.x / h;
    float uy = m_AlongVector.y / h;
    if (m_bCompressedInterpolation) {
        // A diagonal vector then reaches the corners instead of stopping short of them.
        float k = c / (std::fabs(ux) + std::fabs(uy));
        ux *= k;
        uy *= k;
    }
    const float opacityf = m_displayedOpacity / 255.0f;
    // Both opacities combine: a start opacity of 128 on a layer at opacity 128 gives an alpha of
    // about 0.25.
    const emRgbaF S = { m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                        m_cStartOpacity * opacityf / 255.0f };
    const emRgbaF E = { m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                        m_cEndOpacity * opacityf / 255.0f };
    auto mix = [&](float p, float q) {
        // The share of the start colour, from 0 to 1. For (0, -1) compressed, uy is -1.414: the
        // bottom corners get (1.414 - 1.414) / 2.828 = 0, the end colour, and the top ones 1.
        // Uncompressed, they get about 0.15 and 0.85.
        float f = (c + p + q) / (2.0f * c);
        return emRgbaF{ E.r + (S.r - E.r) * f, E.g + (S.g - E.g) * f, E.b + (S.b - E.b) * f, E.a + (S.a - E.a) * f };
    };
    m_pSquareColors[0] = mix(ux, uy);
    m_pSquareColors[1] = mix(-ux, uy);
    m_pSquareColors[2] = mix(ux, -uy);
    m_pSquareColors[3] = mix(-ux, -uy);
}

void EMLayerGradient::setEndColor(const emRgb8& color)
{
    m_endColor = color;
    updateColor();
}

void EMLayerGradient::setStartOpacity(unsigned char opacity)
{
    m_cStartOpacity = opacity;
    updateColor();
}

void EMLayerGradient::setEndOpacity(unsigned char opacity)
{
    m_cEndOpacity = opacity;
    updateColor();
}

void EMLayerGradient::setVector(const EMCoord& vector)
{
    m_AlongVector = vector;
    updateColor();
}

void EMLayerGradient::setCompressedInterpolation(bool compress)
{
    m_bCompressedInterpolation = compress;
    updateColor();
}

NS_EM_END
