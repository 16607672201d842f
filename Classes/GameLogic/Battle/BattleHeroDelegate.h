// The battle view's side of the battle hero manager: the fighters' frame and movement events, and
// the life and mana numbers, which the view shows and applies. Attacker ids travel whole (64 bits).
#pragma once

#include <cstdint>

#include "EMArmatureAnimation.h"
#include "EMGeometry.h"

namespace ember {
namespace extension {
class EMArmature;
class EMBone;
} // namespace extension
} // namespace ember

class BattleHero;
class BloodEffect;
class CharacterView;

class BattleHeroDelegate
{
public:
    virtual ~BattleHeroDelegate() = default;
    virtual void OnHeroFrameEvent(CharacterView* view, ember::extension::EMBone* bone, const char* event,
                                  int originFrame, int currentFrame) = 0;
    virtual void OnHeroMovementEvent(CharacterView* view, ember::extension::EMArmature* armature,
                                     ember::extension::MovementEventType type, const char* movementId) = 0;
    virtual int ShowHpNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord position, int32_t change,
                             uint64_t attackerId) = 0;
    virtual int ShowMpNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord position, int32_t change,
                             uint64_t attackerId) = 0;
    virtual void OnBigSkillCast(int) {}
};
