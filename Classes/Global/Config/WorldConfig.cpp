/*
 * Loads the regions of the world map into m_worlds in file order, for GetWorlds to hand out. A
 * file without records, or a record whose world_id is 0, leaves the table empty and fails the
 * parse.
 */
#include "WorldConfig.h"

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

bool WorldConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    const BWXmlUtil::Element* record = root->first_node();
    if (!record) {
        // An empty world table is an error.
        _ClearConfigFileDatas();
        return false;
    }
    WorldRow row;
    for (int number = 1; record; record = record->next_sibling(), ++number) {
        // One row object serves the whole loop, so it goes back to its defaults first; a field
        // that is not read below would otherwise carry over the previous region's value.
        row = WorldRow();
        row.world_id = BWXmlUtil::GetAttributeUInt(record, "world_id", 0);
        row.target_map_id = BWXmlUtil::GetAttributeUInt(record, "target_map_id", 0);
        row.req_copy_id = BWXmlUtil::GetAttributeUInt(record, "req_copy_id", 0);
        row.req_level = BWXmlUtil::GetAttributeUInt(record, "req_level", 0);
        row.pos.x = BWXmlUtil::GetAttributeFloat(record, "pos_x", 0.0f);
        row.pos.y = BWXmlUtil::GetAttributeFloat(record, "pos_y", 0.0f);
        row.name_pos.x = BWXmlUtil::GetAttributeFloat(record, "name_pos_x", 0.0f);
        row.name_pos.y = BWXmlUtil::GetAttributeFloat(record, "name_pos_y", 0.0f);
        // Only the number 1 opens a region: 0, 2 or a missing attribute leaves it closed.
        row.opened = BWXmlUtil::GetAttributeInt(record, "opened", 0) == 1;
        row.name = BWXmlUtil::GetAttribute(record, "name");
        row.texture = BWXmlUtil::GetAttribute(record, "texture");
        row.name_texture = BWXmlUtil::GetAttribute(record, "name_texture");
        if (row.world_id == 0) {
            LogRefusedElement(path, number, record, "world_id");
            _ClearConfigFileDatas();
            return false;
        }
        m_worlds.push_back(row);
    }
    return true;
}
