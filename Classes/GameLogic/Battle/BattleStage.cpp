/*
 * Holds the pointer to the current stage, which it does not own, and finds fighters by walking the
 * stage's list past null entries.
 */
#include "BattleStage.h"

#include "BattleHero.h"

namespace {
BattleStage* s_current = nullptr;
}

BattleStage* BattleStage::Current()
{
    return s_current;
}

void BattleStage::SetCurrent(BattleStage* stage)
{
    s_current = stage;
}

BattleHero* BattleStage::FindHero(uint64_t id, bool withView) const
{
    for (BattleHero* hero : GetHeroes()) {
        if (hero && hero->GetDbId() == id && (!withView || hero->GetView())) {
            return hero;
        }
    }
    return nullptr;
}
