/*
 * Plays effect armatures for skills that land and turns the end of their animation into damage
 * numbers. PlayHitEffect creates the armature, records it for the battle report and packs what the
 * hit needs into a bundle kept as the armature's user object. When the animation completes,
 * OnHitEffectMovement reads tag and bundle back: tags 1 and 2 serve their list of targets once,
 * while tag 0 may show a number and play again. Heroes travel as ids and are looked up on
 * completion, so one that has left the stage meanwhile is skipped.
 */
#include "HitEffects.h"

#include <cstdio>
#include <string>

#include "ArmatureHelper.h"
#include "BWBundle.h"
#include "BattleHero.h"
#include "BattleLayer.h"
#include "BattleStage.h"
#include "BloodEffect.h"
#include "CharacterView.h"
#include "EMArmature.h"
#include "MapScene.h"
#include "SkillConfig.h"

using ember::EMCoord;
using ember::brightwork::BWBundle;
using ember::extension::EMArmature;
using ember::extension::MovementEventType;

namespace {

// Gives keys such as TargetDBId_3. Writing and reading a target list both go through here, so the
// two spellings cannot drift apart.
std::string Key(const char* stem, uint32_t i)
{
    char key[48];
    std::snprintf(key, sizeof(key), "%s_%u", stem, i);
    return key;
}

// Null when the armature has no user object or one of another class; the callback handles both.
BWBundle* BundleOf(EMArmature* armature)
{
    return dynamic_cast<BWBundle*>(armature->getUserObject());
}

// A number over the fighter, rising from +65 to +175, handed to the stage to show and apply.
void ShowDamage(BattleStage* stage, BattleHero* hero, int32_t damage, uint64_t attackerId, int32_t damageType)
{
    BloodEffect* label = BloodEffect::create();
    if (!label || !hero->GetView()) {
        return;
    }
    const EMCoord at = hero->GetView()->getPosition();
    label->setAnchorPoint(EMCoord(0.5f, 0.5f));
    label->setScale(0.5f);
    label->setPosition(EMCoord(at.x, at.y + 65));
    stage->ShowHitNumber(hero, label, EMCoord(at.x, at.y + 175), damage, attackerId, damageType);
}

} // namespace

HitEffects* HitEffects::GetInstance()
{
    // Not deleted anywhere here: armatures keep this pointer as their callback target, so it has
    // to outlive them.
    static HitEffects* instance = new HitEffects();
    return instance;
}

void HitEffects::PlayHitEffect(const char* name, BattleHero* hero, float time, const std::vector<BattleHero*>& targets,
                               const std::vector<int32_t>& damages, int32_t type, uint64_t attackerId,
                               uint32_t attackTimes, int32_t damage, int32_t damageType, uint32_t size)
{
    BattleStage* stage = BattleStage::Current();
    MapScene* scene = BattleMapScene();
    if (!hero || !hero->GetView() || !name || std::string(name) == "0" || !stage || !scene ||
        !ArmatureHelper::IsArmatureExist(name)) {
        return;
    }
    EMArmature* armature = EMArmature::create(name);
    if (!armature) {
        return;
    }
    // size is a percentage, so 150 gives 1.5. The uniform scale goes on first, because mirroring
    // then replaces the x scale alone with its negative.
    const float scale = static_cast<float>(size) / 100.0f;
    const EMCoord at = hero->GetView()->getPosition();
    armature->setScale(scale);
    int32_t kind = 0;
    if (type == 0) {
        armature->setPosition(at);
        // Mirrored when the blow comes from the enemy's side.
        for (BattleHero* other : stage->GetHeroes()) {
            if (other->GetView() && other->GetDbId() == attackerId && other->GetCamp() == 2) {
                armature->setScaleX(-scale);
                break;
            }
        }
        kind = 9;
    } else if (type == 1 || type == 2) {
        armature->setPosition(type == 1 ? at
                                        : EMCoord(static_cast<float>(scene->GetMapWidth()) / 2.0f,
                                                  static_cast<float>(scene->GetMapHeight()) / 2.0f));
        if (hero->GetCamp() == 2) {
            armature->setScaleX(-scale);
        }
        kind = type == 1 ? 13 : 14;
    }
    // Reached only once the armature exists, so an effect that could not be created is not
    // recorded. A type outside 0 to 2 leaves kind at 0 and is not recorded either.
    if (kind != 0) {
        stage->RecordHeroEvent(hero->GetDbId(), time, kind, static_cast<int32_t>(size), name, 0);
    }
    armature->getAnimation()->playByIndex(0, -1, -1, -1, 10000);
    armature->getAnimation()->setMovementEventCallback(
        this, static_cast<ember::extension::MovementEventCallback>(&HitEffects::OnHitEffectMovement));
    // OnHitEffectMovement picks its branch by this tag, so it must stay equal to type.
    armature->setTag(type);
    stage->GetStageNode()->addChild(armature, hero->GetView()->getZOrder() + 1);

    // The armature holds the bundle (once) until it is finished.
    BWBundle* bundle = BWBundle::Create();
    if (type == 0) {
        // CurTimes is the pass now playing, counted from 1. With attackTimes 3 it runs 1, 2, 3 and
        // the effect ends when the two values meet; with 0 both are 0, so the first completion
        // ends it.
        bundle->PutUInt32("CurTimes", attackTimes != 0 ? 1 : 0);
        bundle->PutUInt32("AtkTimes", attackTimes);
        bundle->PutUInt64("AtkDBId", attackerId);
        bundle->PutUInt64("TargetDBId", hero->GetDbId());
        bundle->PutInt32("Damage", damage);
        bundle->PutUInt32("EffectSize", size);
    } else if (type == 1 || type == 2) {
        if (targets.size() == damages.size()) {
            for (uint32_t i = 0; i < targets.size(); ++i) {
                bundle->PutUInt64(Key("TargetDBId", i).c_str(), targets[i] ? targets[i]->GetDbId() : 0);
                bundle->PutInt32(Key("TargetDamage", i).c_str(), damages[i]);
            }
        }
        bundle->PutUInt32("TargetSize", static_cast<uint32_t>(targets.size()));
        bundle->PutUInt64("AtkHeroDBId", hero->GetDbId());
        bundle->PutInt32("DamageType", damageType);
        // Without a current skill the bundle still goes: the targets get their numbers.
        const SkillRow* skill = hero->GetCurrentSkill();
        // Stored now, because the caster's current skill may be a different one by the time the
        // effect completes.
        bundle->PutString("HitMotion", skill ? skill->hit_motion.c_str() : "0");
        bundle->PutUInt32("HitMotionSize", skill ? skill->hit_size : 100);
    }
    armature->setUserObject(bundle);
}

void HitEffects::Finish(EMArmature* armature)
{
    // Removed inside its own movement callback: it lives to the end of the frame.
    armature->retain();
    armature->autorelease();
    // This gives up the armature's hold on the bundle, so a caller that still needs it must retain
    // it or copy its values first. With the callback cleared, the armature reports nothing more
    // while it waits for its release.
    armature->setUserObject(nullptr);
    armature->getAnimation()->setMovementEventCallback(nullptr, nullptr);
    armature->removeFromParentAndCleanup(true);
}

void HitEffects::OnHitEffectMovement(EMArmature* armature, MovementEventType type, const char* movementId)
{
    BattleStage* stage = BattleStage::Current();
    if (!armature || (type != ember::extension::COMPLETE && type != ember::extension::LOOP_COMPLETE) || !stage) {
        return;
    }
    BWBundle* bundle = BundleOf(armature);
    const int tag = armature->getTag();
    if (tag == 1 || tag == 2) {
        // The armature goes first; its bundle is held until the targets are served.
        if (bundle) {
            bundle->retain();
        }
        Finish(armature);
        if (!bundle) {
            return;
        }
        const uint32_t count = bundle->GetUInt32("TargetSize");
        const uint64_t attacker = bundle->GetUInt64("AtkHeroDBId");
        const int32_t damageType = bundle->GetInt32("DamageType");
        const char* motion = bundle->GetString("HitMotion");
        const std::string hitMotion = motion ? motion : "0";
        const uint32_t hitSize = bundle->GetUInt32("HitMotionSize");
        if (!stage->IsStopped()) {
            for (uint32_t i = 0; i < count; ++i) {
                BattleHero* target = stage->FindHero(bundle->GetUInt64(Key("TargetDBId", i).c_str()));
                if (!target) {
                    continue;
                }
                const int32_t damage = bundle->GetInt32(Key("TargetDamage", i).c_str());
                // A hit motion takes the place of the number. The follow-up goes out as type 0
                // with attackTimes 0, so it plays a single pass and shows no number of its own.
                if (hitMotion != "0") {
                    PlayHitEffect(hitMotion.c_str(), target, stage->GetBattleTime(), {}, {}, 0, attacker, 0, 0, 0,
                                  hitSize);
                } else {
                    ShowDamage(stage, target, damage, attacker, damageType);
                }
            }
        }
        bundle->release();
        return;
    }
    if (tag != 0) {
        return;
    }
    if (!bundle || stage->IsStopped()) {
        Finish(armature);
        return;
    }
    // The number appears once per pass and only when there are two or more: damage 40 over 3
    // passes hands 40 to the stage three times, while a single pass leaves the number to others.
    const uint32_t current = bundle->GetUInt32("CurTimes");
    const uint32_t times = bundle->GetUInt32("AtkTimes");
    const uint64_t attacker = bundle->GetUInt64("AtkDBId");
    const int32_t damage = bundle->GetInt32("Damage");
    const uint32_t size = bundle->GetUInt32("EffectSize");
    BattleHero* target = stage->FindHero(bundle->GetUInt64("TargetDBId"));
    if (!target) {
        Finish(armature);
        return;
    }
    // A carried 0 (an immune target's share) shows nothing rather than a "0" that gains mana.
    if (times > 1 && damage != 0) {
        ShowDamage(stage, target, damage, attacker, 0);
    }
    // Life is read after the number has been handed over, so a target that is then at 0 gets no
    // further pass.
    if (current == times || target->GetLife() == 0 || current > times) {
        Finish(armature);
        return;
    }
    bundle->PutUInt32("CurTimes", current + 1);
    armature->getAnimation()->playByIndex(0, -1, -1, -1, 10000);
    if (target->GetView()) {
        // The target may have moved during the last pass, so the repeat plays where it stands now.
        armature->setPosition(target->GetView()->getPosition());
    }
    // The repeat carries the armature's name, which a replay creates the armature from.
    stage->RecordHeroEvent(target->GetDbId(), stage->GetBattleTime(), 9, static_cast<int32_t>(size), armature->getName(),
                           0);
    (void)movementId;
}
