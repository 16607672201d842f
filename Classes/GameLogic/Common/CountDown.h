// A remaining time as hours, minutes and seconds in a screen's rich label, counted down once a
// second by wall-clock seconds (a late tick still takes off the right time), telling a delegate
// when it runs out. The tick is an action on the target label, so it runs only while that label is
// in the running scene. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "BWUIRichLabel.h"

// Told which target label ran out.
class CoolDownDelegate
{
public:
    virtual ~CoolDownDelegate() = default;
    virtual void OnCountDownFinished(ember::brightwork::BWUIRichLabel* label) = 0;
};

// Never placed in a window itself: it drives the target label it was made with.
class CountDown : public ember::brightwork::BWUIRichLabel
{
public:
    // 0 "hh:mm:ss", 1 brown picture digits, 2 blue picture digits, 3 "mm:ss".
    enum Style { kStyleText = 0, kStyleBrown = 1, kStyleBlue = 2, kStyleMinutes = 3 };

    explicit CountDown(ember::brightwork::BWUIRichLabel* target);

    void SetStyle(int style) { m_style = style; }
    void SetSeconds(int32_t total);
    void SetDelegate(CoolDownDelegate* delegate) { m_delegate = delegate; }
    void Start();
    // The running flag only; a tick already scheduled still comes.
    void ClearStarted() { m_running = false; }
    void Stop();
    void Reset();

    int32_t GetHours() const { return m_hours; }
    int32_t GetMinutes() const { return m_minutes; }
    int32_t GetSeconds() const { return m_seconds; }
    bool IsRunning() const { return m_running; }
    std::string BuildText() const;

    void OnTick();

private:
    void ScheduleTick();
    void Render();
    void Finish();
    static int64_t Now();

    int32_t m_hours = 0;
    int32_t m_minutes = 0;
    int32_t m_seconds = 0;
    int32_t m_style = 0;
    ember::brightwork::BWUIRichLabel* m_target = nullptr; // not owned
    int64_t m_startTime = 0;
    int64_t m_lastTickTime = 0;
    bool m_running = false;
    CoolDownDelegate* m_delegate = nullptr; // not owned
};
