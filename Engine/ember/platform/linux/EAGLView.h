// The platform view: the window-system side of the drawing surface. It owns the renderer (headless
// pbuffer or SDL2 window), lays the surface out and draws one frame on every layout and expose,
// presents frames, feeds touches to the GL view (at most 10 per event, surface pixels, origin top
// left) and takes keyboard text while an engine text field holds the keyboard. While the keyboard is
// shown, a touch-down only closes it and the rest of that touch is dropped.
// Overlay views (text fields, web views) are its subviews: drawn after the scene, offered touches
// first, and given the keyboard's text while one of them is first responder.
// The window back-end turns SDL events into those entry points; the headless one gets them injected.
// Main thread only.
#pragma once

#include "EMGeometry.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

NS_EM_BEGIN

class EMES2Renderer;
class UIOverlayHost;
class UIView;

// A keyboard appearance as the engine sees it (frames in design points; this platform reports empty
// frames: the keyboard is the desktop's, not drawn over the game).
struct EAGLViewKeyboardNotice
{
    EMBounds begin;
    EMBounds end;
    float duration = 0.0f;
};

// Where keyboard text and keyboard appearance go: the engine's text-input dispatcher by default.
class EAGLViewTextInput
{
public:
    virtual ~EAGLViewTextInput() {}
    virtual void dispatchInsertText(const char* text, int length) = 0;
    virtual void dispatchDeleteBackward() = 0;
    virtual void dispatchKeyboardWillShow(const EAGLViewKeyboardNotice& info) {}
    virtual void dispatchKeyboardDidShow(const EAGLViewKeyboardNotice& info) {}
    virtual void dispatchKeyboardWillHide(const EAGLViewKeyboardNotice& info) {}
    virtual void dispatchKeyboardDidHide(const EAGLViewKeyboardNotice& info) {}
};

class EAGLView
{
public:
    static constexpr int kMaxTouchesPerEvent = 10;
    static constexpr int kDefaultWidth = 960;
    static constexpr int kDefaultHeight = 640;

    // A headless view on an EGL pbuffer of width × height pixels; null when EGL refuses.
    static EAGLView* viewWithHeadlessSurface(int width, int height);
    // A window of width × height pixels (landscape, not resizable) with an ES 2 context (RGBA8,
    // depth 24, stencil 8, no multisampling); null with a log line when SDL or the display refuses.
    static EAGLView* viewWithWindow(const char* title, int width, int height);
    // The view made last; null when none is alive.
    static EAGLView* sharedEGLView();
    // Destroys the shared view (the window closes). The GL view's `end` calls it.
    static void purgeSharedView();

    ~EAGLView();

    // Renderer resize, then one frame at once when a director with a view exists.
    void layoutSubviews();
    void setNeedsLayout() { m_needsLayout = true; }
    void swapBuffers();
    int getWidth() const;
    int getHeight() const;
    EMExtent surfaceSize() const { return m_size; }
    bool isWindowed() const;
    EMES2Renderer* getRenderer() const { return m_renderer; }
    // Two surface pixels a point (the window back-end sets it from a doubled drawable).
    bool isRetina() const { return m_isRetina; }
    void setRetina(bool on);
    // The view's size in points: the surface halved on retina.
    EMExtent pointSize() const;
    // Surface pixels a point: 2 on retina, else 1.
    float contentScaleFactor() const { return m_isRetina ? 2.0f : 1.0f; }

    // Overlay subviews (retained by the view until removeFromSuperview or the view's end).
    void addSubview(UIView* view);
    void bringSubviewToFront(UIView* view);
    UIView* overlayRoot() const;
    // An overlay text field took or gave up the keyboard: text input at the rectangle (points),
    // and the keyboard notices (empty frames) when the keyboard appears or goes.
    void showOverlayKeyboard(const EMBounds& rect);
    void hideOverlayKeyboard();
    // Ctrl+V: the clipboard's text as one insertion.
    void pasteText();

    // Touch entry points (the window back-end calls them; tests call them directly).
    void touchesBegan(int count, const int32_t ids[], const float xs[], const float ys[]);
    void touchesMoved(int count, const int32_t ids[], const float xs[], const float ys[]);
    void touchesEnded(int count, const int32_t ids[], const float xs[], const float ys[]);
    void touchesCancelled(int count, const int32_t ids[], const float xs[], const float ys[]);

    // Keyboard focus: the GL view's setIMEKeyboardState calls these. Becoming first responder starts
    // text input and reports the keyboard shown; resigning stops it and reports it hidden.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool canBecomeFirstResponder();
    bool isFirstResponder() const { return !m_isUseUITextField; }
    bool isKeyboardShown() const { return m_isKeyboardShown; }
    // The desktop's keyboard covers nothing, so the view moves nowhere (duration in seconds,
    // distance in points).
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {}
    // Another field took the focus while the keyboard was up: the keyboard's show notice (kept from
    // its last appearance until it hides) goes out again to the text input and the overlay observers.
    void doAnimationWhenAnotherEditBeClicked();

    void insertText(const char* text);
    void deleteBackward();
    void setMarkedText(const char* text);
    void unmarkText();
    const std::string& markedText() const { return m_markedText; }
    bool hasMarkedText() const { return m_hasMarkedText; }

    // Window back-end: handles every pending SDL event; headless: only a pending layout.
    void pollEvents();

private:
    void touchesFinished(bool cancel, int count, const int32_t ids[], const float xs[], const float ys[]);
    EAGLView() = default;
    bool setup(EMES2Renderer* renderer, void* window);
    void handleTouchesAfterKeyboardShow();
    void keyboardNotice(int kind);
    bool overlayHasFocus() const;
    void handleSdlEvent(const void* event);
    int32_t identityForFinger(int64_t fingerId, bool create);

    EMES2Renderer* m_renderer = nullptr;
    void* m_window = nullptr;
    EMExtent m_size;
    bool m_needsLayout = false;
    bool m_isUseUITextField = true;
    std::string m_markedText;
    bool m_hasMarkedText = false;
    EMBounds m_caretRect;
    bool m_isKeyboardShown = false;
    EAGLViewKeyboardNotice m_keyboardShowNotice;
    bool m_hasKeyboardShowNotice = false;
    EAGLViewTextInput* m_textInput = nullptr;
    // Touches that began while the keyboard was shown: the rest of each is dropped.
    std::set<int32_t> m_droppedTouches;
    // SDL finger identities mapped to small identities (mouse 0, fingers 1...) while down.
    std::map<int64_t, int32_t> m_fingerIds;
    bool m_mouseDown = false;
    bool m_isRetina = false;
    UIOverlayHost* m_overlays = nullptr;
};

NS_EM_END
