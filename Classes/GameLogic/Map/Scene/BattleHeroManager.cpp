/*
 * Applies state changes to a fighter, with extra set-up for state 5, and records the numbers to
 * show.
 */
#include "BattleHeroManager.h"

#include "BattleHero.h"

void BattleHeroManager::SetHeroState(BattleHero* hero, int state)
{
    if (!hero) {
        return;
    }
    if (state == 5) {
        hero->SetReadyForFirstAttack(0);
        hero->SetBigSkillPose(true);
        if (CharacterView* view = hero->GetView()) {
            // Scales from the base, not the current scale, so entering state 5 twice still gives
            // 1.3 times.
            view->setScale(hero->GetBaseScaleX() * 1.3f, hero->GetBaseScaleY() * 1.3f);
        }
        hero->SetCasting(true);
        hero->SetMana(static_cast<uint32_t>(hero->GetManaAfterBigSkill()));
    }
    hero->SetState(state);
    hero->SetStateTime(0.0f);
}

void BattleHeroManager::ShowNumber(BattleHero* hero, int kind, int value)
{
    if (hero) {
        m_numbers.push_back({ hero->GetDbId(), kind, value });
    }
}
