// The battle layer as the skill code sees it: its fighters, its flying and effect nodes, its battle
// time and stopped flag, the node effects are added to, the report it records into, and the life
// numbers and hits it applies. The battle layer is the one stage and registers itself while it
// lives; hit effects, projectiles, buff timers and the replay's events find it here. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EMGeometry.h"

namespace ember {
class EMNode;
namespace extension {
class EMArmature;
}
} // namespace ember

class BattleHero;
class BloodEffect;
struct SkillEffectRow;

class BattleStage
{
public:
    virtual ~BattleStage() = default;

    // The stage of the running battle, or null.
    static BattleStage* Current();
    static void SetCurrent(BattleStage* stage);

    virtual ember::EMNode* GetStageNode() = 0;
    virtual const std::vector<BattleHero*>& GetHeroes() const = 0;
    virtual bool IsStopped() const = 0;
    virtual float GetBattleTime() const = 0;
    // Projectiles and chain arrows in flight; the stage removes them when a wave ends.
    virtual std::vector<ember::EMNode*>& GetFlyingNodes() = 0;
    // Buff armatures, each with its bundle ("EffectPosType", "HeroDBId", "EffectFileName").
    virtual std::vector<ember::extension::EMArmature*>& GetEffectArmatures() = 0;
    // One step of a fighter into its own list and the battle report.
    virtual void RecordHeroEvent(uint64_t heroId, float time, int32_t state, int32_t num, const std::string& fileName,
                                 uint64_t targetId) = 0;
    // Shows and applies a life change (the immunities of the damage type first).
    virtual int ShowHitNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord position, int32_t change,
                              uint64_t attackerId, int damageType) = 0;
    // Delivers the attacker's pending life change on the target.
    virtual void ApplyHit(uint64_t attackerId, BattleHero* target) = 0;
    // The battle hero manager's state machine at the stage's battle time.
    virtual void SetHeroState(BattleHero* hero, int32_t state, uint64_t attackerId, int32_t damageType) = 0;
    // A life number of the value (kind 1) and a mana number, shown and applied.
    virtual void ShowLifeNumber(BattleHero* hero, int32_t value, uint64_t attackerId) = 0;
    virtual void ShowManaNumber(BattleHero* hero, int32_t value) = 0;
    // The position (1-based) of the first fighter the fighter may hit now, 0 when none.
    virtual uint32_t FindTargetInRange(BattleHero* hero) = 0;
    // The targets of the fighter's skill: source kind 0 its current skill, 1 its unique skill.
    virtual std::vector<BattleHero*> SelectTargets(BattleHero* hero, int32_t sourceKind) = 0;
    // The trigger roll of an effect row, salted by the target's config id.
    virtual bool RollTrigger(const SkillEffectRow& effect, uint32_t salt) = 0;
    // The debug option's skill name over a casting fighter (shown only when the option is on).
    virtual void ShowSkillName(BattleHero* hero) = 0;
    // The map's shake of a skill with "shake" 1.
    virtual void Shake() = 0;
    // The battle hero manager's run towards the enemy (factor 2 while the wave is stopped).
    virtual void RunToEnemy(BattleHero* hero, uint32_t factor) = 0;
    // A fighter whose death fade has ended: destroyed at once after the wave, else marked for the tick.
    virtual void OnHeroFaded(BattleHero* hero) = 0;

    // The first fighter with the id (and a view, when asked), or null.
    BattleHero* FindHero(uint64_t id, bool withView = false) const;
};
