// Hit effects: an effect armature played when a skill lands, on its target (tag 0, which can repeat
// and show a number at each pass), at the caster (tag 1) or at the map's centre (tag 2), the last
// two handing every target its life change (or a follow-up hit effect) when they complete. Each
// armature carries a bundle that describes the hit, retained once and released once when the
// armature goes. The battle hero manager's PlayHitEffect and OnHitEffectMovement are these.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "EMArmatureAnimation.h"
#include "EMObject.h"

class BattleHero;

class HitEffects : public ember::EMObject
{
public:
    static HitEffects* GetInstance();

    // type: 0 on the fighter (the target), 1 at the fighter (the caster), 2 at the map's centre.
    void PlayHitEffect(const char* name, BattleHero* hero, float time, const std::vector<BattleHero*>& targets,
                       const std::vector<int32_t>& damages, int32_t type, uint64_t attackerId, uint32_t attackTimes,
                       int32_t damage, int32_t damageType, uint32_t size);
    // The armatures' movement callback.
    void OnHitEffectMovement(ember::extension::EMArmature* armature, ember::extension::MovementEventType type,
                             const char* movementId);

private:
    HitEffects() = default;
    void Finish(ember::extension::EMArmature* armature);
};
