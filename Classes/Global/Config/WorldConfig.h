// The regions of the world map ("world.xml"): where each region's pictures stand, the walkable map
// it leads to and what the player needs before travelling there. The world map layer copies the
// whole list when it builds itself. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "EMGeometry.h"
#include "IConfig.h"

struct WorldRow
{
    unsigned int world_id = 0;
    unsigned int target_map_id = 0;
    unsigned int req_copy_id = 0;
    unsigned int req_level = 0;
    ember::EMCoord pos;
    ember::EMCoord name_pos;
    bool opened = false;
    std::string name;
    std::string texture;
    std::string name_texture;
};

class WorldConfig : public IConfig
{
public:
    ~WorldConfig() override = default;

    // Every region in file order; repeated ids are all kept.
    const std::vector<WorldRow>& GetWorlds() const { return m_worlds; }

    void _ClearConfigFileDatas() override { m_worlds.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("world.xml"); }
    // The table has one file: the name is not looked at.
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::vector<WorldRow> m_worlds;
};
