/*
 * Loads three tables that belong together and finds their rows by id. _ParseConfigFile picks a
 * member parser from the file name, opens the XML and passes on the root; the parser then checks
 * and stores one record at a time and leaves through Refuse at the first bad one. The tables are
 * shared by the whole group, so what an earlier file loaded is also lost when a later file is
 * refused. Maps and placements keep the first row of a repeated id, while portals keep the last.
 */
#include "MapConfig.h"

#include <cstring>

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

namespace {

// Portal kinds run from 0 to 4.
const unsigned int kLastPortalType = 4;

} // namespace

void MapConfig::_ClearConfigFileDatas()
{
    m_maps.clear();
    m_mapNpcs.clear();
    m_portals.clear();
}

void MapConfig::_RegisterConfigFiles()
{
    RegisterConfigFile("map.xml");
    RegisterConfigFile("map_npc.xml");
    RegisterConfigFile("map_portal.xml");
}

// The name is matched before the XML is opened, so a null or unknown path gives false without the
// data being looked at. A file without a root also gives false, but Refuse is not called for it,
// so this function leaves the tables as they are.
bool MapConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    bool (MapConfig::*parser)(const char*, const BWXmlUtil::Element*) = nullptr;
    if (path) {
        if (std::strcmp(path, "map.xml") == 0) {
            parser = &MapConfig::ParseMaps;
        } else if (std::strcmp(path, "map_npc.xml") == 0) {
            parser = &MapConfig::ParseMapNpcs;
        } else if (std::strcmp(path, "map_portal.xml") == 0) {
            parser = &MapConfig::ParsePortals;
        }
    }
    if (!parser) {
        return false;
    }
    // Declared in this scope so that the document outlives the parser call that walks its records.
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    return (this->*parser)(path, root);
}

// Parsers return this result directly, which ends their loop. If the third record of
// "map_portal.xml" is bad, its first two portals go, together with all maps and placements loaded
// so far.
bool MapConfig::Refuse(const char* path, int number, const BWXmlUtil::Element* record, const char* key)
{
    LogRefusedRecord(path, number, key, WrittenAttribute(record, key));
    _ClearConfigFileDatas();
    return false;
}

bool MapConfig::ParseMaps(const char* path, const BWXmlUtil::Element* root)
{
    // Counts records from 1 for the log and steps together with the record, so a refused third
    // record is reported as 3.
    int number = 1;
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling(), ++number) {
        MapRow row;
        row.map_id = BWXmlUtil::GetAttributeUInt(record, "map_id", 0);
        // The last argument is the value for a missing attribute; the defaults here match those of
        // MapRow, so a map that names no level asks for level 1.
        row.req_level = BWXmlUtil::GetAttributeInt(record, "req_level", 1);
        row.player_limit = BWXmlUtil::GetAttributeInt(record, "player_limit", -1);
        row.enter_x = BWXmlUtil::GetAttributeInt(record, "enter_x", 0);
        row.enter_y = BWXmlUtil::GetAttributeInt(record, "enter_y", 0);
        row.type = BWXmlUtil::GetAttributeInt(record, "type", -1);
        row.name = BWXmlUtil::GetAttribute(record, "name");
        row.data_file = BWXmlUtil::GetAttribute(record, "data_file");
        row.music_file = BWXmlUtil::GetAttribute(record, "music_file");
        // Only the id is checked for a map; a missing name, type or data file is accepted. Id 0
        // must not get in, because GetMap answers null for it.
        if (row.map_id == 0) {
            return Refuse(path, number, record, "map_id");
        }
        // emplace keeps the first row of a map.
        m_maps.emplace(row.map_id, std::move(row));
    }
    return true;
}

bool MapConfig::ParseMapNpcs(const char* path, const BWXmlUtil::Element* root)
{
    int number = 1;
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling(), ++number) {
        MapNpcRow row;
        row.map_npc_id = BWXmlUtil::GetAttributeUInt(record, "map_npc_id", 0);
        row.npc_id = BWXmlUtil::GetAttributeUInt(record, "npc_id", 0);
        row.map_id = BWXmlUtil::GetAttributeUInt(record, "map_id", 0);
        row.map_x = BWXmlUtil::GetAttributeInt(record, "map_x", 0);
        row.map_y = BWXmlUtil::GetAttributeInt(record, "map_y", 0);
        // The checks run in order and the log names the first key that fails: a record with both
        // npc_id and map_id at 0 is reported for npc_id.
        if (row.map_npc_id == 0) {
            return Refuse(path, number, record, "map_npc_id");
        }
        if (row.npc_id == 0) {
            return Refuse(path, number, record, "npc_id");
        }
        if (row.map_id == 0) {
            return Refuse(path, number, record, "map_id");
        }
        // emplace keeps the first row of a placement.
        m_mapNpcs.emplace(row.map_npc_id, row);
    }
    return true;
}

bool MapConfig::ParsePortals(const char* path, const BWXmlUtil::Element* root)
{
    int number = 1;
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling(), ++number) {
        MapPortalRow row;
        row.portal_id = BWXmlUtil::GetAttributeUInt(record, "portal_id", 0);
        row.map_id = BWXmlUtil::GetAttributeUInt(record, "map_id", 0);
        row.map_x = BWXmlUtil::GetAttributeInt(record, "map_x", 0);
        row.map_y = BWXmlUtil::GetAttributeInt(record, "map_y", 0);
        row.type = BWXmlUtil::GetAttributeInt(record, "type", -1);
        row.data_file = BWXmlUtil::GetAttribute(record, "data_file");
        if (row.portal_id == 0) {
            return Refuse(path, number, record, "portal_id");
        }
        if (row.map_id == 0) {
            return Refuse(path, number, record, "map_id");
        }
        // Taken as unsigned, a missing type (-1) is out of range too.
        if (static_cast<unsigned int>(row.type) > kLastPortalType) {
            return Refuse(path, number, record, "type");
        }
        // Unlike a map, a portal without a data file is refused.
        if (row.data_file.empty()) {
            return Refuse(path, number, record, "data_file");
        }
        // The last row of a (map, portal) pair stays.
        unsigned int mapId = row.map_id;
        unsigned int portalId = row.portal_id;
        // operator[] creates the inner table when a map gets its first portal, so a stored inner
        // table always holds at least one portal and GetMapPortals gives null, not an empty table,
        // for a map without any.
        m_portals[mapId][portalId] = std::move(row);
    }
    return true;
}

const MapRow* MapConfig::GetMap(unsigned int mapId) const
{
    if (mapId == 0) {
        return nullptr;
    }
    auto found = m_maps.find(mapId);
    return found == m_maps.end() ? nullptr : &found->second;
}

const MapNpcRow* MapConfig::GetMapNpc(unsigned int mapNpcId) const
{
    if (mapNpcId == 0) {
        return nullptr;
    }
    auto found = m_mapNpcs.find(mapNpcId);
    return found == m_mapNpcs.end() ? nullptr : &found->second;
}

// Walks every placement, as the table is keyed by placement id and not by map or NPC. That key
// order makes the result ascending: placements 7 and 3 of the same NPC on the same map give 3, 7.
// The list is emptied first, so the caller's old contents are gone even when nothing is found.
bool MapConfig::FindMapNpcIds(unsigned int mapId, unsigned int npcId, std::vector<unsigned int>& list) const
{
    list.clear();
    for (const auto& entry : m_mapNpcs) {
        if (entry.second.map_id == mapId && entry.second.npc_id == npcId) {
            list.push_back(entry.first);
        }
    }
    return !list.empty();
}

// Portals are stored under their map, so an id alone means one lookup in each map's table, in
// ascending map id. If portal 4 exists on maps 2 and 9, the one on map 2 is returned; use
// GetMapPortals where the map is known.
const MapPortalRow* MapConfig::GetPortal(unsigned int portalId) const
{
    if (portalId == 0) {
        return nullptr;
    }
    for (const auto& map : m_portals) {
        auto found = map.second.find(portalId);
        if (found != map.second.end()) {
            return &found->second;
        }
    }
    return nullptr;
}

const MapConfig::PortalMap* MapConfig::GetMapPortals(unsigned int mapId) const
{
    if (mapId == 0) {
        return nullptr;
    }
    auto found = m_portals.find(mapId);
    return found == m_portals.end() ? nullptr : &found->second;
}
