// The battle's layer of a map scene, as the shell and the battle screen use it until the battle
// lands: the clock, the wave indexes, the stopped (between waves) and skill-name flags, the
// fighters on the layer, and a record of what is asked of it (starts, resets, big skills, drops,
// the pause). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MapLayers.h"

class BattleHero;
class CTargetedTouchSprite;

class BattleLayer : public ParallaxObject
{
public:
    static BattleLayer* create()
    {
        BattleLayer* layer = new BattleLayer();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    ~BattleLayer() override;

    void ResetCounter() { ++m_resetCounterCalls; }
    void ClearBattle() { ++m_clearBattleCalls; }
    void SetPaused(bool paused)
    {
        m_paused = paused;
        Record(paused ? "SetPaused 1" : "SetPaused 0");
    }
    bool IsPaused() const { return m_paused; }
    int GetResetCounterCalls() const { return m_resetCounterCalls; }
    int GetClearBattleCalls() const { return m_clearBattleCalls; }

    void StartBattle() { Record("StartBattle"); }
    void StartReplay() { Record("StartReplay"); }
    // Ends everything: clock back to 90, wave 0, stopped, no fighters.
    void Reset();
    // Every fighter with that id goes into its big skill (state 5).
    void CastBigSkill(uint64_t dbId);
    void CollectDrops() { Record("CollectDrops"); }
    void ForceWin() { Record("ForceWin"); }
    // A drop sprite touched: kind 0 opens it, 1 collects it.
    void OnDropTouched(CTargetedTouchSprite* sprite, int kind) { Record(kind == 0 ? "OnDropTouched 0" : "OnDropTouched 1"); }

    void SetWave(int index) { m_wave = index; }
    int GetWave() const { return m_wave; }
    void SetMaxWave(int index) { m_maxWave = index; }
    int GetMaxWave() const { return m_maxWave; }
    void SetRemainingSeconds(unsigned int s) { m_remainingSeconds = s; }
    unsigned int GetRemainingSeconds() const { return m_remainingSeconds; }
    void SetStopped(bool on) { m_stopped = on; }
    bool IsStopped() const { return m_stopped; }
    void SetShowSkillName(bool on) { m_showSkillName = on; }
    bool IsShowSkillName() const { return m_showSkillName; }
    // The fighters, retained while on the layer.
    const std::vector<BattleHero*>& GetHeroes() const { return m_heroes; }
    void AddHero(BattleHero* hero);
    void ClearHeroes();

    const std::vector<std::string>& GetCalls() const { return m_calls; }
    size_t CountCalls(const std::string& name) const;

private:
    void Record(const std::string& call) { m_calls.push_back(call); }

    std::vector<BattleHero*> m_heroes;
    std::vector<std::string> m_calls;
    unsigned int m_remainingSeconds = 90;
    int m_wave = 0;
    int m_maxWave = 0;
    int m_resetCounterCalls = 0;
    int m_clearBattleCalls = 0;
    bool m_paused = false;
    bool m_stopped = true;
    bool m_showSkillName = false;
};
