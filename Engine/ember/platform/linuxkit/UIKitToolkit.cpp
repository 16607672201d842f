/*
 * Gives the overlay views their layers, drawing contexts and gesture recognizers, and implements
 * the C drawing functions on top of those contexts. A single static toolkit object is handed to
 * UIView and mostly forwards each call to the layer or recognizer it receives. For a view's own
 * content it builds a context on the stack, which is current until it is destroyed. The path
 * functions gather subpaths in the context, and CGContextDrawPath places them, paints them and
 * starts an empty path.
 */
#include "UIKitToolkit.h"

#include "CALayer.h"
#include "CGContext.h"
#include "UIGestureRecognizer.h"
#include "UIView.h"
#include "mathkit.h"

#include <algorithm>

NS_EM_BEGIN

namespace {

// The innermost context still alive, or null when no drawing is going on. Each context remembers
// the one before it in m_outer, so the contexts form a stack.
CGContext* s_current = nullptr;

class Toolkit : public UIViewToolkit
{
public:
    CALayer* makeLayer(UIView* view) override { return CALayer::layerForView(view); }
    void dropLayer(CALayer* layer) override { layer->release(); }
    void drawLayerBackground(CALayer* layer, UIOverlayPainter& painter, const EMBounds& inRoot,
                             const emRgbaF& colour) override
    {
        layer->drawBackground(painter, inRoot, colour);
    }
    void drawLayerContent(CALayer* layer, UIOverlayPainter& painter, const EMBounds& inRoot) override
    {
        // Contents come before sublayers so that the sublayers lie over them.
        layer->drawContents(painter, inRoot);
        layer->drawSublayers(painter, inRoot);
    }
    void drawLayerBorder(CALayer* layer, UIOverlayPainter& painter, const EMBounds& inRoot) override
    {
        layer->drawBorder(painter, inRoot);
    }
    bool pushLayerClip(CALayer* layer, UIOverlayPainter& painter, const EMBounds& inRoot, bool clips) override
    {
        return layer->pushClip(painter, inRoot, clips);
    }
    void popLayerClip(CALayer* layer, UIOverlayPainter& painter, const EMBounds& inRoot, bool clips) override
    {
        layer->popClip(painter, inRoot, clips);
    }
    void drawViewContent(UIView* view, UIOverlayPainter& painter, const EMBounds& inRoot) override
    {
        // The context lives for this one call: its constructor makes it current and its destructor
        // brings back the outer one. Drawing code must not keep the pointer after drawRect
        // returns.
        CGContext context(painter, inRoot.origin);
        view->drawRect(&context, view->bounds());
    }
    EMCoord drawOffset(CALayer* layer) override { return layer->transitionOffset(); }
    void retainRecognizer(UIGestureRecognizer* r, UIView* view) override
    {
        // The reference taken here is given back by releaseRecognizer. With a null view the
        // recognizer is retained but not attached.
        r->retain();
        if (view) {
            r->attach(view);
        }
    }
    void releaseRecognizer(UIGestureRecognizer* r) override { r->release(); }
    int recognizerTouch(UIGestureRecognizer* r, int phase, UITouch* touch) override
    {
        switch (phase) {
        case kBegan:
            return r->touchBegan(touch);
        case kMoved:
            return r->touchMoved(touch);
        case kEnded:
            return r->touchEnded(touch);
        // A phase other than these three counts as a cancel. touchCancelled has no answer to pass
        // on, so kFollowed is returned.
        default:
            r->touchCancelled(touch);
            return kFollowed;
        }
    }
};

} // namespace

void uikitInstallToolkit()
{
    // A local static is built on the first call, so this also works while other static objects are
    // still being initialised. UIView keeps only its address, which stays good between calls.
    static Toolkit toolkit;
    if (UIView::toolkit() != &toolkit) {
        UIView::setToolkit(&toolkit);
    }
}

// A user's drawRect: may be the only toolkit call of a program: installed before main as well.
static const bool s_installed = (uikitInstallToolkit(), true);

// ---- context ----

CGContext::CGContext(UIOverlayPainter& painter, const EMCoord& origin) : m_painter(painter), m_origin(origin)
{
    // Contexts may nest, for example when one view is drawn inside another's drawRect. They must
    // be destroyed in the reverse order, or s_current would point at a dead context.
    m_outer = s_current;
    s_current = this;
}

CGContext::~CGContext()
{
    s_current = m_outer;
}

CGContext* CGContext::current()
{
    return s_current;
}

CGContextRef UIGraphicsGetCurrentContext()
{
    return s_current;
}

void CGContextSetFillColorWithColor(CGContextRef c, const UIColor& colour)
{
    if (c) {
        c->fill = colour;
    }
}

void CGContextSetStrokeColorWithColor(CGContextRef c, const UIColor& colour)
{
    if (c) {
        c->stroke = colour;
    }
}

void CGContextSetRGBFillColor(CGContextRef c, float r, float g, float b, float a)
{
    CGContextSetFillColorWithColor(c, UIColor(r, g, b, a));
}

void CGContextSetRGBStrokeColor(CGContextRef c, float r, float g, float b, float a)
{
    CGContextSetStrokeColorWithColor(c, UIColor(r, g, b, a));
}

void CGContextSetLineWidth(CGContextRef c, float width)
{
    if (c) {
        // A negative width is stored as 0.
        c->lineWidth = std::max(0.0f, width);
    }
}

void CGContextBeginPath(CGContextRef c)
{
    if (c) {
        c->path = CGPath();
    }
}

void CGContextMoveToPoint(CGContextRef c, float x, float y)
{
    if (c) {
        c->path.moveTo(EMCoord(x, y));
    }
}

void CGContextAddLineToPoint(CGContextRef c, float x, float y)
{
    if (c) {
        c->path.lineTo(EMCoord(x, y));
    }
}

void CGContextAddArc(CGContextRef c, float x, float y, float radius, float start, float end, int clockwise)
{
    // The views' contexts are flipped: the platform's "clockwise" turns the other way on screen.
    if (c) {
        c->path.arc(EMCoord(x, y), radius, start, end, clockwise == 0);
    }
}

void CGContextClosePath(CGContextRef c)
{
    if (c) {
        c->path.close();
    }
}

void CGContextAddRect(CGContextRef c, const EMBounds& rect)
{
    if (c) {
        c->path.addRect(rect);
    }
}

void CGContextAddPath(CGContextRef c, const CGPath& path)
{
    if (c) {
        // The subpaths are copied behind those already gathered, so changing the given path later
        // has no effect here.
        c->path.subpaths.insert(c->path.subpaths.end(), path.subpaths.begin(), path.subpaths.end());
    }
}

void CGContextDrawPath(CGContextRef c, CGPathDrawingMode mode)
{
    if (!c) {
        return;
    }
    CGPath placed = c->placedPath();
    // The fill is painted before the stroke, so with kCGPathFillStroke the outline lies on top of
    // the fill.
    if (mode == kCGPathFill || mode == kCGPathEOFill || mode == kCGPathFillStroke) {
        emFillPath(c->painter(), placed, c->fill);
    }
    if (mode == kCGPathStroke || mode == kCGPathFillStroke) {
        emStrokePath(c->painter(), placed, c->lineWidth, c->stroke);
    }
    // Drawing uses up the path in every mode. A caller who wants to paint the same shape twice
    // must build it again.
    c->path = CGPath();
}

void CGContextFillPath(CGContextRef c)
{
    CGContextDrawPath(c, kCGPathFill);
}

void CGContextStrokePath(CGContextRef c)
{
    CGContextDrawPath(c, kCGPathStroke);
}

void CGContextFillRect(CGContextRef c, const EMBounds& rect)
{
    if (c) {
        // CGContextDrawPath paints and then empties the whole current path. The path under
        // construction is set aside so that it is neither painted with the rectangle nor lost.
        CGPath saved = c->path;
        c->path = CGPath();
        c->path.addRect(rect);
        CGContextDrawPath(c, kCGPathFill);
        c->path = saved;
    }
}

void CGContextStrokeRect(CGContextRef c, const EMBounds& rect)
{
    if (c) {
        // Set aside and put back for the same reason as in CGContextFillRect.
        CGPath saved = c->path;
        c->path = CGPath();
        c->path.addRect(rect);
        CGContextDrawPath(c, kCGPathStroke);
        c->path = saved;
    }
}

NS_EM_END
