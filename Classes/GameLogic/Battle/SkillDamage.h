// The life change a skill deals: its growth at the caster's level and the physical, magic and heal
// formulas, each in the precision the battle has always used (a float base raised in double, a
// double sum, a float level factor), so recorded reports replay to the same numbers. Pure
// arithmetic on the fighters' battle records. Main thread only.
#pragma once

#include <cstdint>

#include "BattleInfoData.h"

struct SkillRow;

namespace SkillDamage {

// Record words the formulas read.
constexpr uint32_t kLevelOffset = 8;
constexpr uint32_t kPhyAtkOffset = 68;
constexpr uint32_t kMagAtkOffset = 72;
constexpr uint32_t kPhyDefOffset = 76;
constexpr uint32_t kMagDefOffset = 80;
constexpr uint32_t kPhyIgnoreOffset = 108;
constexpr uint32_t kMagIgnoreOffset = 112;
constexpr uint32_t kLifeStealOffset = 104;
constexpr uint32_t kHealBonusOffset = 120;

// The caster's level of the skill from its skill list, or 0 when the skill is not in it.
uint32_t SkillLevel(const BattleHeroInfo& caster, uint32_t skillId);
// damage + damage_growup × (level − 1); 0 for a skill the caster lacks.
uint32_t SkillGrowth(const BattleHeroInfo& caster, const SkillRow& skill);
// Positive for damage, negative for healing, 0 for any other damage type; the target takes −value.
int32_t SkillValue(const BattleHeroInfo& caster, const BattleHeroInfo& target, const SkillRow& skill);
// Life stolen from a pending change: |change| × steal / 10000, truncated.
int32_t LifeStolen(int32_t pending, int32_t lifeSteal);
// The server's figures are any 32-bit words: a figure out of int32's range is held at its bound
// (NaN counts 0), where a plain conversion would be undefined.
int32_t Saturated(double value);
// −value, with −INT32_MIN held at INT32_MAX.
int32_t Negated(int32_t value);
// a + b held at int32's bounds.
int32_t SaturatedSum(int32_t a, int32_t b);

} // namespace SkillDamage
