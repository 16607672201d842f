#include "BWUIEventSlot.h"

#include <algorithm>

namespace ember {
namespace brightwork {

BWUIEventSlot::~BWUIEventSlot()
{
    while (!m_wedges.empty()) {
        IUIEventWedge* first = m_wedges.front();
        first->RemoveSlot(this);
        // A wedge that did not take itself out would loop forever.
        if (!m_wedges.empty() && m_wedges.front() == first) {
            m_wedges.erase(m_wedges.begin());
        }
    }
}

void BWUIEventSlot::AddEventWedge(IUIEventWedge* wedge)
{
    if (!wedge || std::find(m_wedges.begin(), m_wedges.end(), wedge) != m_wedges.end()) {
        return;
    }
    m_wedges.push_back(wedge);
}

void BWUIEventSlot::RemoveEventWedge(IUIEventWedge* wedge)
{
    auto it = std::find(m_wedges.begin(), m_wedges.end(), wedge);
    if (it != m_wedges.end()) {
        m_wedges.erase(it);
    }
}

// Index walk bounded by the count at the start: wedges added meanwhile wait for the next event, a
// removed one is not called, and the one moving into a passed index is skipped this time.
void BWUIEventSlot::DispatchEvent(BWUIEvent* event)
{
    const size_t n = m_wedges.size();
    for (size_t i = 0; i < n; ++i) {
        if (i >= m_wedges.size()) {
            break;
        }
        m_wedges[i]->OnEvent(event);
    }
}

} // namespace brightwork
} // namespace ember
