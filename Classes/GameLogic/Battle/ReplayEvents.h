// Playing a recorded battle's events back on the stage: each fighter's due events in index order
// (states and motions, numbers, mana, hit and buff armatures, projectiles), the fighter marked
// finished after its last, and the unique skill's freeze. The battle layer's ReplayTick steps
// through its fighters with PlayDue, and SetBigSkillFreeze is this one. Main thread only.
#pragma once

#include <cstdint>

#include "EMArmatureAnimation.h"
#include "EMObject.h"

namespace ember {
class EMNode;
}

class BattleHero;
class BattleStage;
struct BattleReportEvent;

class ReplayEvents : public ember::EMObject
{
public:
    static ReplayEvents* GetInstance();

    // Plays the fighter's events due by the stage's battle time; false when the step must end
    // (a fighter without a view, a projectile without its armature).
    bool PlayDue(BattleHero* hero);
    // One event; false as above.
    bool Play(BattleHero* hero, const BattleReportEvent& event);
    // Dims and stands still everything but the casting fighters (on) or brings it back.
    static void SetBigSkillFreeze(BattleStage& stage, bool on);

private:
    ReplayEvents() = default;
    void OnArmatureMovement(ember::extension::EMArmature* armature, ember::extension::MovementEventType type,
                            const char* movementId);
    void RemoveNode(ember::EMNode* node);
};
