// The battle's stage and referee, layer 4 of the map scene: it makes the fighters of both camps of
// a wave from the battle-start data, places them on their formation slots, steps the simulation
// every 0.01 s (the tick, the clock, the unique-skill freeze), decides loss, enemies beaten and
// time-out, shows numbers, life boxes and drops, and hands the survivors over to the next wave.
// Skill launch, damage, projectiles, buffs, the result messages and the report hang on the hooks
// below (StopWave, FinishBattle, the hero events, RecordReportEvent). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BattleEvent.h"
#include "BattleHeroDelegate.h"
#include "BattleStage.h"
#include "BattleInfoData.h"
#include "EMLayerColor.h"
#include "ExpeditionCopyInfoData.h"
#include "FloatingTexts.h"
#include "HeroReportEvent.h"
#include "MapLayers.h"

namespace ember {
class EMParticleSystem;
class EMSprite;
namespace extension {
class EMArmature;
}
} // namespace ember

class BattleController;
class BattleHero;
class MapScene;

// The map scene a battle runs in: the running scene when it is a map scene, else the map manager's
// scene (the one the game runs; asking never makes it); null without either.
MapScene* BattleMapScene();
class CTargetedTouchSprite;

struct HeroRow;

class BattleLayer : public ember::EMLayerColor, public ParallaxObject, public BattleHeroDelegate, public BattleStage
{
public:
    typedef std::vector<std::string> NameList;

    // One fighter's share of an expedition battle's result: life and mana in ten-thousandths.
    struct ExpeditionState
    {
        uint64_t heroId = 0;
        uint32_t lifeRatio = 0;
        uint32_t manaRatio = 0;
    };

    // The simulation's step: the scheduler runs in steps of it from a fight's start until the
    // battle layer goes.
    static constexpr float kStepSeconds = 0.01f;
    // How long a drop jumps from a fallen enemy to the ground.
    static constexpr float kDropJumpSeconds = 0.8f;
    // The fight HUD's top row (the clock, the wave, pause and AUTO) holds the screen's top this many
    // points: no floating text rises into it.
    static constexpr float kHudTopRow = 72.0f;
    static BattleLayer* create();
    // The one rule for a fighter whose hero.xml row is missing: it is left out of its wave (not
    // placed, counted, reported or loaded) and the rest still come; logged as "what fighter %llu has
    // no hero row %u". The row, or null.
    static const HeroRow* FighterRow(const char* what, uint64_t fighterId, uint32_t cfgId);
    bool init() override;
    ~BattleLayer() override;

    // The wave whose index is waveIndex: fighters made, placed, passives queued, steps scheduled.
    void StartBattle();
    void SetWave(uint32_t index) { m_waveIndex = index; }
    uint32_t GetWave() const { return m_waveIndex; }
    uint32_t GetMaxWave() const { return m_maxWaveIndex; }
    uint32_t GetRemainingSeconds() const { return m_remainingSeconds; }
    const std::vector<BattleHero*>& GetHeroes() const override { return m_heroes; }
    bool IsStopped() const override { return m_stopped; }
    void SetBattleStartData(const void* data) { m_startData = data; }
    const void* GetBattleStartData() const { return m_startData; }
    void SetShowSkillName(bool on) { m_showSkillName = on; }
    bool IsShowSkillName() const { return m_showSkillName; }
    void SetShowNumbers(bool on) { m_showNumbers = on; }
    bool IsShowNumbers() const { return m_showNumbers; }
    // The map scene clears it when the battle screen opens; the layer keeps no counter of its own.
    void ResetCounter() {}

    // Ends everything: nothing scheduled, no fighters, wave 0, clock 90.
    void Reset();
    void SetPaused(bool paused);
    // Every fighter with that id starts its unique skill.
    void CastBigSkill(uint64_t dbId);
    // The hand-over to the next wave: the drops fly to the screen, the survivors run off.
    void CollectDrops();
    // The last wave won: the chests on the ground fly to the screen's chest counter.
    void CollectChestsOfWin();
    void CollectWaveResources(NameList& motions, NameList& effects, NameList& sounds);
    void CollectWaveChangeResources(NameList& loadMotions, NameList& loadEffects, NameList& loadSounds,
                                    NameList& releaseMotions, NameList& releaseEffects, NameList& releaseSounds);
    void ForceWin();

    // Simulation steps.
    void Tick(float dt);
    void TickClock(float dt);
    void BigSkillStep(float dt);
    void ReplayTick(float dt);
    void FinishBattle(float dt);
    void UpdateLifeBars(float dt);
    void WaitHeroesLeave(float dt);
    // Every frame while a floating text lives: the floating texts kept apart.
    void ArrangeFloatingTexts(float dt);
    // Stops the current wave; every ending calls it.
    void StopWave();
    // The enemies are beaten: a win in the last wave, else the announcement of the next one.
    void OnEnemiesBeaten();
    void StartReplay();
    // After the replay has stopped its wave: once per replay, the fight's result as after a fought
    // wave (a win while the player's camp stands), so the server settles the fight it opened.
    void FinishReplay();

    // Fighter decisions.
    bool CanUseBigSkill(BattleHero* hero);
    bool IsEnemyInRange(BattleHero* hero);
    // 1-based place in the fighter list of the first fighter the fighter may hit now, 0 none.
    uint32_t FindTargetInRange(BattleHero* hero) override;

    // The battle hero manager's view side.
    void OnHeroFrameEvent(CharacterView* view, ember::extension::EMBone* bone, const char* event, int originFrame,
                          int currentFrame) override;
    void OnHeroMovementEvent(CharacterView* view, ember::extension::EMArmature* armature,
                             ember::extension::MovementEventType type, const char* movementId) override;
    int ShowHpNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord position, int32_t change,
                     uint64_t attackerId) override;
    int ShowMpNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord position, int32_t change,
                     uint64_t attackerId) override;

    // Numbers, life boxes and drops.
    ember::EMSprite* CreateLifeBox(uint32_t camp, uint32_t life, uint32_t maximum);
    int ShowHitNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord position, int32_t change,
                      uint64_t attackerId, int damageType) override;
    void ShowSkillName(BattleHero* hero) override;
    void SpawnSilverParticle(const ember::EMCoord& position);
    void SpawnDrops(BattleHero* enemy, const BattleInfoData::RewardList& drops);
    void OnDropTouched(CTargetedTouchSprite* sprite, int kind);
    void OnChestCollected(ember::EMNode* container);
    void OnHealDropCollected(ember::EMNode* drop);
    void OnChestOpened(ember::EMNode* container);
    void OnChestIconDone(ember::EMNode* icon);
    // An action's last step: the node leaves its parent.
    void RemoveNode(ember::EMNode* node);
    // The fighter of the player's camp a heal goes to: the weakest, the later on a tie; null none.
    BattleHero* ChooseHealTarget();

    // The report's side: every event of every fighter, into the battle report unless replaying.
    virtual void RecordReportEvent(const HeroReportEvent& event);
    void AddReportHero(const BattleHeroInfo& record);
    void SetBigSkillFreeze(bool on);

    // Skills, hits, projectiles, buffs and results.
    void LaunchSkill(ember::EMNode* view);
    void ApplyHit(uint64_t attackerId, BattleHero* target) override;
    void OnMotionComplete(ember::EMNode* view);
    void UpdateBuffs(float dt, uint64_t fighterId, int32_t effectType);
    void OnBattleWin();
    void OnBattleLose();
    void OnBattleTimeout();

    // The stage the skill side plays on.
    ember::EMNode* GetStageNode() override { return this; }
    void RecordHeroEvent(uint64_t heroId, float time, int32_t state, int32_t num, const std::string& fileName,
                         uint64_t targetId) override;
    void SetHeroState(BattleHero* hero, int32_t state, uint64_t attackerId, int32_t damageType) override;
    void ShowLifeNumber(BattleHero* hero, int32_t value, uint64_t attackerId) override;
    void ShowManaNumber(BattleHero* hero, int32_t value) override;
    std::vector<BattleHero*> SelectTargets(BattleHero* hero, int32_t sourceKind) override;
    bool RollTrigger(const SkillEffectRow& effect, uint32_t salt) override;
    void Shake() override;
    void OnHeroFaded(BattleHero* hero) override;
    void RunToEnemy(BattleHero* hero, uint32_t factor) override;
    const std::vector<HeroReportEvent>& GetReportEvents() const { return m_reportEvents; }

    // Read-outs.
    const std::vector<BattleHeroInfo>& GetCarriedHeroes() const { return m_carriedHeroes; }
    uint32_t GetAliveCount(uint32_t camp) const { return camp >= 1 && camp <= 2 ? m_aliveCount[camp - 1] : 0; }
    uint32_t GetStandCount(uint32_t camp, uint32_t stand) const;
    uint32_t GetOwnHeroesAtStart() const { return m_ownHeroesAtStart; }
    float GetBattleTime() const override { return m_battleTime; }
    float GetClockTotal() const { return m_clockTotal; }
    uint32_t GetPendingResult() const { return m_pendingResult; }
    float GetFinishTimer() const { return m_finishTimer; }
    bool IsFrozen() const { return m_frozen; }
    bool IsBarUpdaterRunning() const { return m_barUpdaterRunning; }
    const std::vector<ember::EMCoord>& GetLeftSlots() const { return m_leftSlots; }
    const std::vector<ember::EMCoord>& GetRightSlots() const { return m_rightSlots; }
    const std::vector<ExpeditionState>& GetOwnStates() const { return m_ownStates; }
    const std::vector<ExpeditionState>& GetEnemyStates() const { return m_enemyStates; }
    const std::vector<ember::EMNode*>& GetAwardChests() const { return m_awardChests; }
    const std::vector<ember::EMSprite*>& GetHealDrops() const { return m_healDrops; }
    std::vector<ember::EMNode*>& GetFlyingNodes() override { return m_flyingNodes; }
    std::vector<ember::extension::EMArmature*>& GetEffectArmatures() override { return m_effectArmatures; }
    BattleEvent* GetDropSelector() { return &m_dropSelector; }
    const FloatingTexts& GetFloatingTexts() const { return m_floatingTexts; }

    // Puts a created fighter on the layer with its life box (the wave start calls it; the battle
    // frame benchmark too).
    void AddFighter(BattleHero* hero);

    // Map geometry: the visible screen's left and right edges in map units.
    float GetLeftEdge() const;
    float GetRightEdge() const;

private:
    void StepScheduler();
    BattleController* Screen() const;
    BattleHero* CreateFighter(const BattleHeroInfo& record);
    void PlaceAtCreation(BattleHero* hero);
    void PlaceOnSlot(BattleHero* hero);
    bool PrepareHeroes();
    void ScheduleSteps();
    void UnscheduleSteps();
    void RefreshExpeditionStates();
    void ExamineFighter(BattleHero* hero, BattleController* screen);
    void HealChosenFighter(int32_t amount);
    // The point on the layer where drops fly to (the screen's chest counter); false without one.
    bool DropTarget(ember::EMCoord* target) const;
    void FlyChestsToCounter(const ember::EMCoord& target, float delay);
    // The enemies that fell in the tick that ended the wave, which the tick's death step never
    // reached, drop what they carry as the others did.
    void DropFallenEnemies();
    void ShowIndicator(BattleHero* hero, const char* image);
    // The text joins the floating texts over the fighters (a skill name when name is set).
    void AddFloatingText(BattleHero* hero, ember::EMNode* text, bool name);
    // The top edge of the screen in the layer's space.
    float ScreenTop();
    // The life bars that show over the fighters, in the layer's space: the floating texts keep off
    // the other fighters' bars.
    std::vector<FloatingTexts::Box> ShownLifeBars();
    void SetFighterPaused(BattleHero* hero, bool paused);
    // The states the expedition's result carries, in its wire form.
    std::vector<ExpeditionHeroState> WireStates(const std::vector<ExpeditionState>& states) const;

    std::vector<BattleHero*> m_heroes;
    std::vector<BattleHeroInfo> m_carriedHeroes;
    std::vector<ember::EMNode*> m_flyingNodes;
    std::vector<ember::EMNode*> m_lifeBoxes;
    std::vector<ember::EMNode*> m_awardChests;
    float m_clockTotal = 0.0f;
    bool m_barUpdaterRunning = false;
    uint32_t m_aliveCount[2] = { 0, 0 };
    uint32_t m_remainingSeconds = 90;
    uint32_t m_waveIndex = 0;
    uint32_t m_maxWaveIndex = 0;
    bool m_stopped = true;
    BattleEvent m_dropSelector;
    uint32_t m_standCount[2][3] = {};
    uint32_t m_placedCount[2][3] = {};
    std::vector<ember::EMCoord> m_leftSlots;
    std::vector<ember::EMCoord> m_rightSlots;
    std::vector<ember::extension::EMArmature*> m_effectArmatures;
    bool m_showSkillName = false;
    std::vector<ember::EMSprite*> m_healDrops;
    float m_battleTime = 0.0f;
    uint32_t m_ownHeroesAtStart = 0;
    std::vector<ember::EMParticleSystem*> m_particles;
    float m_finishTimer = 0.0f;
    uint32_t m_pendingResult = 0;
    bool m_replaySettled = false;
    bool m_showNumbers = true;
    bool m_frozen = false;
    std::vector<ExpeditionState> m_ownStates;
    std::vector<ExpeditionState> m_enemyStates;
    const void* m_startData = nullptr;

    std::vector<HeroReportEvent> m_reportEvents;
    FloatingTexts m_floatingTexts;
};
