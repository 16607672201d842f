// One widget event (type, touch point in GL coordinates, sender) and the widget's handler interface
// for the event types. Events live on the raiser's stack for one dispatch. Main thread only.
#pragma once

#include "EMGeometry.h"

namespace ember {
namespace brightwork {

class BWUIWidget;

namespace BWUIEventType {
enum : int {
    Press = 1,
    Release = 2,
    TouchBegan = 3,
    TouchMovedInside = 4,
    TouchEndedInside = 5,
    TouchEndedOutside = 6,
    Click = 7,
    Selected = 9,
    Unselected = 10,
};
}

class BWUIEvent
{
public:
    virtual ~BWUIEvent() {}

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    const EMCoord& GetPosition() const { return m_position; }
    void SetPosition(const EMCoord& p) { m_position = p; }
    BWUIWidget* GetSender() const { return m_sender; }
    void SetSender(BWUIWidget* w) { m_sender = w; }

private:
    int m_type = 0;
    EMCoord m_position;
    BWUIWidget* m_sender = nullptr;
};

// The base does nothing with any event; the reacting widget classes override their types.
class BWUIEventProtocol
{
public:
    virtual void OnPress(BWUIEvent*) {}
    virtual void OnRelease(BWUIEvent*) {}
    virtual void OnTouchBegan(BWUIEvent*) {}
    virtual void OnTouchMovedInside(BWUIEvent*) {}
    virtual void OnTouchEndedInside(BWUIEvent*) {}
    virtual void OnTouchEndedOutside(BWUIEvent*) {}
    virtual void OnClick(BWUIEvent*) {}
    virtual void OnEvent20(BWUIEvent*) {}
    virtual void OnEvent21(BWUIEvent*) {}
};

} // namespace brightwork
} // namespace ember
