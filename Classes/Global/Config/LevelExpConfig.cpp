/*
 * Turns the level records into rows keyed by level and answers lookups per level from them. While
 * parsing it also notes two levels, the one with the greatest player experience and the one with
 * the greatest hero experience. The getters all go through Row, which clamps the asked level to
 * the top level it is given, and differ only in that top level and in the field they return.
 */
#include "LevelExpConfig.h"

#include <cstring>

using ember::brightwork::BWXmlUtil;

bool LevelExpConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    if (!path || std::strcmp(path, "level_exp.xml") != 0) {
        return false;
    }
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return true;
    }
    // The running maxima start again with each file: the top levels are this file's.
    unsigned int maxExp = 0;
    unsigned int maxHeroExp = 0;
    for (const BWXmlUtil::Element* record = root->first_node(); record; record = record->next_sibling()) {
        LevelExpRow row;
        row.lv = BWXmlUtil::GetAttributeUInt(record, "lv", 0);
        row.exp = BWXmlUtil::GetAttributeUInt(record, "exp", 0);
        row.heroExp = BWXmlUtil::GetAttributeUInt(record, "hero_exp", 0);
        row.awardId = BWXmlUtil::GetAttributeUInt(record, "award_id", 0);
        row.awardNum = BWXmlUtil::GetAttributeUInt(record, "award_num", 0);
        row.strengthLimit = BWXmlUtil::GetAttributeUInt(record, "strength_limit", 0);
        row.heroLvLimit = BWXmlUtil::GetAttributeUInt(record, "hero_lv_limit", 0);
        // A later record of the same level replaces the earlier row.
        m_rows[row.lv] = row;
        // The strict comparison keeps the first of equal values: with exp 100, 250, 250 at levels
        // 1, 2, 3 the top player level stays 2, and asking for level 3 reads level 2's row.
        if (row.exp > maxExp) {
            maxExp = row.exp;
            m_topPlayerLevel = row.lv;
        }
        if (row.heroExp > maxHeroExp) {
            maxHeroExp = row.heroExp;
            m_topHeroLevel = row.lv;
        }
    }
    return true;
}

const LevelExpRow* LevelExpConfig::Row(unsigned int level, unsigned int topLevel) const
{
    if (level > topLevel) {
        level = topLevel;
    }
    // Level 0, asked for or clamped to (no row has yet raised the top level), has no row.
    if (level == 0) {
        return nullptr;
    }
    auto found = m_rows.find(level);
    return found == m_rows.end() ? nullptr : &found->second;
}

unsigned int LevelExpConfig::GetPlayerExp(unsigned int level) const
{
    const LevelExpRow* row = Row(level, m_topPlayerLevel);
    return row ? row->exp : 0;
}

unsigned int LevelExpConfig::GetHeroExp(unsigned int level) const
{
    const LevelExpRow* row = Row(level, m_topHeroLevel);
    return row ? row->heroExp : 0;
}

unsigned int LevelExpConfig::GetStrengthLimit(unsigned int level) const
{
    const LevelExpRow* row = Row(level, m_topPlayerLevel);
    return row ? row->strengthLimit : 0;
}

// The cap depends on the player's level, so it clamps with the player's top level, not the hero's.
unsigned int LevelExpConfig::GetHeroLevelLimit(unsigned int level) const
{
    const LevelExpRow* row = Row(level, m_topPlayerLevel);
    return row ? row->heroLvLimit : 0;
}
