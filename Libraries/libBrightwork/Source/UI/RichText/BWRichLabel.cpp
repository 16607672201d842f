/*
 * Shows rich text as a node whose children are quad atlases, one for each pair of texture and
 * colour. A changed property drops the old content, parses the text into root elements and lays
 * them out at once; the elements render later, on the first visit while the label is visible. The
 * label owns the roots, and the atlases only point at elements, so both are dropped together when
 * content changes. Atlases turn their elements into quads when drawn dirty, and a few emptied ones
 * are kept for the next text.
 */
#include "BWRichLabel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BWLog.h"
#include "BWRichElement.h"
#include "BWRichFontFactory.h"
#include "BWRichLayout.h"
#include "BWRichParser.h"
#include "BWUISystem.h"
#include "EMGLProgram.h"
#include "EMShaderCache.h"
#include "EMTexture2D.h"
#include "EMTextureAtlas.h"
#include "EMTextureCache.h"
#include "mathkit.h"

NS_EM_BEGIN
namespace brightwork {

namespace {

// The layout places lines in whole pixels (int32_t) at the UI's scale: a size, padding or line space from a
// layout file is held far below that range, and one that is no number counts as none.
constexpr float kMaxExtent = 65536.0f;

// A NaN fails the comparison and so ends at 0 along with negative values, while infinity is cut to
// 65536.
float Bounded(float value)
{
    return value > 0.0f ? std::min(value, kMaxExtent) : 0.0f;
}

} // namespace

// ---- BWRichAtlas ----

BWRichAtlas* BWRichAtlas::Create(EMTexture2D* texture, unsigned capacity)
{
    BWRichAtlas* atlas = new BWRichAtlas();
    if (!atlas->InitWithTexture(texture, capacity)) {
        atlas->release();
        return nullptr;
    }
    // The caller gets an autoreleased atlas and must retain it to keep it beyond the current pool,
    // as FindOrMakeAtlas does.
    atlas->autorelease();
    atlas->setIgnoreAnchorPointForPosition(true);
    atlas->setAnchorPoint(EMCoord(0, 0));
    return atlas;
}

bool BWRichAtlas::InitWithTexture(EMTexture2D* texture, unsigned capacity)
{
    // The atlas node's own init wants a grid of items; rich quads take their rectangles from the
    // elements, so the item size stays 0 and only the quad store is made here.
    if (!EMNodeRGBA::init()) {
        return false;
    }
    if (!texture) {
        BW_LOG_ERROR("rich label: an atlas needs a texture");
        return false;
    }
    EMTextureAtlas* store = new EMTextureAtlas();
    if (!store->initWithTexture(texture, capacity > 0 ? capacity : 1)) {
        store->release();
        BW_LOG_ERROR("rich label: no quad store for an atlas of %u quads", capacity);
        return false;
    }
    // The reference from new passes to the node here; no extra retain is taken.
    m_textureAtlas = store;
    m_itemWidth = 0;
    m_itemHeight = 0;
    m_colorUnmodified = emWHITE;
    // Premultiplied texels already carry their alpha, so the source factor is one; multiplying by
    // alpha again would darken soft glyph edges.
    const bool premultiplied = texture->hasPremultipliedAlpha();
    m_blendFunc = premultiplied ? emBlendPair{ GL_ONE, GL_ONE_MINUS_SRC_ALPHA }
                                : emBlendPair{ GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
    m_opacityModifyRGB = premultiplied;
    m_quadsToDraw = 0;
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTexture_uColor);
    setShaderProgram(program);
    m_uniformColor = program ? glGetUniformLocation(program->getProgram(), "u_color") : -1;
    m_dirty = true;
    return true;
}

void BWRichAtlas::Clear()
{
    // Only the pointers are dropped; the elements belong to the label's roots.
    m_elements.clear();
    m_quadsToDraw = 0;
    m_dirty = true;
    if (m_textureAtlas) {
        m_textureAtlas->removeAllQuads();
    }
}

void BWRichAtlas::SetAtlasTexture(EMTexture2D* texture)
{
    // The quads hold texture coordinates worked out from the old texture's size, so they go before
    // the texture changes.
    Clear();
    setTexture(texture);
    if (texture && texture->hasPremultipliedAlpha()) {
        m_blendFunc = emBlendPair{ GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    }
}

namespace {

// How far the atlas's origin lies off a whole window pixel, in its own units, under the current
// matrices; none for a turned or non-affine transform. Glyph pages sample their nearest texel, so
// glyphs half a pixel off (a centred label of odd height) would each round their own way and stand
// a row apart.
EMCoord OffWholePixel()
{
    mkMat4 mvp;
    emGLCurrentMVP(&mvp);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    float x = 0, y = 0, rightX = 0, rightY = 0, upX = 0, upY = 0;
    // The origin and the points one unit right and one unit up are projected to the window. Their
    // differences give the scale along each axis and show whether the axes are turned.
    if (!emGLWindowPoint(mvp, viewport, { 0, 0, 0 }, &x, &y) ||
        !emGLWindowPoint(mvp, viewport, { 1, 0, 0 }, &rightX, &rightY) ||
        !emGLWindowPoint(mvp, viewport, { 0, 1, 0 }, &upX, &upY)) {
        return EMCoord(0, 0);
    }
    // Window pixels per unit along each axis; a turned or sheared transform is left alone.
    const float unitX = rightX - x;
    const float unitY = upY - y;
    const bool axisAligned = std::fabs(rightY - y) < 1e-4f && std::fabs(upX - x) < 1e-4f;
    // A scale close to zero is refused as well, since the offset is divided by it below.
    if (!axisAligned || std::fabs(unitX) < 1e-3f || std::fabs(unitY) < 1e-3f) {
        return EMCoord(0, 0);
    }
    // The shift is found in window pixels and divided back into units. With the origin at x 100.5
    // and 2 pixels per unit, rounding gives 101 and the shift is 0.25 units; at y 40.25 it is
    // -0.125.
    return EMCoord((std::round(x) - x) / unitX, (std::round(y) - y) / unitY);
}

} // namespace

EMCoord BWRichAtlas::GetPixelOffset() const
{
    return OffWholePixel();
}

void BWRichAtlas::draw()
{
    if (m_dirty) {
        updateAtlasValues();
    }
    // Worked out afresh on each draw, because it depends on the current matrices and viewport and
    // changes as the label moves.
    const EMCoord off = GetPixelOffset();
    if (off.x == 0.0f && off.y == 0.0f) {
        EMAtlasNode::draw();
        return;
    }
    // The shift lives only on the pushed matrix, so the stored quads and the node's position stay
    // untouched.
    mkGLPushMatrix();
    mkGLTranslatef(off.x, off.y, 0.0f);
    EMAtlasNode::draw();
    mkGLPopMatrix();
}

void BWRichAtlas::updateAtlasValues()
{
    if (!m_dirty || !m_textureAtlas) {
        return;
    }
    // Cleared before the store is asked to grow, so a failure is logged once and not on each draw;
    // the atlas then shows nothing until it is marked dirty again.
    m_dirty = false;
    m_quadsBox = EMBounds(0, 0, 0, 0);
    const uint32_t count = static_cast<uint32_t>(m_elements.size());
    if (m_textureAtlas->getCapacity() < count && !m_textureAtlas->resizeCapacity(count)) {
        BW_LOG_ERROR("rich label: an atlas cannot grow to %u quads", count);
        m_quadsToDraw = 0;
        return;
    }
    EMTexture2D* texture = m_textureAtlas->getTexture();
    // A missing texture counts as 1 by 1, which keeps the divisions below from dividing by zero.
    const float tw = texture ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
    const float th = texture ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
    const float s = BWRichLayout::UIScale();
    // Pages are 512 pixels and scales mostly 1 or 2: a power of two divides as a multiplication by
    // its exact reciprocal, to the same bits.
    struct Divider
    {
        explicit Divider(float d) : divisor(d), inverse(1.0f / d)
        {
            int exponent = 0;
            // frexp yields a fraction from 0.5 up to 1, and exactly 0.5 for a power of two: 512 is
            // 0.5 times 2 to the 10th. A scale of 1.5 gives 0.75 and is divided normally.
            exact = std::frexp(d, &exponent) == 0.5f;
        }
        float operator()(float x) const { return exact ? x * inverse : x / divisor; }
        float divisor;
        float inverse;
        bool exact = false;
    };
    const Divider byWidth(tw);
    const Divider byHeight(th);
    const Divider byScale(s);
    const emRgba8 color = { m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity };
    // Written in place: the store is dirty from here and counts every quad written.
    emVertexPCT_Quad* quads = m_textureAtlas->getQuads();
    // The limits start inverted at infinity so that the first quad sets all four. With no quads
    // they would stay infinite, hence the separate empty box after the loop.
    float minX = HUGE_VALF, minY = HUGE_VALF, maxX = -HUGE_VALF, maxY = -HUGE_VALF;
    for (uint32_t i = 0; i < count; ++i) {
        emVertexPCT_Quad& quad = quads[i];
        BWRichElement* e = m_elements[i];
        const BWRichTextureFrame& f = e->GetTextureFrame();
        const float px = static_cast<float>(e->GetPositionX());
        const float py = static_cast<float>(e->GetPositionY());
        // Texture frames are in pixels and positions in points, so a frame 36 pixels wide at scale
        // 2 makes a quad 18 wide. Elements with point metrics replace this with their own size.
        float w = byScale(static_cast<float>(f.width));
        float h = byScale(static_cast<float>(f.height));
        // Laid-out elements know their kind already; others are asked.
        const bool points = e->HasLayoutKind(BWRichElement::kLayoutKnown)
                                ? e->HasLayoutKind(BWRichElement::kLayoutPointMetrics)
                                : e->HasPointMetrics();
        if (points) {
            w = static_cast<float>(e->GetMetrics().width);
            h = static_cast<float>(e->GetMetrics().height);
        }
        const float u0 = byWidth(static_cast<float>(f.x));
        const float u1 = byWidth(static_cast<float>(f.x + f.width));
        // Texture rows run downwards while y runs upwards, so the top corners take v0 and the
        // bottom ones v1. On a 512-pixel page a frame at y 64 with height 32 gives v0 0.125 and v1
        // 0.1875.
        const float v0 = byHeight(static_cast<float>(f.y));
        const float v1 = byHeight(static_cast<float>(f.y + f.height));
        quad.tl = { { px, py + h, 0.0f }, color, { u0, v0 } };
        quad.bl = { { px, py, 0.0f }, color, { u0, v1 } };
        quad.tr = { { px + w, py + h, 0.0f }, color, { u1, v0 } };
        quad.br = { { px + w, py, 0.0f }, color, { u1, v1 } };
        // Both ends are compared, so an element with a negative width or height still widens the
        // box correctly.
        minX = std::min(minX, std::min(px, px + w));
        maxX = std::max(maxX, std::max(px, px + w));
        minY = std::min(minY, std::min(py, py + h));
        maxY = std::max(maxY, std::max(py, py + h));
    }
    m_quadsBox = count ? EMBounds(minX, minY, maxX - minX, maxY - minY) : EMBounds(0, 0, 0, 0);
    // The store's count only grows here. When there are fewer elements than before, m_quadsToDraw
    // carries the smaller number.
    if (m_textureAtlas->getTotalQuads() < count) {
        m_textureAtlas->addTotalQuads(count - m_textureAtlas->getTotalQuads());
    }
    m_quadsToDraw = count;
}

// ---- BWRichLabel ----

BWRichLabel* BWRichLabel::Create()
{
    const emRgba8 white = { 255, 255, 255, 255 };
    return CreateWithAttributes(nullptr, nullptr, 18, 0, 0, white, EMExtent(0, 0), EMExtent(0, 0), BWRichPadding(),
                                1, 1);
}

BWRichLabel* BWRichLabel::CreateWithAttributes(const char* text, const char* fontFile, unsigned size, unsigned style,
                                               unsigned lineSpace, const emRgba8& color, const EMExtent& minSize,
                                               const EMExtent& maxSize, const BWRichPadding& padding,
                                               int horizontalAlign, int verticalAlign)
{
    BWRichLabel* label = new BWRichLabel();
    if (!label->init()) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    // Text goes in last: the setters before it each call UpdateContent, which stops early while
    // the text is empty, so the label is parsed and laid out only once. The sizes also come before
    // the padding, which is checked against the minimum size.
    label->SetFontFile(fontFile);
    label->SetFontSize(size);
    label->SetFontStyle(style);
    label->SetLineSpace(lineSpace);
    label->SetFontColor(color);
    label->SetDimensions(minSize, maxSize);
    label->SetTextPadding(padding.left, padding.top, padding.right, padding.bottom);
    label->SetTextAlign(horizontalAlign, verticalAlign);
    label->SetText(text);
    return label;
}

BWRichLabel::BWRichLabel() {}

BWRichLabel::~BWRichLabel()
{
    for (BWRichElement* root : m_roots) {
        delete root;
    }
    m_roots.clear();
    delete m_parser;
    delete m_layout;
    // An atlas is held both by the child list and by the label's own retain, so it needs removing
    // and releasing. Spare atlases are no longer children and need only the release.
    for (BWRichAtlas* atlas : m_atlasList) {
        atlas->Clear();
        removeChild(atlas, true);
        atlas->release();
    }
    m_atlasList.clear();
    m_atlasMap.clear();
    for (BWRichAtlas* atlas : m_spareAtlases) {
        atlas->release();
    }
    m_spareAtlases.clear();
    EMTextureCache::sharedTextureCache()->removeUnusedTexturesLater();
}

bool BWRichLabel::init()
{
    if (!EMNode::init()) {
        return false;
    }
    // The null checks let a repeated init keep the parser and layout it already has.
    if (!m_parser) {
        m_parser = new BWRichParser();
    }
    if (!m_layout) {
        m_layout = new BWRichLayout(this);
    }
    return true;
}

void BWRichLabel::visit()
{
    // Rendering waits for a visible visit, so a label that is hidden or changed several times in a
    // frame renders only its final content. It happens before the children are visited, so an
    // atlas added meanwhile is drawn in the same frame.
    if (m_renderPending && isVisible()) {
        m_renderPending = false;
        for (BWRichElement* root : m_roots) {
            root->Render(this);
        }
    }
    EMNode::visit();
}

void BWRichLabel::SetText(const char* text)
{
    // Null and empty text both clear the label, and the same text again leaves the present
    // elements and atlases alone.
    if (!text || !*text) {
        ClearText();
        return;
    }
    if (m_text == text) {
        return;
    }
    m_text = text;
    UpdateContent();
}

void BWRichLabel::ClearText()
{
    if (m_text.empty()) {
        return;
    }
    m_text.clear();
    UpdateContent();
}

void BWRichLabel::SetFontFile(const char* name)
{
    // Null and empty names are replaced before the comparison, so going from one to the other
    // rebuilds nothing.
    const char* file = (name && *name) ? name : BWRichFontFactory::GetDefaultFontName();
    if (m_fontFile == file) {
        return;
    }
    m_fontFile = file;
    UpdateContent();
}

void BWRichLabel::SetFontSize(unsigned size)
{
    if (size == m_fontSize) {
        return;
    }
    m_fontSize = size;
    UpdateContent();
}

void BWRichLabel::SetFontStyle(unsigned style)
{
    if (style == m_fontStyle) {
        return;
    }
    m_fontStyle = style;
    UpdateContent();
}

void BWRichLabel::SetLineSpace(unsigned space)
{
    // Limited before the comparison, so 70000 after a stored 65536 is no change.
    space = std::min(space, static_cast<unsigned>(kMaxExtent));
    if (space == m_lineSpace) {
        return;
    }
    m_lineSpace = space;
    UpdateContent();
}

void BWRichLabel::SetFontColor(const emRgba8& color)
{
    if (color.r == m_fontColor.r && color.g == m_fontColor.g && color.b == m_fontColor.b &&
        color.a == m_fontColor.a) {
        return;
    }
    m_fontColor = color;
    UpdateContent();
}

void BWRichLabel::SetDimensions(const EMExtent& minSize, const EMExtent& maxSize)
{
    bool changed = false;
    if (!m_minSize.equals(minSize)) {
        m_minSize = minSize;
        changed = true;
    }
    if (!m_maxSize.equals(maxSize)) {
        m_maxSize = maxSize;
        changed = true;
    }
    if (!changed) {
        return;
    }
    // Clamping waits until both sizes are stored, because it weighs the minimum against the
    // maximum.
    ClampDimensions();
    UpdateContent();
}

void BWRichLabel::ClampDimensions()
{
    for (EMExtent* size : { &m_minSize, &m_maxSize }) {
        size->width = Bounded(size->width);
        size->height = Bounded(size->height);
    }
    if (m_minSize.equals(m_maxSize)) {
        return;
    }
    // On each axis the maximum wins over a larger minimum: 300 and 200 become 200 and 200. A
    // maximum counts only beside a minimum, so 0 and 200 become 0 and 0, while 100 and 0 stay as
    // they are.
    auto clamp = [](float& minimum, float& maximum) {
        if (minimum != 0 && maximum > 0 && maximum < minimum) {
            minimum = maximum;
        }
        if (minimum == 0) {
            maximum = 0;
        }
    };
    clamp(m_minSize.width, m_maxSize.width);
    clamp(m_minSize.height, m_maxSize.height);
}

void BWRichLabel::SetTextPadding(float left, float top, float right, float bottom)
{
    if (left == m_padding.left && top == m_padding.top && right == m_padding.right && bottom == m_padding.bottom) {
        return;
    }
    m_padding.left = Bounded(left);
    m_padding.top = Bounded(top);
    m_padding.right = Bounded(right);
    m_padding.bottom = Bounded(bottom);
    // Padding that does not fit a set minimum is dropped for the whole axis, not shrunk: with a
    // minimum width of 100, 60 left and 50 right both become 0. A minimum of 0 sets no such limit.
    if (m_minSize.width > 0 && m_minSize.width < m_padding.left + m_padding.right) {
        m_padding.left = 0;
        m_padding.right = 0;
    }
    if (m_minSize.height > 0 && m_minSize.height < m_padding.top + m_padding.bottom) {
        m_padding.top = 0;
        m_padding.bottom = 0;
    }
    UpdateContent();
}

void BWRichLabel::SetTextAlign(int horizontal, int vertical)
{
    if (horizontal == m_hAlign && vertical == m_vAlign) {
        return;
    }
    m_hAlign = horizontal;
    m_vAlign = vertical;
    UpdateContent();
}

BWRichAtlas* BWRichLabel::FindOrMakeAtlas(EMTexture2D* texture, uint32_t color)
{
    // Colour 0 is fully transparent, so nothing is made for it.
    if (!texture || color == 0) {
        return nullptr;
    }
    std::map<EMTexture2D*, BWRichAtlas*>& byTexture = m_atlasMap[color];
    auto known = byTexture.find(texture);
    if (known != byTexture.end()) {
        m_lastAtlasTexture = texture;
        m_lastAtlasColor = color;
        m_lastAtlas = known->second;
        return known->second;
    }
    BWRichAtlas* atlas = nullptr;
    if (!m_spareAtlases.empty()) {
        // A spare holds one reference already: the one the map keeps.
        atlas = m_spareAtlases.back();
        m_spareAtlases.pop_back();
        atlas->SetAtlasTexture(texture);
    } else {
        // The root count is only a first guess at the number of quads; updateAtlasValues enlarges
        // the store when more elements arrive.
        atlas = BWRichAtlas::Create(texture, static_cast<unsigned>(m_roots.size()));
        if (!atlas) {
            return nullptr;
        }
        atlas->retain();
    }
    // The colour is 0xAARRGGBB: 0x80FF0000 gives pure red at opacity 128.
    atlas->setColor(emRgb8{ static_cast<unsigned char>(color >> 16), static_cast<unsigned char>(color >> 8),
                            static_cast<unsigned char>(color) });
    atlas->setOpacity(static_cast<unsigned char>(color >> 24));
    atlas->setPosition(EMCoord(0, 0));
    byTexture[texture] = atlas;
    m_lastAtlasTexture = texture;
    m_lastAtlasColor = color;
    m_lastAtlas = atlas;
    m_atlasList.push_back(atlas);
    addChild(atlas);
    atlas->setContentSize(getContentSize());
    return atlas;
}

void BWRichLabel::ClearContent()
{
    if (m_layout) {
        m_layout->Reset();
    }
    // Atlases point at the elements: they let go first. A few are kept, without their textures
    // (so the purge asked for below still frees pictures nothing else shows), for the next text.
    const size_t kMaxSpareAtlases = 4;
    for (BWRichAtlas* atlas : m_atlasList) {
        // Leaving the tree ends only the parent's hold. The label's own reference is then either
        // handed to the spare list or released.
        removeChild(atlas, true);
        if (m_spareAtlases.size() < kMaxSpareAtlases) {
            atlas->SetAtlasTexture(nullptr);
            m_spareAtlases.push_back(atlas);
        } else {
            atlas->Clear();
            atlas->release();
        }
    }
    m_atlasList.clear();
    m_atlasMap.clear();
    // The remembered atlas may just have been released, or kept as a spare without its texture, so
    // it must not be matched again.
    m_lastAtlas = nullptr;
    m_lastAtlasTexture = nullptr;
    m_lastAtlasColor = 0;
    for (BWRichElement* root : m_roots) {
        delete root;
    }
    m_roots.clear();
    // The roots are gone, so a render still waiting from the old content is called off.
    m_renderPending = false;
    EMTextureCache::sharedTextureCache()->removeUnusedTexturesLater();
}

void BWRichLabel::UpdateContent()
{
    ClearContent();
    if (m_text.empty() || !m_parser || !m_layout) {
        return;
    }
    std::vector<BWRichElement*> roots;
    if (!m_parser->Parse(m_text.c_str(), roots) || roots.empty()) {
        // A failed parse may still have produced some roots. They have not reached m_roots yet, so
        // they are deleted here.
        for (BWRichElement* root : roots) {
            delete root;
        }
        return;
    }
    for (BWRichElement* root : roots) {
        // Roots are laid out one after another in text order through the same layout, and m_roots
        // owns them from then on.
        m_layout->LayoutRoot(root);
        m_roots.push_back(root);
    }
    UpdateContentSize();
    m_renderPending = true;
    // The delegate is told once the content size is known but before anything is rendered, which
    // waits for visit.
    if (m_delegate) {
        m_delegate->OnRichLabelLayout(this);
    }
}

void BWRichLabel::UpdateContentSize()
{
    // The padding is added around the laid-out text: 120 by 40 with 5 on all sides gives 130 by
    // 50.
    EMNode::setContentSize(EMExtent(m_layout->GetWidth() + m_padding.left + m_padding.right,
                                    m_layout->GetHeight() + m_padding.top + m_padding.bottom));
}

} // namespace brightwork
NS_EM_END
