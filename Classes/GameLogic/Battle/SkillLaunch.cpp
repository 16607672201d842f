/*
 * Carries a skill from the motion that fires it to the change it leaves on each target.
 * LaunchSkill finds the caster by its view, applies the skill's effects, computes a life change
 * per target and either stores it on the target under caster id and damage type or hands it to a
 * hit effect. ApplyHit later reads the stored change back under the same two keys and settles it
 * against immunity and shield. The motion handlers return a fighter to state 0 or fade it out. All
 * of it works on the current BattleStage and does nothing when there is none.
 */
#include "SkillLaunch.h"

#include <string>
#include <vector>

#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BattleStage.h"
#include "CharacterView.h"
#include "EMArmature.h"
#include "EMCallFunc.h"
#include "EMFadeTo.h"
#include "EMMoveBy.h"
#include "EMSequence.h"
#include "EMSprite.h"
#include "GameConfig.h"
#include "GameHelper.h"
#include "HeroConfig.h"
#include "HitEffects.h"
#include "Projectiles.h"
#include "SkillConfig.h"
#include "SkillDamage.h"
#include "SkillEffectActions.h"

using ember::EMCoord;
using ember::EMNode;

namespace {

// Measured in battle time from the end of the first fallback loop, not from the start of the
// motion.
constexpr float kDefaultMotionSeconds = 2.0f;

SkillConfig* Skills()
{
    return GameConfig::HasInstance() ? GameConfig::GetInstance()->GetConfig<SkillConfig>() : nullptr;
}

// The null test matters because a fighter may have no view: without it a null view would match
// that fighter.
BattleHero* OwnerOf(BattleStage& stage, EMNode* view)
{
    for (BattleHero* hero : stage.GetHeroes()) {
        if (view && hero->GetView() == view) {
            return hero;
        }
    }
    return nullptr;
}

// Only damage types 1 and 2 can be blocked; for other types this is false whatever the target's
// flags are.
bool IsImmune(BattleHero* target, int32_t damageType)
{
    return (damageType == 1 && target->GetPhysicalImmune()) || (damageType == 2 && target->GetMagicImmune());
}

} // namespace

SkillLaunch* SkillLaunch::GetInstance()
{
    // Created on first use and not deleted here, so actions that carry it as their target can
    // still call it when they end.
    static SkillLaunch* instance = new SkillLaunch();
    return instance;
}

void SkillLaunch::EndCast(BattleHero* hero)
{
    hero->SetBigSkillPose(false);
    if (CharacterView* view = hero->GetView()) {
        view->setScaleX(hero->GetBaseScaleX());
        view->setScaleY(hero->GetBaseScaleY());
    }
}

void SkillLaunch::ShowIndicator(BattleStage& stage, BattleHero* hero, const char* picture)
{
    CharacterView* view = hero->GetView();
    ember::EMSprite* sprite = view ? ember::EMSprite::createFromFile(picture) : nullptr;
    if (!sprite) {
        return;
    }
    const EMCoord at = view->getPosition();
    // For a fighter at y 200 the picture starts at 280, rises to 330 in 0.5 s, then fades for 0.8
    // s and is removed.
    sprite->setPosition(EMCoord(at.x, at.y + 80));
    sprite->setScale(1.0f);
    // A child of the stage rather than of the view, so it takes on neither the view's scale nor
    // its later movement.
    stage.GetStageNode()->addChild(sprite, view->getZOrder());
    sprite->runAction(ember::EMSequence::create(ember::EMMoveBy::create(0.5f, EMCoord(0, 50)),
                                                ember::EMFadeOut::create(0.8f),
                                                ember::EMCallFuncN::create(GetInstance(), static_cast<ember::CallFuncSelectorN>(
                                                                                              &SkillLaunch::RemoveNode)),
                                                nullptr));
}

void SkillLaunch::LaunchSkill(EMNode* view)
{
    BattleStage* stage = BattleStage::Current();
    BattleHero* caster = stage ? OwnerOf(*stage, view) : nullptr;
    if (!caster || !caster->GetHeroConfig() || !Skills()) {
        return;
    }
    const SkillRow* skill = caster->GetCurrentSkill();
    // Placed before the replay test, so a replay still shakes the stage.
    if (skill && skill->shake == 1) {
        stage->Shake();
    }
    // A replay stops here: no targets are picked, no effects rolled and no damage computed by this
    // method.
    if (BattleHeroManager::GetInstance()->IsReplay()) {
        return;
    }
    // Slot 0 means nobody is in range. That, or a caster who died during the motion, drops the
    // attack and puts the caster back in state 0.
    const uint32_t slot = stage->FindTargetInRange(caster);
    if (slot == 0 || caster->GetLife() == 0) {
        caster->SetCasting(false);
        if (caster->IsBigSkillPose()) {
            EndCast(caster);
        }
        stage->SetHeroState(caster, 0, 0, 0);
        return;
    }
    if (!skill) {
        return;
    }
    stage->ShowSkillName(caster);
    const bool unique = caster->IsBigSkillPose();
    const std::vector<BattleHero*> targets = stage->SelectTargets(caster, unique ? 1 : 0);
    SkillConfig* skills = Skills();
    const unsigned effectIds[] = { skill->effect_1, skill->effect_2, skill->effect_3, skill->effect_4 };
    std::vector<int32_t> changes;
    // Indexed like targets and prefilled with 0, so a target skipped as immune keeps a change of
    // 0.
    std::vector<int32_t> own(targets.size(), 0);
    for (size_t t = 0; t < targets.size(); ++t) {
        BattleHero* target = targets[t];
        // Immunity counts only against the other camp, and it skips the skill's effects as well as
        // its damage. The pushed 0 keeps changes in step with targets for the hit effect.
        if (target->GetCamp() != caster->GetCamp() && IsImmune(target, skill->damage_type)) {
            changes.push_back(0);
            continue;
        }
        // The effects first: a debuff of the skill counts in its own blow.
        for (unsigned id : effectIds) {
            // Id 0 marks an unused effect slot. Each effect rolls its own trigger for each target,
            // so one target may take it while another does not.
            const SkillEffectRow* effect = id ? skills->GetSkillEffect(id) : nullptr;
            if (effect && stage->RollTrigger(*effect, target->GetCfgId())) {
                target->AddPendingEffect(caster->GetDbId(), *effect);
                SkillEffects::ApplyNextSkillEffect(target);
            }
        }
        // Life changes are signed: a skill value of 120 becomes -120, and ApplyHit takes a stored
        // change below 0 as damage.
        const int32_t change = SkillDamage::Negated(SkillDamage::SkillValue(caster->GetInfo(), target->GetInfo(), *skill));
        own[t] = change;
        // track_time picks the delivery. 0 stores the change on the target for the projectiles
        // below, 1 or 2 collects it for the hit effect, and another value leaves the method after
        // the effects. Exact comparison works because small whole numbers are exact in a float.
        if (skill->track_time != 0.0f) {
            if (skill->track_time == 1.0f || skill->track_time == 2.0f) {
                changes.push_back(change);
            }
        } else {
            target->StorePendingDamage(caster->GetDbId(), skill->damage_type, change);
        }
    }
    if (skill->track_time == 1.0f || skill->track_time == 2.0f) {
        HitEffects::GetInstance()->PlayHitEffect(skill->track_effect.c_str(), caster, stage->GetBattleTime(), targets,
                                                 changes, static_cast<int32_t>(skill->track_time), 0, 0, 0,
                                                 skill->damage_type, skill->track_size);
        return;
    }
    if (skill->track_time != 0.0f) {
        return;
    }
    for (size_t t = 0; t < targets.size(); ++t) {
        BattleHero* target = targets[t];
        const EMCoord at = target->GetView() ? target->GetView()->getPosition() : EMCoord(0, 0);
        // The text "0" means no tracking picture. With one, damage_times 3 launches three
        // projectiles numbered 0 to 2, each with a change of 0 since the real one is already
        // stored on the target. Without one, a single call carries the count 3 and the change
        // itself.
        if (skill->track_effect != "0") {
            for (uint32_t i = 0; i < skill->damage_times; ++i) {
                Projectiles::GetInstance()->LaunchProjectile(caster, at, slot, target, i, 0, unique);
            }
        } else {
            // Each target carries its own change (an immune one 0), not the last target's.
            Projectiles::GetInstance()->LaunchProjectile(caster, at, slot, target, skill->damage_times, own[t], unique);
        }
    }
}

// The attacker comes as an id and is looked up again, so a hit whose attacker can't be found ends
// without effect. The damage type is taken from the attacker's current skill at this moment and is
// the key to the stored change, so it has to match the type LaunchSkill stored under.
void SkillLaunch::ApplyHit(uint64_t attackerId, BattleHero* target)
{
    BattleStage* stage = BattleStage::Current();
    BattleHero* attacker = stage ? stage->FindHero(attackerId, true) : nullptr;
    if (!attacker || !target) {
        return;
    }
    const SkillRow* skill = attacker->GetCurrentSkill();
    const int32_t damageType = skill ? skill->damage_type : 0;
    if (skill) {
        const HeroRow* row = target->GetHeroConfig();
        // The sound plays only for targets of gender 1 or 2; an empty name or "0" means the skill
        // has none.
        if (row && (row->gender == 1 || row->gender == 2) && !skill->hit_audio.empty() && skill->hit_audio != "0") {
            PlayEffect(skill->hit_audio.c_str(), false);
        }
        const int32_t pending = target->GetPendingDamage(attackerId, damageType);
        if (damageType == 1 || damageType == 2) {
            const bool magic = damageType == 2;
            const int32_t shield = magic ? target->GetMagicShield() : target->GetPhysicalShield();
            if (IsImmune(target, damageType)) {
                ShowIndicator(*stage, target, magic ? "battle_mag_immunity.png" : "battle_phy_immunity.png");
            } else if (shield != 0 && pending < 0) {
                ShowIndicator(*stage, target, magic ? "battle_mag_reduce.png" : "battle_phy_reduce.png");
                // With a shield of 100, a change of -150 leaves -50, which becomes the hit. A
                // change of -60 leaves 40, which becomes the new shield with no hit reaction. At
                // exactly -100 the shield drops to 0 and the next hit takes the unshielded branch.
                const int32_t rest = SkillDamage::SaturatedSum(shield, pending);
                if (rest < 0) {
                    // The shield holds; what passes it is the hit.
                    target->StorePendingDamage(attackerId, damageType, rest);
                    if (target->GetLife() == 0) {
                        return;
                    }
                    stage->SetHeroState(target, 4, attackerId, damageType);
                } else if (magic) {
                    target->SetMagicShield(rest);
                } else {
                    target->SetPhysicalShield(rest);
                }
            } else if (shield == 0) {
                if (target->GetLife() == 0) {
                    // Leaves the whole method, so a blow on a target already at 0 life steals no
                    // life either.
                    return;
                }
                stage->SetHeroState(target, 4, attackerId, damageType);
            }
        } else if (damageType == 3 || damageType == 4) {
            if (target->GetLife() == 0) {
                return;
            }
            stage->SetHeroState(target, 4, attackerId, damageType);
        }
    }
    // Life steal on the whole pending change, absorbed or not.
    if (attacker->GetLife() > 0 && damageType != 3) {
        const int32_t stolen = SkillDamage::LifeStolen(target->GetPendingDamage(attackerId, damageType),
                                                       static_cast<int32_t>(attacker->GetInfo().Word(SkillDamage::kLifeStealOffset)));
        stage->ShowLifeNumber(attacker, stolen, 0);
    }
}

void SkillLaunch::OnHeroMovementEvent(EMNode* view, ember::extension::EMArmature* armature,
                                      ember::extension::MovementEventType type)
{
    BattleStage* stage = BattleStage::Current();
    if (!stage || !armature) {
        return;
    }
    const bool fallback = armature->getName() == "default_motion";
    if (type == ember::extension::LOOP_COMPLETE && fallback) {
        BattleHero* hero = OwnerOf(*stage, view);
        if (!hero) {
            return;
        }
        // A state time of 0 means the clock hasn't started. If the first loop ends at 10.0 s, that
        // time is noted, and the first loop ending at 12.0 s or later counts as the finish.
        if (hero->GetStateTime() == 0.0f) {
            hero->SetStateTime(stage->GetBattleTime());
            return;
        }
        if (stage->GetBattleTime() < hero->GetStateTime() + kDefaultMotionSeconds) {
            return;
        }
        const int32_t state = hero->GetState();
        if (state == 2) {
            // The fallback has to launch the attack itself at its end. The launch comes before the
            // reset to state 0, as it works from the caster's current skill and pose.
            LaunchSkill(view);
            hero->SetCasting(false);
            stage->SetHeroState(hero, 0, 0, 0);
            hero->SetStateTime(0.0f);
        } else if (state == 3 || state == 5 || state == 6) {
            OnMotionComplete(view);
            hero->SetStateTime(0.0f);
        }
        return;
    }
    // Real motions finish on COMPLETE; their loop ends are ignored, and so is a COMPLETE from the
    // fallback.
    if (type == ember::extension::COMPLETE && !fallback) {
        OnMotionComplete(view);
    }
}

void SkillLaunch::OnMotionComplete(EMNode* view)
{
    BattleStage* stage = BattleStage::Current();
    if (!stage) {
        return;
    }
    // A copy, so the loop stays valid if a state change alters the stage's own list.
    const std::vector<BattleHero*> heroes = stage->GetHeroes();
    for (BattleHero* hero : heroes) {
        if (!view || hero->GetView() != view) {
            continue;
        }
        hero->SetCasting(false);
        if (hero->IsBigSkillPose()) {
            EndCast(hero);
        }
        // State 6 isn't reset to 0: the view fades for one second and OnFadeEnded then reports the
        // fighter to the stage.
        if (hero->GetState() == 6) {
            view->runAction(ember::EMSequence::create(
                ember::EMFadeOut::create(1.0f),
                ember::EMCallFuncN::create(this, static_cast<ember::CallFuncSelectorN>(&SkillLaunch::OnFadeEnded)),
                nullptr));
        } else {
            stage->SetHeroState(hero, 0, 0, 0);
        }
    }
}

void SkillLaunch::RemoveNode(EMNode* node)
{
    // Removed from inside its own action: it lives to the end of the frame.
    node->retain();
    node->autorelease();
    node->removeFromParentAndCleanup(true);
}

void SkillLaunch::OnFadeEnded(EMNode* view)
{
    BattleStage* stage = BattleStage::Current();
    // Looked up again because the fighter may have left the stage during the fade.
    BattleHero* hero = stage ? OwnerOf(*stage, view) : nullptr;
    if (hero) {
        stage->OnHeroFaded(hero);
    }
}
