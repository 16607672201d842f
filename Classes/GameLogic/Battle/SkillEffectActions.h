// Skill effects on fighters in battle: the next pending effect of a fighter turned into a buff (kept
// and started through the buff timers) or applied at once, the effect codes themselves (the
// attribute changes of SkillEffects, the stun, interrupt and freeze, and the actions: mana drain,
// splashes, life numbers, knock-back, the chain arrow), a dead fighter's splash, and the buff step
// with its effect armatures. The battle hero manager's ApplyNextSkillEffect, ApplySkillEffect and
// ApplyDeathSplash and the battle layer's UpdateBuffs are these. Main thread only.
#pragma once

#include <cstdint>
#include <string>

class BattleHero;
class BattleStage;

namespace SkillEffects {

void ApplyNextSkillEffect(BattleHero* hero);
// apply: 1 applies, any other value takes back.
void ApplySkillEffect(BattleHero* hero, int32_t code, int32_t value, int32_t apply, uint64_t casterId, int32_t dataType,
                      uint32_t scope, const std::string& textureName);
void ApplyDeathSplash(BattleHero* hero, int32_t code, int32_t value, uint32_t scope);
// The buff step over the stage's fighters (fighterId 0: all; effectType 0: all; casterId: with dt 0
// only that caster's entry starts).
void UpdateBuffs(float dt, uint64_t fighterId, int32_t effectType, uint64_t casterId = 0);
// At a wave's end: every fighter with life left loses the changes of its running buffs.
void TakeBackBuffs();
// The effect armatures of a fighter (of one name, or all when the name is null) off the stage, their
// bundles released.
void RemoveEffectArmatures(BattleStage& stage, uint64_t heroId, const char* name);
// Every effect armature off the stage; the list emptied.
void RemoveAllEffectArmatures(BattleStage& stage);
// The offset above the fighter's view of an effect armature's position type.
float EffectOffset(uint32_t positionType);

} // namespace SkillEffects
