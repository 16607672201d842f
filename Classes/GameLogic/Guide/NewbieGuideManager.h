// The newbie guide's manager; here only the flags the login road and the shell set, recorded, and
// the guide dialogue's current line over the dialogue table, until the guide itself lands. Main
// thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "BWSingletonClass.h"

// A line the guide was asked to show: (line id, mode, seconds).
struct GuideDialogShow
{
    unsigned int id = 0;
    int mode = 0;
    float seconds = 0.0f;
};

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

    // The dialogue line on screen.
    unsigned int GetDialogId() const { return m_dialogId; }
    void SetDialogId(unsigned int id) { m_dialogId = id; }
    // Over the dialogue table: false and 0 without the current line.
    bool CurrentDialogHasNext() const;
    unsigned int GetNextDialogId() const;
    // Forwarded to the dialogue table's line.
    void SetDialogSpeaker(unsigned int id, const char* name, const char* picture);
    void SetDialogAudio(unsigned int id, const char* audio);
    // Recorded until the guide lands.
    void ShowDialog(unsigned int id, int mode, float seconds) { m_shownDialogs.push_back({ id, mode, seconds }); }
    const std::vector<GuideDialogShow>& GetShownDialogs() const { return m_shownDialogs; }
    void SetBattlePaused(bool paused) { m_battlePauses.push_back(paused); }
    const std::vector<bool>& GetBattlePauses() const { return m_battlePauses; }

private:
    unsigned int m_dialogId = 0;
    std::vector<GuideDialogShow> m_shownDialogs;
    std::vector<bool> m_battlePauses;
    int m_guideActive = 0;
    int m_hideMapGuideLayerCalls = 0;
    bool m_inBattleMap = false;
    std::map<unsigned int, bool> m_guideFlags;
    std::map<int, int> m_triggers;
};
