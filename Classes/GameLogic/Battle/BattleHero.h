// One fighter on the battle map, own hero or enemy, made from a battle hero record of the battle
// data: the record (life and mana change during the fight), the fight state and its timers, the
// skill being cast, shields, status flags, the effects waiting and in force, and the damage waiting
// to be applied. Data and accessors only: the battle layer and the battle hero manager drive it.
// The character manager keeps it under kind 4. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "BattleInfoData.h"
#include "BuffEntry.h"
#include "Character.h"
#include "DirectionUtil.h"
#include "EMGeometry.h"
#include "HeroReportEvent.h"
#include "SkillConfig.h"

struct HeroRow;
struct SkillRow;

// A pending effect: a copy of the skill_effect.xml row with the caster's id.
struct PendingSkillEffect
{
    SkillEffectRow effect;
    uint64_t casterId = 0;
};

class BattleHero : public Character
{
public:
    explicit BattleHero(const BattleHeroInfo& info);
    ~BattleHero() override;

    uint64_t GetDbId() override { return m_info.GetFighterId(); }
    uint32_t GetCfgId() override { return m_info.GetHeroCfgId(); }
    uint32_t GetViewId() override { return static_cast<uint32_t>(m_viewIdField); }

    // The record and its words (life and mana are kept in it).
    const BattleHeroInfo& GetInfo() const { return m_info; }
    uint32_t GetCamp() const { return m_info.GetCamp(); }
    uint32_t GetWave() const { return m_info.GetWave(); }
    uint32_t GetLife() const { return m_info.Word(24); }
    void SetLife(uint32_t v) { SetWord(24, v); }
    uint32_t GetMaxLife() const { return m_info.Word(28); }
    uint32_t GetMana() const { return m_info.Word(32); }
    void SetMana(uint32_t v) { SetWord(32, v); }
    uint32_t GetMaxMana() const { return m_info.Word(36); }
    uint32_t GetStar() const { return m_info.Word(40); }
    uint32_t GetClassGrade() const { return m_info.Word(44); }
    int32_t GetRecordMoveSpeed() const { return static_cast<int32_t>(m_info.Word(92)); }
    int32_t GetAttackInterval() const { return static_cast<int32_t>(m_info.Word(96)); }
    int32_t GetManaAfterBigSkill() const { return static_cast<int32_t>(m_info.Word(128)); }
    int32_t GetSilver() const { return static_cast<int32_t>(m_info.Word(136)); }
    // The skill effects change record words in place (attacks, defences, speeds, life).
    void SetRecordWord(uint32_t offset, uint32_t value) { SetWord(offset, value); }

    // The hero.xml record of the config id, or null.
    const HeroRow* GetHeroConfig() const;
    // Every battle field back to its start value (the base scale stays); nothing without hero.xml.
    void Reset();

    int32_t GetState() const { return m_state; }
    void SetState(int32_t v) { m_state = v; }
    int32_t GetAttackRange() const { return m_attackRange; }
    void SetAttackRange(int32_t v) { m_attackRange = v; }
    float GetMoveSpeedField() const { return m_moveSpeedField; }
    void SetMoveSpeedField(float v) { m_moveSpeedField = v; }
    const std::string& GetMotion() const { return m_motion; }
    void SetMotion(const std::string& v) { m_motion = v; }
    const ember::EMCoord& GetReferencePoint() const { return m_referencePoint; }
    void SetReferencePoint(const ember::EMCoord& v) { m_referencePoint = v; }
    int32_t GetAttackCount() const { return m_attackCount; }
    void SetAttackCount(int32_t v) { m_attackCount = v; }
    bool IsCasting() const { return m_casting != 0; }
    void SetCasting(bool v) { m_casting = v ? 1 : 0; }
    bool IsBigSkillPose() const { return m_bigSkillPose != 0; }
    void SetBigSkillPose(bool v) { m_bigSkillPose = v ? 1 : 0; }
    bool IsTrailingBar() const { return m_trailingBar != 0; }
    void SetTrailingBar(bool v) { m_trailingBar = v ? 1 : 0; }
    float GetTrailingBarTime() const { return m_trailingBarTime; }
    void SetTrailingBarTime(float v) { m_trailingBarTime = v; }
    const SkillRow* GetCurrentSkill() const { return m_currentSkill; }
    void SetCurrentSkill(const SkillRow* v) { m_currentSkill = v; }
    int32_t GetAppliedEffects() const { return m_appliedEffects; }
    void SetAppliedEffects(int32_t v) { m_appliedEffects = v; }
    float GetAttackTimer() const { return m_attackTimer; }
    void SetAttackTimer(float v) { m_attackTimer = v; }
    int32_t GetRemoved() const { return m_removed; }
    void SetRemoved(int32_t v) { m_removed = v; }
    float GetStateTime() const { return m_stateTime; }
    void SetStateTime(float v) { m_stateTime = v; }
    int32_t GetPhysicalShield() const { return m_physicalShield; }
    void SetPhysicalShield(int32_t v) { m_physicalShield = v; }
    int32_t GetMagicShield() const { return m_magicShield; }
    void SetMagicShield(int32_t v) { m_magicShield = v; }
    uint8_t GetStunned() const { return m_stunned; }
    void SetStunned(uint8_t v) { m_stunned = v; }
    uint8_t GetActionBlocked() const { return m_actionBlocked; }
    void SetActionBlocked(uint8_t v) { m_actionBlocked = v; }
    uint8_t GetFrozen() const { return m_frozen; }
    void SetFrozen(uint8_t v) { m_frozen = v; }
    uint8_t GetPhysicalImmune() const { return m_physicalImmune; }
    void SetPhysicalImmune(uint8_t v) { m_physicalImmune = v; }
    uint8_t GetMagicImmune() const { return m_magicImmune; }
    void SetMagicImmune(uint8_t v) { m_magicImmune = v; }
    int32_t GetLastDamage() const { return m_lastDamage; }
    int32_t GetReplayPosition() const { return m_replayPosition; }
    void SetReplayPosition(int32_t v) { m_replayPosition = v; }
    int32_t GetReadyForFirstAttack() const { return m_readyForFirstAttack; }
    void SetReadyForFirstAttack(int32_t v) { m_readyForFirstAttack = v; }
    int32_t GetFacingSign() const { return m_facingSign; }
    void SetFacingSign(int32_t v) { m_facingSign = v; }
    float GetBaseScaleX() const { return m_baseScaleX; }
    float GetBaseScaleY() const { return m_baseScaleY; }
    void SetBaseScale(float x, float y)
    {
        m_baseScaleX = x;
        m_baseScaleY = y;
    }

    // Effects waiting to be applied, each with its caster.
    void AddPendingEffect(uint64_t casterId, const SkillEffectRow& effect);
    std::vector<PendingSkillEffect> GetPendingEffects() const { return m_pendingEffects; }
    // Effects in force: one per (effect type, caster); a later one from the same caster replaces it.
    void AddActiveEffect(const BuffEntry& entry);
    const std::vector<BuffEntry>& GetActiveEffects() const { return m_activeEffects; }
    std::vector<BuffEntry>& GetActiveEffects() { return m_activeEffects; }

    // Damage waiting by attacker, for damage types 1 to 3; every type sets the last damage.
    void StorePendingDamage(uint64_t attackerId, int32_t damageType, int32_t value);
    int32_t GetPendingDamage(uint64_t attackerId, int32_t damageType) const;

    // The fighter's own report events, in the order they happened.
    void AddReportEvent(const HeroReportEvent& event) { m_reportEvents.push_back(event); }
    const std::vector<HeroReportEvent>& GetReportEvents() const { return m_reportEvents; }

private:
    void SetWord(uint32_t offset, uint32_t value);

    BattleHeroInfo m_info;
    DirectionInfo m_facing;
    int32_t m_state = 0;
    int32_t m_attackRange = 0;
    float m_moveSpeedField = 0.0f;
    std::string m_motion = "wait";
    ember::EMCoord m_referencePoint;
    int32_t m_viewIdField = 0;
    int32_t m_attackCount = 0;
    uint8_t m_casting = 0;
    uint8_t m_bigSkillPose = 0;
    uint8_t m_trailingBar = 0;
    float m_trailingBarTime = 0.0f;
    const SkillRow* m_currentSkill = nullptr;
    std::vector<PendingSkillEffect> m_pendingEffects;
    int32_t m_appliedEffects = 0;
    std::vector<BuffEntry> m_activeEffects;
    float m_attackTimer = 0.0f;
    int32_t m_removed = 0;
    float m_stateTime = 0.0f;
    std::map<uint64_t, int32_t> m_damage[3];
    int32_t m_physicalShield = 0;
    int32_t m_magicShield = 0;
    uint8_t m_stunned = 0;
    uint8_t m_actionBlocked = 0;
    uint8_t m_frozen = 0;
    uint8_t m_physicalImmune = 0;
    uint8_t m_magicImmune = 0;
    int32_t m_lastDamage = 0;
    int32_t m_replayPosition = 0;
    int32_t m_readyForFirstAttack = 1;
    int32_t m_facingSign = 1;
    float m_baseScaleX = 1.0f;
    float m_baseScaleY = 1.0f;
    std::vector<HeroReportEvent> m_reportEvents;
};
