// A map's non-player character from its "map_npc.xml" placement: its record and cell, its view with
// the NPC's relax values, yellow name and owner id, and the touch walk of its armature (through its
// CharacterEvent). Main thread only.
#pragma once

#include <cstdint>

#include "Character.h"

struct NpcRow;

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

    const char* GetName() override;
    const char* GetBust() override;
    uint64_t GetDbId() override { return m_record.map_npc_id; }
    uint32_t GetCfgId() override { return m_record.npc_id; }
    uint32_t GetViewId() override;
    void RestoreCell() override { SetCell(m_cell); }
    // Its own view's new armature takes touches for the NPC's CharacterEvent.
    void OnViewLoaded(CharacterView* view) override;
    virtual uint32_t GetMapId() { return m_record.map_id; }

    const MapNpcRecord& GetRecord() const { return m_record; }
    static constexpr int kTouchPriority = -2;

private:
    const NpcRow* GetNpcRow();

    MapNpcRecord m_record;
    MapCell m_cell;
};
