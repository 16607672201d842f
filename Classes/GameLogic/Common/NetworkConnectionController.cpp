#include "NetworkConnectionController.h"

NetworkConnectionController::NetworkConnectionController(const char* layoutFile, const char* windowId,
                                                         ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    SetResident(true);
}

void NetworkConnectionController::ShowNotice()
{
    if (!m_noticeShown) {
        m_noticeShown = true;
        ++m_showCount;
    }
}

void NetworkConnectionController::HideNotice()
{
    if (m_noticeShown) {
        m_noticeShown = false;
        ++m_hideCount;
    }
}
