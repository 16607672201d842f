/*
 * Fills a map from VIP level to row and answers lookups by level. The id is only a validity check:
 * a record whose id is 0 empties the map and fails the parse, while a level of 0 is an ordinary
 * key.
 */
#include "VipConfig.h"

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

bool VipConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* record = FirstRecord(path, "vip.xml", data, size, &document);
    if (!record) {
        return false;
    }
    for (int number = 1; record; record = record->next_sibling(), ++number) {
        VipRow row;
        row.id = BWXmlUtil::GetAttributeUInt(record, "id", 0);
        row.level = BWXmlUtil::GetAttributeUInt(record, "level", 0);
        row.exp = BWXmlUtil::GetAttributeUInt(record, "exp", 0);
        row.dscp = BWXmlUtil::GetAttribute(record, "dscp");
        row.mopCard = BWXmlUtil::GetAttributeUInt(record, "mop_card", 0);
        row.buyStrength = BWXmlUtil::GetAttributeUInt(record, "buy_strength", 0);
        row.midas = BWXmlUtil::GetAttributeUInt(record, "midas", 0);
        row.eliteCopyReset = BWXmlUtil::GetAttributeUInt(record, "elite_copy_reset", 0);
        row.arenaFightTimes = BWXmlUtil::GetAttributeUInt(record, "arena_fight_times", 0);
        row.autoMopFunc = BWXmlUtil::GetAttributeUInt(record, "auto_mop_func", 0);
        row.bindMagic = BWXmlUtil::GetAttributeUInt(record, "bind_magic", 0);
        row.expeditionTimes = BWXmlUtil::GetAttributeUInt(record, "expedition_times", 0);
        row.arenaCoolingReset = BWXmlUtil::GetAttributeUInt(record, "arena_cooling_reset", 0);
        row.goblinStoreForever = BWXmlUtil::GetAttributeUInt(record, "goblin_store_forever", 0);
        row.blackStoreForever = BWXmlUtil::GetAttributeUInt(record, "black_store_forever", 0);
        row.singleMopFunc = BWXmlUtil::GetAttributeUInt(record, "single_mop_func", 0);
        // Earlier records are in the map by now, so a refusal drops them too: with ids 1, 2, 0
        // nothing is kept and the log names record 3.
        if (row.id == 0) {
            LogRefusedRecord(path, number, "id", WrittenAttribute(record, "id"));
            _ClearConfigFileDatas();
            return false;
        }
        // emplace keeps the first row of a level.
        m_rows.emplace(row.level, std::move(row));
    }
    return true;
}

const VipRow* VipConfig::GetVip(unsigned int level) const
{
    // find leaves the map unchanged, where operator[] would insert an empty row for an unknown
    // level and make it look configured from then on.
    auto found = m_rows.find(level);
    return found == m_rows.end() ? nullptr : &found->second;
}
