// Hero skills: the definitions the battle plays ("skill.xml"), their effects with the hero
// attribute each one changes ("skill_effect.xml"), the order in which a hero casts its skills
// ("hero_fight_order.xml") and each skill's level growth and upgrade price ("skill_lv.xml").
// A record with a zero key, or a file without records, empties all four files' data. Main
// thread only.
#pragma once

#include <array>
#include <map>
#include <string>

#include "IConfig.h"

struct SkillRow
{
    unsigned int skill_id = 0;
    unsigned int view = 0; // range along x, for choosing targets
    unsigned int intervene = 0;
    unsigned int cooling = 0; // 0: no cool-down
    unsigned int damage = 0;
    unsigned int damage_growup = 0;
    unsigned int damage_times = 0;
    unsigned int damage_time_addition = 0;
    unsigned int effect_priority = 0;
    unsigned int effect_order = 0;
    unsigned int trigger_type = 0;
    unsigned int interrupt = 0;
    unsigned int animation_type = 0;
    unsigned int shake = 0;
    unsigned int track_size = 100;
    unsigned int hit_size = 100;
    unsigned int atk_ratio = 0;
    unsigned int def_ratio = 0;
    unsigned int lv_ratio = 0;
    unsigned int effect_1 = 0; // skill_effect_id; 0: none
    unsigned int effect_2 = 0;
    unsigned int effect_3 = 0;
    unsigned int effect_4 = 0;
    int target = 0;
    int damage_type = 0; // 5: a passive skill, its effects add to the hero's attributes
    float start_motion_time = 0.0f;
    float track_time = 0.0f; // 0: the hit lands at once
    float hit_time = 0.0f;
    std::string skill_item_tex;
    std::string name;
    std::string dscp;
    std::string start_motion;
    std::string track_effect;
    std::string start_audio;
    std::string hit_motion;
    std::string hit_audio;
    std::string effect_mask;
};

struct SkillEffectRow
{
    unsigned int skill_effect_id = 0;
    unsigned int effect_type = 0;
    unsigned int scope = 0;
    unsigned int base_time = 0;
    unsigned int growup_time = 0;
    unsigned int trigger_rate = 0;
    unsigned int suooress = 0;
    unsigned int texture_position = 0;
    unsigned int buff_size = 100;
    float base_data = 0.0f;
    float growup_data = 0.0f;
    int data_type = 0;      // 1: added; 2: a percentage
    int property_type = -1; // hero attribute 0..24, or 99 for power, agility and wit
    std::string name;
    std::string dscp;
    std::string texture_id;
};

struct SkillLevelRow
{
    unsigned int skill_id = 0;
    unsigned int sub_lv = 0;
    unsigned int open_class = 0;
    unsigned int base_val_1 = 0;
    unsigned int add_val_1 = 0;
    unsigned int base_val_2 = 0;
    unsigned int add_val_2 = 0;
    unsigned int basc_silver = 0;
    unsigned int add_silver = 0;
    std::string name;
    std::string tex;
    std::string base_dscp;
    std::string open_dscp;
    std::string add_dscp_1;
    std::string add_dscp_2;
};

struct HeroFightOrderRow
{
    unsigned int hero_id = 0;
    unsigned int hero_skill_nums = 0;
    unsigned int replace_skill_id = 0;
    unsigned int unique_skill_id = 0;
    unsigned int skill_1 = 0;
    unsigned int skill_2 = 0;
    unsigned int skill_3 = 0;
    unsigned int skill_4 = 0;
};

// What one effect gives one hero attribute.
struct SkillEffectProperty
{
    int data_type = 1;
    float base_data = 0.0f;
    float growup_data = 0.0f;
};

class SkillConfig : public IConfig
{
public:
    // Entries 0..24: the hero attribute of that index; entry 25: power, agility and wit together.
    static constexpr int kPropertyCount = 26;
    static constexpr int kAllMainAttributes = 99;
    typedef std::array<SkillEffectProperty, kPropertyCount> EffectProperties;

    ~SkillConfig() override;

    const SkillRow* GetSkill(unsigned int skillId) const;
    const SkillEffectRow* GetSkillEffect(unsigned int skillEffectId) const;
    const SkillLevelRow* GetSkillLevels(unsigned int skillId) const;
    const HeroFightOrderRow* GetHeroFightOrder(unsigned int heroId, unsigned int heroSkillNums) const;
    // skill_1..skill_4 for index 0..3, 0 for 4, replace_skill_id from 5 on; 0 without row.
    unsigned int GetFightOrderSkill(unsigned int heroId, unsigned int heroSkillNums, unsigned int index) const;
    unsigned int GetReplaceSkillId(unsigned int heroId, unsigned int heroSkillNums) const;
    unsigned int GetUniqueSkillId(unsigned int heroId, unsigned int heroSkillNums) const;
    // The lowest skill_id using the effect, 0 when none does.
    unsigned int FindSkillByEffect(unsigned int skillEffectId) const;
    // What a passive skill (damage_type 5) at that level adds to the hero attribute.
    float GetPassiveAttributeValue(unsigned int skillId, unsigned int level, int attribute) const;

    void _ClearConfigFileDatas() override;
    void _RegisterConfigFiles() override;
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    enum FileKind
    {
        FILE_SKILL,
        FILE_FIGHT_ORDER,
        FILE_EFFECT,
        FILE_LEVEL,
    };
    // One record into its map; false (the record refused) for a zero key.
    bool ParseSkill(const ember::brightwork::BWXmlUtil::Element* e);
    bool ParseFightOrder(const ember::brightwork::BWXmlUtil::Element* e);
    bool ParseEffect(const ember::brightwork::BWXmlUtil::Element* e);
    bool ParseLevel(const ember::brightwork::BWXmlUtil::Element* e);

    std::map<unsigned int, SkillRow> m_skills;
    std::map<unsigned int, SkillEffectRow> m_effects;
    std::map<unsigned int, SkillLevelRow> m_levels;
    std::map<unsigned int, std::map<unsigned int, HeroFightOrderRow>> m_fightOrders;
    std::map<unsigned int, EffectProperties> m_effectProperties;
};
