/*
 * Changes a toggle's group, calling the leave hook while m_groupId is still the old id and the
 * join hook once it is new, and applies lockable presses.
 */
#include "BWUIGroupObject.h"

namespace ember {
namespace brightwork {

void BWUIGroupObject::SetGroupId(int id)
{
    if (id < 1) {
        id = -1;
    }
    if (id == m_groupId) {
        return;
    }
    const int old = m_groupId;
    OnLeaveGroup(old);
    m_groupId = id;
    OnJoinGroup();
}

void BWUIGroupObject::SetPressed(bool pressed, bool force)
{
    if (force || !m_pressLock) {
        m_pressed = pressed;
    } else if (pressed) {
        m_pressed = true;
    }
    OnPressedChanged();
}

} // namespace brightwork
} // namespace ember
