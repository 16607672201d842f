// A button whose selected state stays after the finger lifts: each touch ending on it flips the
// state (under press lock it can only select), the pressed image shows while selected, and the
// toggle events Selected and Unselected reach the bound controllers. Toggles sharing a group id in
// one window react to each other through the window's group registry. Main thread only.
#pragma once

#include "BWUIButton.h"
#include "BWUIGroupObject.h"

namespace ember {
namespace brightwork {

class BWUIWindow;

class BWUIToggleButton : public BWUIButton, public BWUIGroupObject
{
public:
    BWUIToggleButton();
    ~BWUIToggleButton() override;
    static BWUIToggleButton* create();

    void onEnter() override;
    void onExit() override;
    void OnPress(BWUIEvent* e) override;
    void OnRelease(BWUIEvent* e) override;
    void OnTouchEndedInside(BWUIEvent* e) override;
    BWUIWidget* CreateInstance() override { return BWUIToggleButton::create(); }

    // Nothing unless the toggle is enabled and visible.
    void SetPressed(bool pressed, bool force) override;
    // As SetPressed, without toggle events (a layout's initial selection, a forced state).
    virtual void SetPressedSilent(bool pressed, bool force);
    virtual BWUIWindow* GetOwnerWindow();
    virtual void UpdatePressedLook();
    virtual void LeaveGroup();
    virtual void JoinGroup();
    void OnLeaveGroup(int oldId) override;
    void OnJoinGroup() override { JoinGroup(); }
    void OnPressedChanged() override;

private:
    void RaiseToggleEvent(const EMCoord& position);

    bool m_raiseToggleEvents = true;
};

} // namespace brightwork
} // namespace ember
