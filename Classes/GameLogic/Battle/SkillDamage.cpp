/*
 * Turns two fighters' record words and a skill row into one signed life change. SkillValue picks
 * the formula by damage type: attacks go through Mitigated and heals are worked out in place, and
 * both start from SkillGrowth, which is 0 for a skill missing from the caster's list. The
 * floating-point results pass through Saturated before they become int32. Nothing is kept between
 * calls, so a result depends on the arguments alone.
 */
#include "SkillDamage.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "SkillConfig.h"

namespace SkillDamage {

namespace {

int32_t Signed(const BattleHeroInfo& info, uint32_t offset)
{
    return static_cast<int32_t>(info.Word(offset));
}

int32_t Mitigated(const BattleHeroInfo& caster, const BattleHeroInfo& target, const SkillRow& skill, uint32_t atkOffset,
                  uint32_t defOffset, uint32_t ignoreOffset)
{
    // def_ratio counts ten-thousandths: 200 gives a base of 0.98, and 50 points of defence left
    // after the ignore let about 0.364 of the attack through. An ignore above the defence makes
    // the exponent negative, which raises the damage.
    const float base = 1.0f - static_cast<float>(skill.def_ratio) / 10000.0f;
    // In 64 bits: a defence of INT32_MIN less a positive ignore leaves int32.
    const int64_t exponent = static_cast<int64_t>(Signed(target, defOffset)) - Signed(caster, ignoreOffset);
    const double mitigation = std::pow(static_cast<double>(base), static_cast<double>(exponent));
    // The product in 64 bits: a strong attack times a large ratio wraps a 32-bit word.
    const uint64_t product = static_cast<uint64_t>(caster.Word(atkOffset)) * skill.atk_ratio;
    const double sum = static_cast<double>(SkillGrowth(caster, skill)) +
                       mitigation * static_cast<double>(static_cast<float>(product) / 10000.0f);
    // The truncation the 64-bit step made, without its undefined range.
    const double inner = std::isfinite(sum) ? std::trunc(sum) : sum;
    // With lv_ratio 500, a caster 3 levels above the target deals 1.15 times the blow. One 25
    // levels below would get −0.25, which is held at 0.
    const int64_t levels = static_cast<int64_t>(Signed(caster, kLevelOffset)) - Signed(target, kLevelOffset);
    float factor = static_cast<float>(skill.lv_ratio) * static_cast<float>(levels) / 10000.0f + 1.0f;
    // A target far above the caster would turn the blow into a heal.
    if (!(factor >= 0.0f)) {
        factor = 0.0f;
    }
    return Saturated(static_cast<double>(factor * static_cast<float>(inner)));
}

} // namespace

uint32_t SkillLevel(const BattleHeroInfo& caster, uint32_t skillId)
{
    for (const BattleSkillEntry& entry : caster.skills) {
        if (entry.skillId == skillId) {
            return entry.skillLevel;
        }
    }
    return 0;
}

uint32_t SkillGrowth(const BattleHeroInfo& caster, const SkillRow& skill)
{
    for (const BattleSkillEntry& entry : caster.skills) {
        if (entry.skillId != skill.skill_id) {
            continue;
        }
        // Level 0 would wrap (level − 1): it takes one growth step off, never below 0.
        if (entry.skillLevel == 0) {
            // Damage 100 with growth 20 gives 80 at level 0, and 180 at level 5 by the line below.
            return skill.damage > skill.damage_growup ? skill.damage - skill.damage_growup : 0;
        }
        return skill.damage + skill.damage_growup * (entry.skillLevel - 1);
    }
    return 0;
}

int32_t SkillValue(const BattleHeroInfo& caster, const BattleHeroInfo& target, const SkillRow& skill)
{
    switch (skill.damage_type) {
    case 1:
        return Mitigated(caster, target, skill, kPhyAtkOffset, kPhyDefOffset, kPhyIgnoreOffset);
    case 2:
        return Mitigated(caster, target, skill, kMagAtkOffset, kMagDefOffset, kMagIgnoreOffset);
    case 3: {
        const double bonus = static_cast<double>(static_cast<float>(caster.Word(kHealBonusOffset)) / 100.0f + 1.0f);
        const double heal = static_cast<double>(caster.Word(kMagAtkOffset)) * 0.27 + SkillGrowth(caster, skill);
        // Magic attack 1000, growth 100 and a bonus word of 20 give (270 + 100) × 1.2, returned as
        // −444.
        return Saturated(0.0 - heal * bonus);
    }
    default:
        return 0;
    }
}

int32_t LifeStolen(int32_t pending, int32_t lifeSteal)
{
    // The magnitude is taken in float because INT32_MIN has no positive int32. A change of −500
    // with a steal of 2000 gives 100.
    const float magnitude = std::fabs(static_cast<float>(pending));
    return Saturated(static_cast<double>(magnitude) * static_cast<double>(lifeSteal) / 10000.0);
}

int32_t Saturated(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    // Both bounds are exact in double, so a value that passes the two tests can be cast, dropping
    // its fraction towards 0.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

int32_t Negated(int32_t value)
{
    return value == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -value;
}

int32_t SaturatedSum(int32_t a, int32_t b)
{
    return Saturated(static_cast<double>(static_cast<int64_t>(a) + b));
}

} // namespace SkillDamage
