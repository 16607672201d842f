// The arithmetic of skill_effect.xml effects on one fighter: a buff entry from an effect row and
// the caster's skill level, the attribute changes (attacks, defences, speeds, maximum life, the
// shields and immunities) in their applying and removing forms, the knock-back's landing x and
// the life ratio. The battle hero manager runs the effects that need the battle around them (numbers,
// states, chain arrows) and calls these for the rest. Main thread only.
#pragma once

#include <cstdint>

#include "BuffEntry.h"

class BattleHero;
struct SkillEffectRow;

namespace SkillEffects {

// Record words the attribute effects change, by effect code.
constexpr uint32_t kMaxLifeCode = 31;

// duration = base_time + level × growup_time (u32), value = base_data + level × growup_data truncated.
BuffEntry MakeBuffEntry(const SkillEffectRow& effect, uint32_t level, uint64_t casterId);
// The record offset an attribute code changes and whether it is signed; false for other codes.
bool AttributeOffset(int32_t code, uint32_t& offset, bool& isSigned);
// Applies (apply true) or takes back an attribute, maximum-life, shield or immunity effect; false
// (nothing changed) for a code that is none of them. Data types other than 1 and 2 change nothing.
bool ApplyAttributeEffect(BattleHero& hero, int32_t code, int32_t value, bool apply, int32_t dataType);
// The view x a knock-back of d leaves a fighter of that camp at x, its caster at c.
float KnockBackX(uint32_t camp, float x, float c, int32_t d);
// life / maximum life, 0 for a maximum of 0.
float LifeRatio(uint32_t life, uint32_t maxLife);

} // namespace SkillEffects
