/*
 * Puts a GL ES surface, windowed through SDL or headless, under the engine and feeds it input.
 * Both factories end in setup, which makes the new view the shared one and registers the pump that
 * calls pollEvents. From there handleSdlEvent scales positions to surface pixels and turns events
 * into touch, text and director calls. Touches are offered to the overlay views first and then to
 * the director's GL view. Whether the engine's own field (m_isUseUITextField false) or an overlay
 * holds the keyboard decides where text goes, and a shown keyboard holds touches back from the
 * scene.
 */
#include "EAGLView.h"

#include "EMApplication.h"
#include "EMCommon.h"
#include "EMDirector.h"
#include "EMDirectorCaller.h"
#include "EMEGLView.h"
#include "EMES2Renderer.h"
#include "EMTextInputDispatcher.h"
#include "UIView.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

NS_EM_BEGIN

namespace {

// Set at the end of a successful setup and cleared by the destructor of the view it points to, so
// it does not outlive that view.
EAGLView* s_sharedView = nullptr;
bool s_sdlVideoUp = false;

enum { kWillShow, kDidShow, kWillHide, kDidHide };

void pumpSharedView()
{
    if (s_sharedView) {
        s_sharedView->pollEvents();
    }
}

// The engine's text-input dispatcher, reached through the interface the view forwards to.
class EngineTextInput : public EAGLViewTextInput
{
public:
    void dispatchInsertText(const char* text, int length) override
    {
        EMTextInputDispatcher::sharedDispatcher()->dispatchInsertText(text, length);
    }
    void dispatchDeleteBackward() override { EMTextInputDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }
    void dispatchKeyboardWillShow(const EAGLViewKeyboardNotice& n) override
    {
        EMKeyboardNotificationInfo info = convert(n);
        EMTextInputDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
    }
    void dispatchKeyboardDidShow(const EAGLViewKeyboardNotice& n) override
    {
        EMKeyboardNotificationInfo info = convert(n);
        EMTextInputDispatcher::sharedDispatcher()->dispatchKeyboardDidShow(info);
    }
    void dispatchKeyboardWillHide(const EAGLViewKeyboardNotice& n) override
    {
        EMKeyboardNotificationInfo info = convert(n);
        EMTextInputDispatcher::sharedDispatcher()->dispatchKeyboardWillHide(info);
    }
    void dispatchKeyboardDidHide(const EAGLViewKeyboardNotice& n) override
    {
        EMKeyboardNotificationInfo info = convert(n);
        EMTextInputDispatcher::sharedDispatcher()->dispatchKeyboardDidHide(info);
    }

private:
    static EMKeyboardNotificationInfo convert(const EAGLViewKeyboardNotice& n)
    {
        EMKeyboardNotificationInfo info;
        info.begin = n.begin;
        info.end = n.end;
        info.duration = n.duration;
        return info;
    }
};

EngineTextInput s_engineTextInput;

// Null without a director or before the director has a view, so callers test it before forwarding
// touches.
EMEGLView* glView()
{
    EMDirector* director = EMDirector::existingDirector();
    return director ? director->getOpenGLView() : nullptr;
}

} // namespace

EAGLView* EAGLView::sharedEGLView()
{
    return s_sharedView;
}

void EAGLView::purgeSharedView()
{
    // The destructor nulls s_sharedView, so a second call deletes null and does nothing.
    delete s_sharedView;
}

EAGLView* EAGLView::viewWithHeadlessSurface(int width, int height)
{
    EMES2Renderer* renderer = EMES2Renderer::createHeadless(width, height);
    if (!renderer) {
        return nullptr;
    }
    EAGLView* view = new EAGLView();
    if (!view->setup(renderer, nullptr)) {
        // setup stored the renderer before it could fail, so deleting the view frees the renderer
        // too.
        delete view;
        return nullptr;
    }
    return view;
}

EAGLView* EAGLView::viewWithWindow(const char* title, int width, int height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        EMLog("SDL: window size %dx%d refused", width, height);
        return nullptr;
    }
    // Touches arrive as finger events and mouse clicks as mouse events; neither is synthesised from
    // the other, or a tap would arrive twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // Started once and remembered, so that the destructor knows whether there is a subsystem to
    // shut down.
    if (!s_sdlVideoUp) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            EMLog("SDL: video cannot start: %s", SDL_GetError());
            return nullptr;
        }
        s_sdlVideoUp = true;
    }
    // SDL chooses the window's pixel format from these attributes, so they have to be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With high DPI allowed, the drawable may have more pixels than the window has units; setup
    // compares the two.
    SDL_Window* window = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        EMLog("SDL: no window: %s", SDL_GetError());
        return nullptr;
    }
    EMES2Renderer* renderer = EMES2Renderer::createForWindow(window);
    if (!renderer) {
        // No view owns the window yet, so it is destroyed here. Once setup has run, the view's
        // destructor does that, even when setup failed.
        SDL_DestroyWindow(window);
        return nullptr;
    }
    EAGLView* view = new EAGLView();
    if (!view->setup(renderer, window)) {
        delete view;
        return nullptr;
    }
    // Text input runs only while an engine text field holds the keyboard.
    SDL_StopTextInput();
    return view;
}

// Takes over the renderer and window first, so the destructor can free both whatever happens next.
// A failed resize returns before the view is shared or the pump is set, which leaves an earlier
// shared view working.
bool EAGLView::setup(EMES2Renderer* renderer, void* window)
{
    m_renderer = renderer;
    m_window = window;
    m_isUseUITextField = true;
    m_textInput = &s_engineTextInput;
    if (!m_renderer->resizeFromLayer()) {
        return false;
    }
    m_size = EMExtent(float(m_renderer->getBackingWidth()), float(m_renderer->getBackingHeight()));
    if (window) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(window), &ww, &wh);
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &dw, &dh);
        // Only an exact factor of two counts: a window 800 wide with a drawable of 1600 is retina,
        // while one of 1200 is treated as one point per pixel.
        m_isRetina = ww > 0 && dw == 2 * ww;
    }
    m_overlays = new UIOverlayHost();
    // pointSize reads m_size and m_isRetina, so both have to be settled before this call.
    m_overlays->setSize(pointSize());
    if (s_sharedView && s_sharedView != this) {
        EMLog("EAGLView: a second view replaces the shared one");
    }
    s_sharedView = this;
    EMDirectorCaller::setEventPump(&pumpSharedView);
    return true;
}

EAGLView::~EAGLView()
{
    // Only the view that is still shared removes the pump; deleting one that was replaced leaves
    // its successor's pump running.
    if (s_sharedView == this) {
        s_sharedView = nullptr;
        EMDirectorCaller::setEventPump(nullptr);
    }
    if (!m_isUseUITextField && m_window) {
        SDL_StopTextInput();
    }
    // Overlays first: their textures belong to the renderer's context.
    delete m_overlays;
    m_overlays = nullptr;
    // The renderer was created on the window, so it has to go before the window does.
    delete m_renderer;
    m_renderer = nullptr;
    if (m_window) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
        m_window = nullptr;
        if (s_sdlVideoUp) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            s_sdlVideoUp = false;
        }
    }
}

bool EAGLView::isWindowed() const
{
    return m_window != nullptr;
}

// Takes over the surface's current size, passes it to the overlays in points and draws a frame at
// once instead of waiting for the next tick. Without a GL view in the director only the sizes are
// updated.
void EAGLView::layoutSubviews()
{
    m_needsLayout = false;
    if (!m_renderer) {
        return;
    }
    m_renderer->resizeFromLayer();
    m_size = EMExtent(float(m_renderer->getBackingWidth()), float(m_renderer->getBackingHeight()));
    if (m_overlays) {
        m_overlays->setSize(pointSize());
    }
    EMDirector* director = EMDirector::existingDirector();
    if (director && director->getOpenGLView()) {
        director->drawScene();
    }
}

void EAGLView::swapBuffers()
{
    // Overlays lie over the finished scene.
    if (m_overlays) {
        m_overlays->draw(m_isRetina ? 2.0f : 1.0f, getWidth(), getHeight());
    }
    if (m_renderer) {
        m_renderer->present();
    }
}

int EAGLView::getWidth() const
{
    return int(m_size.width);
}

int EAGLView::getHeight() const
{
    return int(m_size.height);
}

// Positions are surface pixels. The keyboard can change hands inside this method, so its state is
// read before and after the attempt to close it.
void EAGLView::touchesBegan(int count, const int32_t ids[], const float xs[], const float ys[])
{
    if (count <= 0 || !ids || !xs || !ys) {
        return;
    }
    // The overlay host gets local copies that it can cut down to the touches it did not take;
    // afterwards only the first n entries count.
    int n = std::min(count, kMaxTouchesPerEvent);
    int32_t idv[kMaxTouchesPerEvent];
    float xv[kMaxTouchesPerEvent], yv[kMaxTouchesPerEvent];
    std::copy(ids, ids + n, idv);
    std::copy(xs, xs + n, xv);
    std::copy(ys, ys + n, yv);
    // Overlays are offered the touches first; what they take never reaches the scene.
    if (m_overlays) {
        n = m_overlays->touchesBegan(n, idv, xv, yv, m_isRetina ? 2.0f : 1.0f);
        // Everything was taken by overlays, so the keyboard stays as it is. With more touches than
        // the copies hold, the surplus was never offered to an overlay, so the keyboard handling
        // below still runs.
        if (n == 0 && count <= kMaxTouchesPerEvent) {
            return;
        }
    }
    // A touch on the game resigns a focused overlay field and closes the keyboard. That touch goes on
    // marked as the one that closed it: the UI lets it act only on the field's own send or confirm
    // button (a chat's Send takes one tap), and drops it anywhere else. While a field whose delegate
    // kept the focus keeps the keyboard, the touch is dropped here.
    const bool shown = m_isKeyboardShown;
    if (UIView* focused = UIView::firstResponder()) {
        focused->resignFirstResponder();
    }
    // Reached when the engine's own field had the keyboard or the overlay field let go. If the
    // overlay's resignation has already hidden the keyboard, resignFirstResponder sends no second
    // pair of notices.
    if (shown && !overlayHasFocus()) {
        handleTouchesAfterKeyboardShow();
    }
    // The keyboard survived the attempt, so the identities are remembered and the later moves of
    // these touches are kept from the scene as well.
    if (shown && m_isKeyboardShown) {
        for (int i = 0; i < n; ++i) {
            m_droppedTouches.insert(idv[i]);
        }
        for (int i = kMaxTouchesPerEvent; i < count; ++i) {
            m_droppedTouches.insert(ids[i]);
        }
        return;
    }
    if (n == 0) {
        return;
    }
    if (EMEGLView* view = glView()) {
        // Raised only around this one call, so a later touch does not inherit the mark.
        EMEGLView::setTouchClosingKeyboard(shown);
        view->handleTouchesBegin(n, idv, xv, yv);
        EMEGLView::setTouchClosingKeyboard(false);
    }
}

namespace {

// The touches of an event that still go on: at most ten, none of those dropped for the keyboard.
int forwardable(const std::set<int32_t>& dropped, bool erase, std::set<int32_t>* mutableDropped, int count,
                const int32_t ids[], const float xs[], const float ys[], int32_t* idv, float* xv, float* yv)
{
    int n = 0;
    // A dropped touch takes no place in the output: with twelve touches of which two are dropped,
    // the other ten all go on.
    for (int i = 0; i < count && n < EAGLView::kMaxTouchesPerEvent; ++i) {
        if (dropped.count(ids[i])) {
            if (erase) {
                mutableDropped->erase(ids[i]);
            }
            continue;
        }
        idv[n] = ids[i];
        xv[n] = xs[i];
        yv[n] = ys[i];
        ++n;
    }
    return n;
}

} // namespace

void EAGLView::touchesMoved(int count, const int32_t ids[], const float xs[], const float ys[])
{
    if (count <= 0 || !ids || !xs || !ys) {
        return;
    }
    int32_t idv[kMaxTouchesPerEvent];
    float xv[kMaxTouchesPerEvent], yv[kMaxTouchesPerEvent];
    int n = forwardable(m_droppedTouches, false, nullptr, count, ids, xs, ys, idv, xv, yv);
    if (m_overlays) {
        n = m_overlays->touchesMoved(n, idv, xv, yv, m_isRetina ? 2.0f : 1.0f);
    }
    // Tested after the overlays have had their moves, so dragging inside an overlay works with the
    // keyboard open while the scene sees nothing.
    if (m_isKeyboardShown) {
        return;
    }
    EMEGLView* view = glView();
    if (n > 0 && view) {
        view->handleTouchesMove(n, idv, xv, yv);
    }
}

void EAGLView::touchesEnded(int count, const int32_t ids[], const float xs[], const float ys[])
{
    touchesFinished(false, count, ids, xs, ys);
}

void EAGLView::touchesCancelled(int count, const int32_t ids[], const float xs[], const float ys[])
{
    touchesFinished(true, count, ids, xs, ys);
}

// Ends and cancels take the same road: while the keyboard is shown they only forget dropped
// touches; otherwise the touches that were not dropped reach the GL view.
void EAGLView::touchesFinished(bool cancel, int count, const int32_t ids[], const float xs[], const float ys[])
{
    if (count <= 0 || !ids || !xs || !ys) {
        return;
    }
    if (m_overlays && m_overlays->hasTouches()) {
        // Overlay touches end at their view; the others go on below.
        int32_t oid[kMaxTouchesPerEvent];
        float ox[kMaxTouchesPerEvent], oy[kMaxTouchesPerEvent];
        int on = std::min(count, kMaxTouchesPerEvent);
        std::copy(ids, ids + on, oid);
        std::copy(xs, xs + on, ox);
        std::copy(ys, ys + on, oy);
        on = m_overlays->touchesFinished(cancel, on, oid, ox, oy, m_isRetina ? 2.0f : 1.0f);
        // A smaller count means the overlays took some. If one of three ended touches was theirs,
        // the other two run through this method again; each pass has fewer touches than the last,
        // so the recursion ends.
        if (on < std::min(count, kMaxTouchesPerEvent)) {
            if (on > 0) {
                touchesFinished(cancel, on, oid, ox, oy);
            }
            return;
        }
    }
    if (m_isKeyboardShown) {
        // The finger is up, so its identity must leave the set; the same number may be given to a
        // new finger, whose touches would otherwise be dropped.
        for (int i = 0; i < count; ++i) {
            m_droppedTouches.erase(ids[i]);
        }
        return;
    }
    // The copy is tested while the member is erased from, so an identity listed twice in one event
    // is held back both times.
    std::set<int32_t> dropped = m_droppedTouches;
    int32_t idv[kMaxTouchesPerEvent];
    float xv[kMaxTouchesPerEvent], yv[kMaxTouchesPerEvent];
    int n = forwardable(dropped, true, &m_droppedTouches, count, ids, xs, ys, idv, xv, yv);
    EMEGLView* view = glView();
    if (n > 0 && view) {
        if (cancel) {
            view->handleTouchesCancel(n, idv, xv, yv);
        } else {
            view->handleTouchesEnd(n, idv, xv, yv);
        }
    }
}


void EAGLView::handleTouchesAfterKeyboardShow()
{
    // The touch only closes the keyboard.
    resignFirstResponder();
}

bool EAGLView::becomeFirstResponder()
{
    // The engine's field already has a visible keyboard, so no second pair of show notices goes
    // out.
    if (!m_isUseUITextField && m_isKeyboardShown) {
        return true;
    }
    // An overlay field holding the keyboard gives it up to the engine's own field.
    if (UIView* focused = UIView::firstResponder()) {
        focused->resignFirstResponder();
    }
    // Lowered only after the overlay field was asked to resign, because overlayHasFocus and
    // hideOverlayKeyboard act for overlays only while this is true.
    m_isUseUITextField = false;
    // Called for its side effect, which drops any unfinished composition; the result is not
    // needed.
    canBecomeFirstResponder();
    if (m_window) {
        SDL_StartTextInput();
    }
    keyboardNotice(kWillShow);
    keyboardNotice(kDidShow);
    return true;
}

bool EAGLView::resignFirstResponder()
{
    // Read before the flag is raised again on the next line. Either condition is enough, and when
    // neither holds the call sends no notices, so resigning twice is harmless.
    bool wasShown = m_isKeyboardShown || !m_isUseUITextField;
    m_isUseUITextField = true;
    if (m_window) {
        SDL_StopTextInput();
    }
    if (wasShown) {
        keyboardNotice(kWillHide);
        keyboardNotice(kDidHide);
    }
    return true;
}

// Asking also discards the composition in progress. The answer is true only while the engine's own
// field is the one in use.
bool EAGLView::canBecomeFirstResponder()
{
    m_markedText.clear();
    m_hasMarkedText = false;
    return !m_isUseUITextField;
}

void EAGLView::keyboardNotice(int kind)
{
    EAGLViewKeyboardNotice info;
    // The shown flag changes only in the two "did" steps, after the dispatcher was told: show
    // receivers still see it false and hide receivers still see it true. Overlay views hear only
    // of the two "will" steps.
    switch (kind) {
    case kWillShow:
        // Kept so that doAnimationWhenAnotherEditBeClicked can repeat it while the keyboard stays
        // up.
        m_keyboardShowNotice = info;
        m_hasKeyboardShowNotice = true;
        if (m_textInput) {
            m_textInput->dispatchKeyboardWillShow(info);
        }
        UIView::postKeyboardNotice(true, info);
        break;
    case kDidShow:
        if (m_textInput) {
            m_textInput->dispatchKeyboardDidShow(info);
        }
        m_caretRect = EMBounds(0, 0, 0, 0);
        m_isKeyboardShown = true;
        break;
    case kWillHide:
        if (m_textInput) {
            m_textInput->dispatchKeyboardWillHide(info);
        }
        UIView::postKeyboardNotice(false, info);
        break;
    default:
        m_caretRect = EMBounds(0, 0, 0, 0);
        m_hasKeyboardShowNotice = false;
        if (m_textInput) {
            m_textInput->dispatchKeyboardDidHide(info);
        }
        m_isKeyboardShown = false;
        break;
    }
}

// Repeats the last show notice when the focus moves between fields with the keyboard already open.
// No keyboard state changes, and once the keyboard has been hidden there is nothing to repeat.
void EAGLView::doAnimationWhenAnotherEditBeClicked()
{
    if (!m_hasKeyboardShowNotice) {
        return;
    }
    // A copy: a receiver may hide the keyboard while it is told.
    const EAGLViewKeyboardNotice info = m_keyboardShowNotice;
    if (m_textInput) {
        m_textInput->dispatchKeyboardWillShow(info);
    }
    UIView::postKeyboardNotice(true, info);
}

// False while the engine's own field is in use, even if some overlay view is still first
// responder, so text has one receiver at a time.
bool EAGLView::overlayHasFocus() const
{
    return m_isUseUITextField && UIView::firstResponder() != nullptr;
}

void EAGLView::setRetina(bool on)
{
    m_isRetina = on;
    if (m_overlays) {
        m_overlays->setSize(pointSize());
    }
}

EMExtent EAGLView::pointSize() const
{
    // Overlays are laid out in points: a retina surface of 2048 x 1536 pixels is 1024 x 768 for
    // them.
    return m_isRetina ? EMExtent(m_size.width / 2, m_size.height / 2) : m_size;
}

namespace {

// The game's own overlay views (web pages, text fields) lie under every window: a window shown
// over the game (the channel's account and payment window) stays above what the game adds later.
void insertBelowWindows(UIView* root, UIView* view)
{
    if (view->isWindow()) {
        root->addSubview(view);
        return;
    }
    // Removing the view may drop its last reference, so one is held until it has been inserted
    // again.
    view->retain();
    // Removed before the index is sought, so that the index fits the list without it. Moving A in
    // [A, B, window] leaves [B, window]; the window is at 1, and the result is [B, A, window].
    view->removeFromSuperview();
    size_t index = root->subviews().size();
    for (size_t i = 0; i < root->subviews().size(); ++i) {
        if (root->subviews()[i]->isWindow()) {
            index = i;
            break;
        }
    }
    root->insertSubviewAtIndex(view, index);
    view->release();
}

} // namespace

void EAGLView::addSubview(UIView* view)
{
    if (m_overlays && view) {
        insertBelowWindows(m_overlays->root(), view);
    }
}

void EAGLView::bringSubviewToFront(UIView* view)
{
    // Only direct children of the overlay root are reordered; a view nested deeper or not yet
    // added is ignored.
    if (!m_overlays || !view || view->superview() != m_overlays->root()) {
        return;
    }
    if (view->isWindow()) {
        m_overlays->root()->bringSubviewToFront(view);
    } else {
        // The front of an ordinary view is the place just below the first window.
        insertBelowWindows(m_overlays->root(), view);
    }
}

UIView* EAGLView::overlayRoot() const
{
    return m_overlays ? m_overlays->root() : nullptr;
}

void EAGLView::showOverlayKeyboard(const EMBounds& rect)
{
    // The engine's own text field loses the keyboard to the overlay.
    if (!m_isUseUITextField) {
        resignFirstResponder();
    }
    m_markedText.clear();
    m_hasMarkedText = false;
    if (m_window) {
        const float s = m_isRetina ? 2.0f : 1.0f;
        SDL_Rect r = { int(rect.origin.x * s), int(rect.origin.y * s), int(rect.size.width * s),
                       int(rect.size.height * s) };
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
    }
    // Passing the focus from one overlay field to another leaves the keyboard up and sends
    // nothing. Coming from the engine's field, the resignation above has sent the hide notices, so
    // the show pair follows here.
    if (!m_isKeyboardShown) {
        keyboardNotice(kWillShow);
        keyboardNotice(kDidShow);
    }
}

void EAGLView::hideOverlayKeyboard()
{
    // When the engine's field has taken over the keyboard, the flag is false and an overlay that
    // lets go late must not close it.
    if (m_window && m_isUseUITextField) {
        SDL_StopTextInput();
    }
    if (m_isKeyboardShown && m_isUseUITextField) {
        keyboardNotice(kWillHide);
        keyboardNotice(kDidHide);
    }
}

void EAGLView::pasteText()
{
    if (!m_window || !SDL_HasClipboardText()) {
        return;
    }
    // SDL hands over an allocated copy, which has to go back through SDL_free, even when it is
    // empty. insertText then picks the receiver exactly as for typed text.
    char* text = SDL_GetClipboardText();
    if (text && *text) {
        insertText(text);
    }
    SDL_free(text);
}

void EAGLView::insertText(const char* text)
{
    if (overlayHasFocus()) {
        UIView::firstResponder()->insertText(text);
        return;
    }
    // Committed text replaces the composition, so the marked text goes before the new text is
    // dispatched.
    m_markedText.clear();
    m_hasMarkedText = false;
    if (text && m_textInput) {
        // The length counts bytes, not characters: SDL text is UTF-8, so "é" is passed with length
        // 2.
        m_textInput->dispatchInsertText(text, int(std::strlen(text)));
    }
}

void EAGLView::deleteBackward()
{
    if (overlayHasFocus()) {
        UIView::firstResponder()->deleteBackward();
        return;
    }
    m_markedText.clear();
    m_hasMarkedText = false;
    if (m_textInput) {
        m_textInput->dispatchDeleteBackward();
    }
}

void EAGLView::setMarkedText(const char* text)
{
    if (overlayHasFocus()) {
        UIView::firstResponder()->setMarkedText(text);
        return;
    }
    m_markedText = text ? text : "";
    // Null means that there is no composition, while an empty text still counts as one.
    m_hasMarkedText = text != nullptr;
}

void EAGLView::unmarkText()
{
    if (!m_hasMarkedText) {
        return;
    }
    if (m_textInput) {
        // Commits the composition as typed text. It is cleared only afterwards, because the
        // dispatcher is given a pointer into the string.
        m_textInput->dispatchInsertText(m_markedText.c_str(), int(m_markedText.size()));
    }
    m_markedText.clear();
    m_hasMarkedText = false;
}

// Maps SDL's 64-bit finger numbers to small 32-bit identities. The mouse uses 0, so fingers start
// at 1 and cannot clash with it. An unknown finger gives -1 unless create is set.
int32_t EAGLView::identityForFinger(int64_t fingerId, bool create)
{
    auto it = m_fingerIds.find(fingerId);
    if (it != m_fingerIds.end()) {
        return it->second;
    }
    if (!create) {
        return -1;
    }
    // The smallest identity from 1 not held by a finger that is down.
    int32_t id = 1;
    // With fingers holding 1 and 3, the next one gets 2. A free number turns up after at most one
    // more try than there are fingers down.
    for (;;) {
        bool used = false;
        for (const auto& entry : m_fingerIds) {
            if (entry.second == id) {
                used = true;
                break;
            }
        }
        if (!used) {
            break;
        }
        ++id;
    }
    m_fingerIds[fingerId] = id;
    return id;
}

void EAGLView::pollEvents()
{
    // Runs before the window test, so a headless view is laid out here too.
    if (m_needsLayout) {
        layoutSubviews();
    }
    if (!m_window) {
        return;
    }
    SDL_Event event;
    // This view may be destroyed by an event (closing ends the director only at the next tick, so
    // it is not), but stop once it is no longer the shared one.
    while (s_sharedView == this && SDL_PollEvent(&event)) {
        handleSdlEvent(&event);
    }
}

void EAGLView::handleSdlEvent(const void* e)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(e);
    SDL_Window* window = static_cast<SDL_Window*>(m_window);
    // Mouse positions come in window units: in a window 800 wide over a surface of 1600 pixels the
    // factor is 2, so x 100 becomes 200. The starting 1 avoids reading unset values if SDL leaves
    // them alone.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float mouseScaleX = ww > 0 ? m_size.width / float(ww) : 1.0f;
    const float mouseScaleY = wh > 0 ? m_size.height / float(wh) : 1.0f;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
            break;
        }
        int32_t id = 0;
        float x = float(event.button.x) * mouseScaleX;
        float y = float(event.button.y) * mouseScaleY;
        // A release counts only after a press seen here, so the scene gets no end without a
        // beginning.
        if (event.type == SDL_MOUSEBUTTONDOWN) {
            m_mouseDown = true;
            touchesBegan(1, &id, &x, &y);
        } else if (m_mouseDown) {
            m_mouseDown = false;
            touchesEnded(1, &id, &x, &y);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown || !(event.motion.state & SDL_BUTTON_LMASK)) {
            break;
        }
        int32_t id = 0;
        float x = float(event.motion.x) * mouseScaleX;
        float y = float(event.motion.y) * mouseScaleY;
        touchesMoved(1, &id, &x, &y);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        bool down = event.type == SDL_FINGERDOWN;
        // Only a finger going down creates an identity; a motion or release of an unknown finger
        // gets -1 and is ignored.
        int32_t id = identityForFinger(int64_t(event.tfinger.fingerId), down);
        if (id < 0) {
            break;
        }
        // SDL gives finger positions as fractions from 0 to 1, so 0.5 on a surface 1600 wide is
        // pixel 800.
        float x = event.tfinger.x * m_size.width;
        float y = event.tfinger.y * m_size.height;
        if (down) {
            touchesBegan(1, &id, &x, &y);
        } else if (event.type == SDL_FINGERMOTION) {
            touchesMoved(1, &id, &x, &y);
        } else {
            // The identity is freed before the end is delivered; the local copy still names the
            // touch, and the next finger may reuse the number.
            m_fingerIds.erase(int64_t(event.tfinger.fingerId));
            touchesEnded(1, &id, &x, &y);
        }
        break;
    }
    case SDL_TEXTINPUT:
        // Text is taken only while the engine's field or an overlay field holds the keyboard, and
        // is otherwise discarded; editing and key events follow the same test.
        if (!m_isUseUITextField || overlayHasFocus()) {
            insertText(event.text.text);
        }
        break;
    case SDL_TEXTEDITING:
        if (!m_isUseUITextField || overlayHasFocus()) {
            setMarkedText(event.edit.text);
        }
        break;
    case SDL_KEYDOWN:
        // SDL's text events carry neither Return nor Backspace.
        if (!m_isUseUITextField || overlayHasFocus()) {
            SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                insertText("\n");
            } else if (key == SDLK_BACKSPACE) {
                deleteBackward();
            } else if (key == SDLK_v && (event.key.keysym.mod & KMOD_CTRL)) {
                pasteText();
            }
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            layoutSubviews();
            break;
        // Losing or gaining focus only pauses or resumes the director, while minimising and
        // restoring are reported to the application.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (EMDirector* d = EMDirector::existingDirector()) {
                d->pause();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (EMDirector* d = EMDirector::existingDirector()) {
                d->resume();
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (EMApplication::hasSharedApplication()) {
                EMApplication::sharedApplication()->applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (EMApplication::hasSharedApplication()) {
                EMApplication::sharedApplication()->applicationWillEnterForeground();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            if (EMDirector* d = EMDirector::existingDirector()) {
                d->end();
            }
            break;
        default:
            break;
        }
        break;
    // SDL also sends this after the last window is closed, so one click on the close button can
    // reach end twice.
    case SDL_QUIT:
        if (EMDirector* d = EMDirector::existingDirector()) {
            d->end();
        }
        break;
    default:
        break;
    }
}

NS_EM_END
