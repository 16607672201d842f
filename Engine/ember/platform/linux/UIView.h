// The overlay views of the platform layer: rectangles laid over the GL view (frames in view points,
// origin top left), drawn in GL after the scene, offered touches before the scene, and, for the one
// that is first responder, given the keyboard's text. The platform view owns the root of the tree;
// a view added with addSubview is retained by its superview. Main thread only.
#pragma once

#include "EAGLView.h"
#include "EMGeometry.h"
#include "EMObject.h"
#include "emColorTypes.h"

#include <functional>
#include <string>
#include <vector>

NS_EM_BEGIN

class EMTexture2D;
class UIView;
// The view toolkit's types (linuxkit); the overlay layer reaches them only through UIViewToolkit.
class CALayer;
class CGContext;
class UIEvent;
class UIGestureRecognizer;

// GL drawing in view points for overlay views; made by the root for one pass, state restored after.
class UIOverlayPainter
{
public:
    // pointsWidth × pointsHeight points over a surface of the given pixels (scale = pixels per point).
    UIOverlayPainter(float pointsWidth, float pointsHeight, float scale, int surfaceWidth, int surfaceHeight);
    ~UIOverlayPainter();
    UIOverlayPainter(const UIOverlayPainter&) = delete;
    UIOverlayPainter& operator=(const UIOverlayPainter&) = delete;

    float scale() const { return m_scale; }
    void fillRect(const EMBounds& rect, const emRgbaF& colour);
    // A rounded rectangle (corner radius in points) in one fan per corner and three bars.
    void fillRoundedRect(const EMBounds& rect, float radius, const emRgbaF& colour);
    // The whole texture stretched over the rectangle, times the colour (premultiplied textures).
    void drawTexture(EMTexture2D* texture, const EMBounds& rect, const emRgbaF& colour);
    // Scissor to the rectangle intersected with the current clip; pop restores the previous one.
    void pushClip(const EMBounds& rect);
    void popClip();
    // Top colour along the top edge, bottom colour along the bottom edge, blended between.
    void fillVerticalGradient(const EMBounds& rect, const emRgbaF& top, const emRgbaF& bottom);
    // A convex polygon (x, y pairs in points) as one fan.
    void fillPolygon(const float* points, int count, const emRgbaF& colour);
    // Clips what follows to the shape the callback fills (nested by the stencil buffer); pop takes
    // the same shape off again.
    typedef void (*ShapeFiller)(UIOverlayPainter& painter, const void* shape);
    void pushShapeClip(ShapeFiller fill, const void* shape);
    void popShapeClip(ShapeFiller fill, const void* shape);
    int shapeClipDepth() const { return m_stencilDepth; }

private:
    void applyClip();
    void applyStencil();

    float m_scale = 1.0f;
    int m_surfaceHeight = 0;
    int m_savedViewport[4] = { 0, 0, 0, 0 };
    int m_savedScissor[4] = { 0, 0, 0, 0 };
    bool m_savedScissorOn = false;
    bool m_savedDepthOn = false;
    bool m_stencilCleared = false;
    int m_stencilDepth = 0;
    std::vector<EMBounds> m_clips;
};

// A text bitmap in the system font (fontconfig's sans) or a TTF path, kept as a texture and made
// again only when the text, the size or the colour changes.
class UIOverlayText
{
public:
    UIOverlayText() {}
    ~UIOverlayText();
    UIOverlayText(const UIOverlayText&) = delete;
    UIOverlayText& operator=(const UIOverlayText&) = delete;

    // The texture of the text at pixelSize; null for empty text or when no font is usable.
    EMTexture2D* texture(const std::string& text, const std::string& fontPath, int pixelSize, const emRgbaF& colour,
                         float shadowOpacity);
    // Wrapped at `width` pixels, at most `height` pixels of lines, each line aligned (0 left, 1 centre,
    // 2 right); 0 for no bound.
    EMTexture2D* texture(const std::string& text, const std::string& fontPath, int pixelSize, const emRgbaF& colour,
                         float shadowOpacity, int width, int height, int alignment);
    // Bitmaps made since the process started (the toolkit checks that unchanged text is never made again).
    static unsigned bitmapsMade();
    void clear();

private:
    EMTexture2D* m_texture = nullptr;
    std::string m_text;
    std::string m_fontPath;
    int m_pixelSize = 0;
    emRgbaF m_colour = { 0, 0, 0, 0 };
    float m_shadowOpacity = 0.0f;
    int m_width = 0;
    int m_height = 0;
    int m_alignment = 0;
    bool m_failed = false;
};

// One finger on an overlay view, from its touch-down to its end; locations in the root's points.
class UITouch
{
public:
    UIView* view() const { return m_view; }
    EMCoord locationInView(const UIView* view) const;
    EMCoord previousLocationInView(const UIView* view) const;
    const EMCoord& locationInRoot() const { return m_location; }
    int32_t identity() const { return m_identity; }

    UIView* m_view = nullptr;
    EMCoord m_location;
    EMCoord m_previous;
    int32_t m_identity = 0;
};

// Autoresizing: flexible size follows the superview's change of size.
enum UIViewAutoresizing
{
    kUIViewAutoresizingNone = 0,
    kUIViewAutoresizingFlexibleWidth = 1 << 1,
    kUIViewAutoresizingFlexibleHeight = 1 << 4,
};

// What the overlay views ask of the view toolkit (layers, path drawing, gesture recognizers); the
// toolkit installs itself when it is linked and used. Without it views draw their flat backgrounds.
class UIViewToolkit
{
public:
    enum TouchPhase { kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3 };
    // What a recognizer answers for a touch: not its own, followed, or taken (the view's touch is cancelled).
    enum TouchAnswer { kIgnored = 0, kFollowed = 1, kTaken = 2 };

    virtual ~UIViewToolkit() {}
    virtual CALayer* makeLayer(UIView* view) = 0;
    virtual void dropLayer(CALayer* layer) = 0;
    // The view's background as its layer shapes it (corner radius).
    virtual void drawLayerBackground(CALayer* layer, UIOverlayPainter& painter, const EMBounds& inRoot,
                                     const emRgbaF& colour) = 0;
    // The layer's sublayers over the view's own content, and its border over everything.
    virtual void drawLayerContent(CALayer* layer, UIOverlayPainter& painter, const EMBounds& inRoot) = 0;
    virtual void drawLayerBorder(CALayer* layer, UIOverlayPainter& painter, const EMBounds& inRoot) = 0;
    // Shape clips of the layer (its mask, its rounded bounds when it clips); answers whether one was pushed.
    virtual bool pushLayerClip(CALayer* layer, UIOverlayPainter& painter, const EMBounds& inRoot, bool clips) = 0;
    virtual void popLayerClip(CALayer* layer, UIOverlayPainter& painter, const EMBounds& inRoot, bool clips) = 0;
    // drawRect: with a context over the painter.
    virtual void drawViewContent(UIView* view, UIOverlayPainter& painter, const EMBounds& inRoot) = 0;
    // How far a running transition moves the view's drawing (points).
    virtual EMCoord drawOffset(CALayer* layer) { return EMCoord(0, 0); }
    virtual void retainRecognizer(UIGestureRecognizer* recognizer, UIView* view) = 0;
    virtual void releaseRecognizer(UIGestureRecognizer* recognizer) = 0;
    virtual int recognizerTouch(UIGestureRecognizer* recognizer, int phase, UITouch* touch) = 0;
};

class UIView : public EMObject
{
public:
    UIView() {}
    ~UIView() override;

    bool initWithFrame(const EMBounds& frame);

    const EMBounds& frame() const { return m_frame; }
    // A change of size lays the view out again and resizes its flexible subviews.
    virtual void setFrame(const EMBounds& frame);
    // Its own coordinates: the origin is where its content starts (a scroll view's offset).
    EMBounds bounds() const { return EMBounds(m_boundsOrigin.x, m_boundsOrigin.y, m_frame.size.width, m_frame.size.height); }
    void setBounds(const EMBounds& bounds);
    EMCoord center() const;
    void setCenter(const EMCoord& centre);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The first view of this tree (itself included) with the tag, depth first.
    UIView* viewWithTag(int tag);
    int autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(int mask) { m_autoresizingMask = mask; }
    // Content outside the bounds shows unless the view clips (views do not by default).
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool on) { m_clipsToBounds = on; }
    // The size that fits the content; sizeToFit takes it, keeping the origin.
    virtual EMExtent sizeThatFits(const EMExtent& size) { return m_frame.size; }
    void sizeToFit();
    // A rectangle of this view's bounds in another view's bounds (null: the root's points).
    EMBounds convertRectToView(const EMBounds& rect, const UIView* view) const;
    EMCoord convertPointToView(const EMCoord& point, const UIView* view) const;
    // The view's layer, made on first use; null without the toolkit.
    CALayer* layer();
    CALayer* existingLayer() const { return m_layer; }
    static void setToolkit(UIViewToolkit* toolkit) { s_toolkit = toolkit; }
    static UIViewToolkit* toolkit() { return s_toolkit; }

    // Layout runs before drawing and after a resize, once per request.
    void setNeedsLayout() { m_needsLayout = true; }
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // Content is drawn every frame; kept for the callers that ask.
    void setNeedsDisplay() {}
    // Custom drawing in the view's bounds (the toolkit gives the context).
    virtual void drawRect(CGContext* context, const EMBounds& rect) {}

    // Responder touches: unhandled, each goes on to the superview.
    virtual void touchesBegan(UITouch* touch, UIEvent* event);
    virtual void touchesMoved(UITouch* touch, UIEvent* event);
    virtual void touchesEnded(UITouch* touch, UIEvent* event);
    virtual void touchesCancelled(UITouch* touch, UIEvent* event);
    // Windows take every touch inside them.
    virtual bool isWindow() const { return false; }
    UIView* window();

    // Frames changed inside `animations` move there over the duration on the frame clock (the
    // director's scheduler); nothing else animates. Completion runs at the end (true) or at once
    // (false) when there are no frames to play it on.
    static void animateWithDuration(float duration, const std::function<void()>& animations,
                                    const std::function<void(bool)>& completion = nullptr);
    // Recognizers see the touches that begin on the view or below it.
    void addGestureRecognizer(UIGestureRecognizer* recognizer);
    void removeGestureRecognizer(UIGestureRecognizer* recognizer);
    const std::vector<UIGestureRecognizer*>& gestureRecognizers() const { return m_recognizers; }
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden) { m_hidden = hidden; }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool on) { m_userInteractionEnabled = on; }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool on) { m_opaque = on; }
    const emRgbaF& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const emRgbaF& c) { m_backgroundColor = c; }
    // The layer's shadow (only text views draw it).
    void setShadow(float opacity, float radius, const EMCoord& offset);
    float shadowOpacity() const { return m_shadowOpacity; }

    UIView* superview() const { return m_superview; }
    const std::vector<UIView*>& subviews() const { return m_subviews; }
    // Retains the view and puts it on top of its siblings (taking it from its old superview).
    void addSubview(UIView* view);
    void bringSubviewToFront(UIView* view);
    void sendSubviewToBack(UIView* view);
    void insertSubviewAtIndex(UIView* view, size_t index);
    // Drops the superview's reference: the view dies here unless someone else holds it.
    void removeFromSuperview();
    // The frame's origin in the root's points.
    EMCoord originInRoot() const;

    // Keyboard focus among overlay views: at most one holds it.
    virtual bool canBecomeFirstResponder() { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return s_firstResponder == this; }
    static UIView* firstResponder() { return s_firstResponder; }
    // The first responder resigns where it is this view or lies inside it (the view leaves the screen).
    void resignFirstResponderWithin();

    // Keyboard text while first responder ("\n" is Return).
    virtual void insertText(const char* text) {}
    virtual void deleteBackward() {}
    virtual void setMarkedText(const char* text) {}

    // Touches in this view's points; began answers whether the view takes the touch. By default
    // they become responder touches, taken inside a window.
    virtual bool touchBegan(const EMCoord& point);
    virtual void touchMoved(const EMCoord& point);
    virtual void touchEnded(const EMCoord& point);
    virtual void touchCancelled();
    // The deepest visible, interactive view under the point (the root's points), topmost first.
    UIView* hitTest(const EMCoord& point);

    // Keyboard appearance, for views that observe it (frames in view points).
    virtual void keyboardWillShow(const EAGLViewKeyboardNotice& info) {}
    virtual void keyboardWillHide(const EAGLViewKeyboardNotice& info) {}
    void observeKeyboard(bool on);
    static void postKeyboardNotice(bool show, const EAGLViewKeyboardNotice& info);

    // Draws this view (unless hidden) and its subviews, clipped to the frame.
    void drawTree(UIOverlayPainter& painter);
    virtual void drawRect(UIOverlayPainter& painter, const EMBounds& rectInRoot);

private:
    static UIView* s_firstResponder;
    static UIViewToolkit* s_toolkit;
    UITouch* responderTouch(const EMCoord& point);
    void finishResponderTouch();

    EMBounds m_frame;
    EMCoord m_boundsOrigin;
    CALayer* m_layer = nullptr;
    UITouch* m_touch = nullptr;
    std::vector<UIGestureRecognizer*> m_recognizers;
    int m_tag = 0;
    int m_autoresizingMask = 0;
    bool m_clipsToBounds = false;
    bool m_needsLayout = true;
    UIView* m_superview = nullptr;
    std::vector<UIView*> m_subviews;
    emRgbaF m_backgroundColor = { 0, 0, 0, 0 };
    float m_shadowOpacity = 0.0f;
    float m_shadowRadius = 0.0f;
    EMCoord m_shadowOffset;
    bool m_hidden = false;
    bool m_userInteractionEnabled = true;
    bool m_opaque = true;
    bool m_observesKeyboard = false;
};

// The root of the overlay tree inside the platform view: the touches that begin on an overlay stay
// with it to their end, and the tree is drawn once per frame.
class UIOverlayHost
{
public:
    UIOverlayHost();
    ~UIOverlayHost();
    UIOverlayHost(const UIOverlayHost&) = delete;
    UIOverlayHost& operator=(const UIOverlayHost&) = delete;

    UIView* root() const { return m_root; }
    void setSize(const EMExtent& points);
    // Each takes the touches (surface pixels; scale = pixels per point) that belong to overlays and
    // compacts the rest into the front of the arrays; returns how many are left for the scene.
    int touchesBegan(int count, int32_t ids[], float xs[], float ys[], float scale);
    int touchesMoved(int count, int32_t ids[], float xs[], float ys[], float scale);
    int touchesFinished(bool cancel, int count, int32_t ids[], float xs[], float ys[], float scale);
    bool hasTouches() const { return !m_touches.empty(); }
    void draw(float scale, int surfaceWidth, int surfaceHeight);

private:
    struct Tracked
    {
        int32_t id = 0;
        UIView* view = nullptr;
        UITouch touch;
        std::vector<UIGestureRecognizer*> recognizers;
    };
    int recognizers(Tracked& t, int phase);
    void dropRecognizers(Tracked& t);

    UIView* m_root = nullptr;
    std::vector<Tracked> m_touches;
};

NS_EM_END
