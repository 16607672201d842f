/*
 * Follows one touch from began to ended and turns it into typed events for the widget it first
 * hit. The began step stores that widget under the touch ID; moves and the end look it up and
 * compare it with a fresh hit test to tell inside from outside. Each event passes through the
 * dispatcher, which filters by widget state and calls the matching handler. The stored pointer is
 * not owned, so a dying widget must be reported through ForgetWidget.
 */
#include "BWUIInputManager.h"

#include "BWUIScreenOperator.h"
#include "BWUISystem.h"
#include "BWUIWidget.h"
#include "EMEGLView.h"
#include "EMTouch.h"

namespace ember {
namespace brightwork {

void BWUIEventDispatcher::DispatchEvent(BWUIWidget* widget, int type, const EMCoord& position)
{
    // Null is accepted, so callers may pass a hit test's empty result. A disabled widget gets
    // events only if IsTriggerDisableEvent says so; an invisible one gets none.
    if (!widget || !widget->IsVisible() || !(widget->IsEnabled() || widget->IsTriggerDisableEvent())) {
        return;
    }
    BWUIEvent event;
    event.SetSender(widget);
    event.SetType(type);
    event.SetPosition(position);
    switch (type) {
    case 1: widget->OnPress(&event); break;
    case 2: widget->OnRelease(&event); break;
    case 3: widget->OnTouchBegan(&event); break;
    case 4: widget->OnTouchMovedInside(&event); break;
    case 5: widget->OnTouchEndedInside(&event); break;
    case 6: widget->OnTouchEndedOutside(&event); break;
    case 7: widget->OnClick(&event); break;
    case 20: widget->OnEvent20(&event); break;
    case 21: widget->OnEvent21(&event); break;
    default: break;
    }
}

bool BWUIInputManager::OnTouchBegan(EMTouch* touch)
{
    if (!touch) {
        return false;
    }
    // One touch at a time: a second finger is claimed and ignored.
    if (!m_touches.empty()) {
        return true;
    }
    const EMCoord p = touch->getLocation();
    BWUIWidget* hit = BWUISystem::GetInstance()->HitTest(p);
    // The tap that closed the keyboard only closes it, unless it lands on a field's own send or
    // confirm button: claimed (nothing under the UI gets it either) and ignored.
    if (ember::EMEGLView::isTouchClosingKeyboard() && !BWUISystem::GetInstance()->IsKeyboardConfirm(hit)) {
        return true;
    }
    // Tested after the keyboard case, so a closing tap on empty space is still claimed.
    if (!hit) {
        return false;
    }
    m_touches[touch->getID()] = hit;
    BWUIEventDispatcher* d = BWUIEventDispatcher::GetInstance();
    d->DispatchEvent(hit, 1, p);
    d->DispatchEvent(hit, 3, p);
    return true;
}

void BWUIInputManager::OnTouchMoved(EMTouch* touch)
{
    if (!touch) {
        return;
    }
    auto it = m_touches.find(touch->getID());
    if (it == m_touches.end() || !it->second) {
        return;
    }
    BWUIWidget* widget = it->second;
    const EMCoord p = touch->getLocation();
    const bool over = BWUISystem::GetInstance()->HitTest(p) == widget;
    BWUIEventDispatcher* d = BWUIEventDispatcher::GetInstance();
    // Press is sent again on each move over the widget, so sliding off and back raises release,
    // then press.
    d->DispatchEvent(widget, over ? 1 : 2, p);
    if (over) {
        d->DispatchEvent(widget, 4, p);
    }
}

void BWUIInputManager::OnTouchEnded(EMTouch* touch)
{
    if (!touch) {
        return;
    }
    auto it = m_touches.find(touch->getID());
    if (it == m_touches.end()) {
        return;
    }
    BWUIWidget* widget = it->second;
    if (widget) {
        const EMCoord p = touch->getLocation();
        BWUIWidget* hit = BWUISystem::GetInstance()->HitTest(p);
        BWUIEventDispatcher* d = BWUIEventDispatcher::GetInstance();
        d->DispatchEvent(widget, 2, p);
        if (hit == widget) {
            d->DispatchEvent(widget, 5, p);
            d->DispatchEvent(widget, 7, p);
        } else {
            d->DispatchEvent(widget, 6, p);
            // The widget now found by the hit test hears of the end too, for instance one that
            // captured its screen's touches after another was pressed; a null hit is dropped by
            // the dispatcher.
            d->DispatchEvent(hit, 6, p);
        }
    }
    // Looked up again: a handler may have ended or forgotten the touch meanwhile.
    m_touches.erase(touch->getID());
}

void BWUIInputManager::CancelHeldTouches()
{
    std::map<int, BWUIWidget*> held;
    // Emptied before any event goes out, so handlers already see no held touch.
    held.swap(m_touches);
    const EMCoord outside(-1.0e6f, -1.0e6f);
    for (auto& kv : held) {
        if (kv.second) {
            BWUIEventDispatcher* d = BWUIEventDispatcher::GetInstance();
            d->DispatchEvent(kv.second, 2, outside);
            d->DispatchEvent(kv.second, 6, outside);
        }
    }
    if (!held.empty() && BWUIScreenOperatorManager::HasInstance()) {
        if (BWUIScreen* contain = BWUIScreenOperatorManager::GetInstance()->GetContainOperator()->GetScreen()) {
            contain->ReleaseCapturedWidget();
        }
    }
}

void BWUIInputManager::ForgetWidget(BWUIWidget* widget)
{
    for (auto& kv : m_touches) {
        if (kv.second == widget) {
            // The entry stays, so that other fingers are still ignored until this touch ends.
            kv.second = nullptr;
        }
    }
}

} // namespace brightwork
} // namespace ember
