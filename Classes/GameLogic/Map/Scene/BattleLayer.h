// The battle's layer of a map scene, as the shell uses it until the battle lands: it records the
// counter reset, the battle's end and the pause. Main thread only.
#pragma once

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
    int GetClearBattleCalls() const { return m_clearBattleCalls; }

private:
    int m_resetCounterCalls = 0;
    int m_clearBattleCalls = 0;
    bool m_paused = false;
};
