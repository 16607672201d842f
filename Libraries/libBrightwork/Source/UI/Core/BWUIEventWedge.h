// The bindings of one controller of class T: per widget event slot, per event type, the member
// function to call. Embedded in the controller, which sets itself as the owner. Main thread only.
#pragma once

#include <map>

#include "BWUIEventSlot.h"
#include "BWUIWidget.h"

namespace ember {
namespace brightwork {

template <class T>
class BWUIEventWedge : public IUIEventWedge
{
public:
    typedef void (T::*Handler)(BWUIEvent*);
    typedef std::map<int, Handler> HandlerMap;

    BWUIEventWedge() {}
    explicit BWUIEventWedge(T* owner) : m_owner(owner) {}
    // The slots are left alone: the controller removed its bindings before, or the slots are gone.
    ~BWUIEventWedge() override
    {
        for (auto& kv : m_slots) {
            delete kv.second;
        }
        m_slots.clear();
    }

    void SetOwner(T* owner) { m_owner = owner; }
    T* GetOwner() const { return m_owner; }

    void AddEventHandler(BWUIEventSlot* slot, int type, Handler fn)
    {
        if (!slot) {
            return;
        }
        slot->AddEventWedge(this);
        auto it = m_slots.find(slot);
        if (it == m_slots.end()) {
            m_slots[slot] = new HandlerMap{ { type, fn } };
        } else {
            (*it->second)[type] = fn;
        }
    }

    void RemoveAllEventHandlers()
    {
        for (auto& kv : m_slots) {
            kv.first->RemoveEventWedge(this);
            delete kv.second;
        }
        m_slots.clear();
    }

    void OnEvent(BWUIEvent* event) override
    {
        if (!event || !m_owner) {
            return;
        }
        BWUIWidget* sender = event->GetSender();
        if (!sender) {
            return;
        }
        auto it = m_slots.find(static_cast<BWUIEventSlot*>(sender));
        if (it == m_slots.end()) {
            return;
        }
        auto h = it->second->find(event->GetType());
        if (h == it->second->end()) {
            return;
        }
        (m_owner->*(h->second))(event);
    }

    void RemoveSlot(BWUIEventSlot* slot) override
    {
        if (!slot) {
            return;
        }
        slot->RemoveEventWedge(this);
        auto it = m_slots.find(slot);
        if (it != m_slots.end()) {
            delete it->second;
            m_slots.erase(it);
        }
    }

    size_t GetSlotCount() const { return m_slots.size(); }

private:
    std::map<BWUIEventSlot*, HandlerMap*> m_slots;
    T* m_owner = nullptr;
};

} // namespace brightwork
} // namespace ember
