// Track effects in flight: a plain projectile from the caster to one target that delivers the
// caster's pending life change on arrival, and the splash effect's chain arrow that hops from
// target to target, delivering at each. Both fly as the stage's flying nodes with a retained bundle
// ("DBId", "TargetId", "ArrowType", chain: "ArrowIndex", "ArrowMaxIndex", "TargetId_%d") as their
// user object, released with the node wherever it goes. The battle layer's LaunchProjectile,
// LaunchChainArrow and OnProjectileArrived are these. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EMGeometry.h"
#include "EMObject.h"

namespace ember {
class EMNode;
}

class BattleHero;
class BattleStage;

class Projectiles : public ember::EMObject
{
public:
    static Projectiles* GetInstance();

    // Degrees the node turns to face the point from where it is.
    static double RotationTowards(const ember::EMCoord& from, const ember::EMCoord& point);

    void LaunchProjectile(BattleHero* caster, const ember::EMCoord& targetPosition, uint32_t targetSlot,
                          BattleHero* target, uint32_t index, int32_t value, bool isUnique);
    void LaunchChainArrow(BattleHero* caster, const ember::EMCoord& startPosition, const std::vector<uint64_t>& targetIds,
                          int32_t value, const std::string& effectName, int32_t damageType);
    void OnProjectileArrived(ember::EMNode* node);

    // Every flying node of the stage off its parent (its bundle goes with it); the list emptied.
    static void RemoveAll(BattleStage& stage);

private:
    Projectiles() = default;
    void FlyTo(ember::EMNode* node, const ember::EMCoord& point, float delay);
};
