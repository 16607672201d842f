/*
 * Holds the audio session's state in memory and replays system events on demand. Code that wants
 * sound calls `setActive`, which can be told to refuse a number of times, and waits in
 * `retrySleep` between tries. The interruption hooks tell the delegate first and then the file
 * players.
 */
#include "SEAudioSession.h"

#include <ctime>

#include "SEFilePlayer.h"

NS_EM_BEGIN

const char* const SEAudioSession::kCategoryAmbient = "AVAudioSessionCategoryAmbient";
const char* const SEAudioSession::kCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
const char* const SEAudioSession::kCategoryPlayback = "AVAudioSessionCategoryPlayback";
const char* const SEAudioSession::kCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

namespace {
SEAudioSession::RetrySleeper s_retrySleeper = nullptr;
}

SEAudioSession* SEAudioSession::sharedSession()
{
    static SEAudioSession* s_session = new SEAudioSession();
    return s_session;
}

bool SEAudioSession::setActive(bool active)
{
    // Refused tries count too. After `setActivationFailures(2)`, two calls return false and leave
    // `m_active` as it was; the third takes effect.
    ++m_attempts;
    if (m_failuresLeft > 0) {
        --m_failuresLeft;
        return false;
    }
    m_active = active;
    return true;
}

bool SEAudioSession::setCategory(const std::string& category)
{
    m_category = category;
    return true;
}

void SEAudioSession::simulateInterruptionBegin()
{
    if (m_delegate) {
        m_delegate->beginInterruption();
    }
    SEFilePlayer::interruptAll();
}

void SEAudioSession::simulateInterruptionEnd()
{
    if (m_delegate) {
        m_delegate->endInterruption();
    }
    SEFilePlayer::endInterruptionAll();
}

void SEAudioSession::setRetrySleeper(RetrySleeper sleeper)
{
    s_retrySleeper = sleeper;
}

void SEAudioSession::retrySleep(double seconds)
{
    if (s_retrySleeper) {
        s_retrySleeper(seconds);
        return;
    }
    timespec ts;
    ts.tv_sec = time_t(seconds);
    ts.tv_nsec = long((seconds - double(ts.tv_sec)) * 1e9);
    // A signal can cut `nanosleep` short; it then writes the remaining time into `ts`, so the loop
    // sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

NS_EM_END
