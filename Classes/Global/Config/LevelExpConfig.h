// Experience per level ("level_exp.xml"): what the player and a hero need at each level, the
// player's strength limit and hero level cap, and the level-up award. Lookups above the top level
// answer for the top level. Main thread only.
#pragma once

#include <map>

#include "IConfig.h"

struct LevelExpRow
{
    unsigned int lv = 0;
    unsigned int exp = 0;
    unsigned int heroExp = 0;
    unsigned int awardId = 0;
    unsigned int awardNum = 0;
    unsigned int strengthLimit = 0;
    unsigned int heroLvLimit = 0;
};

class LevelExpConfig : public IConfig
{
public:
    // Level 0 and a level without a row give 0; a level above the top level reads the top level.
    unsigned int GetPlayerExp(unsigned int level) const;
    unsigned int GetHeroExp(unsigned int level) const;
    unsigned int GetStrengthLimit(unsigned int level) const;
    unsigned int GetHeroLevelLimit(unsigned int level) const;
    unsigned int GetMaxLevel() const { return m_topHeroLevel; }

    // The top levels stay: a reload whose rows all lack experience keeps clamping as before.
    void _ClearConfigFileDatas() override { m_rows.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("level_exp.xml"); }
    // Never refuses "level_exp.xml": a broken file adds no rows and every lookup gives 0.
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    const LevelExpRow* Row(unsigned int level, unsigned int topLevel) const;

    std::map<unsigned int, LevelExpRow> m_rows;
    unsigned int m_topPlayerLevel = 0;
    unsigned int m_topHeroLevel = 0;
};
