// The reconnect notice ("NetworkConnectionWnd") that slides in while the network thread connects
// (states 1 to 4) and out once connected or idle; the network processer calls one of the two every
// frame. This stand-in keeps whether the notice is in and counts the slides; the screen itself
// lands with the connection status screens. Resident. Main thread only.
#pragma once

#include "GameController.h"

class NetworkConnectionController : public GameController
{
public:
    NetworkConnectionController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    void ShowNotice();
    void HideNotice();

    bool IsNoticeShown() const { return m_noticeShown; }
    // Slides in and out, not the calls that found the notice where it was already.
    int GetShowCount() const { return m_showCount; }
    int GetHideCount() const { return m_hideCount; }

private:
    bool m_noticeShown = false;
    int m_showCount = 0;
    int m_hideCount = 0;
};
