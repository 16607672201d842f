// Turns one claimed touch at a time into widget events for the widget the UI hit test found, and
// the dispatcher that hands an event to the widget's handler for its type. Main thread only.
#pragma once

#include <map>

#include "BWSingletonClass.h"
#include "EMGeometry.h"

namespace ember {
class EMTouch;
namespace brightwork {

class BWUIWidget;

class BWUIEventDispatcher : public BWSingletonClass<BWUIEventDispatcher>
{
public:
    void DispatchEvent(BWUIWidget* widget, int type, const EMCoord& position);

private:
    friend class BWSingletonClass<BWUIEventDispatcher>;
    BWUIEventDispatcher() {}
};

class BWUIInputManager : public BWSingletonClass<BWUIInputManager>
{
public:
    bool OnTouchBegan(EMTouch* touch);
    void OnTouchMoved(EMTouch* touch);
    void OnTouchEnded(EMTouch* touch);
    void OnTouchCancelled(EMTouch* touch) { OnTouchEnded(touch); }

    // A held touch cut off (the root layer leaves the scene): release and touch-ended-outside to
    // its widget at a point outside the UI, the contain screen's capture let go, the entry dropped.
    void CancelHeldTouches();
    // The widget is being destroyed: its held touch raises nothing more; the touch's end drops it.
    void ForgetWidget(BWUIWidget* widget);
    bool HasHeldTouch() const { return !m_touches.empty(); }
    BWUIWidget* GetHeldWidget() const { return m_touches.empty() ? nullptr : m_touches.begin()->second; }

private:
    friend class BWSingletonClass<BWUIInputManager>;
    BWUIInputManager() {}

    std::map<int, BWUIWidget*> m_touches;
};

} // namespace brightwork
} // namespace ember
