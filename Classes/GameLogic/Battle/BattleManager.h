// The battle manager, as far as the map messages and the formation screen use it: the map of the
// dungeon wave being entered (0 when none), and the entries into a dungeon node's waves or the PK
// map, recorded here until the battle lands. Main thread only.
#pragma once

#include "BWSingletonClass.h"
#include "WorldCalls.h"

class BattleManager : public ember::brightwork::BWSingletonClass<BattleManager>
{
public:
    unsigned int GetCurrentWaveMapId() const { return m_waveMapId; }
    void SetCurrentWaveMapId(unsigned int mapId) { m_waveMapId = mapId; }
    // (node, wave count, battle type, copy kind 1 elite / 0 normal).
    void EnterCopy(unsigned int nodeId, unsigned int waves, unsigned int battleType, unsigned int copyKind)
    {
        WorldCalls::CallScreen("BattleManager::EnterCopy", { nodeId, waves, battleType, copyKind });
    }
    void EnterPkMap() { WorldCalls::CallScreen("BattleManager::EnterPkMap", {}); }

private:
    unsigned int m_waveMapId = 0;
};
