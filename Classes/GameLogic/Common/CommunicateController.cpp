#include "CommunicateController.h"

#include "BWLog.h"

CommunicateController::CommunicateController(const char* layoutFile, const char* windowId,
                                             ember::brightwork::BWBundle* bundle)
    : GameController(layoutFile, windowId, bundle)
{
    SetResident(true);
}

bool CommunicateController::Begin(int kind, float timeOut)
{
    if (kind < 0 || kind >= kKindCount) {
        BW_LOG_ERROR("Communicate Kind Out Of Range : %d.", kind);
        return false;
    }
    const float seconds = timeOut > 0.0f ? timeOut : kDefaultTimeOut;
    m_pending[kind] = seconds;
    m_calls.push_back({ true, kind, seconds });
    return true;
}

void CommunicateController::End(int kind)
{
    m_pending.erase(kind);
    m_calls.push_back({ false, kind, 0.0f });
}
