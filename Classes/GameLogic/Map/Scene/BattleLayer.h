// The battle's layer of a map scene, as the shell and the battle screen use it until the battle
// lands: the clock, the wave indexes, the stopped (between waves) and skill-name flags, the
// fighters on the layer, the file lists the map load is given for the current wave, and a record
// of what is asked of it (starts, resets, big skills, drops, the pause). Main thread only.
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

    typedef std::vector<std::string> NameList;
    int GetWave() const { return m_wave; }
    void SetWave(int wave) { m_wave = wave; }
    // The files of the whole battle (appended to the lists).
    void CollectWaveResources(NameList& motions, NameList& effects, NameList& sounds) const
    {
        Append(motions, m_load[0]);
        Append(effects, m_load[1]);
        Append(sounds, m_load[2]);
    }
    // The files a wave change loads and those it releases; nothing for wave 0.
    void CollectWaveChangeResources(NameList& loadMotions, NameList& loadEffects, NameList& loadSounds,
                                    NameList& releaseMotions, NameList& releaseEffects, NameList& releaseSounds) const
    {
        if (m_wave == 0) {
            return;
        }
        CollectWaveResources(loadMotions, loadEffects, loadSounds);
        Append(releaseMotions, m_release[0]);
        Append(releaseEffects, m_release[1]);
        Append(releaseSounds, m_release[2]);
    }
    void SetWaveResources(const NameList& motions, const NameList& effects, const NameList& sounds)
    {
        m_load[0] = motions;
        m_load[1] = effects;
        m_load[2] = sounds;
    }
    void SetWaveReleases(const NameList& motions, const NameList& effects, const NameList& sounds)
    {
        m_release[0] = motions;
        m_release[1] = effects;
        m_release[2] = sounds;
    }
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
    static void Append(NameList& to, const NameList& from) { to.insert(to.end(), from.begin(), from.end()); }

    NameList m_load[3];
    NameList m_release[3];
    int m_wave = 0;
    void Record(const std::string& call) { m_calls.push_back(call); }

    std::vector<BattleHero*> m_heroes;
    std::vector<std::string> m_calls;
    unsigned int m_remainingSeconds = 90;
    int m_maxWave = 0;
    int m_resetCounterCalls = 0;
    int m_clearBattleCalls = 0;
    bool m_paused = false;
    bool m_stopped = true;
    bool m_showSkillName = false;
};
