// A map's non-player character from its "map_npc.xml" placement: its record and cell, and its view
// with the NPC's relax values and owner id. Its name, look and touch walk come with the map's NPC
// work. Main thread only.
#pragma once

#include <cstdint>

#include "Character.h"

struct MapNpcRecord
{
    uint32_t map_npc_id = 0;
    uint32_t npc_id = 0;
    uint32_t map_id = 0;
    uint32_t map_x = 0;
    uint32_t map_y = 0;
};

class Npc : public Character
{
public:
    explicit Npc(const MapNpcRecord& record);

    uint64_t GetDbId() override { return m_record.map_npc_id; }
    uint32_t GetCfgId() override { return m_record.npc_id; }
    uint32_t GetViewId() override;
    void RestoreCell() override { SetCell(m_cell); }
    virtual uint32_t GetMapId() { return m_record.map_id; }

private:
    MapNpcRecord m_record;
    MapCell m_cell;
};
