// The overlay views of the platform layer: rectangles laid over the GL view (frames in view points,
// origin top left), drawn in GL after the scene, offered touches before the scene, and, for the one
// that is first responder, given the keyboard's text. The platform view owns the root of the tree;
// a view added with addSubview is retained by its superview. Main thread only.
#pragma once

#include "EAGLView.h"
#include "EMGeometry.h"
#include "EMObject.h"
#include "emColorTypes.h"

#include <string>
#include <vector>

NS_EM_BEGIN

class EMTexture2D;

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

private:
    void applyClip();

    float m_scale = 1.0f;
    int m_surfaceHeight = 0;
    int m_savedViewport[4] = { 0, 0, 0, 0 };
    int m_savedScissor[4] = { 0, 0, 0, 0 };
    bool m_savedScissorOn = false;
    bool m_savedDepthOn = false;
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
    void clear();

private:
    EMTexture2D* m_texture = nullptr;
    std::string m_text;
    std::string m_fontPath;
    int m_pixelSize = 0;
    emRgbaF m_colour = { 0, 0, 0, 0 };
    float m_shadowOpacity = 0.0f;
    bool m_failed = false;
};

class UIView : public EMObject
{
public:
    UIView() {}
    ~UIView() override;

    bool initWithFrame(const EMBounds& frame);

    const EMBounds& frame() const { return m_frame; }
    virtual void setFrame(const EMBounds& frame) { m_frame = frame; }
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

    // Keyboard text while first responder ("\n" is Return).
    virtual void insertText(const char* text) {}
    virtual void deleteBackward() {}
    virtual void setMarkedText(const char* text) {}

    // Touches in this view's points; began answers whether the view takes the touch.
    virtual bool touchBegan(const EMCoord& point) { return false; }
    virtual void touchMoved(const EMCoord& point) {}
    virtual void touchEnded(const EMCoord& point) {}
    virtual void touchCancelled() {}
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

    EMBounds m_frame;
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
    UIView* m_root = nullptr;
    std::vector<std::pair<int32_t, UIView*>> m_touches;
};

NS_EM_END
