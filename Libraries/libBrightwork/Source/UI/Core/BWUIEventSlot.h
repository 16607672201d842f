// A widget's list of event wedges (not owned), in order of registration, and the wedge interface
// through which a slot reaches the controllers bound to it. Main thread only.
#pragma once

#include <vector>

#include "BWUIEvent.h"

namespace ember {
namespace brightwork {

class BWUIEventSlot;

class IUIEventWedge
{
public:
    virtual ~IUIEventWedge() {}
    virtual void OnEvent(BWUIEvent* event) = 0;
    // Removes this wedge from the slot and forgets every binding on it.
    virtual void RemoveSlot(BWUIEventSlot* slot) = 0;
};

class BWUIEventSlot
{
public:
    virtual ~BWUIEventSlot();

    void AddEventWedge(IUIEventWedge* wedge);
    void RemoveEventWedge(IUIEventWedge* wedge);
    void DispatchEvent(BWUIEvent* event);
    size_t GetEventWedgeCount() const { return m_wedges.size(); }

private:
    std::vector<IUIEventWedge*> m_wedges;
};

} // namespace brightwork
} // namespace ember
