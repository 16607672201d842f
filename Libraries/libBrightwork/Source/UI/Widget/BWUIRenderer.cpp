/*
 * Draws a widget's background, either as a coloured quad of its own or through an image child
 * placed at z -1. Edits to the state tables come back through OnLookChanged and
 * OnLookEntryChanged, which choose the apply step by the active render type. A new size rebuilds
 * the quad corners and the stencil shape, then goes into the image tables, whose callbacks bring
 * the child up to date. When clipping is on, visit wraps the subtree in a scissor box or one
 * stencil bit; both depend on the enclosing clippers being in the middle of their own visit.
 */
#include "BWUIRenderer.h"

#include <cmath>
#include <cstdio>

#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMDrawNode.h"
#include "EMDrawingPrimitives.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMScale9Sprite.h"
#include "EMShaderCache.h"
#include "EMSprite.h"
#include "EMStencilTarget.h"
#include "EMTexture2D.h"
#include "mathkit.h"

namespace ember {
namespace brightwork {

using extension::EMScale9Sprite;
namespace {
// Index of the stencil bit held by the innermost clipper being visited, -1 outside all of them. It
// is shared by all renderers, so VisitWithStencil must lower it again on the path that raised it.
int g_stencilLayer = -1;
// Stencil bits available, read when a stencil clip is switched on. Below 1, stencil clippers draw
// their content unclipped.
GLint g_stencilBits = -1;
} // namespace

// Null or text with no hex digits gives 0. Parsing stops at the first character that is not a hex
// digit.
uint32_t HexToUInt(const char* text)
{
    unsigned int v = 0;
    if (!text || std::sscanf(text, "%x", &v) != 1) {
        return 0;
    }
    return uint32_t(v);
}

// The top byte is alpha: 0x80FF4000 gives r 255, g 64, b 0, a 128.
emRgba8 ColorFromARGB(uint32_t v)
{
    return emRgba8{ (unsigned char)((v >> 16) & 0xFF), (unsigned char)((v >> 8) & 0xFF), (unsigned char)(v & 0xFF),
                    (unsigned char)((v >> 24) & 0xFF) };
}

// Alpha must be spelled out: "FF8000" parses as 0x00FF8000 and comes out fully transparent.
emRgba8 HexToColor4B(const char* text) { return ColorFromARGB(HexToUInt(text)); }

// Inverse of ColorFromARGB. Each byte is widened first, since a byte of 128 or more shifted left
// by 24 would not fit a signed int.
uint32_t PackARGB(unsigned char a, unsigned char r, unsigned char g, unsigned char b)
{
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

int BWUIRenderer::GetStencilLayer() { return g_stencilLayer; }

BWUIRenderer::BWUIRenderer()
{
    m_colorState.SetDelegate(this);
    m_gradientState.SetDelegate(this);
    m_singleState.SetDelegate(this);
    m_nineState.SetDelegate(this);
    // The quad keeps its colour in the node's own colour and opacity; with cascading on, these
    // would tint and fade the widget's children.
    m_cascadeColorEnabled = false;
    m_cascadeOpacityEnabled = false;
    ResetRender();
    UpdateQuadColor();
    if (EMShaderCache* cache = EMShaderCache::sharedShaderCache()) {
        setShaderProgram(cache->programForKey(kEMShader_PositionColor));
    }
}

BWUIRenderer::~BWUIRenderer()
{
    // Children (the background node among them) go with the engine's node; only the states are reset.
    m_renderType = kBWRenderNone;
    m_colorState.Reset();
    m_gradientState.Reset();
    m_singleState.Reset();
    m_nineState.Reset();
    m_renderNode = nullptr;
    // The stencil node is retained here and is not a child, so the engine's cleanup of children
    // does not reach it.
    EM_SAFE_RELEASE(m_stencilNode);
}

void BWUIRenderer::setAnchorPoint(const EMCoord& a)
{
    EMNodeRGBA::setAnchorPoint(a);
    Layout();
}

int BWUIRenderer::GetLook() const
{
    switch (m_renderType) {
    case kBWRenderColor: return m_colorState.GetLook();
    case kBWRenderGradient: return m_gradientState.GetLook();
    case kBWRenderSingleSprite: return m_singleState.GetLook();
    case kBWRenderNineSprite: return m_nineState.GetLook();
    default: return -1;
    }
}

// Only the active type's state takes the look; the others keep theirs. After a switch of render
// type, GetLook therefore answers with the look last set on the new type's state, or 0.
void BWUIRenderer::SetLook(int look)
{
    switch (m_renderType) {
    case kBWRenderColor: m_colorState.SetLook(look); break;
    case kBWRenderGradient: m_gradientState.SetLook(look); break;
    case kBWRenderSingleSprite: m_singleState.SetLook(look); break;
    case kBWRenderNineSprite: m_nineState.SetLook(look); break;
    default: break;
    }
}

void BWUIRenderer::OnLookChanged(int look)
{
    switch (m_renderType) {
    case kBWRenderColor: ApplyColorLook(look); break;
    case kBWRenderGradient: ApplyGradientLook(look); break;
    case kBWRenderSingleSprite: ApplySingleSpriteLook(look); break;
    case kBWRenderNineSprite: ApplyNineSpriteLook(look); break;
    default: break;
    }
}

// The look is not needed, as the states report only the one they show. An edit to an inactive
// state arrives here as well and runs the active type's step.
void BWUIRenderer::OnLookEntryChanged(int)
{
    switch (m_renderType) {
    case kBWRenderColor: ReapplyColorLook(); break;
    case kBWRenderGradient: ReapplyGradientLook(); break;
    case kBWRenderSingleSprite: ReapplySingleSpriteLook(); break;
    case kBWRenderNineSprite: ReapplyNineSpriteLook(); break;
    default: break;
    }
}

void BWUIRenderer::SetVisible(bool on)
{
    if (SetStatusFlag(kBWUIStatusVisible, on)) {
        m_visible = on;
    }
}

// UpdateSize reads m_contentSize, so the base call has to come first. The early return also ends
// the loop in which an image sets the size and the size updates the image.
void BWUIRenderer::SetSize(const EMExtent& size)
{
    if (size.equals(m_contentSize)) {
        return;
    }
    EMNodeRGBA::setContentSize(size);
    UpdateSize();
}

void BWUIRenderer::SetClip(bool on)
{
    if (SetStatusFlag(kBWUIStatusClip, on)) {
        UpdateClip();
    }
}

// Clipping is switched off under the old type because UpdateClip acts on stencil clips alone. With
// the type changed first, going from stencil to scissor would leave the stencil node alive.
void BWUIRenderer::SetClipType(int type)
{
    if (type == m_clipType) {
        return;
    }
    const bool clip = IsClip();
    SetClip(false);
    m_clipType = type;
    SetClip(clip);
}

// The type is stored first because the apply steps check it. Switching between colour and gradient
// keeps both tables, but a switch to an image type wipes them, and leaving an image type wipes its
// names, so entries for the new type are best set after the switch. Refresh then paints what the
// table holds.
void BWUIRenderer::SetRenderType(int type)
{
    if (type == m_renderType) {
        return;
    }
    m_renderType = type;
    switch (type) {
    case kBWRenderColor:
    case kBWRenderGradient:
        ReleaseSingleSprite();
        ReleaseNineSprite();
        if (type == kBWRenderColor) {
            m_colorState.Refresh();
        } else {
            m_gradientState.Refresh();
        }
        break;
    case kBWRenderSingleSprite:
        ResetColorRender();
        ReleaseNineSprite();
        CreateSingleSpriteNode();
        m_singleState.Refresh();
        break;
    case kBWRenderNineSprite:
        ResetColorRender();
        ReleaseSingleSprite();
        CreateNineSpriteNode();
        m_nineState.Refresh();
        break;
    default:
        ResetRender();
        break;
    }
}

// The apply calls check the active type, so at most one of them paints, and with an image type
// neither does. The white is not stored: the tables themselves go to transparent black.
void BWUIRenderer::ResetColorRender()
{
    m_colorState.Reset();
    m_gradientState.Reset();
    ApplyQuadColor(emRgba8{ 255, 255, 255, 255 });
    ApplyGradient(emRgba8{ 255, 255, 255, 255 }, emRgba8{ 255, 255, 255, 255 }, EMCoord(0, -1));
}

// Both image types share m_renderNode, so the cast keeps this from removing a nine-part node. The
// pointer is cleared because removal may free the child.
void BWUIRenderer::ReleaseSingleSprite()
{
    m_singleState.Reset();
    if (m_renderNode && dynamic_cast<EMSprite*>(m_renderNode)) {
        EMNodeRGBA::removeChild(m_renderNode, true);
        m_renderNode = nullptr;
    }
}

void BWUIRenderer::ReleaseNineSprite()
{
    m_nineState.Reset();
    if (m_renderNode && dynamic_cast<EMScale9Sprite*>(m_renderNode)) {
        EMNodeRGBA::removeChild(m_renderNode, true);
        m_renderNode = nullptr;
        // A node created later has nothing loaded, so a remembered name would make
        // ApplyNineSpriteLook skip the load.
        m_nineImageName.clear();
    }
}

void BWUIRenderer::ResetRender()
{
    ResetColorRender();
    ReleaseSingleSprite();
    ReleaseNineSprite();
}

// Keeps an existing sprite and replaces a node of the other kind. If creation fails, m_renderNode
// stays null and the apply step returns early.
void BWUIRenderer::CreateSingleSpriteNode()
{
    if (m_renderNode && dynamic_cast<EMSprite*>(m_renderNode)) {
        return;
    }
    if (m_renderNode) {
        EMNodeRGBA::removeChild(m_renderNode, true);
        m_renderNode = nullptr;
    }
    EMSprite* sprite = EMSprite::create();
    if (!sprite) {
        return;
    }
    // Anchor and position are both centred, so a scaled image grows evenly about the middle of the
    // widget.
    sprite->setAnchorPoint(EMCoord(0.5f, 0.5f));
    sprite->setPosition(EMCoord(m_contentSize.width * 0.5f, m_contentSize.height * 0.5f));
    EMNodeRGBA::addChild(sprite, -1);
    m_renderNode = sprite;
}

void BWUIRenderer::CreateNineSpriteNode()
{
    if (m_renderNode && dynamic_cast<EMScale9Sprite*>(m_renderNode)) {
        return;
    }
    if (m_renderNode) {
        EMNodeRGBA::removeChild(m_renderNode, true);
        m_renderNode = nullptr;
    }
    EMScale9Sprite* nine = EMScale9Sprite::create();
    if (!nine) {
        return;
    }
    nine->setAnchorPoint(EMCoord(0.5f, 0.5f));
    nine->setPosition(EMCoord(m_contentSize.width * 0.5f, m_contentSize.height * 0.5f));
    EMNodeRGBA::addChild(nine, -1);
    m_renderNode = nine;
    m_nineImageName.clear();
}

// Colour and alpha go into the node separately, and UpdateQuadColor reads the displayed values
// back for the four corners.
void BWUIRenderer::ApplyQuadColor(const emRgba8& c)
{
    if (m_renderType != kBWRenderColor) {
        return;
    }
    bool changed = false;
    const emRgb8 rgb{ c.r, c.g, c.b };
    if (rgb != m_displayedColor) {
        setColor(rgb);
        changed = true;
    }
    if (c.a != m_displayedOpacity) {
        setOpacity(c.a);
        changed = true;
    }
    if (changed) {
        UpdateQuadColor();
    }
}

void BWUIRenderer::ApplyGradient(const emRgba8& s, const emRgba8& e, const EMCoord& v)
{
    if (m_renderType != kBWRenderGradient) {
        return;
    }
    bool changed = false;
    if (s != m_gradientStart) {
        m_gradientStart = s;
        changed = true;
    }
    if (e != m_gradientEnd) {
        m_gradientEnd = e;
        changed = true;
    }
    if (!v.equals(m_gradientVector)) {
        m_gradientVector = v;
        changed = true;
    }
    if (changed) {
        UpdateGradientColors();
    }
}

void BWUIRenderer::ApplyColorLook(int look)
{
    if (look != m_colorState.GetLook()) {
        return;
    }
    // Taken before the colour comparison, since an edit to the blend function alone changes no
    // colour; draw reads it directly.
    m_blendFunc = m_colorState.GetBlendFunc(look);
    ApplyQuadColor(m_colorState.GetColor(look));
}

void BWUIRenderer::ApplyGradientLook(int look)
{
    if (look != m_gradientState.GetLook()) {
        return;
    }
    m_blendFunc = m_gradientState.GetBlendFunc(look);
    const bool compressed = m_gradientState.IsCompressedInterpolation(look);
    const bool flagChanged = compressed != m_compressedInterpolation;
    m_compressedInterpolation = compressed;
    const emRgba8 s = m_gradientState.GetStartColor(look);
    const emRgba8 e = m_gradientState.GetEndColor(look);
    const EMCoord v = m_gradientState.GetVector(look);
    // With only the interpolation flag changed, ApplyGradient would find nothing new and leave the
    // corners as they were, so they are rebuilt here. In the other cases ApplyGradient rebuilds
    // them with the flag already stored.
    if (flagChanged && s == m_gradientStart && e == m_gradientEnd && v.equals(m_gradientVector)) {
        UpdateGradientColors();
        return;
    }
    ApplyGradient(s, e, v);
}

void BWUIRenderer::ApplySingleSpriteLook(int look)
{
    if (look != m_singleState.GetLook()) {
        return;
    }
    CreateSingleSpriteNode();
    EMSprite* sprite = dynamic_cast<EMSprite*>(m_renderNode);
    const std::string& name = m_singleState.GetImage(look);
    if (!sprite || name.empty()) {
        return;
    }
    EMTexture2D* tex = sprite->getTexture();
    // Loads only when the sprite has no texture or shows another image, so size and look updates
    // do not reload the file.
    if (!tex || name != tex->getResourceName()) {
        if (sprite->initWithFile(name.c_str()) && look == 0) {
            // The normal look alone defines the image size, so a pressed image of other dimensions
            // does not resize the widget. With auto size on, this can change the node's size and
            // lead back here through the state table.
            SetImageSize(sprite->getContentSize());
        }
    }
    sprite->setPosition(EMCoord(m_contentSize.width * 0.5f, m_contentSize.height * 0.5f));
    const EMExtent& cs = sprite->getContentSize();
    // The widget takes the image's size, so the sprite stays at scale 1 and the size table is not
    // used.
    if (m_autoSize) {
        if (sprite->getScaleX() != 1.0f || sprite->getScaleY() != 1.0f) {
            sprite->setScale(1.0f);
        }
        return;
    }
    // Scale is target over natural size: a 100 by 100 image in a 200 by 50 widget gets 2 and 0.5.
    // An image side of 0 is skipped, which avoids a division by zero.
    const EMExtent& size = m_singleState.GetSize(look);
    if (cs.width > 0) {
        const float sx = size.width / cs.width;
        if (sx != sprite->getScaleX()) {
            sprite->setScaleX(sx);
        }
    }
    if (cs.height > 0) {
        const float sy = size.height / cs.height;
        if (sy != sprite->getScaleY()) {
            sprite->setScaleY(sy);
        }
    }
}

void BWUIRenderer::ApplyNineSpriteLook(int look)
{
    if (look != m_nineState.GetLook()) {
        return;
    }
    CreateNineSpriteNode();
    EMScale9Sprite* nine = dynamic_cast<EMScale9Sprite*>(m_renderNode);
    const std::string& name = m_nineState.GetImage(look);
    if (!nine || name.empty()) {
        return;
    }
    if (name != m_nineImageName) {
        if (nine->initWithFile(name.c_str())) {
            // Recorded before SetImageSize, which can lead back here through SetSize; the inner
            // pass then finds the name equal and does not load again. A failed load records
            // nothing, so the next pass retries.
            m_nineImageName = name;
            if (look == 0) {
                SetImageSize(nine->getPreferredSize());
            }
        }
    }
    if (!nine->getCapInsets().equals(m_nineState.GetCapInsets(look))) {
        nine->setCapInsets(m_nineState.GetCapInsets(look));
    }
    // Has to follow the load, which leaves the preferred size at the image's own, as the read
    // above relies on.
    if (!nine->getPreferredSize().equals(m_nineState.GetSize(look))) {
        nine->setPreferredSize(m_nineState.GetSize(look));
    }
    nine->setPosition(EMCoord(m_contentSize.width * 0.5f, m_contentSize.height * 0.5f));
}

void BWUIRenderer::SetImageSize(const EMExtent& size)
{
    if (size.equals(m_imageSize)) {
        return;
    }
    // Kept even with auto size off, so that turning it on later can use it at once.
    m_imageSize = size;
    ApplyAutoSize();
}

// Turning it off leaves the current size in place.
void BWUIRenderer::SetAutoSize(bool on)
{
    m_autoSize = on;
    if (on) {
        ApplyAutoSize();
    }
}

void BWUIRenderer::ApplyAutoSize()
{
    if (m_autoSize) {
        SetSize(m_imageSize);
    }
}

void BWUIRenderer::UpdateQuadColor()
{
    const emRgbaF c{ m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                     m_displayedOpacity / 255.0f };
    for (auto& q : m_quadColors) {
        q = c;
    }
}

void BWUIRenderer::UpdateGradientColors()
{
    // Gives the corners a flat colour first, which is what remains when the vector has length zero
    // and so no direction.
    UpdateQuadColor();
    const float h = std::sqrt(m_gradientVector.x * m_gradientVector.x + m_gradientVector.y * m_gradientVector.y);
    if (h == 0.0f) {
        return;
    }
    float ux = m_gradientVector.x / h;
    float uy = m_gradientVector.y / h;
    const float c = std::sqrt(2.0f);
    // Scales the unit vector so that its components add up to the square root of 2. For (0, -1)
    // the corner weights become 0, 0, 1, 1, so both colours are reached in full; uncompressed they
    // are about 0.15 and 0.85. For a diagonal such as (1, 1) the factor is 1 and nothing changes.
    if (m_compressedInterpolation) {
        const float k = c / (std::fabs(ux) + std::fabs(uy));
        ux *= k;
        uy *= k;
    }
    // The start alpha scales both ends; the node's opacity does not enter.
    const float f = m_gradientStart.a / 255.0f;
    // With start alpha 128 and end alpha 255, the ends come out at about 0.25 and 0.50.
    const emRgbaF S{ m_gradientStart.r / 255.0f, m_gradientStart.g / 255.0f, m_gradientStart.b / 255.0f,
                     m_gradientStart.a * f / 255.0f };
    const emRgbaF E{ m_gradientEnd.r / 255.0f, m_gradientEnd.g / 255.0f, m_gradientEnd.b / 255.0f,
                     m_gradientEnd.a * f / 255.0f };
    // Weight of the start colour at each corner, 1 being all start and 0 all end. The order is
    // that of m_quadVertices.
    const float t[4] = { (c + ux + uy) / (2 * c), (c - ux + uy) / (2 * c), (c + ux - uy) / (2 * c), (c - ux - uy) / (2 * c) };
    for (int i = 0; i < 4; ++i) {
        m_quadColors[i] = emRgbaF{ E.r + (S.r - E.r) * t[i], E.g + (S.g - E.g) * t[i], E.b + (S.b - E.b) * t[i],
                                   E.a + (S.a - E.a) * t[i] };
    }
}

void BWUIRenderer::draw()
{
    // The image types are drawn by their child node, so there is no quad to draw for them.
    if ((m_renderType != kBWRenderColor && m_renderType != kBWRenderGradient) || !m_shaderProgram) {
        return;
    }
    // An invisible frame (a panel's colour at alpha 0) costs no fill.
    if (emQuadLeavesPixels(m_quadColors, m_blendFunc.src, m_blendFunc.dst)) {
        return;
    }
    m_shaderProgram->use();
    m_shaderProgram->setBuiltinUniforms();
    emGLEnableVertexAttribs(kEMVertexAttribFlag_Position | kEMVertexAttribFlag_Color);
    glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_quadVertices);
    glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_quadColors);
    // An opaque quad hides what lies beneath, so its colour is written as it is, with no blending
    // against the destination.
    if (emQuadIsOpaque(m_quadColors, m_blendFunc.src, m_blendFunc.dst)) {
        emGLBlendFunc(GL_ONE, GL_ZERO);
    } else {
        emGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    }
    emGLDrawQuad();
    EM_INCREMENT_GL_DRAWS(1);
}

void BWUIRenderer::ApplyGrayShader()
{
    if (m_renderType != kBWRenderSingleSprite && m_renderType != kBWRenderNineSprite) {
        return;
    }
    if (EMScale9Sprite* nine = dynamic_cast<EMScale9Sprite*>(m_renderNode)) {
        nine->setGrayShader();
    } else if (EMSprite* sprite = dynamic_cast<EMSprite*>(m_renderNode)) {
        sprite->setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureGray));
    }
}

// Undoes both other appearances: the shader replaces the grey one, and the white tint below
// removes the one from ApplyDarkColor.
void BWUIRenderer::ApplyNormalShader()
{
    if (m_renderType != kBWRenderSingleSprite && m_renderType != kBWRenderNineSprite) {
        return;
    }
    if (EMScale9Sprite* nine = dynamic_cast<EMScale9Sprite*>(m_renderNode)) {
        nine->setColorShader();
    } else if (EMSprite* sprite = dynamic_cast<EMSprite*>(m_renderNode)) {
        sprite->setShaderProgram(EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTextureColor));
    } else {
        return;
    }
    emSetColorRecursively(m_renderNode, emRgb8{ 255, 255, 255 });
}

// 128 of 255 shows the image at about half brightness; the shader is left alone.
void BWUIRenderer::ApplyDarkColor()
{
    if ((m_renderType == kBWRenderSingleSprite || m_renderType == kBWRenderNineSprite) && m_renderNode) {
        emSetColorRecursively(m_renderNode, emRgb8{ 128, 128, 128 });
    }
}

void BWUIRenderer::UpdateSize()
{
    UpdateStencil();
    const float w = m_contentSize.width;
    const float h = m_contentSize.height;
    // The corner order must match the weights in UpdateGradientColors, or the colours land on the
    // wrong corners.
    m_quadVertices[0] = EMCoord(0, 0);
    m_quadVertices[1] = EMCoord(w, 0);
    m_quadVertices[2] = EMCoord(0, h);
    m_quadVertices[3] = EMCoord(w, h);
    // All looks of both image types get the size, active or not, so a later change of look or type
    // finds it in the table. A new size for a shown entry triggers the callback that resizes the
    // child.
    for (int look = 0; look < 3; ++look) {
        m_singleState.SetSize(m_contentSize, look);
        m_nineState.SetSize(m_contentSize, look);
    }
}

// Scissor clips are worked out during the visit and need no node, so there is nothing to prepare
// for them.
void BWUIRenderer::UpdateClip()
{
    if (m_clipType != kBWClipStencil) {
        return;
    }
    if (IsClip()) {
        g_stencilBits = EMStencilTarget::stencilBits();
        if (!m_stencilNode) {
            m_stencilNode = EMDrawNode::create();
            if (!m_stencilNode) {
                return;
            }
            // Held outside the child list so that it is not drawn as content. That makes the
            // reference and the enter and exit calls this class's own job, including an enter now
            // if the node is already running.
            m_stencilNode->retain();
            if (m_running) {
                m_stencilNode->onEnter();
            }
        }
        UpdateStencil();
    } else if (m_stencilNode) {
        if (m_running) {
            m_stencilNode->onExit();
        }
        EM_SAFE_RELEASE_NULL(m_stencilNode);
    }
}

void BWUIRenderer::UpdateStencil()
{
    if (!m_stencilNode || !IsClip() || m_clipType != kBWClipStencil) {
        return;
    }
    m_stencilNode->clear();
    const EMCoord pts[4] = { EMCoord(0, 0), EMCoord(m_contentSize.width, 0),
                             EMCoord(m_contentSize.width, m_contentSize.height), EMCoord(0, m_contentSize.height) };
    // The colour does not reach the screen, as the shape is drawn with a stencil test that fails
    // everywhere; just its coverage counts.
    m_stencilNode->drawPolygon(pts, 4, emRgbaF{ 0, 1, 0, 1 }, 0, emRgbaF{ 0, 0, 0, 0 });
}

void BWUIRenderer::onEnter()
{
    Layout();
    EMNodeRGBA::onEnter();
    // The base call enters the children, and the stencil node is not among them.
    if (m_stencilNode) {
        m_stencilNode->onEnter();
    }
}

void BWUIRenderer::onExit()
{
    EMNodeRGBA::onExit();
    if (m_stencilNode) {
        m_stencilNode->onExit();
    }
}

void BWUIRenderer::visit()
{
    if (!IsVisible()) {
        return;
    }
    if (!IsClip()) {
        EMNodeRGBA::visit();
        return;
    }
    if (m_clipType == kBWClipScissor) {
        VisitWithScissor();
    } else if (m_clipType == kBWClipStencil) {
        VisitWithStencil();
    }
}

// Null for a parent of another node type, which also ends the search for enclosing clippers at
// that point.
BWUIRenderer* BWUIRenderer::ParentRenderer()
{
    return dynamic_cast<BWUIRenderer*>(getParent());
}

// Takes width and height from the scale terms alone: 100 by 40 at scale 2 gives 200 by 80. It
// assumes a chain of parents without rotation or skew.
EMBounds BWUIRenderer::ComputeOwnRect()
{
    const EMCoord origin = convertToWorldSpace(EMCoord(0, 0));
    const EMAffine2D t = nodeToWorldTransform();
    return EMBounds(origin.x, origin.y, m_contentSize.width * t.a, m_contentSize.height * t.d);
}

// A nested scissor clip narrows to its nearest scissor-clipping ancestor's box (already narrowed in
// its turn); stencil clippers above pass the own rectangle through unchanged.
EMBounds BWUIRenderer::ComputeScissorRect()
{
    // The owner is a scissor clipper with no other above it; it alone switches the scissor test on
    // and off.
    m_scissorOwner = true;
    m_clipParent = nullptr;
    BWUIRenderer* scissorParent = nullptr;
    for (BWUIRenderer* p = ParentRenderer(); p; p = p->ParentRenderer()) {
        if (!p->IsClip()) {
            continue;
        }
        // The nearest clipper of either type, which may lie below the scissor ancestor found next.
        if (!m_clipParent) {
            m_clipParent = p;
        }
        if (p->m_clipType == kBWClipScissor) {
            m_scissorOwner = false;
            scissorParent = p;
            break;
        }
    }
    EMBounds own = ComputeOwnRect();
    if (scissorParent) {
        // Valid because the ancestor stored its box before visiting its children, this node among
        // them.
        const EMBounds& a = scissorParent->m_scissorRect;
        const float x0 = std::max(own.getMinX(), a.getMinX());
        const float y0 = std::max(own.getMinY(), a.getMinY());
        const float x1 = std::min(own.getMaxX(), a.getMaxX());
        const float y1 = std::min(own.getMaxY(), a.getMaxY());
        // Boxes that do not meet must give an empty one: own x 0 to 100 against 150 to 250 yields
        // 100 - 150 = -50, raised to 0. OpenGL rejects a negative scissor size.
        own = EMBounds(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    m_scissorRect = own;
    return own;
}

void BWUIRenderer::VisitWithScissor()
{
    const EMBounds r = ComputeScissorRect();
    EMEGLView* view = EMDirector::sharedDirector()->getOpenGLView();
    BWUIRenderer* restoreTo = m_scissorOwner ? nullptr : m_clipParent;
    // The clip parent may be a stencil clipper; the box to restore is the scissor ancestor's.
    if (restoreTo && restoreTo->m_clipType != kBWClipScissor) {
        for (BWUIRenderer* p = restoreTo; p; p = p->ParentRenderer()) {
            if (p->IsClip() && p->m_clipType == kBWClipScissor) {
                restoreTo = p;
                break;
            }
        }
    }
    if (m_scissorOwner) {
        glEnable(GL_SCISSOR_TEST);
    }
    if (view) {
        view->setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
    }
    EMNodeRGBA::visit();
    if (m_scissorOwner) {
        glDisable(GL_SCISSOR_TEST);
    } else if (restoreTo && view) {
        // Puts the ancestor's box back, or the siblings drawn next would be cut to this node's
        // box.
        const EMBounds& a = restoreTo->m_scissorRect;
        view->setScissorInPoints(a.origin.x, a.origin.y, a.size.width, a.size.height);
    }
}

void BWUIRenderer::VisitWithStencil()
{
    // Without a free bit the content is drawn unclipped. With 8 bits the layers run from 0 to 7,
    // so a ninth nested clipper finds 7 + 1 == 8 and ends here, before the layer is raised.
    if (!m_stencilNode || !m_stencilNode->isVisible() || g_stencilBits < 1 || g_stencilLayer + 1 == g_stencilBits) {
        EMNodeRGBA::visit();
        return;
    }
    ++g_stencilLayer;
    EMStencilTarget::begin();
    // One bit per nesting level: layer 2 gives mask 4 and maskLE 7, its own bit plus those of the
    // enclosing levels. A shift by 32 or more would be undefined, hence the test.
    const GLuint mask = g_stencilLayer >= 32 ? 0u : (1u << g_stencilLayer);
    const GLuint maskLE = mask | (mask - 1);

    // An enclosing stencil clipper may be in the middle of its content, so its settings are saved
    // here and put back at the end.
    const GLboolean wasEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint writeMask = 0, func = 0, ref = 0, valueMask = 0, fail = 0, zfail = 0, zpass = 0;
    GLboolean depthMask = GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &zfail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &zpass);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    glEnable(GL_STENCIL_TEST);
    // Limits writes to this level's bit, so the shapes of the enclosing clippers stay intact.
    glStencilMask(mask);
    glDepthMask(GL_FALSE);

    // First pass: the test fails for all pixels, so nothing is coloured and the fail operation
    // zeroes this level's bit, removing what an earlier clipper at the same level left.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLPushMatrix();
    mkGLLoadIdentity();
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLPushMatrix();
    mkGLLoadIdentity();
    // With both matrices at identity, -1 to 1 covers the whole viewport.
    emDrawSolidRect(EMCoord(-1, -1), EMCoord(1, 1), emRgbaF{ 1, 1, 1, 1 });
    // Projection is popped first so that the mode ends on modelview, which the push and transform
    // below act on.
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLPopMatrix();
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLPopMatrix();

    // Second pass: the test fails again, but now the fail operation sets this level's bit wherever
    // the shape covers a pixel.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    mkGLPushMatrix();
    // The shape is in this node's own coordinates. The pop afterwards matters because the base
    // visit applies the node's transform itself.
    transform();
    m_stencilNode->visit();
    mkGLPopMatrix();

    glDepthMask(depthMask);
    // A pixel passes when its bits up to this level are all set, so it lies inside this shape and
    // those of the enclosing stencil clippers. At layer 2 the low three bits must equal 7.
    glStencilFunc(GL_EQUAL, GLint(maskLE), maskLE);
    // Drawing the content must not alter the bits it is being tested against.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    EMNodeRGBA::visit();

    glStencilFunc(GLenum(func), ref, GLuint(valueMask));
    glStencilOp(GLenum(fail), GLenum(zfail), GLenum(zpass));
    glStencilMask(GLuint(writeMask));
    if (!wasEnabled) {
        glDisable(GL_STENCIL_TEST);
    }
    EMStencilTarget::end();
    // Frees the bit for the next sibling, whose first pass clears it before use.
    --g_stencilLayer;
}

} // namespace brightwork
} // namespace ember
