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
    // Remembers the line and its mode and seconds and shows it in "NGDlgWnd" (opened when it is
    // not open); the list records every call until the guide lands.
    void ShowDialog(unsigned int id, int mode, float seconds);
    int GetDialogMode() const { return m_dialogMode; }
    float GetDialogSeconds() const { return m_dialogSeconds; }
    // Hides "NGDlgWnd" without closing it.
    void HideDialog();
    // The voice of the line on screen: a new one replaces it, stopping stops the sound.
    void SetDialogVoice(unsigned int soundId) { m_dialogVoice = soundId; }
    unsigned int GetDialogVoice() const { return m_dialogVoice; }
    void StopDialogVoice();
    const std::vector<GuideDialogShow>& GetShownDialogs() const { return m_shownDialogs; }
    void SetBattlePaused(bool paused) { m_battlePauses.push_back(paused); }
    const std::vector<bool>& GetBattlePauses() const { return m_battlePauses; }

    // The guide's position and the screens' calls into it, recorded (in "GetGuideCalls") until the
    // guide's own steps land; NextStep moves to the following step id.
    unsigned int GetGuideId() const { return m_guideId; }
    void SetGuideId(unsigned int id) { m_guideId = id; }
    unsigned int GetStepId() const { return m_stepId; }
    void SetStepId(unsigned int id) { m_stepId = id; }
    bool IsStepPending() const { return m_stepPending; }
    void SetStepPending(bool on) { m_stepPending = on; }
    bool HasNextStep() const { return m_hasNextStep; }
    void SetHasNextStep(bool on) { m_hasNextStep = on; }
    void NextStep();
    void ShowCurrentStep() { m_guideCalls.push_back("ShowCurrentStep"); }
    void ClearGuideLayer() { m_guideCalls.push_back("ClearGuideLayer"); }
    void ResetGuideLayer() { m_guideCalls.push_back("ResetGuideLayer"); }
    // The leading actor's auto-path sign, through the main screen.
    void ShowAutoPath(bool on);
    bool IsGuideDataReady() const { return m_guideDataReady; }
    void SetGuideDataReady(bool on) { m_guideDataReady = on; }
    void InitTriggerFlags() { m_guideCalls.push_back("InitTriggerFlags"); }
    void InitGuideFlags() { m_guideCalls.push_back("InitGuideFlags"); }
    const std::vector<std::string>& GetGuideCalls() const { return m_guideCalls; }

private:
    unsigned int m_guideId = 0;
    unsigned int m_stepId = 0;
    bool m_stepPending = false;
    bool m_hasNextStep = true;
    bool m_guideDataReady = false;
    int m_dialogMode = 0;
    float m_dialogSeconds = 0.0f;
    unsigned int m_dialogVoice = 0;
    std::vector<std::string> m_guideCalls;
    unsigned int m_dialogId = 0;
    std::vector<GuideDialogShow> m_shownDialogs;
    std::vector<bool> m_battlePauses;
    int m_guideActive = 0;
    int m_hideMapGuideLayerCalls = 0;
    bool m_inBattleMap = false;
    std::map<unsigned int, bool> m_guideFlags;
    std::map<int, int> m_triggers;
};
