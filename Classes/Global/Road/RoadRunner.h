// Plays a road script in the running game, one frame at a time: before a frame it gives the
// frame's touches (through the GL view, as a finger would) or the text typed into the focused
// overlay field, after the frame is drawn it checks a wait or writes a shot. Touches are design
// points mapped through the UI's scale and origin. The first failed step ends the run with
// "LINE: reason". Main thread only.
#pragma once

#include <string>
#include <vector>

#include "RoadScript.h"

namespace ember { namespace brightwork { class BWUIWidget; } }

class RoadRunner
{
public:
    bool Load(const std::string& path);
    bool LoadText(const std::string& text);
    void SetShotsDir(const std::string& dir) { m_shotsDir = dir; }
    const std::string& GetShotsDir() const { return m_shotsDir; }

    // Around every frame, in this order, from the frame driver.
    void BeforeFrame();
    void AfterFrame();

    // With a shots folder, the run also keeps a frame for each one on which a screen's window first
    // stood present in an opening, or the guide's line changed, once no screen opens or closes (at
    // most a second later) and no reply is awaited: "seen-N-WINDOW" (N counts from 1 in the run), so
    // what a player meets between the script's shots is there to be checked.
    int GetSeenShots() const { return m_seenCount; }

    // Ends the run at the current step (a frame bound ran out first).
    void Stop(const std::string& reason);

    bool IsFinished() const { return m_failed || m_index >= m_steps.size(); }
    // After BeforeFrame: this frame's picture is kept (the step is a shot), so it is drawn whole.
    bool KeepsThisFrame() const
    {
        return !IsFinished() && (m_steps[m_index].kind == RoadStep::kShot || !m_seenPending.empty());
    }
    bool IsFailed() const { return m_failed; }
    const std::string& GetError() const { return m_error; }
    size_t GetStepIndex() const { return m_index; }
    size_t GetStepCount() const { return m_steps.size(); }
    // The script line of the step being played; 0 after the last.
    int GetStepLine() const { return m_index < m_steps.size() ? m_steps[m_index].line : 0; }

    // Open, neither opening nor closing, and shown up to its screen; or an SDK view class
    // ("LumoLoginV") shown in the key SDK window.
    static bool IsWindowPresent(const std::string& window);
    // The widget and every widget above it are visible.
    static bool IsShownUpToScreen(ember::brightwork::BWUIWidget* widget);
    // The text a part of an open window ("WINDOW/PART") shows: a label's or a plain text field's;
    // false while the part is not shown or shows no text.
    static bool PartText(const std::string& path, std::string* text);
    // The SDK view of that class is the account screen's content, notice, invite prompt or message,
    // or the payment screen's main view, in the SDK's window while that window is the key one and shown.
    static bool IsSdkViewPresent(const std::string& viewClass);
    // How many other players the map shows, each in its own figure and standing; -1 while one of
    // them still shows the placeholder or walks.
    static int CountShownPlayers();
    // A design point as the GL view's touch point (points, y down).
    static bool DesignToView(float x, float y, float* vx, float* vy);

private:
    // The part of "WINDOW/PART" while its window is present and the part is shown up to its screen.
    static ember::brightwork::BWUIWidget* ShownPart(const std::string& path);
    void Fail(const RoadStep& step, const std::string& reason);
    void Next();
    bool Touch(int phase, float x, float y);
    // The windows that became present, or the guide's window when its line changed, since the last
    // frame (see GetSeenShots); the ones written before are remembered while they stay present.
    void NoteSeen();
    void WriteSeen();
    // No screen is opening or closing.
    static bool ScreensSettled();
    // The waiting indicator shows: a reply is pending.
    static bool IsWaitingForReply();

    std::vector<RoadStep> m_steps;
    size_t m_index = 0;
    // Frames the current step has run.
    int m_stepFrame = 0;
    bool m_failed = false;
    std::string m_error;
    std::string m_shotsDir;
    std::vector<std::string> m_present;
    std::string m_guideLine;
    std::vector<std::string> m_seenPending;
    int m_seenCount = 0;
    // Frames a noted shot has waited for the screens to settle, up to kSeenWaitFrames.
    static constexpr int kSeenWaitFrames = 60;
    int m_seenWait = 0;
};
