// Takes the player from the world into a battle and from wave to wave: a dungeon node is a row of
// copy_wave.xml waves, each with its own battle map; the first is entered through the common copy
// map, every later one replaces the map, and the dungeon is left after the last. An arena-style
// fight enters the fixed PK map instead. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "BWSingletonClass.h"

class BattleManager : public ember::brightwork::BWSingletonClass<BattleManager>
{
public:
    ~BattleManager() override;

    // The map type of the map being stood on when it is not 0 (nothing is entered then), else
    // whether the PK map's entry was sent (1) or not (0).
    int EnterPkMap();
    // 0 when nothing was entered, the current map type when it is not 0, 1 when the common copy
    // map's entry was sent. Battle types 101, 102, 201-203 and (copy kind 1) type 1 read the elite
    // nodes, type 1 otherwise the normal ones.
    int EnterCopy(uint32_t nodeId, uint32_t waveCount, uint32_t battleType, uint32_t copyKind);
    // The map of the current wave, 0 when unknown.
    uint32_t GetCurrentWaveMapId() const;
    // On to the next wave's map, or out of the dungeon after the last wave; a wave without a map
    // leaves the dungeon too rather than keep the player on the cleared map.
    void NextWave();
    void LeaveCopy();

    int32_t GetCurrentWaveIndex() const { return m_currentWave; }
    uint32_t GetWaveCount() const { return m_waveCount; }

private:
    static int CurrentMapType();
    bool BuildWaveMaps();

    std::map<uint32_t, int32_t> m_waveMaps;
    uint32_t m_firstWave = 0;
    uint32_t m_lastWave = 0;
    uint32_t m_waveCount = 0;
    int32_t m_currentWave = 0;
};
