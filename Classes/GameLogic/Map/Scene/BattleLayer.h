// The battle's layer of a map scene, as the shell uses it until the battle lands: it records the
// counter reset, the battle's end and the pause, and hands the map load the file lists it was given
// for the current wave. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "MapLayers.h"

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
    void ResetCounter() { ++m_resetCounterCalls; }
    void ClearBattle() { ++m_clearBattleCalls; }
    void SetPaused(bool paused) { m_paused = paused; }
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

private:
    static void Append(NameList& to, const NameList& from) { to.insert(to.end(), from.begin(), from.end()); }

    NameList m_load[3];
    NameList m_release[3];
    int m_wave = 0;
    int m_resetCounterCalls = 0;
    int m_clearBattleCalls = 0;
    bool m_paused = false;
};
