/*
 * Carries a skill effect from a fighter's pending list to its result on the battle stage.
 * ApplyNextSkillEffect makes a buff entry and either applies it at once or hands it to BuffTimers,
 * which calls back through StageHooks into ApplySkillEffect. That tries the attribute codes first,
 * then the fighter states, then the actions that need a stage. The stage's list of effect
 * armatures is shared by the hooks and the two removal functions, which find a fighter's armatures
 * by the bundle attached to each.
 */
#include "SkillEffectActions.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "ArmatureHelper.h"
#include "BWBundle.h"
#include "BattleHero.h"
#include "BattleStage.h"
#include "BuffTimers.h"
#include "CharacterView.h"
#include "EMArmature.h"
#include "GameConfig.h"
#include "Projectiles.h"
#include "SkillConfig.h"
#include "SkillDamage.h"
#include "SkillEffects.h"
#include "TargetedTouchArmature.h"

using ember::EMCoord;
using ember::brightwork::BWBundle;
using ember::extension::EMArmature;

namespace SkillEffects {

namespace {

// Null while no game config exists, so callers must test the result.
SkillConfig* Skills()
{
    return GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<SkillConfig>() : nullptr;
}

float ViewX(BattleHero* hero)
{
    return hero->GetView() ? hero->GetView()->getPositionX() : 0.0f;
}

bool WithinScope(BattleHero* hero, BattleHero* other, uint32_t scope)
{
    // Without this test ViewX would give 0 for a missing view, which looks like a real position.
    // Only the horizontal distance counts and the bound is included: fighters at 100 and 250 are
    // within a scope of 150.
    if (!hero->GetView() || !other->GetView()) {
        return false;
    }
    const float dx = ViewX(other) - ViewX(hero);
    return (dx < 0 ? -dx : dx) <= static_cast<float>(scope);
}

// A caster who is gone or has no current skill counts as type 0, so callers may pass null.
int32_t DamageTypeOf(BattleHero* caster)
{
    return caster && caster->GetCurrentSkill() ? caster->GetCurrentSkill()->damage_type : 0;
}

// Freeze and interrupt cut a cast that allows it short: the fighter takes a hit.
void InterruptCast(BattleStage* stage, BattleHero* hero)
{
    const SkillRow* skill = hero->GetCurrentSkill();
    // An interrupt of 0 is the value that lets the cast be cut; any other value lets it run on.
    if (stage && hero->IsCasting() && skill && skill->interrupt == 0) {
        stage->SetHeroState(hero, 3, 0, 0);
    }
}

void Tint(BattleHero* hero, unsigned char level)
{
    // Needs a fighter with a view. ApplySkillEffect has already turned away those without one.
    if (TargetedTouchArmature* armature = hero->GetView()->GetArmature()) {
        armature->setColor(ember::emRgb8{ level, level, level });
    }
}

// The fighter's pose and timers stand still (or go on).
void Pause(BattleHero* hero, bool pause)
{
    // The armature's animation and the view's scheduler and actions are stopped separately, so
    // both must be paused and both resumed. As in Tint, the view must exist.
    CharacterView* view = hero->GetView();
    if (TargetedTouchArmature* armature = view->GetArmature()) {
        if (pause) {
            armature->getAnimation()->pause();
        } else {
            armature->getAnimation()->resume();
        }
    }
    if (pause) {
        view->pauseSchedulerAndActions();
    } else {
        view->resumeSchedulerAndActions();
    }
}

// Built on the stack for one call into BuffTimers. It keeps only a reference to the stage, so it
// must not outlive that call.
class StageHooks : public BuffTimers::Hooks
{
public:
    explicit StageHooks(BattleStage& stage) : m_stage(stage) {}

    void ApplyEffect(BattleHero& hero, const BuffEntry& entry, bool apply, int32_t dataType, int32_t scope,
                     const std::string& name) override
    {
        ApplySkillEffect(&hero, entry.effectType, entry.value, apply ? 1 : 0, entry.casterId, dataType,
                         static_cast<uint32_t>(scope), name);
    }

    void StartArmature(BattleHero& hero, const BuffEntry& entry) override
    {
        CharacterView* view = hero.GetView();
        // A texture of "0" means no armature. Code 61 is left out because its texture names the
        // chain arrow launched in ApplySkillEffect, not something shown on the fighter.
        if (!view || entry.textureId == "0" || entry.effectType == 61 ||
            !ArmatureHelper::IsArmatureExist(entry.textureId.c_str())) {
            return;
        }
        EMArmature* armature = EMArmature::create(entry.textureId.c_str());
        if (!armature) {
            return;
        }
        const EMCoord at = view->getPosition();
        armature->setPosition(EMCoord(at.x, at.y + EffectOffset(static_cast<uint32_t>(entry.texturePosition))));
        armature->getAnimation()->playByIndex(0, -1, -1, -1, 10000);
        // The size is a percentage, so 150 scales the armature to 1.5.
        armature->setScale(static_cast<float>(entry.buffSize) / 100.0f);
        m_stage.GetStageNode()->addChild(armature, view->getZOrder() + 100);
        // Size and position type travel in one number: size 150 at position 4 is recorded as
        // 40150. The two can be told apart only while the size stays below 10000.
        m_stage.RecordHeroEvent(hero.GetDbId(), m_stage.GetBattleTime(), 10,
                                entry.buffSize + entry.texturePosition * 10000, entry.textureId, 0);
        // RemoveEffectArmatures matches on HeroDBId and EffectFileName, so a change to either key
        // here must be made there too.
        BWBundle* bundle = BWBundle::Create();
        bundle->PutUInt32("EffectPosType", static_cast<uint32_t>(entry.texturePosition));
        bundle->PutUInt64("HeroDBId", hero.GetDbId());
        bundle->PutString("EffectFileName", entry.textureId.c_str());
        armature->setUserObject(bundle);
        m_stage.GetEffectArmatures().push_back(armature);
    }

    void EndArmatures(BattleHero& hero, const BuffEntry& entry) override
    {
        // The removal reports no count, so the drop in the list's size gives it. A list going from
        // 5 to 3 records two end events, one for each armature removed.
        const size_t before = m_stage.GetEffectArmatures().size();
        RemoveEffectArmatures(m_stage, hero.GetDbId(), entry.textureId.c_str());
        for (size_t n = m_stage.GetEffectArmatures().size(); n < before; ++n) {
            m_stage.RecordHeroEvent(hero.GetDbId(), m_stage.GetBattleTime(), 11, 0, entry.textureId, 0);
        }
    }

private:
    BattleStage& m_stage;
};

} // namespace

float EffectOffset(uint32_t positionType)
{
    return positionType == 1 ? 80.0f : positionType == 4 ? 100.0f : 0.0f;
}

void ApplyNextSkillEffect(BattleHero* hero)
{
    BattleStage* stage = BattleStage::Current();
    if (!hero || !stage) {
        return;
    }
    // A copy, so that the reference taken from it below stays valid even if applying the effect
    // changes the fighter's own list.
    const std::vector<PendingSkillEffect> pending = hero->GetPendingEffects();
    const int32_t i = hero->GetAppliedEffects();
    if (i < 0 || static_cast<size_t>(i) >= pending.size()) {
        return;
    }
    // The index moves on before the effect runs, so each call uses up one entry, even when the
    // fighter is dead and the effect does nothing.
    hero->SetAppliedEffects(i + 1);
    const PendingSkillEffect& next = pending[static_cast<size_t>(i)];
    const SkillEffectRow& effect = next.effect;
    // The level of the caster's skill that owns the effect; 0 once the caster has left the field.
    uint32_t level = 0;
    SkillConfig* skills = Skills();
    // Without a config the owner is 0, and the level stays 0 unless the caster lists a skill with
    // that id. At level 0 the entry gets the effect's base figures.
    const uint32_t owner = skills ? skills->FindSkillByEffect(effect.skill_effect_id) : 0;
    for (BattleHero* caster : stage->GetHeroes()) {
        if (caster->GetDbId() != next.casterId) {
            continue;
        }
        bool found = false;
        for (const BattleSkillEntry& skill : caster->GetInfo().skills) {
            if (skill.skillId == owner) {
                level = skill.skillLevel;
                found = true;
                break;
            }
        }
        if (found) {
            break;
        }
    }
    const BuffEntry entry = MakeBuffEntry(effect, level, next.casterId);
    if (hero->GetLife() != 0) {
        // base_time alone decides between a buff and an immediate effect. With base_time 0 the
        // effect is applied once, even if growup_time would give the entry a duration.
        if (effect.base_time != 0) {
            StageHooks hooks(*stage);
            // The order matters: the change of a replaced buff is taken back first, then the new
            // entry is stored, and only then can the zero-time step find and start it. The type
            // and caster passed to that step keep it to this entry.
            BuffTimers::TakeBackReplaced(*hero, entry, hooks);
            hero->AddActiveEffect(entry);
            UpdateBuffs(0.0f, hero->GetDbId(), entry.effectType, entry.casterId);
        } else {
            ApplySkillEffect(hero, entry.effectType, entry.value, 1, next.casterId, effect.data_type, effect.scope,
                             effect.texture_id);
        }
    } else if (effect.effect_type == 46) {
        // ApplySkillEffect turns away a fighter without life, so the splash of a dead one needs
        // its own function.
        ApplyDeathSplash(hero, 46, entry.value, effect.scope);
    }
}

void ApplySkillEffect(BattleHero* hero, int32_t code, int32_t value, int32_t apply, uint64_t casterId, int32_t dataType,
                      uint32_t scope, const std::string& textureName)
{
    // This holds for taking back as well: once a fighter is dead, its buffs' changes stay in its
    // record.
    if (!hero || !hero->GetView() || hero->GetLife() == 0) {
        return;
    }
    const bool applying = apply == 1;
    // A handled attribute code ends here, before any stage is needed.
    if (ApplyAttributeEffect(*hero, code, value, applying, dataType)) {
        return;
    }
    BattleStage* stage = BattleStage::Current();
    switch (code) {
    case 71:
        hero->SetStunned(applying ? 1 : 0);
        if (applying) {
            // The running actions are stopped before the stage sets state 0, so they cannot go on
            // moving a stunned fighter. Taking the stun back only clears the flag.
            hero->GetView()->stopAllActions();
            if (stage) {
                stage->SetHeroState(hero, 0, 0, 0);
            }
        }
        return;
    case 72:
        hero->SetActionBlocked(applying ? 1 : 0);
        if (applying) {
            InterruptCast(stage, hero);
        }
        return;
    case 78:
        if (applying) {
            Tint(hero, 60);
            hero->SetFrozen(1);
            // The interrupt comes before the pause, so the pose it brings is the one held still.
            InterruptCast(stage, hero);
            Pause(hero, true);
        } else {
            Tint(hero, 255);
            hero->SetFrozen(0);
            Pause(hero, false);
        }
        return;
    default:
        break;
    }
    if (!stage) {
        return;
    }
    // May be null, for instance when the caster has left the field, so the codes below that use
    // the caster test it first.
    BattleHero* caster = stage->FindHero(casterId);
    switch (code) {
    case 45: {
        if (caster) {
            // Data type 2 takes a percentage of the target's mana: value 30 on 200 mana gives the
            // caster 60. Type 1 gives the value itself and other types give 0. This must be worked
            // out before the target's mana is set to 0 below.
            int32_t drain = 0;
            if (dataType == 2) {
                drain = static_cast<int32_t>(static_cast<int64_t>(value) * hero->GetMana() / 100);
            } else if (dataType == 1) {
                drain = value;
            }
            stage->ShowManaNumber(caster, drain);
        }
        hero->SetMana(0);
        stage->RecordHeroEvent(hero->GetDbId(), stage->GetBattleTime(), 8, 0, std::string(), 0);
        return;
    }
    case 46: {
        // A copy, so the loop stays valid if showing a life number changes the stage's list.
        const std::vector<BattleHero*> heroes = stage->GetHeroes();
        for (BattleHero* other : heroes) {
            // The fighter itself is in its own camp and at distance 0, so it is hit too, unlike in
            // ApplyDeathSplash.
            if (other->GetCamp() == hero->GetCamp() && WithinScope(hero, other, scope)) {
                stage->ShowLifeNumber(other, SkillDamage::Negated(value), 0);
            }
        }
        return;
    }
    case 47:
        if (applying) {
            stage->ShowLifeNumber(hero, SkillDamage::Negated(value), casterId);
        }
        return;
    case 48:
        if (caster) {
            stage->ShowLifeNumber(caster, SkillDamage::Negated(value), 0);
        }
        return;
    case 51:
        // The value is a percentage of life left: 30 takes effect on a fighter with 300 of 1000.
        // The number shown is life less maximum, here −700.
        if (static_cast<float>(value) / 100.0f >= LifeRatio(hero->GetLife(), hero->GetMaxLife())) {
            stage->ShowLifeNumber(hero, static_cast<int32_t>(int64_t(hero->GetLife()) - int64_t(hero->GetMaxLife())), 0);
        }
        return;
    case 55:
        if (caster) {
            // The caster gets a share of the pending damage whatever its sign: −400 with value 25
            // gives 100. The 64-bit product keeps large figures from overflowing.
            const int32_t d = hero->GetPendingDamage(casterId, DamageTypeOf(caster));
            stage->ShowLifeNumber(caster, static_cast<int32_t>(std::llabs(int64_t(d)) * value / 100), 0);
        }
        return;
    case 61: {
        if (!applying || textureName == "0") {
            return;
        }
        // Camp mates in reach are the arrow's further targets. The fighter itself is left out
        // because it takes its share directly below.
        std::vector<uint64_t> ids;
        for (BattleHero* other : stage->GetHeroes()) {
            if (other != hero && other->GetCamp() == hero->GetCamp() && WithinScope(hero, other, scope)) {
                ids.push_back(other->GetDbId());
            }
        }
        const int32_t d = hero->GetPendingDamage(casterId, DamageTypeOf(caster));
        // Value 50 on a pending figure of 300 gives 150. The sign is kept here, and the same
        // amount goes to the fighter and to the arrow.
        const int32_t x = static_cast<int32_t>(int64_t(value) * d / 100);
        stage->ShowLifeNumber(hero, x, 0);
        // The arrow starts at the caster's view, so without one the fighter still takes its number
        // but nothing is launched.
        if (caster && caster->GetView()) {
            Projectiles::GetInstance()->LaunchChainArrow(caster, caster->GetView()->getPosition(), ids, x, textureName,
                                                         DamageTypeOf(caster));
        }
        return;
    }
    case 63:
        // The caster's view is required because ViewX would otherwise give 0, and the fighter
        // would be moved relative to that point.
        if (caster && caster->GetView()) {
            hero->GetView()->setPositionX(KnockBackX(hero->GetCamp(), ViewX(hero), ViewX(caster), value));
        }
        return;
    case 79:
        if (caster) {
            stage->ShowLifeNumber(caster, value, 0);
        }
        return;
    default:
        return;
    }
}

// Makes no test of life, since the fighter is expected to be dead, but its view must still be
// there to measure the scope from.
void ApplyDeathSplash(BattleHero* hero, int32_t code, int32_t value, uint32_t scope)
{
    BattleStage* stage = BattleStage::Current();
    if (code != 46 || !hero || !hero->GetView() || !stage) {
        return;
    }
    const std::vector<BattleHero*> heroes = stage->GetHeroes();
    for (BattleHero* other : heroes) {
        if (other->GetCamp() == hero->GetCamp() && other->GetDbId() != hero->GetDbId() && WithinScope(hero, other, scope)) {
            stage->ShowLifeNumber(other, SkillDamage::Negated(value), 0);
        }
    }
}

void UpdateBuffs(float dt, uint64_t fighterId, int32_t effectType, uint64_t casterId)
{
    BattleStage* stage = BattleStage::Current();
    if (!stage) {
        return;
    }
    StageHooks hooks(*stage);
    // Starting or ending a buff can run any effect code, so the loop walks a copy of the stage's
    // list.
    const std::vector<BattleHero*> heroes = stage->GetHeroes();
    for (BattleHero* hero : heroes) {
        if (fighterId == 0 || hero->GetDbId() == fighterId) {
            BuffTimers::Step(*hero, dt, effectType, casterId, hooks);
        }
    }
}

void TakeBackBuffs()
{
    BattleStage* stage = BattleStage::Current();
    if (!stage) {
        return;
    }
    const std::vector<BattleHero*> heroes = stage->GetHeroes();
    for (BattleHero* hero : heroes) {
        if (hero->GetLife() == 0) {
            continue;
        }
        // The loop writes entries back through AddActiveEffect, so it must not walk the fighter's
        // own list.
        const std::vector<BuffEntry> entries = hero->GetActiveEffects();
        for (BuffEntry entry : entries) {
            if (!entry.expired) {
                // In the entry's own data type, as the buff step takes it back.
                ApplySkillEffect(hero, entry.effectType, entry.value, 0, entry.casterId, entry.dataType, 0, std::string());
                // Marked as the buff step marks it, so a second wave stop takes nothing back twice.
                entry.elapsed = 0.0f;
                entry.value = 0;
                entry.expired = true;
                // The entry is a copy, so the marks set above reach the fighter only through this
                // call.
                hero->AddActiveEffect(entry);
            }
        }
    }
}

// The name must not point into one of the bundles: a match lets go of its bundle, and the name is
// compared again for the next armature.
void RemoveEffectArmatures(BattleStage& stage, uint64_t heroId, const char* name)
{
    auto& armatures = stage.GetEffectArmatures();
    for (auto it = armatures.begin(); it != armatures.end();) {
        EMArmature* armature = *it;
        BWBundle* bundle = dynamic_cast<BWBundle*>(armature->getUserObject());
        const char* file = bundle ? bundle->GetString("EffectFileName") : nullptr;
        // An armature without a bundle never matches, and a missing file name compares as an empty
        // one.
        const bool match = bundle && bundle->GetUInt64("HeroDBId") == heroId &&
                           (!name || std::string(file ? file : "") == name);
        if (!match) {
            ++it;
            continue;
        }
        armature->setUserObject(nullptr);
        // The armature is not used after this call, as leaving its parent may free it. Only the
        // list's slot is erased.
        armature->removeFromParentAndCleanup(true);
        it = armatures.erase(it);
    }
}

void RemoveAllEffectArmatures(BattleStage& stage)
{
    std::vector<EMArmature*> armatures;
    // The stage's list is emptied before anything is removed, so code run by a removal finds no
    // armature that is already on its way out.
    armatures.swap(stage.GetEffectArmatures());
    for (EMArmature* armature : armatures) {
        armature->setUserObject(nullptr);
        armature->removeFromParentAndCleanup(true);
    }
}

} // namespace SkillEffects
