/*
 * Keeps one selected state, m_pressed, and shows it as look 1 or 0. OnPress and OnRelease change
 * only the look and m_touchState; the flip happens in OnTouchEndedInside, which raises the event
 * and lets the window apply repulsion to the group. Calls from code go through SetPressed or
 * SetPressedSilent to the group object and reach OnPressedChanged. Group membership follows the
 * scene: joined in onEnter, left in onExit.
 */
#include "BWUIToggleButton.h"

#include "BWUISystem.h"
#include "BWUIWindow.h"

namespace ember {
namespace brightwork {

BWUIToggleButton* BWUIToggleButton::create()
{
    BWUIToggleButton* t = new BWUIToggleButton();
    if (t->init()) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

BWUIToggleButton::BWUIToggleButton()
{
    m_groupKind = 0;
    m_repulsion = 0;
    // The pressed image shows the selection.
    m_touchStyle = kBWTouchImage;
}

BWUIToggleButton::~BWUIToggleButton()
{
    // Before the button part goes, so the window keeps no dead member.
    LeaveGroup();
}

void BWUIToggleButton::onEnter()
{
    BWUIButton::onEnter();
    JoinGroup();
}

void BWUIToggleButton::onExit()
{
    LeaveGroup();
    BWUIButton::onExit();
}

BWUIWindow* BWUIToggleButton::GetOwnerWindow()
{
    for (BWUIWidget* w = GetParentWidget(); w; w = w->GetParentWidget()) {
        if (BWUIWindow* window = dynamic_cast<BWUIWindow*>(w)) {
            return window;
        }
    }
    return nullptr;
}

void BWUIToggleButton::JoinGroup()
{
    if (m_groupId < 1) {
        return;
    }
    if (BWUIWindow* window = GetOwnerWindow()) {
        window->RegisterGroupObject(m_groupKind, m_groupId, this);
    }
}

void BWUIToggleButton::LeaveGroup()
{
    if (m_groupId < 1) {
        return;
    }
    if (BWUIWindow* window = GetOwnerWindow()) {
        window->UnregisterGroupObject(m_groupKind, m_groupId, m_name.c_str());
    }
}

// Works with the id passed in, since m_groupId may already hold the new group by then.
void BWUIToggleButton::OnLeaveGroup(int oldId)
{
    if (oldId <= 0) {
        return;
    }
    if (BWUIWindow* window = GetOwnerWindow()) {
        window->UnregisterGroupObject(m_groupKind, oldId, m_name.c_str());
    }
}

void BWUIToggleButton::SetPressed(bool pressed, bool force)
{
    if (!IsEnabled() || !IsVisible()) {
        return;
    }
    // Set before the base call, because OnPressedChanged reads it to decide whether an event goes
    // out.
    m_raiseToggleEvents = true;
    BWUIGroupObject::SetPressed(pressed, force);
}

void BWUIToggleButton::SetPressedSilent(bool pressed, bool force)
{
    if (!IsEnabled() || !IsVisible()) {
        return;
    }
    m_raiseToggleEvents = false;
    BWUIGroupObject::SetPressed(pressed, force);
}

void BWUIToggleButton::UpdatePressedLook()
{
    SetLook(m_pressed ? 1 : 0);
}

void BWUIToggleButton::RaiseToggleEvent(const EMCoord& position)
{
    // The event lives on the stack, so a receiver must not keep its address after DispatchEvent
    // returns.
    BWUIEvent event;
    event.SetType(m_pressed ? BWUIEventType::Selected : BWUIEventType::Unselected);
    event.SetSender(this);
    event.SetPosition(position);
    DispatchEvent(&event);
}

void BWUIToggleButton::OnPressedChanged()
{
    if (m_raiseToggleEvents) {
        RaiseToggleEvent(EMCoord(0, 0));
    }
    UpdatePressedLook();
}

void BWUIToggleButton::OnPress(BWUIEvent*)
{
    if (m_touchState == kBWTouchPressed) {
        return;
    }
    m_touchState = kBWTouchPressed;
    SetLook(1);
    if (BWUISystem::HasInstance()) {
        BWUISystem::GetInstance()->PlayClickSound();
    }
}

void BWUIToggleButton::OnRelease(BWUIEvent*)
{
    if (m_touchState == kBWTouchReleased) {
        return;
    }
    m_touchState = kBWTouchReleased;
    // A locked, selected toggle keeps its pressed image after the finger lifts.
    if (!(m_pressLock && m_pressed)) {
        SetLook(0);
    }
}

void BWUIToggleButton::OnTouchEndedInside(BWUIEvent* e)
{
    // A disabled toggle never flips, even when it takes touches.
    if (!IsVisible() || !IsEnabled()) {
        return;
    }
    const bool before = m_pressed;
    // Under press lock false becomes true and raises Selected, while true stays true and returns
    // below with no event. Without the lock each touch swaps the two. m_pressed is written
    // directly, not through SetPressed, so the event can carry the touch position.
    m_pressed = m_pressLock ? true : !m_pressed;
    if (m_pressed == before) {
        return;
    }
    UpdatePressedLook();
    RaiseToggleEvent(e ? e->GetPosition() : EMCoord(0, 0));
    if (BWUIWindow* window = GetOwnerWindow()) {
        window->ApplyRepulsion(m_groupKind, this);
    }
}

} // namespace brightwork
} // namespace ember
