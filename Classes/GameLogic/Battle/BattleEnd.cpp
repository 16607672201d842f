/*
 * Settles the fighters when fighting stops and passes the outcome on to the battle screen, the
 * result request and the notification listeners. The functions keep no state of their own: they
 * take the stage and hero states as arguments and find the open screen and battle type through
 * BattleController and BattleHeroManager. A win is rated from the fighters still on the stage, so
 * they must be there when OnBattleWin runs. Without battle data or an open screen, the win, loss
 * and forced win send nothing.
 */
#include "BattleEnd.h"

#include <cstdio>

#include "Analytics.h"
#include "BWNotificationCenter.h"
#include "BattleController.h"
#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BattleInfoData.h"
#include "BattleReport.h"
#include "BattleResult.h"
#include "BattleStage.h"
#include "CharacterView.h"
#include "DynamicData.h"
#include "NewbieGuideManager.h"
#include "Projectiles.h"
#include "SkillEffectActions.h"

using ember::brightwork::BWNotificationCenter;

namespace BattleEnd {

// Counts survivors only; the rating rule is in BattleReport::Stars. With 3 of 5 heroes alive it
// asks for Stars(3, 5).
uint32_t RateStars(const BattleStage& stage, uint32_t ownHeroesAtStart)
{
    uint32_t living = 0;
    for (BattleHero* hero : stage.GetHeroes()) {
        if (hero->GetCamp() == 1 && hero->GetLife() > 0) {
            ++living;
        }
    }
    return BattleReport::Stars(living, ownHeroesAtStart);
}

void StopFighters(BattleStage& stage, bool replay)
{
    // A copy, so the loop is unaffected if a state change alters the stage's own list.
    const std::vector<BattleHero*> heroes = stage.GetHeroes();
    for (BattleHero* hero : heroes) {
        if (!hero->GetView()) {
            continue;
        }
        if (hero->GetLife() > 0) {
            // A replay changes only the motion shown and leaves the fighter's state alone.
            if (replay) {
                hero->GetView()->Update("wait");
            } else {
                stage.SetHeroState(hero, 0, 0, 0);
            }
        } else if (hero->GetState() != 6) {
            stage.SetHeroState(hero, 6, 0, 0);
        }
    }
    SkillEffects::TakeBackBuffs();
    Projectiles::RemoveAll(stage);
    SkillEffects::RemoveAllEffectArmatures(stage);
}

void OnBattleWin(const BattleStage& stage, uint32_t ownHeroesAtStart, const std::vector<ExpeditionHeroState>& own,
                 const std::vector<ExpeditionHeroState>& enemies)
{
    BattleController* screen = BattleController::GetOpen();
    if (!DynamicData::GetInstance()->GetData<BattleInfoData>() || !screen) {
        return;
    }
    const uint32_t stars = RateStars(stage, ownHeroesAtStart);
    // Set before the request goes out, because the win panel reads the screen's star count.
    screen->SetStars(static_cast<int>(stars));
    BattleResult::SendWin(BattleHeroManager::GetInstance()->GetBattleType(), stars,
                          static_cast<uint32_t>(screen->GetPlayerCamp()), own, enemies);
}

void OnBattleLost(uint32_t result, const std::vector<ExpeditionHeroState>& own,
                  const std::vector<ExpeditionHeroState>& enemies)
{
    BattleController* screen = BattleController::GetOpen();
    if (!DynamicData::GetInstance()->GetData<BattleInfoData>() || !screen) {
        return;
    }
    // The arena and the expedition send 0 stars; the notice goes whether or not the link took it.
    BattleResult::SendLoss(BattleHeroManager::GetInstance()->GetBattleType(),
                           static_cast<uint32_t>(screen->GetPlayerCamp()), own, enemies);
    // Any result other than the time-out is announced as a loss.
    BWNotificationCenter::GetInstance()->PostNotification(result == kResultTimeout ? "on_battle_timeout"
                                                                                   : "on_battle_lose");
}

void ReportFailedLevel(uint32_t result)
{
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    if (result != kResultWin && manager->GetBattleType() == 1) {
        char level[16];
        std::snprintf(level, sizeof(level), "%u", manager->GetCopyNodeId());
        AnalyticsFailLevel(level);
    }
}

bool ForceWin(const std::vector<ExpeditionHeroState>& own, const std::vector<ExpeditionHeroState>& enemies)
{
    BattleController* screen = BattleController::GetOpen();
    if (!DynamicData::GetInstance()->GetData<BattleInfoData>() || !screen) {
        return false;
    }
    screen->SetStars(3);
    const uint32_t type = BattleHeroManager::GetInstance()->GetBattleType();
    const bool sent =
        BattleResult::SendWin(type, 3, static_cast<uint32_t>(screen->GetPlayerCamp()), own, enemies);
    // Types without a request still pass; a request that could not go keeps the wave.
    return sent || !(type == 1 || type == 3 || type == 4 || BattleResult::IsActivityCopy(type));
}

void AnnounceNextWave(uint32_t waveIndex)
{
    if (NewbieGuideManager::HasInstance()) {
        NewbieGuideManager* guide = NewbieGuideManager::GetInstance();
        // Wave 0 shows dialog 49 and wave 1 shows 50; later waves have none. Moving to step 200
        // takes the guide off step 17, so this test fails until the step is set back.
        if (guide->IsGuideActive() && guide->GetGuideId() == 0 && guide->GetStepId() == 17 && waveIndex <= 1) {
            guide->ShowDialog(waveIndex == 0 ? 49 : 50, 0, 2.0f);
            guide->SetStepId(200);
            guide->ShowCurrentStep();
        }
    }
    // Posted whether or not the guide had anything to say.
    BWNotificationCenter::GetInstance()->PostNotification("on_battle_go_next");
}

} // namespace BattleEnd
