// The entrance screen ("EntranceWnd") as the entrance scene uses it until the entry screens land:
// it records the state it is put into, the update progress and the start of the resource update.
// Main thread only.
#pragma once

#include <vector>

#include "GameController.h"

class EntranceController : public GameController
{
public:
    EntranceController(const char* layoutFile, const char* windowId, ember::brightwork::BWBundle* bundle)
        : GameController(layoutFile, windowId, bundle)
    {
    }
    void SetEntranceState(int state) { m_states.push_back(state); }
    // Clamped to 0..100.
    void SetUpdateProgress(float percent) { m_progress.push_back(percent < 0 ? 0 : (percent > 100 ? 100 : percent)); }
    // Runs once.
    void StartResourceUpdate() { ++m_updateStarts; }
    const std::vector<int>& GetStates() const { return m_states; }
    const std::vector<float>& GetProgress() const { return m_progress; }
    int GetUpdateStarts() const { return m_updateStarts > 0 ? 1 : 0; }

private:
    std::vector<int> m_states;
    std::vector<float> m_progress;
    int m_updateStarts = 0;
};
