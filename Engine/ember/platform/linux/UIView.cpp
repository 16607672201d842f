/*
 * Keeps a tree of reference-counted views over the GL scene, draws it and feeds it touches. The
 * host owns the root: it hit-tests each new touch, tracks the ones the tree takes and hands the
 * others back to its caller. Drawing walks the tree from back to front through a painter that
 * lives for one pass, saves GL state and nests its scissor and stencil clips. Layers and gesture
 * recognizers belong to an optional toolkit, so the code has to work while that is null. The first
 * responder and the list of keyboard observers are shared by all views and hold no references.
 */
#include "UIView.h"

#include "EMCommon.h"
#include "EMGLProgram.h"
#include "EMGLStateCache.h"
#include "EMImage.h"
#include "EMShaderCache.h"
#include "EMStencilTarget.h"
#include "EMSystemFontLinux.h"
#include "EMTexture2D.h"
#include "mathkit.h"

#include "EMDirector.h"
#include "EMScheduler.h"

#include <algorithm>
#include <cmath>

NS_EM_BEGIN

UIView* UIView::s_firstResponder = nullptr;
// May stay null: views then have no layers and take no recognizers, and drawing falls back to
// plain background rectangles.
UIViewToolkit* UIView::s_toolkit = nullptr;

namespace {

// Raw pointers without a reference, so a view has to leave the list before it dies; the view's
// destructor sees to that. The static inside the function is built on first use, whatever order
// the program's globals start in.
std::vector<UIView*>& keyboardObservers()
{
    static std::vector<UIView*> observers;
    return observers;
}

// Rectangles that do not meet give a size of zero rather than a negative one, so a clip made from
// them lets nothing through.
EMBounds intersect(const EMBounds& a, const EMBounds& b)
{
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    return EMBounds(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

} // namespace

// ---- painter ----

UIOverlayPainter::UIOverlayPainter(float pointsWidth, float pointsHeight, float scale, int surfaceWidth,
                                   int surfaceHeight)
    : m_scale(scale > 0 ? scale : 1.0f), m_surfaceHeight(surfaceHeight)
{
    // The state saved here is put back by the destructor, so the painter has to live exactly as
    // long as the pass. Scissor and depth test go off because the scene may have left them on, and
    // either could cut away parts of the overlay.
    glGetIntegerv(GL_VIEWPORT, m_savedViewport);
    glGetIntegerv(GL_SCISSOR_BOX, m_savedScissor);
    m_savedScissorOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    m_savedDepthOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    glViewport(0, 0, surfaceWidth, surfaceHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLPushMatrix();
    mkMat4 ortho;
    // Points with the origin top left, y growing downwards, as the platform's views have them.
    mkMat4OrthographicProjection(&ortho, 0, pointsWidth, pointsHeight, 0, -1, 1);
    mkGLLoadIdentity();
    mkGLMultMatrix(&ortho);
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLPushMatrix();
    mkGLLoadIdentity();
    // The fills below pass plain memory addresses to glVertexAttribPointer. With a buffer still
    // bound, GL would read those addresses as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    emGLBindVAO(0);
}

UIOverlayPainter::~UIOverlayPainter()
{
    // Each matrix stack was pushed once by the constructor and is popped once here. Anything that
    // pushes a matrix while drawing must have popped it by now, or the scene gets the wrong one
    // back.
    mkGLMatrixMode(MK_GL_PROJECTION);
    mkGLPopMatrix();
    mkGLMatrixMode(MK_GL_MODELVIEW);
    mkGLPopMatrix();
    glViewport(m_savedViewport[0], m_savedViewport[1], m_savedViewport[2], m_savedViewport[3]);
    glScissor(m_savedScissor[0], m_savedScissor[1], m_savedScissor[2], m_savedScissor[3]);
    if (m_savedScissorOn) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // Only the enabled case needs work: the constructor had already switched the depth test off.
    if (m_savedDepthOn) {
        glEnable(GL_DEPTH_TEST);
    }
    if (m_stencilCleared) {
        glDisable(GL_STENCIL_TEST);
    }
}

// One triangle fan of `count` points (x, y pairs) in the flat colour program.
static void fillFan(EMGLProgram* program, const float* v, int count, const emRgbaF& c)
{
    // The vertices are read during the draw call itself, so callers may pass arrays from their own
    // stack. The program has to be in use before its uniforms are set.
    program->use();
    program->setBuiltinUniforms();
    const float colour[4] = { c.r, c.g, c.b, c.a };
    program->setUniformFloat4v(glGetUniformLocation(program->getProgram(), "u_color"), colour, 1);
    emGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    emGLEnableVertexAttribs(kEMVertexAttribFlag_Position);
    glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, v);
    glDrawArrays(GL_TRIANGLE_FAN, 0, count);
}

void UIOverlayPainter::fillRect(const EMBounds& r, const emRgbaF& c)
{
    if (c.a <= 0.0f || r.size.width <= 0 || r.size.height <= 0) {
        return;
    }
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_uColor);
    if (!program) {
        return;
    }
    const float v[8] = { r.getMinX(), r.getMinY(), r.getMaxX(), r.getMinY(),
                         r.getMaxX(), r.getMaxY(), r.getMinX(), r.getMaxY() };
    fillFan(program, v, 4, c);
}

void UIOverlayPainter::fillRoundedRect(const EMBounds& r, float radius, const emRgbaF& c)
{
    // The radius is held to half the shorter side: a 100 x 40 rectangle asked for a radius of 30
    // gets 20, which makes its ends half circles. A negative radius becomes 0 and draws a plain
    // rectangle.
    radius = std::max(0.0f, std::min(radius, std::min(r.size.width, r.size.height) / 2));
    if (radius <= 0) {
        fillRect(r, c);
        return;
    }
    // Bars: the middle column and the two side columns between the corners.
    fillRect(EMBounds(r.getMinX() + radius, r.getMinY(), r.size.width - 2 * radius, r.size.height), c);
    // The bars and the corner fans meet without overlapping, so a translucent colour is not
    // blended twice anywhere.
    fillRect(EMBounds(r.getMinX(), r.getMinY() + radius, radius, r.size.height - 2 * radius), c);
    fillRect(EMBounds(r.getMaxX() - radius, r.getMinY() + radius, radius, r.size.height - 2 * radius), c);
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_uColor);
    if (!program) {
        return;
    }
    const int kSteps = 8;
    const EMCoord centres[4] = { EMCoord(r.getMinX() + radius, r.getMinY() + radius),
                                 EMCoord(r.getMaxX() - radius, r.getMinY() + radius),
                                 EMCoord(r.getMaxX() - radius, r.getMaxY() - radius),
                                 EMCoord(r.getMinX() + radius, r.getMaxY() - radius) };
    // With y growing downwards, the quarter from pi to 1.5 pi is the top left one. The starts
    // follow the order of the centres: top left, top right, bottom right, bottom left.
    const float starts[4] = { float(M_PI), float(1.5 * M_PI), 0.0f, float(0.5 * M_PI) };
    for (int k = 0; k < 4; ++k) {
        // A fan needs its centre and kSteps + 1 points on the arc, both ends included: 10 points,
        // 20 floats.
        float v[2 * (kSteps + 2)];
        v[0] = centres[k].x;
        v[1] = centres[k].y;
        for (int i = 0; i <= kSteps; ++i) {
            float a = starts[k] + float(M_PI / 2) * float(i) / kSteps;
            v[2 + 2 * i] = centres[k].x + radius * std::cos(a);
            v[3 + 2 * i] = centres[k].y + radius * std::sin(a);
        }
        fillFan(program, v, kSteps + 2, c);
    }
}

void UIOverlayPainter::drawTexture(EMTexture2D* texture, const EMBounds& r, const emRgbaF& c)
{
    if (!texture) {
        return;
    }
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionTexture_uColor);
    if (!program) {
        return;
    }
    const float v[8] = { r.getMinX(), r.getMinY(), r.getMaxX(), r.getMinY(),
                         r.getMaxX(), r.getMaxY(), r.getMinX(), r.getMaxY() };
    // The content may fill only part of the texture, so the coordinates stop at its edge: 100
    // pixels of content in a 128 pixel wide texture give s = 0.78125. A size of zero falls back to
    // 1 instead of dividing by it.
    const float s = texture->getPixelsWide() ? texture->getContentSize().width / float(texture->getPixelsWide()) : 1;
    const float t = texture->getPixelsHigh() ? texture->getContentSize().height / float(texture->getPixelsHigh()) : 1;
    const float uv[8] = { 0, 0, s, 0, s, t, 0, t };
    program->use();
    program->setBuiltinUniforms();
    // Premultiplied texels: the colour is premultiplied too.
    const float colour[4] = { c.r * c.a, c.g * c.a, c.b * c.a, c.a };
    program->setUniformFloat4v(glGetUniformLocation(program->getProgram(), "u_color"), colour, 1);
    emGLBlendFunc(texture->hasPremultipliedAlpha() ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    emGLBindTexture2D(texture->getName());
    emGLEnableVertexAttribs(kEMVertexAttribFlag_Position | kEMVertexAttribFlag_TexCoords);
    glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, v);
    glVertexAttribPointer(kEMVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, uv);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

void UIOverlayPainter::fillVerticalGradient(const EMBounds& r, const emRgbaF& top, const emRgbaF& bottom)
{
    if ((top.a <= 0.0f && bottom.a <= 0.0f) || r.size.width <= 0 || r.size.height <= 0) {
        return;
    }
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_PositionColor);
    if (!program) {
        return;
    }
    const float v[8] = { r.getMinX(), r.getMinY(), r.getMaxX(), r.getMinY(),
                         r.getMaxX(), r.getMaxY(), r.getMinX(), r.getMaxY() };
    // Two vertices carry the top colour and two the bottom one, in the same order as the corners
    // in v; GL blends between them down the rectangle.
    const float c[16] = { top.r, top.g, top.b, top.a, top.r, top.g, top.b, top.a,
                          bottom.r, bottom.g, bottom.b, bottom.a, bottom.r, bottom.g, bottom.b, bottom.a };
    program->use();
    program->setBuiltinUniforms();
    emGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    emGLEnableVertexAttribs(kEMVertexAttribFlag_Position | kEMVertexAttribFlag_Color);
    glVertexAttribPointer(kEMVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, v);
    glVertexAttribPointer(kEMVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, c);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// The points are drawn as one triangle fan around the first, so the outline has to be convex or at
// least wholly visible from that first point.
void UIOverlayPainter::fillPolygon(const float* v, int count, const emRgbaF& c)
{
    if (!v || count < 3 || c.a <= 0.0f) {
        return;
    }
    EMGLProgram* program = EMShaderCache::sharedShaderCache()->programForKey(kEMShader_Position_uColor);
    if (program) {
        fillFan(program, v, count, c);
    }
}

// Nests clips of free shape by counting in the stencil: a pixel inside n shapes holds n, and
// drawing passes only where the value equals the current depth. Each push needs a later
// popShapeClip with the same filler and shape. A null filler does nothing in either call, which
// keeps the pair balanced.
void UIOverlayPainter::pushShapeClip(ShapeFiller fill, const void* shape)
{
    if (!fill) {
        return;
    }
    EMStencilTarget::begin();
    if (!m_stencilCleared) {
        // The scene leaves the stencil as it likes: cleared once per pass, whole surface.
        m_stencilCleared = true;
        // glClear obeys the scissor box, so the test has to be off for the whole surface to be
        // cleared; applyClip then brings the current rectangle back.
        glDisable(GL_SCISSOR_TEST);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        applyClip();
    }
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // Only where every outer shape is: raise the count inside this one.
    glStencilFunc(GL_EQUAL, m_stencilDepth, 0xFF);
    // Where a shape's own pieces overlap, the pixel is still counted once: after the first raise
    // it no longer equals the depth, and the second piece fails the test.
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    fill(*this, shape);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    ++m_stencilDepth;
    applyStencil();
}

void UIOverlayPainter::popShapeClip(ShapeFiller fill, const void* shape)
{
    if (!fill || m_stencilDepth <= 0) {
        return;
    }
    // Drawing the shape again lowers its pixels from n to n - 1, so a sibling's clip starts from a
    // stencil that holds the outer shapes only. The scissor must be the one used for the push, or
    // some pixels keep the old count.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_EQUAL, m_stencilDepth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    fill(*this, shape);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    --m_stencilDepth;
    applyStencil();
    EMStencilTarget::end();
}

// Puts the test back to reading only after a push or pop has written to the stencil. At depth 0
// nothing clips, so the test goes off altogether.
void UIOverlayPainter::applyStencil()
{
    if (m_stencilDepth == 0) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, m_stencilDepth, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void UIOverlayPainter::pushClip(const EMBounds& rect)
{
    // Each entry is already cut by the one below it, so the top of the stack alone describes the
    // whole clip and popping needs no recalculation.
    m_clips.push_back(m_clips.empty() ? rect : intersect(m_clips.back(), rect));
    applyClip();
}

void UIOverlayPainter::popClip()
{
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
    applyClip();
}

void UIOverlayPainter::applyClip()
{
    if (m_clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const EMBounds& c = m_clips.back();
    // Scissor boxes are in pixels from the bottom left.
    int x0 = int(std::floor(c.getMinX() * m_scale));
    int x1 = int(std::ceil(c.getMaxX() * m_scale));
    int y0 = m_surfaceHeight - int(std::ceil(c.getMaxY() * m_scale));
    int y1 = m_surfaceHeight - int(std::floor(c.getMinY() * m_scale));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

// ---- text ----

UIOverlayText::~UIOverlayText()
{
    clear();
}

// Forgets a failure as well as the texture, so the next request tries again.
void UIOverlayText::clear()
{
    EM_SAFE_RELEASE_NULL(m_texture);
    m_text.clear();
    m_failed = false;
}

namespace {
unsigned s_bitmapsMade = 0;
}

unsigned UIOverlayText::bitmapsMade()
{
    return s_bitmapsMade;
}

EMTexture2D* UIOverlayText::texture(const std::string& text, const std::string& fontPath, int pixelSize,
                                    const emRgbaF& colour, float shadowOpacity)
{
    // Zero width and height set no box for the text, and alignment 0 is left.
    return texture(text, fontPath, pixelSize, colour, shadowOpacity, 0, 0, 0);
}

// Returns the cached bitmap while text, font, size, colour, shadow and box are unchanged, so it
// can be called on each draw. The texture belongs to this object: the pointer is good until a call
// with other values, clear() or the destructor. Null means empty text, a size of zero or less, or
// a failed bitmap.
EMTexture2D* UIOverlayText::texture(const std::string& text, const std::string& fontPath, int pixelSize,
                                    const emRgbaF& colour, float shadowOpacity, int width, int height, int alignment)
{
    if (text.empty() || pixelSize <= 0) {
        clear();
        return nullptr;
    }
    // A failure is remembered too, or text that cannot be drawn would be tried again on each call.
    // Alpha is left out of the comparison because only red, green and blue go into the bitmap; a
    // fade therefore needs no new one.
    if ((m_texture || m_failed) && text == m_text && fontPath == m_fontPath && pixelSize == m_pixelSize &&
        colour.r == m_colour.r && colour.g == m_colour.g && colour.b == m_colour.b &&
        shadowOpacity == m_shadowOpacity && width == m_width && height == m_height && alignment == m_alignment) {
        return m_texture;
    }
    clear();
    m_text = text;
    m_fontPath = fontPath;
    m_pixelSize = pixelSize;
    m_colour = colour;
    m_shadowOpacity = shadowOpacity;
    m_width = width;
    m_height = height;
    m_alignment = alignment;
    // Counted before the attempt, so failed bitmaps are included and cache hits are not.
    ++s_bitmapsMade;
    // No path: the system font, the outline font fontconfig gives for Chinese text (the game's
    // names and chat), which has the Latin letters as well; fontconfig's sans when there is none.
    std::string font = fontPath;
    long faceIndex = 0;
    if (font.empty() && !emLocateSystemCJKFont(font, faceIndex)) {
        font.clear();
    }
    EMImage* image = new EMImage();
    bool shadow = shadowOpacity > 0.0f;
    // The numbers match UITextAlignment: 1 is centre, 2 is right, and any other value is left.
    emImageTextAlign align = alignment == 1 ? kEMAlignCenter : alignment == 2 ? kEMAlignRight : kEMAlignLeft;
    if (image->initWithString(text.c_str(), std::max(0, width), std::max(0, height), align, font.c_str(), pixelSize,
                              colour.r, colour.g,
                              colour.b, shadow, 0.0f, -1.0f, shadowOpacity, 1.0f)) {
        EMTexture2D* t = new EMTexture2D();
        if (t->initWithImage(image)) {
            m_texture = t;
        } else {
            t->release();
        }
    }
    image->release();
    if (!m_texture) {
        // The text itself may be a password: never in the log.
        EMLog("UIView: no text bitmap at %d px", pixelSize);
        m_failed = true;
    }
    return m_texture;
}

// ---- view ----

UIView::~UIView()
{
    // Cleared directly, not through resignFirstResponder: in a destructor the virtual call would
    // no longer reach a subclass's override.
    if (s_firstResponder == this) {
        s_firstResponder = nullptr;
    }
    observeKeyboard(false);
    delete m_touch;
    m_touch = nullptr;
    if (s_toolkit) {
        for (UIGestureRecognizer* r : m_recognizers) {
            s_toolkit->releaseRecognizer(r);
        }
        if (m_layer) {
            s_toolkit->dropLayer(m_layer);
        }
    }
    m_recognizers.clear();
    m_layer = nullptr;
    for (UIView* v : m_subviews) {
        // A subview may outlive this view if someone else holds it, so its way back here is cut
        // before the reference is given up.
        v->m_superview = nullptr;
        v->release();
    }
    m_subviews.clear();
}

// Stores the frame without going through setFrame, so no subview is resized by the step from the
// old size to this one.
bool UIView::initWithFrame(const EMBounds& frame)
{
    m_frame = frame;
    m_needsLayout = true;
    return true;
}

void UIView::setFrame(const EMBounds& frame)
{
    const EMExtent old = m_frame.size;
    m_frame = frame;
    // A mere move ends here: subviews are placed relative to this view, so they follow without a
    // new layout.
    if (old.width == frame.size.width && old.height == frame.size.height) {
        return;
    }
    m_needsLayout = true;
    const float dw = frame.size.width - old.width;
    const float dh = frame.size.height - old.height;
    // A copy, because setFrame on a child can run code that changes the list of subviews.
    std::vector<UIView*> children = m_subviews;
    for (UIView* v : children) {
        int mask = v->m_autoresizingMask;
        if (!(mask & (kUIViewAutoresizingFlexibleWidth | kUIViewAutoresizingFlexibleHeight))) {
            continue;
        }
        EMBounds f = v->m_frame;
        if (mask & kUIViewAutoresizingFlexibleWidth) {
            // The child takes the whole difference, not a share of it: a parent going from 100 to
            // 150 wide turns an 80 wide child into a 130 wide one. Shrinking stops at zero.
            f.size.width = std::max(0.0f, f.size.width + dw);
        }
        if (mask & kUIViewAutoresizingFlexibleHeight) {
            f.size.height = std::max(0.0f, f.size.height + dh);
        }
        v->setFrame(f);
    }
}

void UIView::setBounds(const EMBounds& bounds)
{
    m_boundsOrigin = bounds.origin;
    EMBounds f = m_frame;
    // The size changes about the centre, as the platform's views do.
    f.origin.x += (f.size.width - bounds.size.width) / 2;
    f.origin.y += (f.size.height - bounds.size.height) / 2;
    f.size = bounds.size;
    setFrame(f);
}

EMCoord UIView::center() const
{
    return EMCoord(m_frame.origin.x + m_frame.size.width / 2, m_frame.origin.y + m_frame.size.height / 2);
}

void UIView::setCenter(const EMCoord& c)
{
    EMBounds f = m_frame;
    f.origin = EMCoord(c.x - f.size.width / 2, c.y - f.size.height / 2);
    setFrame(f);
}

// Searches depth first, beginning with this view; where tags repeat, the first one met in subview
// order is returned.
UIView* UIView::viewWithTag(int tag)
{
    if (m_tag == tag) {
        return this;
    }
    for (UIView* v : m_subviews) {
        if (UIView* found = v->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

void UIView::sizeToFit()
{
    EMBounds f = m_frame;
    f.size = sizeThatFits(f.size);
    setFrame(f);
}

// Goes through root coordinates: the bounds origin is what has been scrolled away, so it is
// subtracted on the way out and added on the way in. For a view at y = 100 in the root with a
// bounds origin of 50, its point 70 lies at 120. A null view asks for the root point itself.
EMCoord UIView::convertPointToView(const EMCoord& point, const UIView* view) const
{
    EMCoord o = originInRoot();
    EMCoord p(o.x + point.x - m_boundsOrigin.x, o.y + point.y - m_boundsOrigin.y);
    if (!view) {
        return p;
    }
    EMCoord t = view->originInRoot();
    return EMCoord(p.x - t.x + view->m_boundsOrigin.x, p.y - t.y + view->m_boundsOrigin.y);
}

EMBounds UIView::convertRectToView(const EMBounds& rect, const UIView* view) const
{
    EMCoord p = convertPointToView(rect.origin, view);
    return EMBounds(p.x, p.y, rect.size.width, rect.size.height);
}

// Made on first request, so views that never ask for a layer have none. Null without a toolkit; a
// later call tries again.
CALayer* UIView::layer()
{
    if (!m_layer && s_toolkit) {
        m_layer = s_toolkit->makeLayer(this);
    }
    return m_layer;
}

void UIView::layoutIfNeeded()
{
    if (!m_needsLayout) {
        return;
    }
    // Cleared before the call, so a layout that marks the view again is not lost but runs next
    // time. The reference keeps the view alive if layoutSubviews removes it from its parent.
    m_needsLayout = false;
    retain();
    layoutSubviews();
    release();
}

UIView* UIView::window()
{
    for (UIView* v = this; v; v = v->m_superview) {
        if (v->isWindow()) {
            return v;
        }
    }
    return nullptr;
}

// By default a touch travels up the superviews until one of them overrides the handler; at the top
// it is dropped. The other three phases work the same way.
void UIView::touchesBegan(UITouch* touch, UIEvent* event)
{
    if (m_superview) {
        m_superview->touchesBegan(touch, event);
    }
}

void UIView::touchesMoved(UITouch* touch, UIEvent* event)
{
    if (m_superview) {
        m_superview->touchesMoved(touch, event);
    }
}

void UIView::touchesEnded(UITouch* touch, UIEvent* event)
{
    if (m_superview) {
        m_superview->touchesEnded(touch, event);
    }
}

void UIView::touchesCancelled(UITouch* touch, UIEvent* event)
{
    if (m_superview) {
        m_superview->touchesCancelled(touch, event);
    }
}

// One UITouch serves a view from began to ended, so handlers see the same object throughout. Its
// former location becomes the previous one before the new one is stored.
UITouch* UIView::responderTouch(const EMCoord& point)
{
    if (!m_touch) {
        m_touch = new UITouch();
        m_touch->m_view = this;
    }
    EMCoord o = originInRoot();
    m_touch->m_previous = m_touch->m_location;
    m_touch->m_location = EMCoord(o.x + point.x, o.y + point.y);
    return m_touch;
}

void UIView::finishResponderTouch()
{
    delete m_touch;
    m_touch = nullptr;
}

bool UIView::touchBegan(const EMCoord& point)
{
    // A touch left over from an earlier sequence is dropped first. The new one has no real
    // previous location, so it starts with both equal and the first movement reads as zero.
    finishResponderTouch();
    UITouch* t = responderTouch(point);
    t->m_previous = t->m_location;
    retain();
    touchesBegan(t, nullptr);
    // Asked after the handler has run: the touch counts as taken when the view is still inside a
    // window at that point, whether or not a handler used it.
    bool taken = window() != nullptr;
    release();
    return taken;
}

void UIView::touchMoved(const EMCoord& point)
{
    if (!m_touch) {
        return;
    }
    touchesMoved(responderTouch(point), nullptr);
}

void UIView::touchEnded(const EMCoord& point)
{
    if (!m_touch) {
        return;
    }
    // The handler may remove this view and drop its last reference; the touch still has to be
    // deleted afterwards, so the view holds itself until then.
    retain();
    touchesEnded(responderTouch(point), nullptr);
    finishResponderTouch();
    release();
}

void UIView::touchCancelled()
{
    if (!m_touch) {
        return;
    }
    retain();
    // A cancel brings no position, so handlers see the last known one.
    touchesCancelled(m_touch, nullptr);
    finishResponderTouch();
    release();
}

void UIView::addGestureRecognizer(UIGestureRecognizer* r)
{
    // Adding the same recognizer twice would take two references while one removal gives back only
    // one, so a duplicate is ignored.
    if (!r || !s_toolkit || std::find(m_recognizers.begin(), m_recognizers.end(), r) != m_recognizers.end()) {
        return;
    }
    s_toolkit->retainRecognizer(r, this);
    m_recognizers.push_back(r);
}

void UIView::removeGestureRecognizer(UIGestureRecognizer* r)
{
    auto it = std::find(m_recognizers.begin(), m_recognizers.end(), r);
    if (it == m_recognizers.end()) {
        return;
    }
    // Taken off the list before the release, which may destroy the recognizer.
    m_recognizers.erase(it);
    if (s_toolkit) {
        s_toolkit->releaseRecognizer(r);
    }
}

namespace {

// A parent comes before its subviews; animateWithDuration depends on that order.
void collectFrames(UIView* v, std::vector<std::pair<UIView*, EMBounds>>& out)
{
    out.emplace_back(v, v->frame());
    for (UIView* c : v->subviews()) {
        collectFrames(c, out);
    }
}

// One animateWithDuration: the views it moves, stepped by the scheduler until it ends.
class FrameAnimation : public EMObject
{
public:
    struct Move
    {
        // Each move owns one reference to its view, taken by animateWithDuration and given back by
        // the destructor, so a view removed halfway through stays valid.
        UIView* view;
        EMBounds from, to;
    };
    std::vector<Move> moves;
    std::function<void(bool)> completion;
    float duration = 0;
    float elapsed = 0;

    ~FrameAnimation() override
    {
        for (Move& m : moves) {
            m.view->release();
        }
    }
    void update(float dt) override
    {
        elapsed += std::max(0.0f, dt);
        // After 0.1 s of 0.25 s, t is 0.4 and a move from x = 0 to 100 stands at 40. A long frame
        // is held to 1, so nothing overshoots.
        float t = duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f;
        for (Move& m : moves) {
            EMBounds f(m.from.origin.x + (m.to.origin.x - m.from.origin.x) * t,
                       m.from.origin.y + (m.to.origin.y - m.from.origin.y) * t,
                       m.from.size.width + (m.to.size.width - m.from.size.width) * t,
                       m.from.size.height + (m.to.size.height - m.from.size.height) * t);
            // The last step sets the target itself, so rounding in the interpolation cannot leave
            // a view slightly off.
            m.view->setFrame(t >= 1.0f ? m.to : f);
        }
        if (t >= 1.0f) {
            // Unscheduling can give up the last reference, and the completion still has to run
            // from this object.
            retain();
            if (EMDirector* d = EMDirector::existingDirector()) {
                d->getScheduler()->unscheduleUpdateForTarget(this);
            }
            // Moved out before the call, so it cannot run a second time from here, even if it
            // starts another animation.
            std::function<void(bool)> done = completion;
            completion = nullptr;
            if (done) {
                done(true);
            }
            release();
        }
    }
};

} // namespace

// Runs the block at once, compares the frames before and after, puts the changed views back and
// lets the scheduler move them to their new frames. Only frames are animated, and only for views
// in the tree before the block; other changes and newly added views show immediately.
void UIView::animateWithDuration(float duration, const std::function<void()>& animations,
                                 const std::function<void(bool)>& completion)
{
    // Every view on screen and its frame before the block.
    std::vector<std::pair<UIView*, EMBounds>> before;
    EAGLView* gl = EAGLView::sharedEGLView();
    if (gl && gl->overlayRoot()) {
        collectFrames(gl->overlayRoot(), before);
    }
    for (auto& b : before) {
        // The block may remove views, and the list is read again after it. Each reference then
        // passes to a move or is released in the loop below.
        b.first->retain();
    }
    if (animations) {
        animations();
    }
    EMDirector* director = EMDirector::existingDirector();
    FrameAnimation* a = new FrameAnimation();
    a->duration = duration;
    a->completion = completion;
    for (auto& b : before) {
        // Read only after the parents were handled. Putting a resized parent back also shrinks its
        // flexible children back, so they count as unmoved here and later follow the parent step
        // by step instead of being moved twice.
        EMBounds to = b.first->frame();
        const EMBounds& from = b.second;
        bool moved = to.origin.x != from.origin.x || to.origin.y != from.origin.y ||
                     to.size.width != from.size.width || to.size.height != from.size.height;
        // Without a director, a duration above zero or a superview there is nothing to animate,
        // and the view keeps the frame the block gave it.
        if (moved && director && duration > 0 && b.first->superview()) {
            b.first->setFrame(from);
            a->moves.push_back(FrameAnimation::Move{ b.first, from, to });
        } else {
            b.first->release();
        }
    }
    if (!a->moves.empty()) {
        director->getScheduler()->scheduleUpdateForTarget(a, 0, false);
    } else if (completion) {
        // Nothing moves, so the completion runs before this call returns. Callers must be ready
        // for that.
        completion(director != nullptr);
    }
    // Gives up the creating reference. With moves pending, the scheduler keeps the animation
    // alive; otherwise it is destroyed here.
    a->release();
}

EMCoord UITouch::locationInView(const UIView* view) const
{
    if (!view) {
        return m_location;
    }
    EMCoord o = view->originInRoot();
    return EMCoord(m_location.x - o.x + view->bounds().origin.x, m_location.y - o.y + view->bounds().origin.y);
}

EMCoord UITouch::previousLocationInView(const UIView* view) const
{
    // Works on a copy whose location is the previous one, so both queries share one conversion.
    UITouch t = *this;
    t.m_location = m_previous;
    return t.locationInView(view);
}

void UIView::setShadow(float opacity, float radius, const EMCoord& offset)
{
    m_shadowOpacity = opacity;
    m_shadowRadius = radius;
    m_shadowOffset = offset;
}

void UIView::addSubview(UIView* view)
{
    if (!view || view == this) {
        return;
    }
    // Retained before it leaves its old parent, whose reference may be the last. This reference
    // becomes the new parent's and is given back by removeFromSuperview. Adding a view already
    // here moves it to the front.
    view->retain();
    view->removeFromSuperview();
    view->m_superview = this;
    m_subviews.push_back(view);
}

void UIView::insertSubviewAtIndex(UIView* view, size_t index)
{
    if (!view || view == this) {
        return;
    }
    view->retain();
    view->removeFromSuperview();
    view->m_superview = this;
    // The index is limited after the removal, so for a view that was already here it counts
    // positions in the list without it.
    m_subviews.insert(m_subviews.begin() + std::min(index, m_subviews.size()), view);
}

void UIView::sendSubviewToBack(UIView* view)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
    if (it == m_subviews.end()) {
        return;
    }
    m_subviews.erase(it);
    // The list runs from back to front: the first entry is drawn first and asked last for touches.
    // The view's reference stays with the list throughout.
    m_subviews.insert(m_subviews.begin(), view);
}

void UIView::bringSubviewToFront(UIView* view)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
    if (it == m_subviews.end()) {
        return;
    }
    m_subviews.erase(it);
    m_subviews.push_back(view);
}

void UIView::removeFromSuperview()
{
    UIView* parent = m_superview;
    if (!parent) {
        return;
    }
    auto it = std::find(parent->m_subviews.begin(), parent->m_subviews.end(), this);
    if (it != parent->m_subviews.end()) {
        parent->m_subviews.erase(it);
    }
    m_superview = nullptr;
    // Off screen, neither it nor a view inside it can hold the keyboard any longer.
    resignFirstResponderWithin();
    // Has to come last: it gives up the parent's reference and may destroy this view.
    release();
}

void UIView::resignFirstResponderWithin()
{
    // Walks up from the first responder rather than down through the tree, so the cost is its
    // depth and not the number of views.
    for (UIView* v = s_firstResponder; v; v = v->m_superview) {
        if (v == this) {
            s_firstResponder->resignFirstResponder();
            return;
        }
    }
}

// A view's own bounds origin does not count, only those of the views above it. A frame at (10, 60)
// in a parent at (100, 20) scrolled by (0, 50) gives (110, 30).
EMCoord UIView::originInRoot() const
{
    EMCoord o = m_frame.origin;
    for (UIView* p = m_superview; p; p = p->m_superview) {
        o.x += p->m_frame.origin.x - p->m_boundsOrigin.x;
        o.y += p->m_frame.origin.y - p->m_boundsOrigin.y;
    }
    return o;
}

bool UIView::becomeFirstResponder()
{
    if (s_firstResponder == this) {
        return true;
    }
    if (!canBecomeFirstResponder()) {
        return false;
    }
    // The present holder may refuse to let go; then nothing changes and this view does not get the
    // keyboard.
    if (s_firstResponder && !s_firstResponder->resignFirstResponder()) {
        return false;
    }
    s_firstResponder = this;
    return true;
}

bool UIView::resignFirstResponder()
{
    if (s_firstResponder == this) {
        s_firstResponder = nullptr;
    }
    return true;
}

UIView* UIView::hitTest(const EMCoord& point)
{
    if (m_hidden || !m_userInteractionEnabled) {
        return nullptr;
    }
    // The point comes in the superview's bounds coordinates. All four edges count as inside, and a
    // subview is not found outside its parent's rectangle, even where it is drawn there.
    EMCoord local(point.x - m_frame.origin.x, point.y - m_frame.origin.y);
    if (local.x < 0 || local.y < 0 || local.x > m_frame.size.width || local.y > m_frame.size.height) {
        return nullptr;
    }
    EMCoord inBounds(local.x + m_boundsOrigin.x, local.y + m_boundsOrigin.y);
    // Front to back, the reverse of drawing, so the view seen on top gets the touch.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        if (UIView* hit = (*it)->hitTest(inBounds)) {
            return hit;
        }
    }
    return this;
}

void UIView::observeKeyboard(bool on)
{
    // The flag makes repeated calls harmless: a view is in the list at most once, and a subclass
    // may stop observing before the base destructor does so again.
    if (on == m_observesKeyboard) {
        return;
    }
    m_observesKeyboard = on;
    std::vector<UIView*>& list = keyboardObservers();
    if (on) {
        list.push_back(this);
    } else {
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void UIView::postKeyboardNotice(bool show, const EAGLViewKeyboardNotice& info)
{
    // A copy: an observer may stop observing while it is told.
    std::vector<UIView*> list = keyboardObservers();
    // All are held before the first is told, since one observer's reaction could destroy a later
    // one. A view that stops observing meanwhile still gets this notice.
    for (UIView* v : list) {
        v->retain();
    }
    for (UIView* v : list) {
        if (show) {
            v->keyboardWillShow(info);
        } else {
            v->keyboardWillHide(info);
        }
        v->release();
    }
}

void UIView::drawTree(UIOverlayPainter& painter)
{
    if (m_hidden) {
        return;
    }
    // Comes before the frame and the layer are read, because layout may change either.
    layoutIfNeeded();
    EMCoord o = originInRoot();
    EMBounds inRoot(o.x, o.y, m_frame.size.width, m_frame.size.height);
    CALayer* layer = s_toolkit ? m_layer : nullptr;
    EMCoord shift = layer ? s_toolkit->drawOffset(layer) : EMCoord(0, 0);
    const bool shifted = shift.x != 0 || shift.y != 0;
    if (shifted) {
        // The offset goes into the matrix, so it carries the view and everything below it while
        // inRoot stays as computed.
        mkGLPushMatrix();
        mkGLTranslatef(shift.x, shift.y, 0);
    }
    if (m_clipsToBounds) {
        painter.pushClip(inRoot);
    }
    // Clips nest as rectangle, then layer shape, and are undone below in the opposite order. The
    // shape's pop has to run while the same rectangle is still in force.
    bool shaped = layer && s_toolkit->pushLayerClip(layer, painter, inRoot, m_clipsToBounds);
    drawRect(painter, inRoot);
    if (s_toolkit) {
        s_toolkit->drawViewContent(this, painter, inRoot);
    }
    if (layer) {
        s_toolkit->drawLayerContent(layer, painter, inRoot);
    }
    // A copy: layout above may change the tree, drawing never does.
    std::vector<UIView*> children = m_subviews;
    for (UIView* v : children) {
        v->retain();
    }
    for (UIView* v : children) {
        v->drawTree(painter);
        v->release();
    }
    // Drawn after the subviews so that they cannot cover the border, but before the clips are
    // lifted.
    if (layer) {
        s_toolkit->drawLayerBorder(layer, painter, inRoot);
    }
    if (shaped) {
        s_toolkit->popLayerClip(layer, painter, inRoot, m_clipsToBounds);
    }
    if (m_clipsToBounds) {
        painter.popClip();
    }
    if (shifted) {
        mkGLPopMatrix();
    }
}

void UIView::drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot)
{
    if (m_layer && s_toolkit) {
        s_toolkit->drawLayerBackground(m_layer, painter, rectInRoot, m_backgroundColor);
        return;
    }
    painter.fillRect(rectInRoot, m_backgroundColor);
}

// ---- host ----

UIOverlayHost::UIOverlayHost()
{
    // The root has no size until setSize is called; before that, hit tests fail for practically
    // every point.
    m_root = new UIView();
    m_root->setUserInteractionEnabled(true);
}

UIOverlayHost::~UIOverlayHost()
{
    // Touches still in progress own references to their view and recognizers, which are given back
    // here without a last event.
    for (Tracked& t : m_touches) {
        dropRecognizers(t);
        if (t.view) {
            t.view->release();
        }
    }
    m_touches.clear();
    if (UIView* f = UIView::firstResponder()) {
        f->resignFirstResponder();
    }
    // Views still held elsewhere live on, detached.
    std::vector<UIView*> children = m_root->subviews();
    for (UIView* v : children) {
        v->removeFromSuperview();
    }
    m_root->release();
}

void UIOverlayHost::setSize(const EMExtent& points)
{
    // Goes through setFrame, so top level views with a flexible width or height follow the
    // surface.
    EMBounds f = m_root->frame();
    f.size = points;
    m_root->setFrame(f);
}

// Tells the touch's recognizers of a phase; answers whether one took the touch from its view.
int UIOverlayHost::recognizers(Tracked& t, int phase)
{
    UIViewToolkit* kit = UIView::toolkit();
    if (!kit) {
        return UIViewToolkit::kIgnored;
    }
    int answer = UIViewToolkit::kIgnored;
    // A copy, because a recognizer's action can change the list while it is being walked.
    std::vector<UIGestureRecognizer*> list = t.recognizers;
    for (UIGestureRecognizer* r : list) {
        // The highest answer stands, so a lower one from a later recognizer cannot hide it.
        answer = std::max(answer, kit->recognizerTouch(r, phase, &t.touch));
    }
    return answer;
}

void UIOverlayHost::dropRecognizers(Tracked& t)
{
    if (UIViewToolkit* kit = UIView::toolkit()) {
        for (UIGestureRecognizer* r : t.recognizers) {
            kit->releaseRecognizer(r);
        }
    }
    t.recognizers.clear();
}

// Offers each new touch to the tree and packs the refused ones at the front of the arrays,
// returning their count. With ids 5, 7, 9 and only 7 taken, the arrays begin 5, 9 and the result
// is 2. Positions arrive in pixels and are divided by the scale.
int UIOverlayHost::touchesBegan(int count, int32_t ids[], float xs[], float ys[], float scale)
{
    int left = 0;
    for (int i = 0; i < count; ++i) {
        EMCoord p(xs[i] / scale, ys[i] / scale);
        UIView* hit = m_root->subviews().empty() ? nullptr : m_root->hitTest(p);
        bool taken = false;
        // The root itself never takes a touch: hitting only the root means no view is there, and
        // the touch is handed back.
        if (hit && hit != m_root) {
            Tracked t;
            t.id = ids[i];
            t.touch.m_view = hit;
            t.touch.m_identity = ids[i];
            t.touch.m_location = t.touch.m_previous = p;
            hit->retain();
            // Recognizers of the view and of every view above it, nearest first.
            if (UIViewToolkit* kit = UIView::toolkit()) {
                for (UIView* v = hit; v && v != m_root; v = v->superview()) {
                    for (UIGestureRecognizer* r : v->gestureRecognizers()) {
                        // All recognizers are held before the first one hears of the touch, since
                        // its action may change a view's list or remove the view. Those that
                        // ignore the beginning are released and hear nothing more of this touch.
                        kit->retainRecognizer(r, nullptr);
                        t.recognizers.push_back(r);
                    }
                }
                std::vector<UIGestureRecognizer*> all = t.recognizers;
                t.recognizers.clear();
                for (UIGestureRecognizer* r : all) {
                    if (kit->recognizerTouch(r, UIViewToolkit::kBegan, &t.touch) != UIViewToolkit::kIgnored) {
                        t.recognizers.push_back(r);
                    } else {
                        kit->releaseRecognizer(r);
                    }
                }
            }
            EMCoord o = hit->originInRoot();
            EMCoord b = hit->bounds().origin;
            bool viewTakes = hit->touchBegan(EMCoord(p.x - o.x + b.x, p.y - o.y + b.y));
            // A touch inside a window is kept even when neither the view nor a recognizer wants
            // it, so it does not fall through to what lies behind.
            taken = viewTakes || !t.recognizers.empty() || hit->window();
            if (taken) {
                if (!viewTakes) {
                    // Tracked without a view: the recognizers keep following the touch, and its
                    // later events are still kept from the caller.
                    t.view = nullptr;
                    hit->release();
                } else {
                    t.view = hit;
                }
                m_touches.push_back(t);
            } else {
                // Reached only with no recognizer left on the touch, so the view's reference is
                // all there is to give back.
                hit->release();
            }
        }
        if (!taken) {
            ids[left] = ids[i];
            xs[left] = xs[i];
            ys[left] = ys[i];
            ++left;
        }
    }
    return left;
}

int UIOverlayHost::touchesMoved(int count, int32_t ids[], float xs[], float ys[], float scale)
{
    int left = 0;
    for (int i = 0; i < count; ++i) {
        auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const Tracked& t) { return t.id == ids[i]; });
        if (it != m_touches.end()) {
            it->touch.m_previous = it->touch.m_location;
            it->touch.m_location = EMCoord(xs[i] / scale, ys[i] / scale);
            size_t index = size_t(it - m_touches.begin());
            int answer = recognizers(*it, UIViewToolkit::kMoved);
            // Looked up again by index: a recognizer's action may have started another touch, and
            // growing the vector would leave the iterator dangling.
            Tracked& t = m_touches[index];
            if (t.view && answer == UIViewToolkit::kTaken) {
                // A recognizer (a scroll view's drag) took the touch: its view hears it cancelled.
                UIView* v = t.view;
                // Emptied before the call, so the view hears the cancel once and none of the
                // touch's later phases.
                t.view = nullptr;
                v->touchCancelled();
                v->release();
            } else if (t.view) {
                EMCoord o = t.view->originInRoot();
                EMCoord b = t.view->bounds().origin;
                t.view->touchMoved(EMCoord(t.touch.m_location.x - o.x + b.x, t.touch.m_location.y - o.y + b.y));
            }
            // A tracked touch is consumed even when no view is attached to it any more; only
            // unknown ids are passed back.
            continue;
        }
        ids[left] = ids[i];
        xs[left] = xs[i];
        ys[left] = ys[i];
        ++left;
    }
    return left;
}

int UIOverlayHost::touchesFinished(bool cancel, int count, int32_t ids[], float xs[], float ys[], float scale)
{
    int left = 0;
    for (int i = 0; i < count; ++i) {
        auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const Tracked& t) { return t.id == ids[i]; });
        if (it != m_touches.end()) {
            // Copied out and erased before anyone is told, so code run by a recognizer or view may
            // change the list of touches freely.
            Tracked t = *it;
            m_touches.erase(it);
            t.touch.m_previous = t.touch.m_location;
            t.touch.m_location = EMCoord(xs[i] / scale, ys[i] / scale);
            // Recognizers first: a tap's action runs before the view's own release.
            recognizers(t, cancel ? UIViewToolkit::kCancelled : UIViewToolkit::kEnded);
            dropRecognizers(t);
            if (UIView* v = t.view) {
                if (cancel) {
                    v->touchCancelled();
                } else {
                    EMCoord o = v->originInRoot();
                    EMCoord b = v->bounds().origin;
                    v->touchEnded(EMCoord(t.touch.m_location.x - o.x + b.x, t.touch.m_location.y - o.y + b.y));
                }
                // Gives back the reference taken when the touch began; the view may be destroyed
                // here.
                v->release();
            }
            continue;
        }
        ids[left] = ids[i];
        xs[left] = xs[i];
        ys[left] = ys[i];
        ++left;
    }
    return left;
}

void UIOverlayHost::draw(float scale, int surfaceWidth, int surfaceHeight)
{
    // With no views the pass is skipped whole, and no GL state is read or changed.
    if (m_root->subviews().empty()) {
        return;
    }
    // The surface in pixels divided by the scale gives the size in points: 1280 x 720 at scale 2
    // is drawn as 640 x 360. GL state returns to the scene when the painter leaves scope.
    UIOverlayPainter painter(float(surfaceWidth) / scale, float(surfaceHeight) / scale, scale, surfaceWidth,
                             surfaceHeight);
    m_root->drawTree(painter);
}

NS_EM_END
