// Talents ("talent.xml": every talent with its tab, bonus and level-up figures) and the talent
// points a player may buy per level range ("buy_talent_point.xml"). Nothing is validated: every
// record is kept in file order, repeats included. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "IConfig.h"

struct TalentRow
{
    unsigned int talent_id = 0;
    unsigned int type = 0; // the talent tab: 1, 2 or 3
    unsigned int effect_type = 0;
    std::string name;
    int property_type = 0; // hero attribute raised; 0 and below raise nothing
    std::string tex;
    unsigned int bind_hero_lv = 0; // not 0: the bonus is multiplied by the hero's level
    unsigned int data_type = 0;    // 1: absolute bonus; otherwise a percentage
    unsigned int base_value = 0;
    unsigned int add_value = 0;
    std::string effect_dscp;
    unsigned int max_lv = 0;
    unsigned int up_need = 0;
    std::string up_dscp;
    unsigned int open_need = 0;
    std::string open_dscp;
};

struct BuyTalentPointRow
{
    unsigned int id = 0;
    unsigned int min_lv = 0;
    unsigned int max_lv = 0;
    unsigned int buy_num = 0;
};

class TalentConfig : public IConfig
{
public:
    // The first talent with that id, or null.
    const TalentRow* GetTalent(unsigned int talentId) const;
    const std::vector<TalentRow>& GetTalentsOfFirstType() const { return m_firstType; }
    const std::vector<TalentRow>& GetTalentsOfSecondType() const { return m_secondType; }
    const std::vector<TalentRow>& GetTalentsOfThirdType() const { return m_thirdType; }
    // buy_num of the first range holding the level, 0 when none does.
    unsigned int GetBuyTalentPointCount(unsigned int level) const;

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    bool ParseTalents(const char* path, unsigned char* data, int size);
    bool ParseBuyTalentPoints(const char* path, unsigned char* data, int size);

    std::vector<TalentRow> m_talents;
    std::vector<TalentRow> m_firstType;
    std::vector<TalentRow> m_secondType;
    std::vector<TalentRow> m_thirdType;
    std::vector<BuyTalentPointRow> m_buyTalentPoints;
};
