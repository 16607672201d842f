/*
 * Turns four XML files into maps keyed by id and answers battle lookups from them.
 * _ParseConfigFile matches the path to a kind, walks the root's children and hands each to the one
 * parser for that kind, which stores a row or refuses the record. An effect record fills two maps:
 * its plain row, and a 26-entry table by hero attribute that GetPassiveAttributeValue reads. The
 * maps share one fate, because a refused record in any file clears them all. The getters only
 * read, and they answer null or 0 for key 0 and for unknown keys.
 */
#include "SkillConfig.h"

#include <cstring>

#include "ConfigRecords.h"

using ember::brightwork::BWXmlUtil;

SkillConfig::~SkillConfig() = default;

// Needed before the files are parsed a second time: skills, effects and levels are stored with
// emplace, which keeps a row already there, so old rows would win over new ones, while fight
// orders would be overwritten. m_effectProperties is built from the same records as m_effects and
// has to be emptied with it.
void SkillConfig::_ClearConfigFileDatas()
{
    m_skills.clear();
    m_effects.clear();
    m_levels.clear();
    m_fightOrders.clear();
    m_effectProperties.clear();
}

// _ParseConfigFile compares names exactly, so a file added here also needs its row in kFiles, or
// it is refused there.
void SkillConfig::_RegisterConfigFiles()
{
    RegisterConfigFile("skill.xml");
    RegisterConfigFile("hero_fight_order.xml");
    RegisterConfigFile("skill_effect.xml");
    RegisterConfigFile("skill_lv.xml");
}

bool SkillConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    // Ties a file name to its record parser. The key is the attribute that parser refuses when it
    // is 0, and it is used here only to show the written text in the refusal line, so the two must
    // name the same attribute.
    struct File
    {
        const char* name;
        FileKind kind;
        const char* key;
    };
    static const File kFiles[] = {
        {"skill.xml", FILE_SKILL, "skill_id"},
        {"hero_fight_order.xml", FILE_FIGHT_ORDER, "hero_id"},
        {"skill_effect.xml", FILE_EFFECT, "skill_effect_id"},
        {"skill_lv.xml", FILE_LEVEL, "skill_id"},
    };
    const File* file = nullptr;
    // The names differ, so at most one matches and the loop needs no break. A null path matches
    // none and ends in the false below, with the stored data untouched.
    for (const File& f : kFiles) {
        if (path && std::strcmp(path, f.name) == 0) {
            file = &f;
        }
    }
    if (!file) {
        return false;
    }
    // Has to outlive the loop below, since the elements being walked belong to this document.
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    const BWXmlUtil::Element* e = root->first_node();
    if (!e) {
        LogNoRecords(path);
        _ClearConfigFileDatas();
        return false;
    }
    // Records count from 1 in the log line: if the third one is refused, it reports record 3.
    for (int record = 1; e; e = e->next_sibling(), ++record) {
        // Starts false so that a kind without a case below counts as a refusal instead of silently
        // dropping its records.
        bool stored = false;
        switch (file->kind) {
        case FILE_SKILL:
            stored = ParseSkill(e);
            break;
        case FILE_FIGHT_ORDER:
            stored = ParseFightOrder(e);
            break;
        case FILE_EFFECT:
            stored = ParseEffect(e);
            break;
        case FILE_LEVEL:
            stored = ParseLevel(e);
            break;
        }
        if (!stored) {
            LogRefusedRecord(path, record, file->key, WrittenAttribute(e, file->key));
            // Rows stored from earlier records of this file go too, along with those of the other
            // three files. A file parsed after this fills its own maps again, so skills may then
            // be absent while effects are present.
            _ClearConfigFileDatas();
            return false;
        }
    }
    return true;
}

bool SkillConfig::ParseSkill(const BWXmlUtil::Element* e)
{
    SkillRow row;
    row.skill_id = BWXmlUtil::GetAttributeUInt(e, "skill_id", 0);
    // Checked before anything is stored, because GetSkill treats 0 as no skill and such a row
    // could not be reached. A missing skill_id reads as 0 and is refused in the same way.
    if (row.skill_id == 0) {
        return false;
    }
    row.view = BWXmlUtil::GetAttributeUInt(e, "view", 0);
    row.intervene = BWXmlUtil::GetAttributeUInt(e, "intervene", 0);
    row.cooling = BWXmlUtil::GetAttributeUInt(e, "cooling", 0);
    row.damage = BWXmlUtil::GetAttributeUInt(e, "damage", 0);
    row.damage_growup = BWXmlUtil::GetAttributeUInt(e, "damage_growup", 0);
    row.damage_times = BWXmlUtil::GetAttributeUInt(e, "damage_times", 0);
    row.damage_time_addition = BWXmlUtil::GetAttributeUInt(e, "damage_time_addition", 0);
    row.effect_priority = BWXmlUtil::GetAttributeUInt(e, "effect_priority", 0);
    row.effect_order = BWXmlUtil::GetAttributeUInt(e, "effect_order", 0);
    row.trigger_type = BWXmlUtil::GetAttributeUInt(e, "trigger_type", 0);
    row.shake = BWXmlUtil::GetAttributeUInt(e, "shake", 0);
    // A missing size reads as 100, the default SkillRow has, and not as 0 like the other numbers.
    row.track_size = BWXmlUtil::GetAttributeUInt(e, "track_size", 100);
    row.hit_size = BWXmlUtil::GetAttributeUInt(e, "hit_size", 100);
    row.atk_ratio = BWXmlUtil::GetAttributeUInt(e, "atk_ratio", 0);
    row.def_ratio = BWXmlUtil::GetAttributeUInt(e, "def_ratio", 0);
    row.lv_ratio = BWXmlUtil::GetAttributeUInt(e, "lv_ratio", 0);
    row.effect_1 = BWXmlUtil::GetAttributeUInt(e, "effect_1", 0);
    row.effect_2 = BWXmlUtil::GetAttributeUInt(e, "effect_2", 0);
    row.effect_3 = BWXmlUtil::GetAttributeUInt(e, "effect_3", 0);
    row.effect_4 = BWXmlUtil::GetAttributeUInt(e, "effect_4", 0);
    row.interrupt = BWXmlUtil::GetAttributeUInt(e, "interrupt", 0);
    row.animation_type = BWXmlUtil::GetAttributeUInt(e, "animation_type", 0);
    row.target = BWXmlUtil::GetAttributeInt(e, "target", 0);
    row.damage_type = BWXmlUtil::GetAttributeInt(e, "damage_type", 0);
    row.start_motion_time = BWXmlUtil::GetAttributeFloat(e, "start_motion_time", 0.0f);
    row.track_time = BWXmlUtil::GetAttributeFloat(e, "track_time", 0.0f);
    row.hit_time = BWXmlUtil::GetAttributeFloat(e, "hit_time", 0.0f);
    row.skill_item_tex = BWXmlUtil::GetAttribute(e, "skill_item_tex");
    row.name = BWXmlUtil::GetAttribute(e, "name");
    row.dscp = BWXmlUtil::GetAttribute(e, "dscp");
    row.start_motion = BWXmlUtil::GetAttribute(e, "start_motion");
    row.start_audio = BWXmlUtil::GetAttribute(e, "start_audio");
    row.track_effect = BWXmlUtil::GetAttribute(e, "track_effect");
    row.hit_motion = BWXmlUtil::GetAttribute(e, "hit_motion");
    row.hit_audio = BWXmlUtil::GetAttribute(e, "hit_audio");
    row.effect_mask = BWXmlUtil::GetAttribute(e, "effect_mask");
    // emplace keeps the first row of an id.
    m_skills.emplace(row.skill_id, std::move(row));
    return true;
}

bool SkillConfig::ParseEffect(const BWXmlUtil::Element* e)
{
    // All 26 entries start as type 1 with base and growth 0, so the attributes this effect does
    // not touch later add exactly 0.
    EffectProperties properties;
    SkillEffectRow row;
    row.skill_effect_id = BWXmlUtil::GetAttributeUInt(e, "skill_effect_id", 0);
    row.effect_type = BWXmlUtil::GetAttributeUInt(e, "effect_type", 0);
    row.scope = BWXmlUtil::GetAttributeUInt(e, "scope", 0);
    row.base_time = BWXmlUtil::GetAttributeUInt(e, "base_time", 0);
    row.growup_time = BWXmlUtil::GetAttributeUInt(e, "growup_time", 0);
    row.trigger_rate = BWXmlUtil::GetAttributeUInt(e, "trigger_rate", 0);
    row.suooress = BWXmlUtil::GetAttributeUInt(e, "suooress", 0);
    row.texture_position = BWXmlUtil::GetAttributeUInt(e, "texture_position", 0);
    row.buff_size = BWXmlUtil::GetAttributeUInt(e, "buff_size", 100);
    row.base_data = BWXmlUtil::GetAttributeFloat(e, "base_data", 0.0f);
    row.growup_data = BWXmlUtil::GetAttributeFloat(e, "growup_data", 0.0f);
    row.data_type = BWXmlUtil::GetAttributeInt(e, "data_type", 0);
    // The default is -1 because 0 is a real attribute index: an effect without property_type must
    // not end up raising attribute 0.
    row.property_type = BWXmlUtil::GetAttributeInt(e, "property_type", -1);
    row.name = BWXmlUtil::GetAttribute(e, "name");
    row.dscp = BWXmlUtil::GetAttribute(e, "dscp");
    row.texture_id = BWXmlUtil::GetAttribute(e, "texture_id");
    int entry = -1;
    // Picks the one entry the effect fills: property_type 7 gives entry 7, 99 gives entry 25.
    // Anything else, 25 included, leaves entry at -1, so the effect keeps its row but changes no
    // attribute.
    if (row.property_type >= 0 && row.property_type < kPropertyCount - 1) {
        entry = row.property_type;
    } else if (row.property_type == kAllMainAttributes) {
        entry = kPropertyCount - 1;
    }
    if (entry >= 0) {
        properties[entry] = SkillEffectProperty{row.data_type, row.base_data, row.growup_data};
    }
    if (row.skill_effect_id == 0) {
        return false;
    }
    // Both maps keep the first record of an id, so the property table and the row always come from
    // the same record.
    m_effectProperties.emplace(row.skill_effect_id, properties);
    m_effects.emplace(row.skill_effect_id, std::move(row));
    return true;
}

// Rows are stored per hero and then per skill count, so one hero can have a different casting
// order for each number of skills.
bool SkillConfig::ParseFightOrder(const BWXmlUtil::Element* e)
{
    HeroFightOrderRow row;
    row.hero_id = BWXmlUtil::GetAttributeUInt(e, "hero_id", 0);
    if (row.hero_id == 0) {
        return false;
    }
    row.hero_skill_nums = BWXmlUtil::GetAttributeUInt(e, "hero_skill_nums", 0);
    row.skill_1 = BWXmlUtil::GetAttributeUInt(e, "skill_1", 0);
    row.skill_2 = BWXmlUtil::GetAttributeUInt(e, "skill_2", 0);
    row.skill_3 = BWXmlUtil::GetAttributeUInt(e, "skill_3", 0);
    row.skill_4 = BWXmlUtil::GetAttributeUInt(e, "skill_4", 0);
    row.replace_skill_id = BWXmlUtil::GetAttributeUInt(e, "replace_skill_id", 0);
    row.unique_skill_id = BWXmlUtil::GetAttributeUInt(e, "unique_skill_id", 0);
    // The last row of a (hero, skill count) pair stays; a count of 0 is kept but never looked up.
    m_fightOrders[row.hero_id][row.hero_skill_nums] = row;
    return true;
}

bool SkillConfig::ParseLevel(const BWXmlUtil::Element* e)
{
    SkillLevelRow row;
    row.skill_id = BWXmlUtil::GetAttributeUInt(e, "skill_id", 0);
    if (row.skill_id == 0) {
        return false;
    }
    row.sub_lv = BWXmlUtil::GetAttributeUInt(e, "sub_lv", 0);
    row.open_class = BWXmlUtil::GetAttributeUInt(e, "open_class", 0);
    row.base_val_1 = BWXmlUtil::GetAttributeUInt(e, "base_val_1", 0);
    row.add_val_1 = BWXmlUtil::GetAttributeUInt(e, "add_val_1", 0);
    row.base_val_2 = BWXmlUtil::GetAttributeUInt(e, "base_val_2", 0);
    row.add_val_2 = BWXmlUtil::GetAttributeUInt(e, "add_val_2", 0);
    row.basc_silver = BWXmlUtil::GetAttributeUInt(e, "basc_silver", 0);
    row.add_silver = BWXmlUtil::GetAttributeUInt(e, "add_silver", 0);
    row.name = BWXmlUtil::GetAttribute(e, "name");
    row.tex = BWXmlUtil::GetAttribute(e, "tex");
    row.base_dscp = BWXmlUtil::GetAttribute(e, "base_dscp");
    row.open_dscp = BWXmlUtil::GetAttribute(e, "open_dscp");
    row.add_dscp_1 = BWXmlUtil::GetAttribute(e, "add_dscp_1");
    row.add_dscp_2 = BWXmlUtil::GetAttribute(e, "add_dscp_2");
    // One row per skill, the first in the file, whatever its sub_lv.
    m_levels.emplace(row.skill_id, std::move(row));
    return true;
}

// The pointer leads into the map. Adding other rows does not move it, but _ClearConfigFileDatas
// ends its life, and so does a refused record in any of the four files, so do not hold it across a
// load.
const SkillRow* SkillConfig::GetSkill(unsigned int skillId) const
{
    if (skillId == 0 || m_skills.empty()) {
        return nullptr;
    }
    auto it = m_skills.find(skillId);
    return it == m_skills.end() ? nullptr : &it->second;
}

const SkillEffectRow* SkillConfig::GetSkillEffect(unsigned int skillEffectId) const
{
    if (skillEffectId == 0 || m_effects.empty()) {
        return nullptr;
    }
    auto it = m_effects.find(skillEffectId);
    return it == m_effects.end() ? nullptr : &it->second;
}

const SkillLevelRow* SkillConfig::GetSkillLevels(unsigned int skillId) const
{
    if (skillId == 0 || m_levels.empty()) {
        return nullptr;
    }
    auto it = m_levels.find(skillId);
    return it == m_levels.end() ? nullptr : &it->second;
}

// Both keys must match exactly: a hero with rows for 2 and 4 skills gets null for 3, not the
// nearest row.
const HeroFightOrderRow* SkillConfig::GetHeroFightOrder(unsigned int heroId, unsigned int heroSkillNums) const
{
    if (heroId == 0 || heroSkillNums == 0 || m_fightOrders.empty()) {
        return nullptr;
    }
    auto hero = m_fightOrders.find(heroId);
    if (hero == m_fightOrders.end()) {
        return nullptr;
    }
    auto row = hero->second.find(heroSkillNums);
    return row == hero->second.end() ? nullptr : &row->second;
}

// A result of 0 can mean no row, an empty slot or index 4; a caller that must tell them apart has
// to ask GetHeroFightOrder.
unsigned int SkillConfig::GetFightOrderSkill(unsigned int heroId, unsigned int heroSkillNums, unsigned int index) const
{
    const HeroFightOrderRow* row = GetHeroFightOrder(heroId, heroSkillNums);
    if (!row) {
        return 0;
    }
    switch (index) {
    case 0:
        return row->skill_1;
    case 1:
        return row->skill_2;
    case 2:
        return row->skill_3;
    case 3:
        return row->skill_4;
    case 4:
        return 0;
    default:
        return row->replace_skill_id;
    }
}

unsigned int SkillConfig::GetReplaceSkillId(unsigned int heroId, unsigned int heroSkillNums) const
{
    const HeroFightOrderRow* row = GetHeroFightOrder(heroId, heroSkillNums);
    return row ? row->replace_skill_id : 0;
}

unsigned int SkillConfig::GetUniqueSkillId(unsigned int heroId, unsigned int heroSkillNums) const
{
    const HeroFightOrderRow* row = GetHeroFightOrder(heroId, heroSkillNums);
    return row ? row->unique_skill_id : 0;
}

unsigned int SkillConfig::FindSkillByEffect(unsigned int skillEffectId) const
{
    // Effect 0 marks an unused slot, not an effect: no skill "uses" it.
    if (skillEffectId == 0) {
        return 0;
    }
    // The map runs in ascending skill_id, so the first hit is the lowest id. There is no index by
    // effect, so an effect nobody uses costs a pass over all skills.
    for (const auto& entry : m_skills) {
        const SkillRow& row = entry.second;
        if (row.effect_1 == skillEffectId || row.effect_2 == skillEffectId || row.effect_3 == skillEffectId ||
            row.effect_4 == skillEffectId) {
            return entry.first;
        }
    }
    return 0;
}

namespace {

// Level 1 gives the base alone and each further level adds one growth: base 10 and growth 2.5 give
// 15 at level 3. A negative growth stops at 0: base 10 and growth -4 would be -2 at level 4 and
// return 0. The level must be at least 1, since level - 1 is unsigned and would wrap at 0.
float GrownValue(const SkillEffectProperty& property, unsigned int level)
{
    float value = property.base_data + property.growup_data * static_cast<float>(level - 1);
    return value < 0.0f ? 0.0f : value;
}

} // namespace

// Sums over the skill's four effect slots what each effect's table holds for the attribute, grown
// to the level. An effect named in two slots counts twice.
float SkillConfig::GetPassiveAttributeValue(unsigned int skillId, unsigned int level, int attribute) const
{
    // Lets through attributes 0 to 24 and 99. Entry 25 cannot be asked for by its index, and the
    // range check also keeps the array access below within bounds.
    if (skillId == 0 || level == 0 || attribute < 0 || (attribute >= kPropertyCount - 1 && attribute != kAllMainAttributes) ||
        m_effectProperties.empty()) {
        return 0.0f;
    }
    const SkillRow* skill = GetSkill(skillId);
    // Effects of skills with another damage_type give nothing here, even when they name a hero
    // attribute.
    if (!skill || skill->damage_type != 5) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (unsigned int effectId : {skill->effect_1, skill->effect_2, skill->effect_3, skill->effect_4}) {
        if (effectId == 0) {
            continue;
        }
        auto found = m_effectProperties.find(effectId);
        // Attribute 99 has no entry of its own, so it gets nothing here.
        if (found == m_effectProperties.end() || attribute >= kPropertyCount) {
            // An effect id without a record in the table is passed over too, and the other slots
            // still count.
            continue;
        }
        const EffectProperties& properties = found->second;
        const SkillEffectProperty& own = properties[attribute];
        // Type 3 entries are left out of the sum altogether.
        if (own.data_type == 3) {
            continue;
        }
        float value = GrownValue(own, level);
        // Type 1 is added as it stands, other types as a fraction: base 10 with growth 5 at level
        // 3 is 20, which adds 20 for type 1 and 0.2 for type 2.
        sum += own.data_type == 1 ? value : value / 100.0f;
        // Attributes 3 to 5 are the ones that also draw on entry 25, the entry an effect with
        // property_type 99 fills.
        if (attribute >= 3 && attribute <= 5) {
            // The power-agility-wit entry is divided by the attribute's own entry's type: an effect
            // fills one entry only, so a type-99 effect always adds its value undivided.
            float shared = GrownValue(properties[kPropertyCount - 1], level);
            sum += own.data_type != 1 ? shared / 100.0f : shared;
        }
    }
    return sum;
}
