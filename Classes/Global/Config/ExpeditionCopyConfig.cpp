/*
 * Fills a map of expedition nodes from one file and looks them up by id; a record with id 0
 * empties the map and fails the whole file.
 */
#include "ExpeditionCopyConfig.h"

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

bool ExpeditionCopyConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* record = FirstRecord(path, "expedition_copy.xml", data, size, &document);
    if (!record) {
        return false;
    }
    ExpeditionCopyRow row;
    for (int number = 1; record; record = record->next_sibling(), ++number) {
        // The previous turn may have moved the strings out of row, so it is put back to its
        // defaults before it is filled again.
        row = ExpeditionCopyRow();
        row.id = BWXmlUtil::GetAttributeUInt(record, "id", 0);
        row.node_class = BWXmlUtil::GetAttributeUInt(record, "node_class", 0);
        row.super_copy_node = BWXmlUtil::GetAttributeUInt(record, "super_copy_node", 0);
        row.next_copy_node = BWXmlUtil::GetAttributeUInt(record, "next_copy_node", 0);
        row.tex_x = BWXmlUtil::GetAttributeUInt(record, "tex_x", 0);
        row.tex_y = BWXmlUtil::GetAttributeUInt(record, "tex_y", 0);
        row.tex = BWXmlUtil::GetAttribute(record, "tex");
        row.tex_openbox = BWXmlUtil::GetAttribute(record, "tex_openbox");
        // Refused before the insert, so the map never holds id 0. Clearing also drops the nodes
        // stored from earlier records.
        if (row.id == 0) {
            LogRefusedElement(path, number, record, "id");
            _ClearConfigFileDatas();
            return false;
        }
        // try_emplace keeps the earlier record of a repeated id.
        m_nodes.try_emplace(row.id, std::move(row));
    }
    return true;
}

const ExpeditionCopyRow* ExpeditionCopyConfig::GetExpeditionNode(unsigned int id) const
{
    // The pointer returned below leads into the map and ends with the next clear.
    if (id == 0 || m_nodes.empty()) {
        return nullptr;
    }
    auto found = m_nodes.find(id);
    return found == m_nodes.end() ? nullptr : &found->second;
}
