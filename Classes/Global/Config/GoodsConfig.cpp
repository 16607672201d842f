/*
 * Fills the item table from the records of one XML file and looks rows up by id. The loader in
 * IConfig hands over the raw bytes, each record becomes one GoodsRow, and lookups then read the
 * map. A single record with id 0 empties the whole table.
 */
#include "GoodsConfig.h"

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

bool GoodsConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    // The elements refer to data and document, so both must stay alive through the loop; the rows
    // keep their own string copies.
    const BWXmlUtil::Element* record = FirstRecord(path, "obj.xml", data, size, &document);
    if (!record) {
        return false;
    }
    for (int number = 1; record; record = record->next_sibling(), ++number) {
        GoodsRow row;
        row.objId = BWXmlUtil::GetAttributeUInt(record, "obj_id", 0);
        row.color = BWXmlUtil::GetAttributeUInt(record, "color", 0);
        row.type = BWXmlUtil::GetAttributeUInt(record, "type", 0);
        row.max = BWXmlUtil::GetAttributeUInt(record, "max", 0);
        row.magicExp = BWXmlUtil::GetAttributeUInt(record, "magic_exp", 0);
        row.price = BWXmlUtil::GetAttributeUInt(record, "price", 0);
        row.heroExp = BWXmlUtil::GetAttributeUInt(record, "hero_exp", 0);
        row.copyNode1 = BWXmlUtil::GetAttributeUInt(record, "copy_node_1", 0);
        row.copyNode2 = BWXmlUtil::GetAttributeUInt(record, "copy_node_2", 0);
        row.copyNode3 = BWXmlUtil::GetAttributeUInt(record, "copy_node_3", 0);
        row.starMax = BWXmlUtil::GetAttributeUInt(record, "star_max", 0);
        row.lvLimit = BWXmlUtil::GetAttributeUInt(record, "lv_limit", 0);
        row.name = BWXmlUtil::GetAttribute(record, "name");
        row.tex = BWXmlUtil::GetAttribute(record, "tex");
        row.dscp = BWXmlUtil::GetAttribute(record, "dscp");
        row.intro = BWXmlUtil::GetAttribute(record, "intro");
        // 0 is also the default for a missing attribute, so an absent id and a written 0 are both
        // refused. A refusal at record 5 also drops what records 1 to 4 stored.
        if (row.objId == 0) {
            LogRefusedRecord(path, number, "obj_id", WrittenAttribute(record, "obj_id"));
            _ClearConfigFileDatas();
            return false;
        }
        // emplace keeps the first row of an id.
        m_rows.emplace(row.objId, std::move(row));
    }
    return true;
}

const GoodsRow* GoodsConfig::GetGoods(unsigned int objId) const
{
    if (objId == 0) {
        return nullptr;
    }
    auto found = m_rows.find(objId);
    return found == m_rows.end() ? nullptr : &found->second;
}
