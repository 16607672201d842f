// The walkable maps ("map.xml"), the NPCs placed on them ("map_npc.xml") and their portals
// ("map_portal.xml"). A refused record of any file empties all three. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "IConfig.h"

struct MapRow
{
    unsigned int map_id = 0;
    int req_level = 1;
    int player_limit = -1;
    int enter_x = 0;
    int enter_y = 0;
    int type = -1;
    std::string name;
    std::string data_file;
    std::string music_file;
};

struct MapNpcRow
{
    unsigned int map_npc_id = 0;
    unsigned int npc_id = 0;
    unsigned int map_id = 0;
    int map_x = 0;
    int map_y = 0;
};

struct MapPortalRow
{
    unsigned int portal_id = 0;
    unsigned int map_id = 0;
    int map_x = 0;
    int map_y = 0;
    int type = -1;
    std::string data_file;
};

class MapConfig : public IConfig
{
public:
    typedef std::map<unsigned int, MapPortalRow> PortalMap;

    // Rows stay owned by the table, valid until it is cleared; id 0 finds nothing.
    const MapRow* GetMap(unsigned int mapId) const;
    const MapNpcRow* GetMapNpc(unsigned int mapNpcId) const;
    // The placements of one NPC on one map, ascending; true when there is any.
    bool FindMapNpcIds(unsigned int mapId, unsigned int npcId, std::vector<unsigned int>& list) const;
    // The portal of the smallest map that has the id.
    const MapPortalRow* GetPortal(unsigned int portalId) const;
    // A map's portals by id, or null when it has none.
    const PortalMap* GetMapPortals(unsigned int mapId) const;

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    // A root without records adds nothing and succeeds.
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    bool ParseMaps(const char* path, const ember::brightwork::BWXmlUtil::Element* root);
    bool ParseMapNpcs(const char* path, const ember::brightwork::BWXmlUtil::Element* root);
    bool ParsePortals(const char* path, const ember::brightwork::BWXmlUtil::Element* root);
    // Logs the record, empties the three files' data and gives the parse's false.
    bool Refuse(const char* path, int number, const ember::brightwork::BWXmlUtil::Element* record, const char* key);

    std::map<unsigned int, MapRow> m_maps;
    std::map<unsigned int, MapNpcRow> m_mapNpcs;
    std::map<unsigned int, PortalMap> m_portals;
};
