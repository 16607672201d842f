// The battle, activity dungeon and expedition replies on arbitrary bodies (8001, 19002), through the
// reply harness; after each one the skill formulas run on every pair of fighters it listed, since
// a fighter's words are whatever the server sent.
#include <algorithm>

#include "BattleInfoData.h"
#include "DynamicData.h"
#include "ReplyFuzz.h"
#include "SkillConfig.h"
#include "SkillDamage.h"

namespace {

const replyfuzz::Kind kKinds[] = {
    { 8001, { 8003, 8005, 8007, 8009, 8011, 8013, 8014, 8016, 8018, 8020, 8022, 8030 } },
    { 19002, { 19004, 19006, 19008, 19010, 19012, 19013 } },
};

void Fight()
{
    BattleInfoData* battle = DynamicData::GetInstance()->GetData<BattleInfoData>();
    if (!battle) {
        return;
    }
    const auto& heroes = battle->GetHeroes();
    const size_t n = std::min<size_t>(heroes.size(), 6);
    for (int32_t type = 1; type <= 3; ++type) {
        for (size_t i = 0; i < n; ++i) {
            SkillRow skill;
            skill.skill_id = heroes[i].skills.empty() ? 1 : heroes[i].skills[0].skillId;
            skill.damage_type = type;
            skill.damage = 100;
            skill.damage_growup = 10;
            skill.atk_ratio = 20000;
            skill.def_ratio = 100;
            skill.lv_ratio = 5000;
            for (size_t j = 0; j < n; ++j) {
                const int32_t change = SkillDamage::Negated(SkillDamage::SkillValue(heroes[i], heroes[j], skill));
                SkillDamage::SaturatedSum(static_cast<int32_t>(heroes[j].Word(SkillDamage::kMagDefOffset)), change);
                SkillDamage::LifeStolen(change, static_cast<int32_t>(heroes[i].Word(SkillDamage::kLifeStealOffset)));
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    replyfuzz::Initialize("battle");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    replyfuzz::Options options;
    options.after = &Fight;
    return replyfuzz::Run(kKinds, data, size, options);
}
