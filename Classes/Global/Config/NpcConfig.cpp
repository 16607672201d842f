/*
 * Loads the NPC records into a map by id and returns single rows from it. Parsing stops at the
 * first record whose id is 0 and empties the table, so a refused file leaves no partial set of
 * NPCs behind.
 */
#include "NpcConfig.h"

#include <cstring>

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

bool NpcConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    if (!path || std::strcmp(path, "npc.xml") != 0) {
        return false;
    }
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    // Counted from 1 and used only to name the refused record in the log.
    int number = 1;
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling(), ++number) {
        NpcRow row;
        row.npc_id = BWXmlUtil::GetAttributeUInt(record, "npc_id", 0);
        row.view_id = BWXmlUtil::GetAttributeUInt(record, "view_id", 0);
        row.name = BWXmlUtil::GetAttribute(record, "name");
        row.bust = BWXmlUtil::GetAttribute(record, "bust");
        row.npc_music = BWXmlUtil::GetAttribute(record, "npc_music");
        if (row.npc_id == 0) {
            LogRefusedRecord(path, number, "npc_id", WrittenAttribute(record, "npc_id"));
            _ClearConfigFileDatas();
            return false;
        }
        // emplace keeps the first row of an id.
        m_rows.emplace(row.npc_id, std::move(row));
    }
    return true;
}

const NpcRow* NpcConfig::GetNpc(unsigned int npcId) const
{
    // Parsing lets no row with id 0 in, so this return merely spares the lookup.
    if (npcId == 0) {
        return nullptr;
    }
    auto found = m_rows.find(npcId);
    return found == m_rows.end() ? nullptr : &found->second;
}
