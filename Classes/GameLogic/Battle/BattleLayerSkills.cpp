// The battle layer's skill side: the stage the skills, hits, projectiles and buffs play on, the
// hero events that launch skills and end motions, the wave's end and the results two seconds
// later. Main thread only.
#include "BattleLayer.h"

#include "BWLog.h"
#include "BattleController.h"
#include "BattleEnd.h"
#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "CharacterManager.h"
#include "CharacterView.h"
#include "EMShake.h"
#include "GameHelper.h"
#include "MapScene.h"
#include "SkillEffectActions.h"
#include "SkillLaunch.h"
#include "SkillManager.h"

// Only the frame event named "fire" launches a skill. The null test has to come first, because a
// std::string cannot be built from a null pointer.
void BattleLayer::OnHeroFrameEvent(CharacterView* view, ember::extension::EMBone*, const char* event, int, int)
{
    if (event && std::string(event) == "fire") {
        LaunchSkill(view);
    }
}

void BattleLayer::OnHeroMovementEvent(CharacterView* view, ember::extension::EMArmature* armature,
                                      ember::extension::MovementEventType type, const char* movementId)
{
    SkillLaunch::GetInstance()->OnHeroMovementEvent(view, armature, type);
}

void BattleLayer::LaunchSkill(ember::EMNode* view)
{
    SkillLaunch::GetInstance()->LaunchSkill(view);
}

void BattleLayer::ApplyHit(uint64_t attackerId, BattleHero* target)
{
    SkillLaunch::GetInstance()->ApplyHit(attackerId, target);
}

void BattleLayer::OnMotionComplete(ember::EMNode* view)
{
    SkillLaunch::GetInstance()->OnMotionComplete(view);
}

void BattleLayer::UpdateBuffs(float dt, uint64_t fighterId, int32_t effectType)
{
    SkillEffects::UpdateBuffs(dt, fighterId, effectType);
}

// Packs the values into one event, whose target list stays empty here. A fighter that is no longer
// on the field has no list to go through, so its event is handed straight to RecordReportEvent.
void BattleLayer::RecordHeroEvent(uint64_t heroId, float time, int32_t state, int32_t num, const std::string& fileName,
                                  uint64_t targetId)
{
    HeroReportEvent event;
    event.heroId = heroId;
    event.state = state;
    event.num = num;
    event.fileName = fileName;
    event.time = time;
    event.targetId = targetId;
    // Through the fighter's own list when it is on the field, as the state machine records.
    if (BattleHero* hero = FindHero(heroId)) {
        BattleHeroManager::GetInstance()->RecordEvent(hero, event);
    } else {
        RecordReportEvent(event);
    }
}

void BattleLayer::SetHeroState(BattleHero* hero, int32_t state, uint64_t attackerId, int32_t damageType)
{
    BattleHeroManager::GetInstance()->SetHeroState(hero, state, m_battleTime, attackerId, damageType);
}

void BattleLayer::ShowLifeNumber(BattleHero* hero, int32_t value, uint64_t attackerId)
{
    BattleHeroManager::GetInstance()->ShowNumber(hero, 1, value, attackerId, 0);
}

void BattleLayer::ShowManaNumber(BattleHero* hero, int32_t value)
{
    BattleHeroManager::GetInstance()->ShowManaNumber(hero, value);
}

std::vector<BattleHero*> BattleLayer::SelectTargets(BattleHero* hero, int32_t sourceKind)
{
    // The skill's own target and reach decide for kinds 0 and 1.
    return BattleHeroManager::GetInstance()->SelectTargets(hero, m_heroes, sourceKind, 0, 960);
}

bool BattleLayer::RollTrigger(const SkillEffectRow& effect, uint32_t salt)
{
    return BattleHeroManager::GetInstance()->RollTrigger(effect, salt);
}

// Does nothing without a battle scene or its colour layer.
void BattleLayer::Shake()
{
    MapScene* scene = BattleMapScene();
    if (ember::EMNode* layer = scene ? scene->GetColorLayer() : nullptr) {
        layer->runAction(ember::EMShake::create(0.3f, 25.0f));
    }
}

// While the wave runs, the fighter is only marked, because erasing it here could shift m_heroes
// under the walk in Tick or ReplayTick. After StopWave, Tick returns at once and no longer clears
// marked fighters, so the fighter is erased and removed directly.
void BattleLayer::OnHeroFaded(BattleHero* hero)
{
    if (!m_stopped) {
        // The tick takes it away.
        hero->SetRemoved(1);
        return;
    }
    for (auto it = m_heroes.begin(); it != m_heroes.end(); ++it) {
        if (*it == hero) {
            m_heroes.erase(it);
            break;
        }
    }
    CharacterManager::GetInstance()->RemoveCharacter(CharacterKindBattleHero, hero);
}

void BattleLayer::RunToEnemy(BattleHero* hero, uint32_t factor)
{
    BattleHeroManager::GetInstance()->RunToEnemy(hero, factor);
}

// The wire's hp and mana carry ratios, not points. They are the ten-thousandths that
// RefreshExpeditionStates stored, so 300 life of 1200 travels as 2500.
std::vector<ExpeditionHeroState> BattleLayer::WireStates(const std::vector<ExpeditionState>& states) const
{
    std::vector<ExpeditionHeroState> out;
    for (const ExpeditionState& state : states) {
        ExpeditionHeroState wire;
        wire.id = state.heroId;
        wire.hp = state.lifeRatio;
        wire.mana = state.manaRatio;
        out.push_back(wire);
    }
    return out;
}

// Ends the current wave for simulated and replayed fights alike. Each call moves m_waveIndex on by
// one, so call it once per wave, and do any comparison with m_maxWaveIndex before it.
void BattleLayer::StopWave()
{
    DropFallenEnemies();
    StopAllEffects();
    // From here on Tick does nothing, OnHeroFaded removes fighters directly, and FinishReplay may
    // settle the result.
    m_stopped = true;
    UnscheduleSteps();
    unschedule(schedule_selector(BattleLayer::UpdateLifeBars));
    m_barUpdaterRunning = false;
    SkillManager::GetInstance()->ClearCoolDowns();
    BattleEnd::StopFighters(*this, BattleHeroManager::GetInstance()->IsReplay());
    m_waveIndex += 1;
}

// Must run before StopWave, while m_waveIndex still names the wave just beaten. With a last index
// of 2, waves 0 and 1 only announce the next one and leave m_pendingResult alone; wave 2 starts
// the two-second wait for the win.
void BattleLayer::OnEnemiesBeaten()
{
    if (m_waveIndex != m_maxWaveIndex) {
        BattleEnd::AnnounceNextWave(m_waveIndex);
        return;
    }
    m_pendingResult = BattleEnd::kResultWin;
    m_finishTimer = 0.0f;
    schedule(schedule_selector(BattleLayer::FinishBattle), 0.01f);
    if (BattleHeroManager::GetInstance()->GetBattleType() != 3) {
        return;
    }
    BattleHeroManager* manager = BattleHeroManager::GetInstance();
    // The loop walks a copy, so a change to m_heroes during the number calls cannot disturb it.
    // Only living fighters of camp 1 receive the wave recovery, and only in battle type 3.
    const std::vector<BattleHero*> heroes = m_heroes;
    for (BattleHero* hero : heroes) {
        if (hero->GetCamp() == 1 && hero->GetLife() > 0) {
            manager->ShowNumber(hero, 1, static_cast<int32_t>(hero->GetInfo().GetWaveLifeRecovery()));
            manager->ShowManaNumber(hero, static_cast<int32_t>(hero->GetInfo().GetWaveManaRecovery()));
        }
    }
    // Comes after the recovery calls, so the ratios that OnBattleWin later sends include whatever
    // those calls changed in life and mana.
    RefreshExpeditionStates();
}

// Scheduled every 0.01 s once a result is pending. It adds up dt until two seconds have passed,
// then hands the result on and unschedules itself. Whoever schedules it sets m_finishTimer to 0
// first; otherwise the wait would be shortened by the time left in it.
void BattleLayer::FinishBattle(float dt)
{
    m_finishTimer += dt;
    if (m_finishTimer < 2.0f) {
        return;
    }
    switch (m_pendingResult) {
    case BattleEnd::kResultTimeout: OnBattleTimeout(); break;
    case BattleEnd::kResultWin: OnBattleWin(); break;
    case BattleEnd::kResultLose: OnBattleLose(); break;
    default: break;
    }
    // Without the battle screen the dispatch repeats until it comes.
    if (!Screen()) {
        return;
    }
    // Needs the pending result, so it runs before the reset to 0. That reset also tells
    // FinishReplay that no result is waiting.
    BattleEnd::ReportFailedLevel(m_pendingResult);
    m_pendingResult = 0;
    unschedule(schedule_selector(BattleLayer::FinishBattle));
}

void BattleLayer::OnBattleWin()
{
    BattleEnd::OnBattleWin(*this, m_ownHeroesAtStart, WireStates(m_ownStates), WireStates(m_enemyStates));
}

void BattleLayer::OnBattleLose()
{
    BattleEnd::OnBattleLost(BattleEnd::kResultLose, WireStates(m_ownStates), WireStates(m_enemyStates));
}

// Running out of time takes the same path as a defeat and differs only in the result code passed
// along.
void BattleLayer::OnBattleTimeout()
{
    BattleEnd::OnBattleLost(BattleEnd::kResultTimeout, WireStates(m_ownStates), WireStates(m_enemyStates));
}

// The wave is stopped only if BattleEnd accepts the forced win; otherwise the fight goes on
// unchanged.
void BattleLayer::ForceWin()
{
    if (BattleEnd::ForceWin(WireStates(m_ownStates), WireStates(m_enemyStates))) {
        StopWave();
    }
}
