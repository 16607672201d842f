/*
 * Keeps a tree of layers and draws it at once through the overlay painter. A free layer stores its
 * own geometry, background and clipping flag; a layer made for a view passes those calls on to the
 * view. drawTree sets the clips, draws background, contents, sublayers and border, then undoes the
 * clips in reverse; the shape, gradient and text layers supply their own drawContents. A mask is
 * not drawn as a layer but gives its shape through maskShape. Sublayers, masks and transitions are
 * retained, while the pointers to superlayer and view are plain.
 */
#include "CALayer.h"

#include "EMClock.h"
#include "EMTexture2D.h"
#include "UIKitToolkit.h"

#include <algorithm>
#include <cmath>

NS_EM_BEGIN

const char* const kCATransitionPush = "push";

namespace {

// The painter gets this function with the address of a path, at push and again at pop. The pointer
// must therefore lead to a CGPath that stays alive and unchanged in between.
void fillShape(UIOverlayPainter& painter, const void* shape)
{
    emFillPath(painter, *static_cast<const CGPath*>(shape), emRgbaF{ 1, 1, 1, 1 });
}

// A double keeps the fraction of a large second count, which a float would round away; 12 s and
// 500000 us give 12.5.
double nowSeconds()
{
    emTimeval t;
    EMClock::gettimeofday(&t, nullptr);
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

} // namespace

CALayer* CALayer::layer()
{
    CALayer* l = new CALayer();
    l->autorelease();
    return l;
}

CALayer::CALayer()
{
    uikitInstallToolkit();
}

CALayer::~CALayer()
{
    for (CALayer* l : m_sublayers) {
        // A sublayer may have other owners and live on. With the pointer cleared, its later
        // removeFromSuperlayer returns at once instead of reaching into this freed layer.
        l->m_superlayer = nullptr;
        l->release();
    }
    m_sublayers.clear();
    EM_SAFE_RELEASE_NULL(m_mask);
    EM_SAFE_RELEASE_NULL(m_transition);
}

// Not autoreleased, unlike layer(): the caller owns the reference. The view is not retained, so
// view and layer don't keep each other alive.
CALayer* CALayer::layerForView(UIView* view)
{
    CALayer* l = new CALayer();
    l->m_view = view;
    return l;
}

UIColor CALayer::backgroundColor() const
{
    if (m_view) {
        const emRgbaF& c = m_view->backgroundColor();
        return UIColor(c.r, c.g, c.b, c.a);
    }
    return m_background;
}

void CALayer::setBackgroundColor(const UIColor& c)
{
    if (m_view) {
        m_view->setBackgroundColor(c.rgba());
    } else {
        m_background = c;
    }
}

bool CALayer::masksToBounds() const
{
    return m_view ? m_view->clipsToBounds() : m_masksToBounds;
}

void CALayer::setMasksToBounds(bool on)
{
    if (m_view) {
        m_view->setClipsToBounds(on);
    } else {
        m_masksToBounds = on;
    }
}

void CALayer::setMask(CALayer* mask)
{
    if (mask == m_mask) {
        return;
    }
    // Retain comes before release because the old mask may hold the last reference to the new one,
    // for instance as its sublayer.
    EM_SAFE_RETAIN(mask);
    EM_SAFE_RELEASE(m_mask);
    m_mask = mask;
}

EMBounds CALayer::bounds() const
{
    return m_view ? m_view->bounds() : m_bounds;
}

void CALayer::setBounds(const EMBounds& b)
{
    if (m_view) {
        m_view->setBounds(b);
    } else {
        m_bounds = b;
    }
}

EMCoord CALayer::position() const
{
    return m_view ? m_view->center() : m_position;
}

void CALayer::setPosition(const EMCoord& p)
{
    if (m_view) {
        m_view->setCenter(p);
    } else {
        m_position = p;
    }
}

EMBounds CALayer::frame() const
{
    if (m_view) {
        return m_view->frame();
    }
    // The position is where the anchor point lies: position (100, 50), anchor (0.5, 0.5) and size
    // 80 x 20 give the origin (60, 40).
    return EMBounds(m_position.x - m_anchorPoint.x * m_bounds.size.width,
                    m_position.y - m_anchorPoint.y * m_bounds.size.height, m_bounds.size.width, m_bounds.size.height);
}

void CALayer::setFrame(const EMBounds& f)
{
    if (m_view) {
        m_view->setFrame(f);
        return;
    }
    // The inverse of frame(): a frame at (60, 40) of 80 x 20 with a centred anchor gives position
    // (100, 50). The origin of the bounds is left as it was, so sublayers keep their scroll.
    m_bounds.size = f.size;
    m_position = EMCoord(f.origin.x + m_anchorPoint.x * f.size.width, f.origin.y + m_anchorPoint.y * f.size.height);
}

void CALayer::addSublayer(CALayer* layer)
{
    insertSublayerAtIndex(layer, m_sublayers.size());
}

void CALayer::insertSublayerAtIndex(CALayer* layer, size_t index)
{
    // A layer that backs a view is refused, which keeps the tree below to free layers, the kind
    // drawTree handles.
    if (!layer || layer == this || layer->m_view) {
        return;
    }
    // This reference becomes the superlayer's own. It is taken before the removal, which releases
    // the old superlayer's reference and could otherwise destroy the layer.
    layer->retain();
    layer->removeFromSuperlayer();
    layer->m_superlayer = this;
    // The index is clamped after the removal, which may have shortened this same list: adding the
    // first of three sublayers again passes index 3, the list now holds 2, and the layer goes to
    // the end.
    m_sublayers.insert(m_sublayers.begin() + std::min(index, m_sublayers.size()), layer);
}

void CALayer::removeFromSuperlayer()
{
    CALayer* parent = m_superlayer;
    if (!parent) {
        return;
    }
    auto it = std::find(parent->m_sublayers.begin(), parent->m_sublayers.end(), this);
    if (it != parent->m_sublayers.end()) {
        parent->m_sublayers.erase(it);
    }
    m_superlayer = nullptr;
    // Drops the superlayer's reference, which may destroy this layer, so nothing may touch a
    // member after it.
    release();
}

void CALayer::addAnimation(CATransition* transition, const std::string& key)
{
    if (!transition) {
        return;
    }
    // Retained first, so adding the transition that is already running restarts it rather than
    // freeing it. A layer holds one transition at a time, whatever the key.
    transition->retain();
    EM_SAFE_RELEASE(m_transition);
    m_transition = transition;
    m_transitionStart = nowSeconds();
}

void CALayer::removeAllAnimations()
{
    EM_SAFE_RELEASE_NULL(m_transition);
}

EMCoord CALayer::transitionOffset()
{
    if (!m_transition) {
        return EMCoord(0, 0);
    }
    // A duration of zero or less counts as finished, which also avoids dividing by zero.
    double t = m_transition->duration() > 0 ? (nowSeconds() - m_transitionStart) / m_transition->duration() : 1.0;
    // Asking for the offset also ends the transition: once it is over, or if it is not a push, it
    // is released here.
    if (t >= 1.0 || m_transition->type() != kCATransitionPush) {
        EM_SAFE_RELEASE_NULL(m_transition);
        return EMCoord(0, 0);
    }
    // If the clock is set back, the time since the start is negative; the clamp then holds the
    // content at its starting offset.
    t = std::max(0.0, t);
    float width = bounds().size.width;
    // With a width of 320 and a duration of 0.3 s, t is 0.25 after 0.075 s and the offset is 240,
    // or -240 from the left; it shrinks to 0 at the end.
    float left = float((1.0 - t) * width);
    // From the left: the new content comes in from the left edge.
    return EMCoord(m_transition->subtype() == CATransition::kFromLeft ? -left : left, 0);
}

CGPath CALayer::maskShape(const EMBounds& inRoot) const
{
    // A plain layer as a mask: its rounded bounds.
    CGPath p;
    p.addRoundedRect(inRoot, kUIRectCornerAllCorners, m_cornerRadius);
    return p;
}

void CALayer::drawBackground(UIOverlayPainter& painter, const EMBounds& inRoot, const emRgbaF& colour)
{
    if (m_cornerRadius > 0) {
        painter.fillRoundedRect(inRoot, m_cornerRadius, colour);
    } else {
        painter.fillRect(inRoot, colour);
    }
}

void CALayer::drawSublayers(UIOverlayPainter& painter, const EMBounds& inRoot)
{
    if (m_sublayers.empty()) {
        return;
    }
    // The loop runs over a copy, so a draw that changes m_sublayers doesn't break the iteration;
    // the retain keeps the current layer alive through its own drawTree.
    std::vector<CALayer*> list = m_sublayers;
    // A bounds origin scrolls the sublayers: with inRoot at (100, 100) and a bounds origin of (0,
    // 30), a sublayer framed at (0, 50) is drawn at (100, 120).
    EMCoord origin(inRoot.origin.x - bounds().origin.x, inRoot.origin.y - bounds().origin.y);
    for (CALayer* l : list) {
        l->retain();
        l->drawTree(painter, origin);
        l->release();
    }
}

void CALayer::drawBorder(UIOverlayPainter& painter, const EMBounds& r)
{
    // No width or a clear colour means no border. Any other width is raised to at least one pixel:
    // 0.2 points at scale 2 become 0.5.
    if (m_borderWidth <= 0 || m_borderColor.rgba().a <= 0) {
        return;
    }
    // The border lies inside the bounds.
    float w = std::max(m_borderWidth, 1.0f / painter.scale());
    if (m_cornerRadius > 0) {
        CGPath p;
        // The path runs along the middle of the border, so it is inset by half the width and its
        // radius shrinks as much: width 4 and radius 10 give an inset of 2 and a radius of 8.
        float h = w / 2;
        p.addRoundedRect(EMBounds(r.origin.x + h, r.origin.y + h, r.size.width - w, r.size.height - w),
                         kUIRectCornerAllCorners, std::max(0.0f, m_cornerRadius - h));
        emStrokePath(painter, p, w, m_borderColor);
        return;
    }
    // The side strips leave out the corners that the top and bottom strips cover, so a translucent
    // colour is not painted there twice.
    painter.fillRect(EMBounds(r.origin.x, r.origin.y, r.size.width, w), m_borderColor);
    painter.fillRect(EMBounds(r.origin.x, r.getMaxY() - w, r.size.width, w), m_borderColor);
    painter.fillRect(EMBounds(r.origin.x, r.origin.y + w, w, r.size.height - 2 * w), m_borderColor);
    painter.fillRect(EMBounds(r.getMaxX() - w, r.origin.y + w, w, r.size.height - 2 * w), m_borderColor);
}

bool CALayer::pushClip(UIOverlayPainter& painter, const EMBounds& inRoot, bool clips)
{
    // At most two shapes are pushed, the mask and the rounded bounds, which is the size of
    // m_clipShapes. They are members because the painter is given their addresses; popClip must
    // run before this layer pushes again.
    m_pushed = 0;
    if (m_mask) {
        // The mask's frame is in this layer's bounds, so the bounds origin is taken off to place
        // it in root points.
        EMBounds mf = m_mask->frame();
        EMBounds at(inRoot.origin.x + mf.origin.x - bounds().origin.x, inRoot.origin.y + mf.origin.y - bounds().origin.y,
                    mf.size.width, mf.size.height);
        m_clipShapes[m_pushed] = m_mask->maskShape(at);
        painter.pushShapeClip(fillShape, &m_clipShapes[m_pushed]);
        ++m_pushed;
    }
    if (clips && m_cornerRadius > 0) {
        m_clipShapes[m_pushed] = CGPath();
        m_clipShapes[m_pushed].addRoundedRect(inRoot, kUIRectCornerAllCorners, m_cornerRadius);
        painter.pushShapeClip(fillShape, &m_clipShapes[m_pushed]);
        ++m_pushed;
    }
    return m_pushed > 0;
}

void CALayer::popClip(UIOverlayPainter& painter, const EMBounds& inRoot, bool clips)
{
    while (m_pushed > 0) {
        // Counting down first makes m_pushed the index of the last shape pushed, so the shapes
        // come off in reverse order and the count ends at 0.
        --m_pushed;
        painter.popShapeClip(fillShape, &m_clipShapes[m_pushed]);
    }
}

void CALayer::drawTree(UIOverlayPainter& painter, const EMCoord& superOrigin)
{
    // Hiding a layer skips its sublayers too.
    if (m_hidden) {
        return;
    }
    EMBounds f = frame();
    EMBounds inRoot(superOrigin.x + f.origin.x, superOrigin.y + f.origin.y, f.size.width, f.size.height);
    bool clips = m_masksToBounds;
    if (clips) {
        painter.pushClip(inRoot);
    }
    // The rectangular clip goes on before the shapes and comes off after them, so the painter's
    // pushes and pops stay nested.
    bool shaped = pushClip(painter, inRoot, clips);
    drawBackground(painter, inRoot, m_background);
    drawContents(painter, inRoot);
    drawSublayers(painter, inRoot);
    // Drawn after the sublayers, so the border lies over them, yet still inside the clips.
    drawBorder(painter, inRoot);
    if (shaped) {
        popClip(painter, inRoot, clips);
    }
    if (clips) {
        painter.popClip();
    }
}

// ---- shape ----

CAShapeLayer* CAShapeLayer::layer()
{
    CAShapeLayer* l = new CAShapeLayer();
    l->autorelease();
    return l;
}

void CAShapeLayer::drawContents(UIOverlayPainter& painter, const EMBounds& inRoot)
{
    if (m_path.isEmpty()) {
        return;
    }
    CGPath at = m_path.translated(inRoot.origin.x - bounds().origin.x, inRoot.origin.y - bounds().origin.y);
    // Fill before stroke, so the line stays whole where it overlaps the filled area.
    emFillPath(painter, at, m_fill);
    emStrokePath(painter, at, m_lineWidth, m_stroke);
}

CGPath CAShapeLayer::maskShape(const EMBounds& inRoot) const
{
    // As a mask only the path counts; fill, stroke and line width play no part.
    return m_path.translated(inRoot.origin.x - bounds().origin.x, inRoot.origin.y - bounds().origin.y);
}

// ---- gradient ----

CAGradientLayer* CAGradientLayer::layer()
{
    CAGradientLayer* l = new CAGradientLayer();
    l->autorelease();
    return l;
}

void CAGradientLayer::drawContents(UIOverlayPainter& painter, const EMBounds& inRoot)
{
    if (m_hasColors) {
        // The gradient takes no radius, so its corners are rounded only by a clip, such as the one
        // masksToBounds adds.
        painter.fillVerticalGradient(inRoot, m_top, m_bottom);
    }
}

// ---- text ----

CATextLayer* CATextLayer::layer()
{
    CATextLayer* l = new CATextLayer();
    l->autorelease();
    return l;
}

void CATextLayer::drawContents(UIOverlayPainter& painter, const EMBounds& inRoot)
{
    if (m_string.empty()) {
        m_bitmap.clear();
        return;
    }
    const float scale = painter.scale();
    // The text is made in device pixels to stay sharp: 36 points at scale 1.5 give 54. The minimum
    // of 1 keeps a tiny font from rounding to 0.
    int px = std::max(1, int(std::lround(m_fontSize * scale)));
    std::string font = UIFont::systemFontOfSize(m_fontSize).filePath();
    int width = int(std::ceil(inRoot.size.width * scale));
    EMTexture2D* t = m_bitmap.texture(m_string, font, px, m_colour, 0.0f, width, 0, 0);
    if (!t) {
        return;
    }
    EMExtent size = t->getContentSize();
    // The texture is measured in pixels, so its size is divided by the scale, 300 pixels at scale
    // 2 being 150 points. It is drawn at that size, not stretched to the layer.
    painter.drawTexture(t, EMBounds(inRoot.origin.x, inRoot.origin.y, size.width / scale, size.height / scale),
                        emRgbaF{ 1, 1, 1, m_colour.rgba().a });
}

CATransition* CATransition::animation()
{
    CATransition* t = new CATransition();
    t->autorelease();
    return t;
}

NS_EM_END
