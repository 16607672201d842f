// Runes ("rune_property.xml": class, pictures and up to three attribute bonuses), the six rune
// slots of a hero with what opens them ("rune_open.xml"), and the extra skill levels runes give
// particular heroes' skills ("rune_extra.xml"). Lists in file order keeping every record; a file
// without records empties all three. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "IConfig.h"

struct RuneRow
{
    unsigned int id = 0;
    std::string name;
    std::string tex;
    unsigned int rune_class = 0; // the file's "class", 1..8: picks class_to_lv_n of "rune_extra.xml"
    std::string tex_effect;
    std::string dscp;
    unsigned int silver_pro = 0;
    unsigned int gold_pro = 0;
    unsigned int value_1 = 0; // bonus n raises attribute data_n by value_n, times the hero's level
    unsigned int value_2 = 0; // when hero_lv_n is not 0
    unsigned int value_3 = 0;
    unsigned int data_1 = 0;
    unsigned int data_2 = 0;
    unsigned int data_3 = 0;
    unsigned int hero_lv_1 = 0;
    unsigned int hero_lv_2 = 0;
    unsigned int hero_lv_3 = 0;
};

struct RuneSlotRow
{
    unsigned int id = 0;
    unsigned int pos = 0; // 1..6 on the hero's rune page
    unsigned int default_open = 0;
    unsigned int silver_need = 0;
    unsigned int seal_need = 0;
    unsigned int hero_lv_need = 0;
};

struct RuneExtraRow
{
    unsigned int id = 0;
    unsigned int hero_cfg_id = 0;
    std::string dscp;
    unsigned int pro = 0;
    unsigned int skill_cfg_id_1 = 0;
    unsigned int skill_cfg_id_2 = 0;
    unsigned int skill_cfg_id_3 = 0;
    unsigned int skill_cfg_id_4 = 0;
    unsigned int class_to_lv_1 = 0;
    unsigned int class_to_lv_2 = 0;
    unsigned int class_to_lv_3 = 0;
    unsigned int class_to_lv_4 = 0;
    unsigned int class_to_lv_5 = 0;
    unsigned int class_to_lv_6 = 0;
    unsigned int class_to_lv_7 = 0;
    unsigned int class_to_lv_8 = 0;
};

class RuneConfig : public IConfig
{
public:
    ~RuneConfig() override;

    // The first row in file order with that key (0 is a key like any other), or null.
    const RuneRow* GetRune(unsigned int id) const;
    const RuneSlotRow* GetRunePropertyByPos(unsigned int pos) const;
    const RuneExtraRow* GetRuneExtra(unsigned int id) const;

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    std::vector<RuneRow> m_runes;
    std::vector<RuneSlotRow> m_slots;
    std::vector<RuneExtraRow> m_extras;
};
