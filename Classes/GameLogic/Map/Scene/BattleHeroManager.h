// The battle's hero manager, as the shell and the battle screen use it until the battle lands: the
// interruption and lost-connection marks of a battle cut by a lost link, the screen a finished
// battle returns to (by return code with its replay-node and reopen-node flags), the node, type and
// difficulties of the battle being fought, the replay and battle-running flags, the views it is
// delegate of, and a record of the state changes and numbers asked of it. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BWSingletonClass.h"
#include "CharacterView.h"

class BattleHero;

class BattleHeroManager : public ember::brightwork::BWSingletonClass<BattleHeroManager>, public CharacterViewDelegate
{
public:
    // When true, the running battle resets itself on its next tick; a lost link also marks it.
    void SetBattleInterrupted(bool on)
    {
        m_interrupted = on;
        if (on) {
            m_lostConnection = true;
        }
    }
    bool IsBattleInterrupted() const { return m_interrupted; }
    bool IsLostConnection() const { return m_lostConnection; }
    void ClearLostConnection() { m_lostConnection = false; }
    // For map type 0 only: reopens the recorded screen a battle came from (a test records one).
    bool ReturnToWindow(int mapType)
    {
        if (mapType != 0 || m_returnWindow.empty()) {
            return false;
        }
        m_returnWindow.clear();
        return true;
    }
    void SetReturnWindow(const char* name) { m_returnWindow = name ? name : ""; }
    // By return code: 17 "CopyWnd", 19 "FormationWnd", 32 "ArenaWnd", 54 "CavernsOfTimeWnd",
    // 55 "HeroTrialWnd", 69 "ExpeditionCopyWnd".
    void SetReturnWindow(int code, bool replayNode, bool reopenNode)
    {
        m_returnCode = code;
        m_replayNode = replayNode;
        m_reopenNode = reopenNode;
        SetReturnWindow(ReturnWindowName(code));
    }
    int GetReturnWindowCode() const { return m_returnCode; }
    bool IsReplayNode() const { return m_replayNode; }
    bool IsReopenNode() const { return m_reopenNode; }
    const std::string& GetReturnWindowName() const { return m_returnWindow; }
    static const char* ReturnWindowName(int code)
    {
        switch (code) {
        case 17: return "CopyWnd";
        case 19: return "FormationWnd";
        case 32: return "ArenaWnd";
        case 54: return "CavernsOfTimeWnd";
        case 55: return "HeroTrialWnd";
        case 69: return "ExpeditionCopyWnd";
        default: return "";
        }
    }

    // The battle being fought, as the formation screen sets it before the fight request: the
    // dungeon or expedition node, the battle type (1 dungeon, 3 expedition, 4 arena, 101, 102,
    // 201 to 203 activity dungeons) and the chosen activity and expedition difficulties.
    void SetCopyNodeId(unsigned int id) { m_copyNodeId = id; }
    unsigned int GetCopyNodeId() const { return m_copyNodeId; }
    void SetBattleType(unsigned int type) { m_battleType = type; }
    unsigned int GetBattleType() const { return m_battleType; }
    void SetActivityDifficulty(unsigned int difficulty) { m_activityDifficulty = difficulty; }
    unsigned int GetActivityDifficulty() const { return m_activityDifficulty; }
    void SetExpeditionDifficulty(unsigned int difficulty) { m_expeditionDifficulty = difficulty; }
    unsigned int GetExpeditionDifficulty() const { return m_expeditionDifficulty; }
    // The dungeon kind of the node (1 elite), whether it has never been passed, whether the dungeon
    // screen takes the focus back after the battle, and whether the battle is a replay.
    void SetCopyType(unsigned int kind) { m_copyType = kind; }
    unsigned int GetCopyType() const { return m_copyType; }
    void SetFirstAttempt(bool first) { m_firstAttempt = first; }
    bool IsFirstAttempt() const { return m_firstAttempt; }
    void SetNeedFocus(bool on) { m_needFocus = on; }
    bool IsNeedFocus() const { return m_needFocus; }
    void SetReplay(bool on) { m_replay = on; }
    bool IsReplay() const { return m_replay; }
    // 1 while the battle accepts orders: set at a battle's start, cleared before a wave change.
    void SetBattleRunning(bool on) { m_battleRunning = on; }
    bool IsBattleRunning() const { return m_battleRunning; }

    // Becomes the delegate of a fighter's view.
    void AttachView(CharacterView* view)
    {
        if (view) {
            view->SetDelegate(this);
        }
    }
    // The state machine, as far as the screen needs it until it lands: the state and its time.
    void SetHeroState(BattleHero* hero, int state);
    // A life number over a fighter: recorded (hero id, kind, value).
    struct NumberShown
    {
        uint64_t heroId;
        int kind;
        int value;
    };
    void ShowNumber(BattleHero* hero, int kind, int value);
    const std::vector<NumberShown>& GetNumbersShown() const { return m_numbers; }

private:
    std::string m_returnWindow;
    std::vector<NumberShown> m_numbers;
    unsigned int m_copyNodeId = 0;
    unsigned int m_battleType = 0;
    unsigned int m_activityDifficulty = 0;
    unsigned int m_expeditionDifficulty = 0;
    unsigned int m_copyType = 0;
    bool m_firstAttempt = false;
    bool m_needFocus = false;
    int m_returnCode = 0;
    bool m_replayNode = false;
    bool m_reopenNode = false;
    bool m_interrupted = false;
    bool m_lostConnection = false;
    bool m_replay = false;
    bool m_battleRunning = false;
};
