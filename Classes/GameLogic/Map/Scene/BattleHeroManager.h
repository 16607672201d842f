// The battle's hero manager, as the shell uses it until the battle lands: the interruption and
// lost-connection marks of a battle cut by a lost link, and the screen a finished battle returns
// to. Main thread only.
#pragma once

#include <string>

#include "BWSingletonClass.h"

class BattleHeroManager : public ember::brightwork::BWSingletonClass<BattleHeroManager>
{
public:
    // When true, the running battle resets itself on its next tick; a lost link also marks it.
    void SetBattleInterrupted(bool on)
    {
        m_interrupted = on;
        if (on) {
            m_lostConnection = true;
        }
    }
    bool IsBattleInterrupted() const { return m_interrupted; }
    bool IsLostConnection() const { return m_lostConnection; }
    void ClearLostConnection() { m_lostConnection = false; }
    // For map type 0 only: reopens the recorded screen a battle came from (a test records one).
    bool ReturnToWindow(int mapType)
    {
        if (mapType != 0 || m_returnWindow.empty()) {
            return false;
        }
        m_returnWindow.clear();
        return true;
    }
    void SetReturnWindow(const char* name) { m_returnWindow = name ? name : ""; }

private:
    std::string m_returnWindow;
    bool m_interrupted = false;
    bool m_lostConnection = false;
};
