// The battle manager, as far as the map messages read it: the map of the dungeon wave being
// entered (0 when none), recorded here until the battle lands. Main thread only.
#pragma once

#include "BWSingletonClass.h"

class BattleManager : public ember::brightwork::BWSingletonClass<BattleManager>
{
public:
    unsigned int GetCurrentWaveMapId() const { return m_waveMapId; }
    void SetCurrentWaveMapId(unsigned int mapId) { m_waveMapId = mapId; }

private:
    unsigned int m_waveMapId = 0;
};
