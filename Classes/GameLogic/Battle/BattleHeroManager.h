// The battle's context and the fighters' state machine. The screens that start a battle store its
// context here (node, type, difficulties, the window to return to, replay and return flags); the
// battle layer drives every fighter through SetHeroState, which plays the motion, chooses the
// skill, updates mana, cool-downs and scale and records the report event; the fighters' views
// report their armature events here and the manager hands them, and the numbers it makes, to the
// battle view. Target selection is part of it too. A process-wide singleton. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BWObserver.h"
#include "BWSingletonClass.h"
#include "BattleHeroDelegate.h"
#include "CharacterView.h"
#include "EMObject.h"
#include "HeroReportEvent.h"

class BattleHero;
struct BattleHeroInfo;
struct HeroRow;
struct SkillEffectRow;

class BattleHeroManager : public CharacterViewDelegate,
                          public ember::brightwork::BWObserver,
                          public ember::EMObject,
                          public ember::brightwork::BWSingletonClass<BattleHeroManager>
{
public:
    typedef std::vector<std::string> NameList;

    BattleHeroManager();
    ~BattleHeroManager() override;

    // View events and numbers, handed to the battle view unchanged.
    void OnFrameEvent(CharacterView* view, ember::extension::EMBone* bone, const char* event, int originFrame,
                      int currentFrame) override;
    void OnMovementEvent(CharacterView* view, ember::extension::EMArmature* armature,
                         ember::extension::MovementEventType type, const char* movementId) override;
    virtual void OnHook(int) {}
    virtual int ShowHpNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord position, int32_t change,
                             uint64_t attackerId);
    virtual int ShowMpNumber(BattleHero* hero, BloodEffect* label, ember::EMCoord position, int32_t change,
                             uint64_t attackerId);
    virtual void OnBigSkill();
    virtual void AddObserver(const char* name);
    void OnNotification(const char*, ember::EMObject*) override {}

    // The battle's context.
    void SetBattleView(BattleHeroDelegate* view) { m_battleView = view; }
    BattleHeroDelegate* GetBattleView() const { return m_battleView; }
    void SetCopyNodeId(uint32_t id) { m_copyNodeId = id; }
    uint32_t GetCopyNodeId() const { return m_copyNodeId; }
    void SetBattleType(uint32_t type) { m_battleType = type; }
    uint32_t GetBattleType() const { return m_battleType; }
    // 17 dungeon, 19 formation, 32 arena, 54 caverns of time, 55 hero trial, 69 expedition; -1 none.
    void SetReturnWindow(int32_t window) { m_returnWindow = window; }
    int32_t GetReturnWindow() const { return m_returnWindow; }
    void SetActivityDifficulty(uint32_t difficulty) { m_activityDifficulty = difficulty; }
    uint32_t GetActivityDifficulty() const { return m_activityDifficulty; }
    void SetCopyType(uint8_t type) { m_copyType = type; }
    uint8_t GetCopyType() const { return m_copyType; }
    void SetReplay(bool on) { m_replay = on; }
    bool IsReplay() const { return m_replay; }
    void SetReplayCopyNode(bool on) { m_replayCopyNode = on; }
    bool IsReplayCopyNode() const { return m_replayCopyNode; }
    void SetReplayCopyNodeWndOpen(bool on) { m_replayCopyNodeWndOpen = on; }
    bool IsReplayCopyNodeWndOpen() const { return m_replayCopyNodeWndOpen; }
    void SetFirstAttempt(bool on) { m_firstAttempt = on; }
    bool IsFirstAttempt() const { return m_firstAttempt; }
    void SetBattleRunning(bool on) { m_battleRunning = on; }
    bool IsBattleRunning() const { return m_battleRunning; }
    void SetConnectionLost(bool on) { m_connectionLost = on; }
    bool IsConnectionLost() const { return m_connectionLost; }
    void SetNeedFocus(bool on) { m_needFocus = on; }
    bool IsNeedFocus() const { return m_needFocus; }
    void SetExpeditionDifficulty(uint32_t difficulty) { m_expeditionDifficulty = difficulty; }
    uint32_t GetExpeditionDifficulty() const { return m_expeditionDifficulty; }

    // After a map change onto an ordinary map (kind 0): reopens the window the battle came from.
    bool ReturnToWindow(int mapKind);
    // Makes the manager the delegate of a fighter's view.
    void AttachView(CharacterView* view);

    // The state machine. time: the battle time; attackerId and damageType only for states 3 and 4.
    void SetHeroState(BattleHero* hero, int state, float time, uint64_t attackerId = 0, int damageType = 0);
    // The run off towards the enemy; a speed product of 0 starts nothing.
    void RunToEnemy(BattleHero* hero, uint32_t speedFactor);
    // A life number: kind 0 the damage stored for (attacker, type), kind 1 the value; 0 shows nothing.
    int ShowNumber(BattleHero* hero, int kind, int32_t value, uint64_t attackerId = 0, int damageType = 0);
    void ShowManaNumber(BattleHero* hero, int32_t value);
    // The trigger test of a skill_effect.xml row; salt: the target's config id.
    bool RollTrigger(const SkillEffectRow& effect, uint32_t salt);
    // Applies the fighter's next queued skill effect; false when none is left.
    bool ApplyNextSkillEffect(BattleHero* hero);
    // A skill effect's change (apply 1) or its taking back; a dead fighter's splash (code 46).
    void ApplySkillEffect(BattleHero* hero, int32_t code, int32_t value, int32_t apply, uint64_t casterId,
                          int32_t dataType, uint32_t scope, const std::string& textureName);
    void ApplyDeathSplash(BattleHero* hero, int32_t code, int32_t value, uint32_t scope);
    // A hit effect on a fighter (type 0), at the caster (1) or at the map's centre (2).
    void PlayHitEffect(const char* name, BattleHero* hero, float time, const std::vector<BattleHero*>& targets,
                       const std::vector<int32_t>& damages, int32_t type, uint64_t attackerId, uint32_t attackTimes,
                       int32_t damage, int32_t damageType, uint32_t size);

    // Whom a skill affects. sourceKind 0: the current skill; 1: the unique skill; 3: targetType
    // and reach as given. Only x counts.
    std::vector<BattleHero*> SelectTargets(BattleHero* actor, const std::vector<BattleHero*>& candidates,
                                           int sourceKind, int targetType, uint32_t reach);

    // Resource names of a battle record; add 1 appends missing names, 0 removes the first equal one.
    void CollectMotionFiles(const HeroRow* heroConfig, const BattleHeroInfo& record, NameList& names, int add);
    void CollectEffectFiles(const BattleHeroInfo& record, NameList& names, int add);
    void CollectSkillSounds(const BattleHeroInfo& record, NameList& names, int add);

    // Records an event on the fighter and hands a copy to the battle layer; kind 0 is not recorded.
    void RecordEvent(BattleHero* hero, const HeroReportEvent& event);

private:
    std::vector<BattleHero*> SelectByType(BattleHero* actor, const std::vector<BattleHero*>& candidates,
                                          int targetType, uint32_t reach);

    BattleHeroDelegate* m_battleView = nullptr;
    uint32_t m_copyNodeId = 0;
    uint32_t m_battleType = 0;
    int32_t m_returnWindow = -1;
    uint32_t m_activityDifficulty = 0;
    uint8_t m_copyType = 0;
    bool m_replay = false;
    bool m_replayCopyNode = false;
    bool m_replayCopyNodeWndOpen = false;
    bool m_firstAttempt = false;
    bool m_battleRunning = false;
    bool m_connectionLost = false;
    bool m_needFocus = false;
    uint32_t m_expeditionDifficulty = 0;
};
