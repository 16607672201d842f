// The characters that maps place ("npc.xml"): look, name, bust picture and greeting sound, keyed by
// the NPC id that map placements name. Main thread only.
#pragma once

#include <map>
#include <string>

#include "IConfig.h"

struct NpcRow
{
    unsigned int npc_id = 0;
    unsigned int view_id = 0;
    std::string name;
    std::string bust;
    std::string npc_music;
};

class NpcConfig : public IConfig
{
public:
    // The NPC's row, or null (id 0 included); valid until the table is cleared.
    const NpcRow* GetNpc(unsigned int npcId) const;

    void _ClearConfigFileDatas() override { m_rows.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("npc.xml"); }
    // A root without records is an empty table, not a failure.
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::map<unsigned int, NpcRow> m_rows;
};
