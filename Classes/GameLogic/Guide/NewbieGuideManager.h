// The newbie guide: the running guide and step of newbieguide_cfg.xml, the hole it cuts around one
// control of one screen in the scene's guide layer, the dialogue lines it shows in "NGDlgWnd",
// the steps it saves on the server (18001), and the flags that say which guide stages are done
// and which triggered guides have already fired. Screens decide when to move on; they read the
// guide and step and call the manager. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "BWSingletonClass.h"
#include "EMNode.h"

class GuideLayer;
struct NewbieGuideStep;

// A line the dialogue screen was asked to show: (line id, mode, seconds).
struct GuideDialogShow
{
    unsigned int id = 0;
    int mode = 0;
    float seconds = 0.0f;
};

class NewbieGuideManager : public ember::EMNode, public ember::brightwork::BWSingletonClass<NewbieGuideManager>
{
public:
    static constexpr int kTriggerKinds = 12;
    static constexpr int kStages = 24;

    NewbieGuideManager();

    int32_t GetGuideId() const { return m_guideId; }
    void SetGuideId(int32_t id) { m_guideId = id; }
    int32_t GetStepId() const { return m_step; }
    void SetStepId(int32_t step) { m_step = step; }
    bool IsGuideActive() const { return m_active != 0; }
    void SetGuideActive(int active) { m_active = active ? 1 : 0; }
    bool IsStepPending() const { return m_stepPending != 0; }
    void SetStepPending(int pending) { m_stepPending = pending ? 1 : 0; }
    unsigned int GetDialogId() const { return static_cast<unsigned int>(m_dialogId); }
    void SetDialogId(unsigned int id) { m_dialogId = static_cast<int32_t>(id); }
    int32_t GetDialogMode() const { return m_dialogMode; }
    float GetDialogSeconds() const { return m_dialogSeconds; }
    // The map scene marks every battle map; the battle's silver asks IsGuideBattle instead.
    bool IsInBattleMap() const { return m_inBattleMap != 0; }
    void SetInBattleMap(bool on) { m_inBattleMap = on ? 1 : 0; }
    // The scripted guide battle; false until a guide step starts one.
    bool IsGuideBattle() const { return m_guideBattle != 0; }
    void SetGuideBattle(bool on) { m_guideBattle = on ? 1 : 0; }
    void SetDialogVoice(unsigned int soundId) { m_voiceId = soundId; }
    unsigned int GetDialogVoice() const { return m_voiceId; }

    // A kind or stage not yet in the map reads 0 and is added.
    int IsTriggerDone(int kind);
    void SetTriggerDone(int kind, int flag) { m_triggerFlags[kind] = flag ? 1 : 0; }
    int GetGuideFlag(int stage);
    void SetGuideFlag(int stage, int flag) { m_stageFlags[stage] = flag ? 1 : 0; }
    // The step index the saved guide data holds for the stage (0 when none).
    int32_t IsGuideFinished(int stage) const;
    bool IsGuideDataReady() const;
    bool IsTriggersReady() const { return m_triggersReady != 0; }
    bool IsStageFlagsReady() const { return m_stageFlagsReady != 0; }

    void ShowStep(int32_t guideId, int32_t step);
    void ShowCurrentStep();
    bool HasNextStep();
    void NextStep();
    void SaveStep(int32_t guideId, int32_t step);
    void SetStepControlIndex(int32_t guideId, int32_t step, int index);
    void SetStepControlId(int32_t guideId, int32_t step, const char* name);

    void ShowDialog(unsigned int dialogId, int mode, float seconds);
    // Every line asked for since the manager was made, in order (what the screens and tests read back).
    const std::vector<GuideDialogShow>& GetShownDialogs() const { return m_shownDialogs; }
    void HideDialog();
    // Over the dialogue table: false and 0 without the current line.
    bool CurrentDialogHasNext() const;
    unsigned int GetNextDialogId() const;
    // Forwarded to the dialogue table's line.
    void SetDialogSpeaker(unsigned int id, const char* name, const char* picture);
    void SetDialogAudio(unsigned int id, const char* audio);
    void StopDialogVoice();

    void ClearGuideLayer();
    void ResetGuideLayer();
    void HideMapGuideLayer();
    void SetBattlePaused(bool paused);
    void ShowAutoPath(bool on);

    int InitGuideFlags();
    void InitTriggerFlags();
    int TriggerGuide(int kind);

private:
    NewbieGuideStep* FindStep(int32_t guideId, int32_t step) const;
    static GuideLayer* RunningGuideLayer();
    void StartGuide(int32_t guideId, int32_t step);
    void WalkToNpc(unsigned int npcId);
    int TriggerFormationGuide();

    int32_t m_guideId = 0;
    int32_t m_step = 0;
    uint8_t m_active = 0;
    uint8_t m_stepPending = 0;
    int32_t m_dialogId = 0;
    int32_t m_dialogMode = 0;
    float m_dialogSeconds = 2.0f;
    unsigned int m_voiceId = 0;
    std::map<int, uint8_t> m_triggerFlags;
    uint8_t m_triggersReady = 0;
    std::map<int, uint8_t> m_stageFlags;
    uint8_t m_stageFlagsReady = 0;
    uint8_t m_inBattleMap = 0;
    uint8_t m_guideBattle = 0;
    std::vector<GuideDialogShow> m_shownDialogs;
};
