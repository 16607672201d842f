// The newbie guide's manager; here only the flags the login road and the shell set, recorded, until
// the guide itself lands. Main thread only.
#pragma once

#include <map>

#include "BWSingletonClass.h"

class NewbieGuideManager : public ember::brightwork::BWSingletonClass<NewbieGuideManager>
{
public:
    void SetGuideActive(int active) { m_guideActive = active; }
    bool IsGuideActive() const { return m_guideActive != 0; }
    // The shell hides the map's guide layer when the link is lost.
    void HideMapGuideLayer() { ++m_hideMapGuideLayerCalls; }
    int GetHideMapGuideLayerCalls() const { return m_hideMapGuideLayerCalls; }
    // The map scene marks that a battle map was entered.
    void SetInBattleMap(bool on) { m_inBattleMap = on; }
    bool IsInBattleMap() const { return m_inBattleMap; }
    // A stage's finished flag and a trigger kind's fired flag, as the saved guide reports them.
    void SetGuideFlag(unsigned int stage, bool finished) { m_guideFlags[stage] = finished; }
    bool GetGuideFlag(unsigned int stage) const
    {
        auto found = m_guideFlags.find(stage);
        return found != m_guideFlags.end() && found->second;
    }
    void SetTriggerDone(int kind, int flag) { m_triggers[kind] = flag; }
    const std::map<int, int>& GetTriggers() const { return m_triggers; }

private:
    int m_guideActive = 0;
    int m_hideMapGuideLayerCalls = 0;
    bool m_inBattleMap = false;
    std::map<unsigned int, bool> m_guideFlags;
    std::map<int, int> m_triggers;
};
