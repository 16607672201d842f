/*
 * Runs a countdown as a chain of one-shot ticks on the target label. Start draws the time and
 * schedules the first tick; OnTick takes off the wall-clock seconds since the last one, draws
 * again and schedules the next, until Finish ends the chain and tells the delegate. Without a
 * target nothing is scheduled, so no tick comes.
 */
#include "CountDown.h"

#include <cstdio>

#include "EMActionInterval.h"
#include "EMCallFunc.h"
#include "EMClock.h"
#include "EMSequence.h"

using ember::brightwork::BWUIRichLabel;

namespace {

// Room of the text built for a label.
constexpr size_t kTextRoom = 2000;

// Writes tens, then units, so 47 gives pictures 4 and 7 and 5 gives 0 and 5. Expects 0 to 99,
// since a larger value makes the tens part more than one digit.
void AppendPictureDigits(std::string& out, int32_t value, const char* digitPattern)
{
    char name[128];
    for (int32_t digit : { value / 10, value % 10 }) {
        std::snprintf(name, sizeof(name), digitPattern, digit);
        out += name;
    }
}

} // namespace

CountDown::CountDown(BWUIRichLabel* target) : m_target(target) {}

int64_t CountDown::Now()
{
    ember::emTimeval now;
    ember::EMClock::gettimeofday(&now, nullptr);
    return static_cast<int64_t>(now.tv_sec);
}

// Splits 3725 into 1 h, 2 min and 5 s. It does not draw; the label shows the new time at the next
// Render.
void CountDown::SetSeconds(int32_t total)
{
    m_hours = total / 3600;
    m_minutes = (total % 3600) / 60;
    m_seconds = total % 60;
}

void CountDown::Start()
{
    // A second Start while running would put a second chain of ticks on the label.
    if (m_running) {
        return;
    }
    m_running = true;
    m_startTime = Now();
    m_lastTickTime = m_startTime;
    Render();
    ScheduleTick();
}

void CountDown::Stop()
{
    m_running = false;
    if (m_target) {
        // Removes every action on the label, not just the tick. The remaining time is kept, and a
        // later Start takes a fresh tick time, so the pause costs nothing.
        m_target->stopAllActions();
    }
}

void CountDown::Reset()
{
    m_hours = m_minutes = m_seconds = 0;
    m_style = 0;
    m_startTime = m_lastTickTime = 0;
    m_running = false;
}

void CountDown::ScheduleTick()
{
    if (!m_target) {
        return;
    }
    m_target->runAction(ember::EMSequence::create(
        ember::EMDelayTime::create(1.0f),
        ember::EMCallFunc::create(this, static_cast<ember::CallFuncSelector>(&CountDown::OnTick)), nullptr));
}

void CountDown::Finish()
{
    // State is settled before the delegate is told, so it may set a new time and call Start from
    // inside the callback.
    m_hours = m_minutes = m_seconds = 0;
    m_running = false;
    if (m_delegate) {
        m_delegate->OnCountDownFinished(m_target);
    }
}

void CountDown::OnTick()
{
    const int64_t now = Now();
    // A clock set back takes nothing off.
    const int64_t elapsed = now > m_lastTickTime ? now - m_lastTickTime : 0;
    m_lastTickTime = now;
    // Zero was already drawn by the previous tick, so the end is reported one tick after it shows.
    if (m_hours <= 0 && m_minutes <= 0 && m_seconds <= 0) {
        Finish();
        return;
    }
    // With 1:00:05 left and 70 s elapsed, need is 2: minutes go from 60 to 58, seconds become 125,
    // and the result is 0:58:55.
    if (m_seconds < elapsed) {
        // As many minutes (and through them hours) as this tick needs, so the seconds never show
        // below zero after a late tick.
        const int64_t need = (elapsed - m_seconds + 59) / 60;
        int64_t minutes = static_cast<int64_t>(m_hours) * 60 + m_minutes;
        if (minutes < need) {
            Finish();
            return;
        }
        minutes -= need;
        m_hours = static_cast<int32_t>(minutes / 60);
        m_minutes = static_cast<int32_t>(minutes % 60);
        m_seconds = static_cast<int32_t>(m_seconds + need * 60);
    }
    m_seconds = static_cast<int32_t>(m_seconds - elapsed);
    Render();
    ScheduleTick();
}

std::string CountDown::BuildText() const
{
    char buffer[kTextRoom];
    switch (m_style) {
    case kStyleText:
        std::snprintf(buffer, sizeof(buffer), "%02d:%02d:%02d", m_hours, m_minutes, m_seconds);
        return buffer;
    case kStyleMinutes:
        std::snprintf(buffer, sizeof(buffer), "%02d:%02d", m_minutes, m_seconds);
        return buffer;
    case kStyleBrown:
    case kStyleBlue: {
        const bool brown = m_style == kStyleBrown;
        const char* digit = brown ? "<img src='comm_brown_num_%d.png' />" : "<img src='comm_blue_num_%d.png' />";
        const char* colon = brown ? "<img src='comm_brown_colon.png' />" : "<img src='comm_blue_colon.png' />";
        std::string text;
        AppendPictureDigits(text, m_hours, digit);
        text += colon;
        AppendPictureDigits(text, m_minutes, digit);
        text += colon;
        AppendPictureDigits(text, m_seconds, digit);
        // A text that would not fit the room is dropped whole, as a cut would leave a broken image
        // tag.
        return text.size() < kTextRoom ? text : std::string();
    }
    default:
        return std::string();
    }
}

void CountDown::Render()
{
    if (m_target) {
        m_target->SetText(BuildText().c_str());
    }
}
