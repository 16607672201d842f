// Group membership of a toggle: kind, group id, repulsion mode (0 standalone, 1 other, 2 sync), the
// pressed state and the press lock. The window keeps the members of each group. Main thread only.
#pragma once

namespace ember {
namespace brightwork {

class BWUIGroupObject
{
public:
    virtual ~BWUIGroupObject() {}

    // Ids below 1 mean no group.
    virtual void SetGroupId(int id);
    virtual void SetGroupKind(int kind) { m_groupKind = kind; }
    virtual void SetRepulsion(int mode) { m_repulsion = mode; }
    // With press lock and no force only a change to pressed is taken; the hook runs either way.
    virtual void SetPressed(bool pressed, bool force);
    virtual void SetPressLock(bool on) { m_pressLock = on; }
    virtual bool IsPressed() { return m_pressed; }
    virtual bool IsPressLock() { return m_pressLock; }
    virtual void OnLeaveGroup(int oldId) {}
    virtual void OnJoinGroup() {}
    virtual void OnPressedChanged() {}

    int GetGroupId() const { return m_groupId; }
    int GetGroupKind() const { return m_groupKind; }
    int GetRepulsion() const { return m_repulsion; }

protected:
    int m_groupKind = -1;
    int m_repulsion = 0;
    int m_groupId = -1;
    bool m_pressed = false;
    bool m_pressLock = false;
};

} // namespace brightwork
} // namespace ember
