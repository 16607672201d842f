/*
 * Loads talents and purchase limits into plain lists and answers lookups by scanning them from the
 * front. _ParseConfigFile picks the parser by file name. Each talent goes into the full list and,
 * by its type, as a second copy into one of three tab lists, so the tabs keep file order and need
 * no filtering when read.
 */
#include "TalentConfig.h"

#include <cstring>

using ember::brightwork::BWXmlUtil;

// The parsers only append, so parsing a file again without this call would double its rows.
void TalentConfig::_ClearConfigFileDatas()
{
    m_talents.clear();
    m_firstType.clear();
    m_secondType.clear();
    m_thirdType.clear();
    m_buyTalentPoints.clear();
}

void TalentConfig::_RegisterConfigFiles()
{
    RegisterConfigFile("talent.xml");
    RegisterConfigFile("buy_talent_point.xml");
}

bool TalentConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    // strcmp needs a real string, so null has to be turned away first.
    if (!path) {
        return false;
    }
    if (std::strcmp(path, "talent.xml") == 0) {
        return ParseTalents(path, data, size);
    }
    if (std::strcmp(path, "buy_talent_point.xml") == 0) {
        return ParseBuyTalentPoints(path, data, size);
    }
    return false;
}

bool TalentConfig::ParseTalents(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    // A root without children skips the loop and still counts as success, leaving the lists as
    // they were.
    for (const BWXmlUtil::Element* e = root->first_node(); e; e = e->next_sibling()) {
        TalentRow row;
        row.talent_id = BWXmlUtil::GetAttributeUInt(e, "talent_id", 0);
        row.type = BWXmlUtil::GetAttributeUInt(e, "type", 0);
        row.effect_type = BWXmlUtil::GetAttributeUInt(e, "effect_type", 0);
        row.name = BWXmlUtil::GetAttribute(e, "name");
        row.property_type = BWXmlUtil::GetAttributeInt(e, "property_type", 0);
        row.tex = BWXmlUtil::GetAttribute(e, "tex");
        row.bind_hero_lv = BWXmlUtil::GetAttributeUInt(e, "bind_hero_lv", 0);
        row.data_type = BWXmlUtil::GetAttributeUInt(e, "data_type", 0);
        row.base_value = BWXmlUtil::GetAttributeUInt(e, "base_value", 0);
        row.add_value = BWXmlUtil::GetAttributeUInt(e, "add_value", 0);
        row.effect_dscp = BWXmlUtil::GetAttribute(e, "effect_dscp");
        row.max_lv = BWXmlUtil::GetAttributeUInt(e, "max_lv", 0);
        row.up_need = BWXmlUtil::GetAttributeUInt(e, "up_need", 0);
        row.up_dscp = BWXmlUtil::GetAttribute(e, "up_dscp");
        row.open_need = BWXmlUtil::GetAttributeUInt(e, "open_need", 0);
        row.open_dscp = BWXmlUtil::GetAttribute(e, "open_dscp");
        m_talents.push_back(row);
        switch (row.type) {
        case 1:
            m_firstType.push_back(row);
            break;
        case 2:
            m_secondType.push_back(row);
            break;
        case 3:
            m_thirdType.push_back(row);
            break;
        // A talent of another type stays in m_talents, so GetTalent finds it although no tab list
        // holds it.
        default:
            break;
        }
    }
    return true;
}

bool TalentConfig::ParseBuyTalentPoints(const char* path, unsigned char* data, int size)
{
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    for (const BWXmlUtil::Element* e = root->first_node(); e; e = e->next_sibling()) {
        BuyTalentPointRow row;
        row.id = BWXmlUtil::GetAttributeUInt(e, "id", 0);
        row.min_lv = BWXmlUtil::GetAttributeUInt(e, "min_lv", 0);
        row.max_lv = BWXmlUtil::GetAttributeUInt(e, "max_lv", 0);
        row.buy_num = BWXmlUtil::GetAttributeUInt(e, "buy_num", 0);
        m_buyTalentPoints.push_back(row);
    }
    return true;
}

// The pointer leads into a vector, so parsing more talents or clearing the data can invalidate it.
// Id 0 is searched like any other and finds a record without talent_id.
const TalentRow* TalentConfig::GetTalent(unsigned int talentId) const
{
    for (const TalentRow& row : m_talents) {
        if (row.talent_id == talentId) {
            return &row;
        }
    }
    return nullptr;
}

unsigned int TalentConfig::GetBuyTalentPointCount(unsigned int level) const
{
    for (const BuyTalentPointRow& row : m_buyTalentPoints) {
        // Both ends belong to the range. With 1 to 10 listed before 10 to 20, level 10 takes
        // buy_num from the first. A row whose min_lv exceeds its max_lv matches no level.
        if (row.min_lv <= level && level <= row.max_lv) {
            return row.buy_num;
        }
    }
    return 0;
}
