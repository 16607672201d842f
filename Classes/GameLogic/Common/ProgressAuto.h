// An animated progress bar over several levels: from a level and value it moves the value by one
// step every 0.02 s towards an amount added or taken, rolls over into the next or previous level
// whenever a level's maximum or zero is passed, and shows the value as a percentage of the level's
// maximum. Its ticks are delay-and-call actions on the bar it animates. Main thread only.
#pragma once

#include <map>

#include "BWUIWidget.h"

namespace ember {
namespace brightwork {
class BWUIProgressView;
}
} // namespace ember

class ProgressTickRelay;

class ProgressAuto : public ember::brightwork::BWUIWidget
{
public:
    typedef std::map<int, int> LevelTable;
    static constexpr float kTickSeconds = 0.02f;

    explicit ProgressAuto(ember::brightwork::BWUIProgressView* bar);
    ~ProgressAuto() override;
    // Autoreleased; null for no bar.
    static ProgressAuto* create(ember::brightwork::BWUIProgressView* bar);

    void SetProgress(unsigned int level, int value, int amount, const LevelTable& levels, float step);
    void Start();
    // The next tick ends the run.
    void Stop() { m_remaining = 0.0f; }

    unsigned int GetLevel() const { return m_level; }
    float GetValue() const { return m_value; }
    float GetRemaining() const { return m_remaining; }
    bool IsRunning() const { return m_running; }

    // One tick (the relay's call).
    void Tick();

private:
    void ScheduleTick();
    void SetBar(float percent);
    // value / max as a percentage; a level whose maximum is 0 shows full.
    float Percent(int max) const;

    // Retained while this animator lives, so a tick never runs on a bar that has gone.
    ember::brightwork::BWUIProgressView* m_bar = nullptr;
    unsigned int m_level = 0;
    float m_value = 0.0f;
    float m_remaining = 0.0f;
    LevelTable m_levels;
    float m_step = 0.0f;
    bool m_running = false;
    // The ticks call through it: the call action holds the relay, not this animator, so the owner's
    // release ends the animator (and its run) whatever ticks are pending.
    ProgressTickRelay* m_relay = nullptr;
};
