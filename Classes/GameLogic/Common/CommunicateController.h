// The waiting screen ("CommunicateWnd") around requests, as far as the shell's helpers use it: one
// pending mark per waiting kind (0..26), each with its time-out. This stand-in keeps the marks and
// every begin and end; the screen itself lands with the common screens. Resident. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "GameController.h"

class CommunicateController : public GameController
{
public:
    static constexpr int kKindCount = 27;
    static constexpr float kDefaultTimeOut = 30.0f;

    struct Call
    {
        bool begin = true;
        int kind = 0;
        float timeOut = 0.0f;
    };

    CommunicateController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle);

    // False for a kind outside 0..26; a time-out of 0 or less means 30 s.
    bool Begin(int kind, float timeOut);
    void End(int kind);

    bool IsWaiting(int kind) const { return m_pending.count(kind) != 0; }
    bool IsAnyWaiting() const { return !m_pending.empty(); }
    const std::vector<Call>& GetCalls() const { return m_calls; }

private:
    std::map<int, float> m_pending;
    std::vector<Call> m_calls;
};
