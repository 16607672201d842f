// The platform audio session on Linux: a small local layer. Activation and the category always
// succeed and are stored; no other application plays; the route is "Speaker". The hooks stand in
// for what the system would do: an interruption beginning or ending, another application's audio,
// activations that fail. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class SEAudioSessionDelegate
{
public:
    virtual ~SEAudioSessionDelegate() {}
    virtual void beginInterruption() {}
    virtual void endInterruption() {}
};

class SEAudioSession
{
public:
    static SEAudioSession* sharedSession();

    bool setActive(bool active);
    bool setCategory(const std::string& category);
    bool isActive() const { return m_active; }
    const std::string& category() const { return m_category; }
    bool isOtherAudioPlaying() const { return m_otherAudioPlaying; }
    const std::string& currentRoute() const { return m_route; }

    void setDelegate(SEAudioSessionDelegate* delegate) { m_delegate = delegate; }
    SEAudioSessionDelegate* delegate() const { return m_delegate; }

    // Hooks. Begin: the delegate's steps, then every file player is paused. End: the delegate's
    // steps, then the players' interruption-ended calls.
    void simulateInterruptionBegin();
    void simulateInterruptionEnd();
    void setOtherAudioPlaying(bool playing) { m_otherAudioPlaying = playing; }
    void setRoute(const std::string& route) { m_route = route; }
    // The next `count` activations fail.
    void setActivationFailures(int32_t count) { m_failuresLeft = count; }
    int32_t activationAttempts() const { return m_attempts; }

    // The pause between activation retries; tests replace it so no test waits 0.5 s.
    typedef void (*RetrySleeper)(double seconds);
    static void setRetrySleeper(RetrySleeper sleeper);
    static void retrySleep(double seconds);

    static const char* const kCategoryAmbient;
    static const char* const kCategorySoloAmbient;
    static const char* const kCategoryPlayback;
    static const char* const kCategoryPlayAndRecord;

private:
    SEAudioSession() = default;

    SEAudioSessionDelegate* m_delegate = nullptr;
    std::string m_category;
    std::string m_route = "Speaker";
    bool m_active = false;
    bool m_otherAudioPlaying = false;
    int32_t m_failuresLeft = 0;
    int32_t m_attempts = 0;
};

NS_EM_END
