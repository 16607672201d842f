// A fighter's attack taking effect: at its motion's "fire" event the skill picks its targets,
// applies its effects (before the damage, so a skill's own debuff counts in its blow), computes
// each target's life change and stores or sends it (at once, by projectiles or by a hit effect);
// the delivery (immunities, shields, the hit reaction, life steal); and the ends of motions,
// "default_motion" counting as finished after two seconds of loops. The battle layer's
// LaunchSkill, ApplyHit, OnHeroMovementEvent and OnMotionComplete are these. Main thread only.
#pragma once

#include <cstdint>

#include "EMArmatureAnimation.h"
#include "EMObject.h"

namespace ember {
class EMNode;
}

class BattleHero;
class BattleStage;

class SkillLaunch : public ember::EMObject
{
public:
    static SkillLaunch* GetInstance();

    void LaunchSkill(ember::EMNode* view);
    void ApplyHit(uint64_t attackerId, BattleHero* target);
    void OnHeroMovementEvent(ember::EMNode* view, ember::extension::EMArmature* armature,
                             ember::extension::MovementEventType type);
    void OnMotionComplete(ember::EMNode* view);

    // A rising, fading picture over a fighter (immunities, shields, the kill).
    static void ShowIndicator(BattleStage& stage, BattleHero* hero, const char* picture);
    // The cast of a unique skill ends: flag off, the view back to its saved scale.
    static void EndCast(BattleHero* hero);

private:
    SkillLaunch() = default;
    void OnFadeEnded(ember::EMNode* view);
    void RemoveNode(ember::EMNode* node);
};
